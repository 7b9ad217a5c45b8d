// Windows read from .wnd files written by the kit: the records of each control type, the version
// and type rules, parent links, and files that lie about their sizes and counts.

#include "engine/graphics/cfont.h"
#include "engine/graphics/csprite.h"
#include "engine/graphics/ctextrenderer.h"
#include "engine/gui/c3dctrl.h"
#include "engine/gui/ccheckboxctrl.h"
#include "engine/gui/cdrag3dctrl.h"
#include "engine/gui/cdragbtnctrl.h"
#include "engine/gui/cimagebtnctrl.h"
#include "engine/gui/cimagectrl.h"
#include "engine/gui/csliderctrl.h"
#include "engine/gui/ctextbtnctrl.h"
#include "engine/gui/ctextctrl.h"
#include "gui_fixture.h"

#include <memory>

using vp3tools::WndControl;
using vp3tools::WndDesc;

namespace
{
// Ends the window with its scope, also when an ASSERT leaves the test early.
struct WindowDeleter
{
    void operator()(CGuiWindow* w) const { delete w; }
};
using WindowPtr = std::unique_ptr<CGuiWindow, WindowDeleter>;

// Loads windows through the constructor alone. It returns no error, so a failed load shows only in
// the log and in the number of controls that were kept.
class WndLoadTest : public GuiTest
{
protected:
    WindowPtr Load(const char* name) { return WindowPtr(NEW CGuiWindow(name)); }
    // Copies up to the first zero unit, so a comparison covers the length of the text as well as
    // its characters.
    static std::u16string Text(const WCHAR* t) { return std::u16string(t); }
};

// Compares the absolute position, so the numbers written to the file are expected back whether or
// not the control was linked to a parent. The float comparison leaves room for the rounding of
// subtracting the parent's position and adding it again.
void ExpectRect(CCtrl* c, float x, float y, float w, float h)
{
    CVec2 a;
    c->GetAbsolutePosition(a);
    EXPECT_FLOAT_EQ(a.x, x);
    EXPECT_FLOAT_EQ(a.y, y);
    EXPECT_FLOAT_EQ(c->GetSize()->x, w);
    EXPECT_FLOAT_EQ(c->GetSize()->y, h);
}
} // namespace

TEST_F(WndLoadTest, ImagesAndImageButtonsKeepTheirSheetFramesColoursAndSpriteFlags)
{
    // Four colours give frames 0 to 3, enough for a different frame in each state of a button.
    WriteSolidSheet("pics", {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu});
    WndControl image = Control(vp3tools::WND_IMAGE, "img", 0.1f, 0.2f, 0.3f, 0.4f);
    image.sheet = "pics.tga", image.spriteFlags = 5, image.frame = 2, image.color = 0x80112233u;
    WndControl blank = Control(vp3tools::WND_IMAGE, "blank", 0, 0, 1, 1);
    WndControl missing = Control(vp3tools::WND_IMAGE, "missing", 0, 0, 1, 1);
    missing.sheet = "nothere.tga";
    WndControl button = Control(vp3tools::WND_IMAGE_BUTTON, "btn", 0.5f, 0.5f, 0.25f, 0.125f);
    button.sheet = "pics.tga", button.frame = 0, button.color = 0xFF000001u, button.hoverFrame = 1,
    button.hoverColor = 0xFF000002u, button.pressedFrame = 2, button.pressedColor = 0xFF000003u,
    button.disabledFrame = 3, button.disabledColor = 0xFF000004u;
    // The same record under another type and name, so both button types have to read the same
    // fields.
    WndControl drag = button;
    drag.type = vp3tools::WND_DRAG_BUTTON, drag.name = "drag";
    WriteWnd("w.wnd", {image, blank, missing, button, drag});
    ASSERT_TRUE(Init());
    WindowPtr w = Load("w.wnd");
    ASSERT_EQ(w->GetControlCount(), 5u);
    EXPECT_EQ(w->GetType(), CCtrl::TYPE_WINDOW);
    EXPECT_STREQ(w->GetName(), "w.wnd");
    // Loading doesn't activate a window; that takes a SetActive call.
    EXPECT_FALSE(w->IsActive());

    CImageCtrl* img = w->FindControlAs<CImageCtrl>("img");
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->GetType(), CCtrl::TYPE_IMAGE);
    ExpectRect(img, 0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(img->GetFrame(), 2u);
    EXPECT_EQ(img->GetColor(), 0x80112233u);
    ASSERT_NE(img->GetSprite(), nullptr);
    EXPECT_EQ(img->GetSprite()->GetFlags(), 5u);
    EXPECT_TRUE(img->IsFlagSet(CCtrl::FLAG_IGNORES_MOUSE));
    // No sheet name gives no sprite. The next control names a sheet that can't be loaded and ends
    // the same way, and in both cases the control itself stays in the window.
    EXPECT_EQ(w->FindControlAs<CImageCtrl>("blank")->GetSprite(), nullptr);
    EXPECT_EQ(w->FindControlAs<CImageCtrl>("missing")->GetSprite(), nullptr)
        << "a sheet that fails leaves none";

    CImageBtnCtrl* btn = w->FindControlAs<CImageBtnCtrl>("btn");
    ASSERT_NE(btn, nullptr);
    EXPECT_EQ(btn->GetType(), CCtrl::TYPE_IMAGE_BUTTON);
    EXPECT_FALSE(btn->IsFlagSet(CCtrl::FLAG_IGNORES_MOUSE));
    // A button starts in its normal state, so frame 0 and the colour ending in 01 are the normal
    // pair and not one of the hover, pressed or disabled pairs.
    EXPECT_EQ(btn->GetFrame(), 0u);
    EXPECT_EQ(btn->GetColor(), 0xFF000001u);
    EXPECT_EQ(btn->GetState(), uint32_t(CImageBtnCtrl::STATE_NORMAL));

    CDragBtnCtrl* d = w->FindControlAs<CDragBtnCtrl>("drag");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetType(), CCtrl::TYPE_DRAG_BUTTON);
    EXPECT_NE(w->FindControlAs<CImageBtnCtrl>("drag"), nullptr) << "a drag button is an image button";
    EXPECT_FALSE(d->IsFlagSet(CCtrl::FLAG_IGNORES_MOUSE));
    EXPECT_FALSE(d->IsDragging());
    EXPECT_TRUE(m_Log.Lines().size() >= 1u); // the missing sheet's own line
}

TEST_F(WndLoadTest, TextsAndTextButtonsKeepTheirFontTextColourAndLayoutSettings)
{
    WriteSmallFont("small");
    // The name looks like a placeholder but is kept and found literally.
    WndControl text = Control(vp3tools::WND_TEXT, "$(MB_TEXT)", 0.1f, 0.1f, 0.5f, 0.2f);
    text.font = "small", text.text = u"ABBA", text.color = 0xFF102030u, text.alignment = 2, text.wrapMode = 1,
    text.charSpacing = 3.0f, text.lineSpacing = 5.0f;
    WndControl cut = Control(vp3tools::WND_TEXT, "cut", 0, 0, 1, 1);
    // Five units are written, with a zero as the third. The explicit char16_t is needed because a
    // zero inside a literal would end the string before it was built.
    cut.text = std::u16string(u"AB") + char16_t(0) + u"BA";
    WndControl empty = Control(vp3tools::WND_TEXT, "empty", 0, 0, 1, 1);
    empty.font = "small";
    WndControl button = Control(vp3tools::WND_TEXT_BUTTON, "tbtn", 0.2f, 0.3f, 0.4f, 0.1f);
    button.font = "small", button.text = u"B", button.color = 0xFF0000AAu;
    WriteWnd("t.wnd", {text, cut, empty, button});
    ASSERT_TRUE(Init());
    WindowPtr w = Load("t.wnd");
    ASSERT_EQ(w->GetControlCount(), 4u);

    CTextCtrl* t = w->FindControlAs<CTextCtrl>("$(MB_TEXT)");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetType(), CCtrl::TYPE_TEXT);
    ASSERT_NE(t->GetFont(), nullptr);
    // The same pointer: the control uses the font the manager hands out under that name and makes
    // none of its own.
    EXPECT_EQ(t->GetFont(), CFontsManager::GetFont("small"));
    EXPECT_EQ(Text(t->GetText()), u"ABBA");
    EXPECT_EQ(t->GetColor(), 0xFF102030u);
    EXPECT_TRUE(t->IsFlagSet(CCtrl::FLAG_IGNORES_MOUSE));
    // Spacings are given in texels of a 1280 x 1024 reference screen and kept as fractions of it.
    // Down the screen that makes (5 + 16) / 1024, the file's spacing plus the font's height.
    EXPECT_FLOAT_EQ(t->GetTextRenderer()->GetSpacing().x, 3.0f / 1280.0f);
    // The line step includes the font's 16 texels: the spacing came after the font.
    EXPECT_FLOAT_EQ(t->GetTextRenderer()->GetSpacing().y, 21.0f / 1024.0f);

    CTextCtrl* c = w->FindControlAs<CTextCtrl>("cut");
    EXPECT_EQ(Text(c->GetText()), u"AB") << "the text ends at its first zero unit";
    EXPECT_EQ(c->GetFont(), nullptr) << "an empty font name is no font";
    EXPECT_EQ(Text(w->FindControlAs<CTextCtrl>("empty")->GetText()), u"");

    CTextBtnCtrl* b = w->FindControlAs<CTextBtnCtrl>("tbtn");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetType(), CCtrl::TYPE_TEXT_BUTTON);
    // A text button takes the mouse, unlike the plain text above.
    EXPECT_FALSE(b->IsFlagSet(CCtrl::FLAG_IGNORES_MOUSE));
    EXPECT_EQ(Text(b->GetText()), u"B");
}

TEST_F(WndLoadTest, CheckBoxesAndSlidersKeepTheirRecords)
{
    WriteSolidSheet("box", {0xFF000000u, 0xFFFFFFFFu, 0xFF808080u});
    WriteSmallFont("small");
    WndControl box = Control(vp3tools::WND_CHECK_BOX, "full_screen", 0.1f, 0.1f, 0.4f, 0.1f);
    // Checked and unchecked differ in both frame and colour, so mixing up the two would show in
    // the values read back below.
    box.sheet = "box.tga", box.uncheckedFrame = 0, box.checkedFrame = 1, box.disabledFrame = 2,
    box.uncheckedColor = 0xFF000010u, box.checkedColor = 0xFF000020u, box.checked = 1, box.font = "small",
    box.text = u"AB", box.spriteFlags = 1;
    // Everything left at its default: no sheet, no font and not checked.
    WndControl plain = Control(vp3tools::WND_CHECK_BOX, "game_cursor", 0, 0, 1, 1);
    WndControl slider = Control(vp3tools::WND_SLIDER, "sound_volume", 0.1f, 0.5f, 0.5f, 0.1f);
    // The value lies above 1 on purpose, to show that loading doesn't limit it.
    slider.sheet = "box.tga", slider.value = 1.5f, slider.step = 0.25f, slider.color = 0xFF000030u,
    slider.thumbFrames = {1, 2, 0, 0}, slider.spriteFlags = 2;
    WriteWnd("o.wnd", {box, plain, slider});
    ASSERT_TRUE(Init());
    WindowPtr w = Load("o.wnd");
    ASSERT_EQ(w->GetControlCount(), 3u);

    CCheckBoxCtrl* b = w->FindControlAs<CCheckBoxCtrl>("full_screen");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetType(), CCtrl::TYPE_CHECK_BOX);
    EXPECT_EQ(b->GetFlags(), 0u);
    EXPECT_TRUE(b->IsChecked());
    // The box was loaded checked, so it shows frame 1 and the checked colour, and its text takes
    // that colour too.
    EXPECT_EQ(b->GetShownFrame(), 1u);
    EXPECT_EQ(b->GetShownSpriteColor(), 0xFF000020u);
    EXPECT_EQ(b->GetShownTextColor(), 0xFF000020u);
    ASSERT_NE(b->GetSprite(), nullptr);
    EXPECT_EQ(b->GetSprite()->GetFlags(), 1u);
    // The sprite is already set to the checked frame after loading, before any update or drawing.
    EXPECT_EQ(b->GetSprite()->GetFrame(), 1u);
    EXPECT_EQ(b->GetTextRenderer()->GetFont(), CFontsManager::GetFont("small"));
    EXPECT_EQ(Text(b->GetTextRenderer()->GetText()), u"AB");
    CCheckBoxCtrl* p = w->FindControlAs<CCheckBoxCtrl>("game_cursor");
    EXPECT_FALSE(p->IsChecked());
    EXPECT_EQ(p->GetSprite(), nullptr);

    CSliderCtrl* s = w->FindControlAs<CSliderCtrl>("sound_volume");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetType(), CCtrl::TYPE_SLIDER);
    EXPECT_EQ(s->GetFlags(), 0u);
    EXPECT_FLOAT_EQ(s->GetValue(), 1.5f) << "the value is kept as read";
    ASSERT_NE(s->GetTrackSprite(), nullptr);
    ASSERT_NE(s->GetThumbSprite(), nullptr);
    // Track and thumb come from the same sheet but have separate frame holders, so the frames set
    // for one leave the other as it is.
    EXPECT_NE(s->GetTrackSprite()->GetFramesHolder(), s->GetThumbSprite()->GetFramesHolder());
    EXPECT_EQ(s->GetThumbSprite()->GetFlags(), 2u);
    // The thumb is placed at load: track x + width x value - half the thumb.
    EXPECT_FLOAT_EQ(s->GetThumbPosition().x, 0.05f + 0.9f * 1.5f - 0.05f);
    // The vertical term is zero because the thumb is centred, which leaves 0.25. Across, the sum
    // is 1.35: the thumb isn't held within the track for a value above 1.
    EXPECT_FLOAT_EQ(s->GetThumbPosition().y, 0.25f + (0.5f - 0.5f) * 0.5f);
}

TEST_F(WndLoadTest, ThreeDControlsAreTheHeaderOnlyAndStartWithoutAnObject)
{
    // The image behind the two 3D records is the check on their length. If either took a byte more
    // than its header, the image's type and name would be read from the wrong place.
    WriteWnd("3d.wnd", {Control(vp3tools::WND_3D, "view", 0.1f, 0.2f, 0.3f, 0.4f),
                        Control(vp3tools::WND_DRAG_3D, "turn", 0.5f, 0.5f, 0.25f, 0.25f, "view"),
                        Control(vp3tools::WND_IMAGE, "after", 0, 0, 1, 1)});
    ASSERT_TRUE(Init());
    WindowPtr w = Load("3d.wnd");
    ASSERT_EQ(w->GetControlCount(), 3u);
    C3DCtrl* v = w->FindControlAs<C3DCtrl>("view");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->GetType(), CCtrl::TYPE_3D);
    EXPECT_EQ(v->GetFlags(), CCtrl::FLAG_IGNORES_MOUSE);
    EXPECT_EQ(v->GetObject(), nullptr);
    EXPECT_EQ(v->GetColor(), 0xFFFFFFFFu);
    ExpectRect(v, 0.1f, 0.2f, 0.3f, 0.4f);
    CDrag3DCtrl* t = w->FindControlAs<CDrag3DCtrl>("turn");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetType(), CCtrl::TYPE_DRAG_3D);
    EXPECT_EQ(t->GetFlags(), 0u);
    // A drag control can be the child of the 3D control it's laid over, linked by name like the
    // other types.
    EXPECT_EQ(t->GetParent(), v);
    ExpectRect(t, 0.5f, 0.5f, 0.25f, 0.25f);
    EXPECT_NE(w->FindControlAs<CDragCtrl>("turn"), nullptr);
    EXPECT_NE(w->FindControl("after"), nullptr);
}

TEST_F(WndLoadTest, VersionsAboveOneGiveAnEmptyWindowAndVersionZeroIsRead)
{
    struct Case
    {
        uint8_t version;
        uint32_t controls;
        bool logged;
    };
    // Versions 0 and 1 give the one control without a message; 2 and 255 give none and are logged.
    const Case cases[] = {{0, 1, false}, {1, 1, false}, {2, 0, true}, {255, 0, true}};
    for (const Case& c : cases)
    {
        WndDesc d;
        d.version = c.version;
        d.controls = {Control(vp3tools::WND_IMAGE, "img", 0, 0, 1, 1)};
        WriteWnd("v.wnd", d);
        // Each round writes the same file name with new contents, so the file system is shut down
        // and set up again before the load. The window of the round before is already gone by
        // then.
        CFileSystem::Deinitialize();
        ASSERT_TRUE(Init());
        // Drops the lines of the previous round and of Init, so the check below sees only this
        // load.
        m_Log.Clear();
        WindowPtr w = Load("v.wnd");
        EXPECT_EQ(w->GetControlCount(), c.controls) << int(c.version);
        EXPECT_EQ(
            m_Log.Contains("CGuiWindow::CGuiWindow: unsupported file version: " + std::to_string(c.version)),
            c.logged);
    }
}

TEST_F(WndLoadTest, AMissingFileIsLoggedAndTheWindowIsEmptyButUsable)
{
    // Gives Init a file to work with. The test never opens it.
    WriteFile("other.wnd", std::vector<uint8_t>{1, 0});
    ASSERT_TRUE(Init());
    WindowPtr w = Load("nowhere.wnd");
    EXPECT_TRUE(m_Log.Contains("CGuiWindow::CGuiWindow: failed to load file 'nowhere.wnd'"));

    EXPECT_EQ(w->GetControlCount(), 0u);
    // An empty window can be activated, updated and drawn like any other; it just sends no
    // command.
    w->SetActive(true);
    EXPECT_FALSE(Frame(w.get()));
    w->Render();
}

TEST_F(WndLoadTest, AnUnknownTypeKeepsTheControlsBeforeItWithoutParentLinks)
{
    // Numbers that belong to no control type, among them zero and one far out of range.
    for (uint8_t type : {uint8_t(1), uint8_t(11), uint8_t(0), uint8_t(200)})
    {
        WndControl panel = Control(vp3tools::WND_IMAGE, "panel", 0.5f, 0.5f, 0.5f, 0.5f);
        WndControl child = Control(vp3tools::WND_IMAGE, "child", 0.6f, 0.7f, 0.1f, 0.1f, "panel");
        WndControl odd = Control(type, "odd", 0, 0, 1, 1);
        // The length of an unknown record can't be known, so there's no way to step over it. The
        // load ends there, and "after" is lost although its own record is sound.
        WriteWnd("u.wnd", {panel, child, odd, Control(vp3tools::WND_IMAGE, "after", 0, 0, 1, 1)});
        CFileSystem::Deinitialize();
        ASSERT_TRUE(Init());
        m_Log.Clear();
        WindowPtr w = Load("u.wnd");
        ASSERT_EQ(w->GetControlCount(), 2u) << int(type);
        EXPECT_TRUE(m_Log.Contains("CGuiWindow::CGuiWindow: unknown control type: " + std::to_string(type)));
        CCtrl* c = w->FindControl("child");
        // Parents are linked only after the whole file was read, and a load that stops early skips
        // this. The child therefore keeps the position from the file as its absolute one, although
        // its panel was loaded.
        EXPECT_EQ(c->GetParent(), nullptr);
        ExpectRect(c, 0.6f, 0.7f, 0.1f, 0.1f);
    }
}

TEST_F(WndLoadTest, AChildListedBeforeItsParentIsLinkedAtTheSameAbsolutePosition)
{
    // Listed from the deepest up, so no parent exists yet when its child is read. Linking has to
    // wait for the last record.
    WriteWnd("p.wnd", {Control(vp3tools::WND_IMAGE, "grandchild", 0.45f, 0.5f, 0.1f, 0.1f, "child"),
                       Control(vp3tools::WND_IMAGE, "child", 0.4f, 0.3f, 0.2f, 0.2f, "panel"),
                       Control(vp3tools::WND_IMAGE, "panel", 0.25f, 0.125f, 0.5f, 0.5f),
                       Control(vp3tools::WND_IMAGE, "orphan", 0.7f, 0.8f, 0.1f, 0.1f, "nobody")});
    ASSERT_TRUE(Init());
    WindowPtr w = Load("p.wnd");
    CCtrl* gc = w->FindControl("grandchild");
    CCtrl* c = w->FindControl("child");
    CCtrl* p = w->FindControl("panel");
    EXPECT_EQ(gc->GetParent(), c);
    EXPECT_EQ(c->GetParent(), p);
    // The depth counts the parents above a control: child and panel make 2.
    EXPECT_EQ(gc->GetDepth(), 2u);
    ExpectRect(gc, 0.45f, 0.5f, 0.1f, 0.1f);
    ExpectRect(c, 0.4f, 0.3f, 0.2f, 0.2f);
    // The file holds absolute positions and linking turns them into relative ones: 0.4 - 0.25 =
    // 0.15 and 0.3 - 0.125 = 0.175.
    EXPECT_FLOAT_EQ(c->GetPosition().x, 0.15f);
    EXPECT_FLOAT_EQ(c->GetPosition().y, 0.175f);
    EXPECT_STREQ(c->GetParentName(), "") << "emptied once linked";
    CCtrl* o = w->FindControl("orphan");
    // The name matches no control, so this one stays at the top level with its position as read,
    // and its parent name is emptied all the same.
    EXPECT_EQ(o->GetParent(), nullptr);
    ExpectRect(o, 0.7f, 0.8f, 0.1f, 0.1f);
    EXPECT_STREQ(o->GetParentName(), "");
    EXPECT_EQ(m_Log.Count("CGuiWindow"), 0) << "an unknown parent is no error";
}

TEST_F(WndLoadTest, ParentNamesThatFormACycleLeaveTheControlsTopLevel)
{
    // Loops of one, two and three controls. Links are made in list order, and the link that would
    // close a loop is refused.
    WriteWnd("c.wnd", {Control(vp3tools::WND_IMAGE, "self", 0.1f, 0.1f, 0.1f, 0.1f, "self"),
                       Control(vp3tools::WND_IMAGE, "a", 0.2f, 0.2f, 0.1f, 0.1f, "b"),
                       Control(vp3tools::WND_IMAGE, "b", 0.3f, 0.3f, 0.1f, 0.1f, "a"),
                       Control(vp3tools::WND_IMAGE_BUTTON, "x", 0.4f, 0.4f, 0.1f, 0.1f, "y"),
                       Control(vp3tools::WND_IMAGE_BUTTON, "y", 0.5f, 0.5f, 0.1f, 0.1f, "z"),
                       Control(vp3tools::WND_IMAGE_BUTTON, "z", 0.6f, 0.6f, 0.1f, 0.1f, "x")});
    ASSERT_TRUE(Init());
    WindowPtr w = Load("c.wnd");
    ASSERT_EQ(w->GetControlCount(), 6u);
    EXPECT_EQ(w->FindControl("self")->GetParent(), nullptr);
    // a takes b; b would close the loop and stays top-level.
    EXPECT_EQ(w->FindControl("a")->GetParent(), w->FindControl("b"));
    EXPECT_EQ(w->FindControl("b")->GetParent(), nullptr);
    // x takes y and y takes z; z asking for x would close the loop, so z becomes the top of the
    // chain.
    EXPECT_EQ(w->FindControl("x")->GetParent(), w->FindControl("y"));
    EXPECT_EQ(w->FindControl("y")->GetParent(), w->FindControl("z"));
    EXPECT_EQ(w->FindControl("z")->GetParent(), nullptr);
    ExpectRect(w->FindControl("a"), 0.2f, 0.2f, 0.1f, 0.1f);
    ExpectRect(w->FindControl("x"), 0.4f, 0.4f, 0.1f, 0.1f);
    // Updating and drawing walk the parents: they must end.
    w->SetActive(true);
    // The point lies on x, the deepest of the three, so finding the hovered control has to follow
    // the whole chain up to z.
    MoveTo(0.45f, 0.45f);
    Frame(w.get());
    BeginFrame(0);
    w->Render();
    EndFrame();
}

TEST_F(WndLoadTest, ControlsPastThe254thAreReadAndDropped)
{
    std::vector<WndControl> controls;
    // One more than a window takes: t0 to t253 are kept and t254 is the one too many.
    for (int i = 0; i < 255; i++)
    {
        // Appended rather than "t" + ..., which g++ 12 misreports in Release (-Wrestrict).
        std::string name("t");
        name += std::to_string(i);
        controls.push_back(Control(vp3tools::WND_IMAGE, name, 0, 0, 1, 1));
    }
    WriteWnd("many.wnd", controls);
    ASSERT_TRUE(Init());
    WindowPtr w = Load("many.wnd");
    EXPECT_EQ(w->GetControlCount(), 254u);
    EXPECT_NE(w->FindControl("t253"), nullptr);
    EXPECT_EQ(w->FindControl("t254"), nullptr);
    // Dropping the control is no error and writes no line.
    EXPECT_EQ(m_Log.Count("CGuiWindow"), 0);
    // The zone check of the fixture finds the 255th control freed.
}

TEST_F(WndLoadTest, ANameOf64BytesWithoutTerminatorIsCutTo63)
{
    // One name fills 64 bytes exactly and the other is longer. Both come back as 63 characters,
    // which leaves room for the terminator.
    const std::string longName(64, 'n'), longParent(70, 'p');
    WriteWnd("n.wnd", {Control(vp3tools::WND_IMAGE, longName, 0, 0, 1, 1, longParent),
                       Control(vp3tools::WND_IMAGE, std::string(63, 'p'), 0.5f, 0.5f, 1, 1)});
    ASSERT_TRUE(Init());
    WindowPtr w = Load("n.wnd");
    ASSERT_EQ(w->GetControlCount(), 2u);
    EXPECT_EQ(std::string(w->GetControl(0)->GetName()), std::string(63, 'n'));
    // The 70 characters of the parent name are cut to the 63 that the second control is called, so
    // the link is found.
    EXPECT_EQ(w->GetControl(0)->GetParent(), w->GetControl(1)) << "the parent name is cut the same way";
}

TEST_F(WndLoadTest, ATextLongerThan2048UnitsIsCutAndTheFieldsAfterItStayInPlace)
{
    WriteSmallFont("small");
    WndControl t = Control(vp3tools::WND_TEXT_BUTTON, "long", 0, 0, 1, 1);
    // Of the 3000 units 2048 are kept, and the other 952 must still be read past. The colour and
    // spacing stored behind the text would otherwise be taken from the middle of it.
    t.font = "small", t.text = std::u16string(3000, u'A'), t.color = 0xFF123456u, t.alignment = 1,
    t.charSpacing = 2.0f;
    t.hoverColor = 0xFF654321u;
    WndControl box = Control(vp3tools::WND_CHECK_BOX, "box", 0, 0, 1, 1);
    box.font = std::string(100, 'f'); // no such font; only 63 bytes are kept
    // Two overlong fields in one record: the text count is read correctly only if the rest of the
    // font name was skipped, and the spacing only if the last 452 units of the text were.
    box.text = std::u16string(2500, u'B');
    box.charSpacing = 4.0f;
    WriteWnd("l.wnd", {t, box, Control(vp3tools::WND_IMAGE, "after", 0, 0, 1, 1)});
    ASSERT_TRUE(Init());
    WindowPtr w = Load("l.wnd");
    ASSERT_EQ(w->GetControlCount(), 3u);
    CTextBtnCtrl* b = w->FindControlAs<CTextBtnCtrl>("long");
    EXPECT_EQ(Text(b->GetText()), std::u16string(2048, u'A'));
    EXPECT_EQ(b->GetColor(), 0xFF123456u);
    EXPECT_FLOAT_EQ(b->GetTextRenderer()->GetSpacing().x, 2.0f / 1280.0f);
    CCheckBoxCtrl* c = w->FindControlAs<CCheckBoxCtrl>("box");
    EXPECT_EQ(Text(c->GetTextRenderer()->GetText()), std::u16string(2048, u'B'));
    EXPECT_FLOAT_EQ(c->GetTextRenderer()->GetSpacing().x, 4.0f / 1280.0f);
    // Found only if both records before it were consumed to their exact ends.
    EXPECT_NE(w->FindControl("after"), nullptr);
}

// Each record cut short, or with a length prefix beyond the file: the load stops there, keeps
// the controls before it, links no parents and leaks nothing.
TEST_F(WndLoadTest, TruncatedRecordsAndLyingLengthsStopTheLoad)
{
    struct Case
    {
        const char* what;
        WndControl control;
        size_t cut; // bytes taken off the end of the file
    };
    std::vector<Case> cases;
    // Each of these types is cut twice: by its last byte, and within the header that all types
    // share.
    const uint8_t types[] = {vp3tools::WND_IMAGE,       vp3tools::WND_TEXT,      vp3tools::WND_IMAGE_BUTTON,
                             vp3tools::WND_TEXT_BUTTON, vp3tools::WND_CHECK_BOX, vp3tools::WND_SLIDER,
                             vp3tools::WND_DRAG_BUTTON};
    for (uint8_t type : types)
    {
        WndControl c = Control(type, "bad", 0, 0, 1, 1);
        c.text = u"AB";
        c.font = "f";
        cases.push_back({"one byte short", c, 1});
        // The cut of 0 isn't used here. The loop below recognises this case by its text and works
        // out the size itself.
        cases.push_back({"header cut", c, 0});
    }
    // A count of 3 is one unit too many for the text, so it eats into the fields behind it and the
    // record runs out at its end. The large ones test the size arithmetic: 0x80000001 units of two
    // bytes wrap to 2 in 32 bits, which would seem to fit.
    for (uint32_t n : {3u, 0x40000000u, 0x80000001u, 0xFFFFFFFFu})
    {
        WndControl t = Control(vp3tools::WND_TEXT, "bad", 0, 0, 1, 1);
        t.text = u"AB", t.textCountField = n;
        cases.push_back({"text count", t, 0});
        // Copied with its false count, so the same lie is tested in the check box record, where
        // the text follows a font name.
        WndControl b = t;
        b.type = vp3tools::WND_CHECK_BOX;
        cases.push_back({"check box text count", b, 0});
        // Here the text is honest and the length of the font name in front of it is false.
        WndControl m = Control(vp3tools::WND_CHECK_BOX, "bad", 0, 0, 1, 1);
        m.font = "f", m.fontLengthField = n;
        cases.push_back({"check box font length", m, 0});
    }
    for (size_t i = 0; i < cases.size(); i++)
    {
        const Case& k = cases[i];
        // Its parent is in the file and is loaded, so only the stopped load can be the reason for
        // the missing link.
        WndControl child = Control(vp3tools::WND_IMAGE, "child", 0.5f, 0.5f, 0.1f, 0.1f, "first");
        WndDesc d;
        d.controls = {Control(vp3tools::WND_IMAGE, "first", 0.25f, 0.25f, 0.5f, 0.5f), child, k.control};
        std::vector<uint8_t> bytes = vp3tools::WriteWnd(d);
        // Takes the whole bad record off and leaves its type byte and 100 bytes more, which ends
        // the file inside the header. The other cases lose one byte or, with a false length,
        // nothing.
        if (std::string(k.what) == "header cut")
            bytes.resize(bytes.size() - vp3tools::WriteWndControl(k.control).size() + 1 + 100);
        else
            bytes.resize(bytes.size() - k.cut);
        WriteFile("bad.wnd", bytes);
        CFileSystem::Deinitialize();
        ASSERT_TRUE(Init());
        m_Log.Clear();
        WindowPtr w = Load("bad.wnd");
        EXPECT_EQ(w->GetControlCount(), 2u) << k.what << " " << i;
        // Records are counted from 0 in the message: "first" and "child" are 0 and 1, the bad one
        // is 2.
        EXPECT_TRUE(m_Log.Contains("CGuiWindow::CGuiWindow: truncated record of control 2"))
            << k.what << " " << i;
        EXPECT_EQ(w->FindControl("child")->GetParent(), nullptr) << k.what << " " << i;
    }
}

TEST_F(WndLoadTest, AFileThatEndsBeforeItsCountOrAnEntryTypeIsLogged)
{
    struct Case
    {
        std::vector<uint8_t> bytes;
        uint32_t controls;
    };
    WndDesc two;
    two.controls = {Control(vp3tools::WND_IMAGE, "a", 0, 0, 1, 1)};
    // The header promises two controls while only one is written.
    two.countField = 2;
    // An empty file, one that ends after its version, and one that ends where the type of its
    // second control should be. The last keeps the control already read.
    const Case cases[] = {{{}, 0}, {{1}, 0}, {vp3tools::WriteWnd(two), 1}};
    for (const Case& c : cases)
    {
        WriteFile("short.wnd", c.bytes);
        CFileSystem::Deinitialize();
        ASSERT_TRUE(Init());
        m_Log.Clear();
        WindowPtr w = Load("short.wnd");
        EXPECT_EQ(w->GetControlCount(), c.controls);
        // The file ended between records and not within one, so the message names the file instead
        // of a control.
        EXPECT_TRUE(m_Log.Contains("CGuiWindow::CGuiWindow: truncated file 'short.wnd'"));
    }
}
