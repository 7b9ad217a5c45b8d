// The controls in a window under queued mouse input: image buttons consume the press and the
// release they act on, text buttons and check boxes leave the release to later readers; the
// slider's steps and drags; drag controls following the cursor.

#include "engine/ecore/cbasecustomwnd.h"
#include "engine/graphics/csprite.h"
#include "engine/graphics/ctextrenderer.h"
#include "engine/gui/c3dctrl.h"
#include "engine/gui/ccheckboxctrl.h"
#include "engine/gui/cdrag3dctrl.h"
#include "engine/gui/cdragbtnctrl.h"
#include "engine/gui/cdragctrl.h"
#include "engine/gui/cimagebtnctrl.h"
#include "engine/gui/cimagectrl.h"
#include "engine/gui/csliderctrl.h"
#include "engine/gui/ctextbtnctrl.h"
#include "engine/gui/ctextctrl.h"
#include "gui_fixture.h"

#include <cmath>
#include <limits>
#include <memory>

using vp3tools::WndControl;

namespace
{
// Runs the GUI controls inside a loaded window and checks three results: the look they show, the
// commands the window receives and the mouse events they leave in the queue. A test describes its
// controls, and Open writes them to a window file and loads it. MoveTo places the cursor and
// empties the queue, so it has to come before Press and Release, whose events the next window
// update reads. CMouse::Update then ends the frame, applying and dropping those events. Tests that
// look at leftover events therefore call the window's Update directly instead of Frame.
constexpr uint32_t kNormal = 0xFF000010u, kHover = 0xFF000020u, kPressed = 0xFF000030u,
                   kDisabled = 0xFF000040u;

// Owns one window at a time through m_pWindow. A test that opens a second one must first delete
// the old window, clear the pointer and deinitialize the file system.
class GuiControlTest : public GuiTest
{
protected:
    void TearDown() override
    {
        // The window goes before the base class shuts down the fonts and the device its controls
        // were loaded with. The pointer is null when a test has already deleted its window, and
        // the delete then does nothing.
        delete m_pWindow;
        m_pWindow = nullptr;
        GuiTest::TearDown();
    }
    // Loads the controls as one active window.
    RecordingWindow* Open(const std::vector<WndControl>& controls)
    {
        // Four colours make a picture of 32 x 8 texels with frames 0 to 3, so a frame index of 4
        // or more lies beyond the sheet.
        WriteSolidSheet("pics", {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u});
        WriteSmallFont("small");
        WriteWnd("w.wnd", controls);
        EXPECT_TRUE(Init());
        m_pWindow = NEW RecordingWindow("w.wnd");
        m_pWindow->SetActive(true);
        // The caller gets a borrowed pointer, as the fixture keeps ownership and deletes the
        // window in TearDown.
        return m_pWindow;
    }
    static WndControl ImageButton(const std::string& name, float x, float y, float w, float h)
    {
        WndControl c = Control(vp3tools::WND_IMAGE_BUTTON, name, x, y, w, h);
        // Each state has its own frame and its own colour, so a test can tell from either one
        // which look is shown.
        c.sheet = "pics.tga", c.frame = 0, c.hoverFrame = 1, c.pressedFrame = 2, c.disabledFrame = 3;
        c.color = kNormal, c.hoverColor = kHover, c.pressedColor = kPressed, c.disabledColor = kDisabled;
        return c;
    }
    static WndControl TextButton(const std::string& name, float x, float y, float w, float h)
    {
        WndControl c = Control(vp3tools::WND_TEXT_BUTTON, name, x, y, w, h);
        c.font = "small", c.text = u"AB";
        c.color = kNormal, c.hoverColor = kHover, c.pressedColor = kPressed, c.disabledColor = kDisabled;
        return c;
    }
    static WndControl CheckBox(const std::string& name, float x, float y, float w, float h)
    {
        WndControl c = Control(vp3tools::WND_CHECK_BOX, name, x, y, w, h);
        c.sheet = "pics.tga", c.uncheckedFrame = 0, c.checkedFrame = 1, c.disabledFrame = 2;
        // Hovering has a colour but no frame of its own here, and the checked state uses kPressed,
        // so kPressed on a check box means checked, not held down.
        c.uncheckedColor = kNormal, c.hoverColor = kHover, c.checkedColor = kPressed,
        c.disabledColor = kDisabled;
        c.font = "small", c.text = u"A";
        return c;
    }
    // x 0.1 to 0.9, y 0.4 to 0.6; the thumb spans y 0.45 to 0.55 and, at value v, x from
    // 0.1 + 0.72 v, 0.08 wide.
    static WndControl Slider(const std::string& name, float value)
    {
        // The track spans 0.05 to 0.95 of the control and the thumb, a tenth of the control wide,
        // is centred on the value's point. Its left edge is thus 0.9 v inside the control, or 0.1
        // + 0.8 * 0.9 v on the screen.
        WndControl c = Control(vp3tools::WND_SLIDER, name, 0.1f, 0.4f, 0.8f, 0.2f);
        c.sheet = "pics.tga", c.value = value, c.step = 0.1f, c.trackFrame = 3, c.thumbFrames = {0, 1, 2, 3};
        c.color = kNormal, c.hoverColor = kHover, c.pressedColor = kPressed, c.disabledColor = kDisabled;
        return c;
    }
    // Left edge of the thumb on the screen. For value 0.5 it is 0.46, and adding 0.04, half the
    // thumb's width, gives its centre at 0.5.
    static float ThumbX(float value) { return 0.1f + 0.72f * value; }
    // Tolerance of one and a half pixels as a fraction of the width, because MoveTo rounds the
    // cursor to whole pixels.
    float Pixel() const { return 1.5f / float(m_Width); }

    RecordingWindow* m_pWindow = nullptr;
};
} // namespace

TEST_F(GuiControlTest, AnImageButtonClickedWithinOneFrameConsumesThePressAndTheRelease)
{
    RecordingWindow* w = Open({ImageButton("btn", 0.25f, 0.25f, 0.25f, 0.25f)});
    CImageBtnCtrl* b = w->FindControlAs<CImageBtnCtrl>("btn");
    MoveTo(0.3f, 0.3f);
    // Both events are queued with no CMouse::Update between them, so a single window update has to
    // handle the whole click.
    Press();
    Release();
    EXPECT_TRUE(w->Update(0.02f));
    EXPECT_FALSE(CMouse::HasEvent(CCtrl::EVENT_LEFT_PRESS)) << "later readers see no press";
    EXPECT_FALSE(CMouse::HasEvent(CCtrl::EVENT_LEFT_RELEASE)) << "nor the release";
    EXPECT_EQ(w->commands, std::vector<std::string>{"btn"});
    EXPECT_FALSE(b->IsPressed());
    // Finishes the frame that was left open so that the queue could be examined.
    CMouse::Update();
}

TEST_F(GuiControlTest, AnImageButtonGoesHoverPressedAndActivatesOnTheReleaseOverIt)
{
    RecordingWindow* w = Open({ImageButton("btn", 0.25f, 0.25f, 0.25f, 0.25f)});
    CImageBtnCtrl* b = w->FindControlAs<CImageBtnCtrl>("btn");
    MoveTo(0.1f, 0.1f);
    EXPECT_FALSE(Frame(w));
    EXPECT_EQ(b->GetState(), uint32_t(CImageBtnCtrl::STATE_NORMAL));
    EXPECT_EQ(b->GetColor(), kNormal);
    MoveTo(0.3f, 0.3f);
    // Hovering changes the look but is no click, so the window's update still answers false.
    EXPECT_FALSE(Frame(w));
    EXPECT_EQ(b->GetState(), uint32_t(CImageBtnCtrl::STATE_HOVER));
    EXPECT_EQ(b->GetColor(), kHover);
    Press();
    EXPECT_FALSE(Frame(w));
    EXPECT_EQ(b->GetState(), uint32_t(CImageBtnCtrl::STATE_PRESSED));
    EXPECT_EQ(b->GetSprite()->GetFrame(), 2u);
    EXPECT_EQ(b->GetSprite()->GetColor().value, kPressed);
    // No new event is queued for this frame, so the pressed look has to come from the button being
    // held.
    EXPECT_FALSE(Frame(w));
    EXPECT_TRUE(b->IsPressed()) << "held over the button";
    Release();
    EXPECT_TRUE(Frame(w));
    EXPECT_EQ(w->commands, std::vector<std::string>{"btn"});
    EXPECT_EQ(b->GetState(), uint32_t(CImageBtnCtrl::STATE_PRESSED)) << "the look changes at the next update";
    EXPECT_FALSE(Frame(w));
    EXPECT_EQ(b->GetState(), uint32_t(CImageBtnCtrl::STATE_HOVER));
}

TEST_F(GuiControlTest, LeavingAPressedImageButtonCancelsThePressEvenWhenTheCursorComesBack)
{
    for (bool comeBack : {false, true})
    {
        RecordingWindow* w = Open({ImageButton("btn", 0.25f, 0.25f, 0.25f, 0.25f)});
        MoveTo(0.3f, 0.3f);
        Press();
        // This frame lets the button take the press and applies it to the held state. Without it
        // the cursor would leave before the button was ever pressed.
        Frame(w);
        MoveTo(0.8f, 0.8f);
        Frame(w);
        if (comeBack)
        {
            // The mouse button is still held on the return, yet that must not arm the control
            // again: it takes a new press.
            MoveTo(0.3f, 0.3f);
            Frame(w);
        }
        Release();
        EXPECT_FALSE(w->Update(0.02f)) << comeBack;
        EXPECT_TRUE(CMouse::HasEvent(CCtrl::EVENT_LEFT_RELEASE)) << "an unused release is left";
        CMouse::Update();
        EXPECT_TRUE(w->commands.empty());
        // Open runs again for the second pass, so the window and the file system of this pass are
        // taken down first.
        delete m_pWindow;
        m_pWindow = nullptr;
        CFileSystem::Deinitialize();
    }
}

TEST_F(GuiControlTest, ADisabledImageButtonShowsItsDisabledLookAndLeavesTheClickAlone)
{
    WndControl panel = Control(vp3tools::WND_IMAGE, "panel", 0.0f, 0.0f, 1.0f, 1.0f);
    RecordingWindow* w = Open({panel, ImageButton("btn", 0.25f, 0.25f, 0.25f, 0.25f)});
    // The panel starts at 0, 0 and fills the screen, so the button keeps its place as a child. The
    // disabled flag is set on the panel alone, which shows that the button inherits it.
    w->FindControl("btn")->SetParent(w->FindControl("panel"));
    w->FindControl("panel")->SetFlag(CCtrl::FLAG_DISABLED);
    CImageBtnCtrl* b = w->FindControlAs<CImageBtnCtrl>("btn");
    MoveTo(0.3f, 0.3f);
    Press();
    Release();
    // Update is called without ending the frame, so the two checks below can see that a disabled
    // button left both events for other readers.
    EXPECT_FALSE(w->Update(0.02f));
    EXPECT_TRUE(CMouse::HasEvent(CCtrl::EVENT_LEFT_PRESS));
    EXPECT_TRUE(CMouse::HasEvent(CCtrl::EVENT_LEFT_RELEASE));
    CMouse::Update();
    EXPECT_EQ(b->GetState(), uint32_t(CImageBtnCtrl::STATE_DISABLED));
    EXPECT_EQ(b->GetSprite()->GetFrame(), 3u);
    EXPECT_EQ(b->GetSprite()->GetColor().value, kDisabled);
    EXPECT_TRUE(w->commands.empty());
}

TEST_F(GuiControlTest, GetStateComparesFramesOnlySoEqualNormalAndHoverFramesReadAsNormal)
{
    WndControl c = ImageButton("btn", 0.25f, 0.25f, 0.25f, 0.25f);
    // Hover now shares frame 0 with normal, and pressed names frame 5 of a sheet with four. The
    // state is then ambiguous by frame for hover, but still distinct for pressed.
    c.hoverFrame = c.frame;
    c.pressedFrame = 5;
    RecordingWindow* w = Open({c});
    CImageBtnCtrl* b = w->FindControlAs<CImageBtnCtrl>("btn");
    MoveTo(0.3f, 0.3f);
    Frame(w);
    // The colour proves that the hover look is in force, although GetState finds frame 0 and
    // answers normal.
    EXPECT_EQ(b->GetColor(), kHover);
    EXPECT_EQ(b->GetState(), uint32_t(CImageBtnCtrl::STATE_NORMAL));
    Press();
    Frame(w);
    EXPECT_EQ(b->GetState(), uint32_t(CImageBtnCtrl::STATE_PRESSED));
    EXPECT_EQ(b->GetSprite()->GetFrame(), 0u) << "a frame beyond the sheet is not shown";
    // SetFrame and SetColor are the normal look of a button.
    b->SetFrame(3);
    b->SetColor(0xFF000099u);
    // Moving off the button brings back the normal look, which is where the new frame and colour
    // become visible.
    MoveTo(0.9f, 0.9f);
    Frame(w);
    EXPECT_EQ(b->GetFrame(), 3u);
    EXPECT_EQ(b->GetColor(), 0xFF000099u);
}

TEST_F(GuiControlTest, AnImageIsItsRectangleInViewportPixelsAndAnImageWithoutSheetIsHarmless)
{
    WndControl img = Control(vp3tools::WND_IMAGE, "img", 0.25f, 0.5f, 0.5f, 0.25f);
    img.sheet = "pics.tga", img.frame = 2, img.color = 0x80FFFFFFu;
    WndControl bare = Control(vp3tools::WND_IMAGE, "bare", 0, 0, 1, 1);
    RecordingWindow* w = Open({img, bare});
    Frame(w);
    CSprite* s = w->FindControlAs<CImageCtrl>("img")->GetSprite();
    CVec2 v;
    CRenderDevice::GetViewportSize(v);
    // Control rectangles are fractions and sprite rectangles are pixels. On a viewport of 640 x
    // 480 this image would start at 160, 240 and measure 320 x 120.
    EXPECT_FLOAT_EQ(s->GetPosition().x, 0.25f * v.x);
    EXPECT_FLOAT_EQ(s->GetPosition().y, 0.5f * v.y);
    EXPECT_FLOAT_EQ(s->GetSize().x, 0.5f * v.x);
    EXPECT_FLOAT_EQ(s->GetSize().y, 0.25f * v.y);
    EXPECT_EQ(s->GetFrame(), 2u);
    EXPECT_EQ(s->GetColor().value, 0x80FFFFFFu);
    EXPECT_EQ(w->FindControlAs<CImageCtrl>("bare")->GetSprite(), nullptr);
    // Drawing the window includes the control without a sprite, so this call fails if rendering
    // relies on one.
    w->Render();
    CImageCtrl* i = w->FindControlAs<CImageCtrl>("img");
    // Taking the sheet away also removes the sprite, and a later update has to cope with that.
    i->SetFramesHolder(nullptr);
    EXPECT_EQ(i->GetSprite(), nullptr);
    EXPECT_FALSE(i->Update(0.02f));
}

TEST_F(GuiControlTest, TextButtonsReportEveryReleaseOverThemAndLeaveItForLaterReaders)
{
    WndControl under = TextButton("under", 0.0f, 0.0f, 1.0f, 1.0f);
    RecordingWindow* w = Open({TextButton("tbtn", 0.25f, 0.25f, 0.25f, 0.25f), under});
    CTextBtnCtrl* b = w->FindControlAs<CTextBtnCtrl>("tbtn");
    // As a child the small button is the hovered one wherever the two overlap, so the large button
    // below keeps its normal colour. The parent starts at 0, 0, so the child's place is unchanged.
    w->FindControl("tbtn")->SetParent(w->FindControl("under"));
    MoveTo(0.3f, 0.3f);
    Frame(w);
    EXPECT_EQ(b->GetColor(), kHover);
    EXPECT_EQ(w->FindControlAs<CTextBtnCtrl>("under")->GetColor(), kNormal);
    Press();
    EXPECT_FALSE(Frame(w)) << "a press is no click";
    // The first frame had the press as a queued event, which became a held button at the frame's
    // end. This second frame is the one that shows the pressed colour.
    Frame(w);
    EXPECT_EQ(b->GetColor(), kPressed) << "the held button";
    Release();
    EXPECT_TRUE(w->Update(0.02f));
    EXPECT_TRUE(CMouse::HasEvent(CCtrl::EVENT_LEFT_RELEASE)) << "not consumed";
    CMouse::Update();
    EXPECT_EQ(w->commands, std::vector<std::string>{"tbtn"}) << "only the hovered one reports";
    // A release over it without a press over it reports too, and so does a disabled button.
    b->SetFlag(CCtrl::FLAG_DISABLED);
    // No press precedes this release, so the command proves that a text button acts on the release
    // alone, and does so even when disabled.
    Release();
    EXPECT_TRUE(Frame(w));
    EXPECT_EQ(b->GetColor(), kDisabled);
    EXPECT_EQ(w->commands.size(), 2u);
    // The cursor is now outside the small button but still inside the large one, which becomes the
    // hovered control and reports.
    MoveTo(0.9f, 0.9f);
    Release();
    EXPECT_TRUE(Frame(w));
    EXPECT_EQ(w->commands.back(), "under");
}

TEST_F(GuiControlTest, AnImageButtonAboveATextButtonTakesTheClickFromIt)
{
    // The text button comes later in the list, so it reads the mouse after the image button.
    WndControl tb = TextButton("tbtn", 0.0f, 0.0f, 1.0f, 1.0f);
    RecordingWindow* w = Open({ImageButton("btn", 0.25f, 0.25f, 0.25f, 0.25f), tb});
    w->FindControl("btn")->SetParent(w->FindControl("tbtn"));
    MoveTo(0.3f, 0.3f);
    Press();
    Release();
    // The image button consumes the release in its own update, so nothing is left for the text
    // button to report and the list holds one command.
    EXPECT_TRUE(Frame(w));
    EXPECT_EQ(w->commands, std::vector<std::string>{"btn"});
}

TEST_F(GuiControlTest, TextControlsPlaceTheirTextOnTheRectangleAndKeepTextUpToAZeroUnit)
{
    WndControl t = Control(vp3tools::WND_TEXT, "t", 0.25f, 0.5f, 0.5f, 0.25f);
    t.font = "small", t.text = u"AB";
    RecordingWindow* w = Open({t});
    CTextCtrl* c = w->FindControlAs<CTextCtrl>("t");
    EXPECT_FALSE(Frame(w));
    // The text bounds are in fractions of the screen, like the control's rectangle, and not in
    // pixels like a sprite's. The two glyphs of the text make two quads.
    EXPECT_NEAR(c->GetTextRenderer()->GetBounds().min.x, 0.25f, 1e-5f);
    EXPECT_NEAR(c->GetTextRenderer()->GetBounds().min.y, 0.5f, 1e-5f);
    EXPECT_EQ(c->GetTextRenderer()->GetQuadCount(), 2u);
    // The text ends at the first zero unit, so the A behind it must not appear.
    const WCHAR text[] = {u'B', 0, u'A', 0};
    c->SetText(text);
    EXPECT_EQ(std::u16string(c->GetText()), u"B");
    c->SetText(nullptr);
    EXPECT_EQ(std::u16string(c->GetText()), u"");
    c->SetFont("");
    EXPECT_EQ(c->GetFont(), nullptr);
    c->SetFont("small");
    EXPECT_NE(c->GetFont(), nullptr);
}

TEST_F(GuiControlTest, ACheckBoxFlipsOnAReleaseOverItWhereverThePressWas)
{
    RecordingWindow* w = Open({CheckBox("box", 0.25f, 0.25f, 0.5f, 0.125f)});
    CCheckBoxCtrl* b = w->FindControlAs<CCheckBoxCtrl>("box");
    MoveTo(0.9f, 0.9f);
    // The press falls outside the box on purpose. The later release over the box flips it all the
    // same, so the control keeps no record of where a press began.
    Press();
    Frame(w);
    EXPECT_EQ(b->GetShownFrame(), 0u);
    EXPECT_EQ(b->GetShownSpriteColor(), kNormal);
    MoveTo(0.5f, 0.3f);
    Frame(w);
    EXPECT_EQ(b->GetShownSpriteColor(), kHover) << "hover colours both the box and the text";
    EXPECT_EQ(b->GetShownTextColor(), kHover);
    Release();
    EXPECT_TRUE(w->Update(0.02f));
    EXPECT_TRUE(CMouse::HasEvent(CCtrl::EVENT_LEFT_RELEASE)) << "not consumed";
    CMouse::Update();
    EXPECT_TRUE(b->IsChecked());
    EXPECT_EQ(b->GetShownFrame(), 1u);
    EXPECT_EQ(b->GetSprite()->GetFrame(), 1u);
    EXPECT_EQ(w->commands, std::vector<std::string>{"box"});
    // The cursor has to leave first, because the hover colour takes precedence over the checked
    // one.
    MoveTo(0.9f, 0.9f);
    Frame(w);
    EXPECT_EQ(b->GetShownSpriteColor(), kPressed) << "the checked colour";
    // The sprite sits on the left quarter, in viewport pixels.
    CVec2 v;
    CRenderDevice::GetViewportSize(v);
    EXPECT_FLOAT_EQ(b->GetSprite()->GetPosition().x, 0.25f * v.x);
    // A quarter of the control's width of 0.5 is 0.125. The other three quarters are not covered
    // by the sprite.
    EXPECT_FLOAT_EQ(b->GetSprite()->GetSize().x, 0.125f * v.x);
    // SetChecked changes the state at once but not the look, so the old frame is still expected
    // until the next update.
    b->SetChecked(false);
    EXPECT_EQ(b->GetShownFrame(), 1u);
    Frame(w);
    EXPECT_EQ(b->GetShownFrame(), 0u) << "the look follows at the next update";
}

TEST_F(GuiControlTest, ADisabledCheckBoxDoesNotFlipButStillReportsTheRelease)
{
    RecordingWindow* w = Open({CheckBox("box", 0.25f, 0.25f, 0.5f, 0.125f)});
    CCheckBoxCtrl* b = w->FindControlAs<CCheckBoxCtrl>("box");
    b->SetFlag(CCtrl::FLAG_DISABLED);
    MoveTo(0.5f, 0.3f);
    Release();
    // The window gets the command although the box stays unchecked, so a command from a check box
    // does not prove that its state changed.
    EXPECT_TRUE(Frame(w));
    EXPECT_FALSE(b->IsChecked());
    EXPECT_EQ(b->GetShownFrame(), 2u);
    EXPECT_EQ(b->GetShownSpriteColor(), kDisabled);
    EXPECT_EQ(b->GetShownTextColor(), kDisabled);
    EXPECT_EQ(w->commands, std::vector<std::string>{"box"});
}

TEST_F(GuiControlTest, ASliderStepsTowardsAReleaseBesideTheThumbAndClampsTheValue)
{
    struct Case
    {
        float value;
        float cursorX;
        float expected;
    };
    // Thumb positions follow from ThumbX. At 0.95 it spans 0.784 to 0.864, so 0.88 lies to its
    // right and 0.95 + 0.1 is cut to 1. At 0.05 it starts at 0.136, so 0.11 lies to its left and
    // -0.05 becomes 0. A value of 1.5 puts it right of the cursor, and 1.4 is cut to 1.
    const Case cases[] = {
        {0.95f, 0.88f, 1.0f},               // right of the thumb: 1.0, not 1.05
        {0.5f, 0.2f, 0.4f},                 // left of it
        {0.05f, 0.11f, 0.0f},               // clamped at 0
        {0.5f, ThumbX(0.5f) + 0.04f, 0.5f}, // over the thumb: nothing
        {1.5f, 0.5f, 1.0f},                 // a value beyond the track steps back into it
    };
    for (const Case& k : cases)
    {
        RecordingWindow* w = Open({Slider("sound_volume", k.value)});
        CSliderCtrl* s = w->FindControlAs<CSliderCtrl>("sound_volume");
        MoveTo(k.cursorX, 0.5f);
        EXPECT_TRUE(Frame(w)) << "hovered";
        // The 1.5 from the record is not clamped on loading, so code reading the value before the
        // first step or drag can see a number above 1.
        EXPECT_FLOAT_EQ(s->GetValue(), k.value) << "kept until a release or a drag";
        EXPECT_EQ(s->GetShownThumbFrame(), 1u);
        Release();
        EXPECT_TRUE(w->Update(0.02f));
        EXPECT_TRUE(CMouse::HasEvent(CCtrl::EVENT_LEFT_RELEASE));
        CMouse::Update();
        EXPECT_NEAR(s->GetValue(), k.expected, 1e-6f) << k.value << " at " << k.cursorX;
        EXPECT_FALSE(s->IsDragging());
        // One command comes from the hovered frame and one from the update with the release, so a
        // slider command does not mean that the value changed.
        EXPECT_EQ(w->commands.size(), 2u) << "reported on every hovered update";
        delete m_pWindow;
        m_pWindow = nullptr;
        CFileSystem::Deinitialize();
    }
}

TEST_F(GuiControlTest, ADraggedThumbFollowsTheCursorAlongXOnlyAndStopsAtTheTracksEnds)
{
    RecordingWindow* w = Open({Slider("music_volume", 0.5f)});
    CSliderCtrl* s = w->FindControlAs<CSliderCtrl>("music_volume");
    // Aims at the thumb's centre, so the press grabs the thumb itself.
    MoveTo(ThumbX(0.5f) + 0.04f, 0.5f);
    Press();
    Frame(w);
    EXPECT_FALSE(s->IsDragging()) << "the press is held from the frame's end on";
    EXPECT_TRUE(Frame(w));
    EXPECT_TRUE(s->IsDragging());
    EXPECT_EQ(s->GetShownThumbFrame(), 2u);
    EXPECT_EQ(s->GetShownColor(), kPressed);
    struct Step
    {
        float x, y, value;
        bool over;
    };
    // The first two points lie beyond the track's ends and clamp to 0 and 1. The other two invert
    // the track formula: value 0.25 sits at 0.05 + 0.9 * 0.25 = 0.275 of the control, which is
    // 0.32 on the screen. The last point alone is inside the control's height of 0.4 to 0.6.
    const Step steps[] = {{0.0f, 0.95f, 0.0f, false},
                          {0.99f, 0.05f, 1.0f, false},
                          {0.1f + 0.8f * (0.05f + 0.9f * 0.25f), 0.2f, 0.25f, false},
                          {0.1f + 0.8f * (0.05f + 0.9f * 0.75f), 0.5f, 0.75f, true}};
    for (const Step& k : steps)
    {
        MoveTo(k.x, k.y);
        // The slider answers true while dragging, but the window sends only a hovered control.
        EXPECT_EQ(Frame(w), k.over) << k.x;
        // A cursor error grows when turned into a value, since the track is 0.72 of the screen
        // wide: one pixel becomes about 1.4, hence the doubled tolerance.
        EXPECT_NEAR(s->GetValue(), k.value, 2 * Pixel()) << k.x;
        EXPECT_NEAR(s->GetThumbPosition().x, 0.9f * s->GetValue(), 1e-5f);
    }
    // The cursor is at 0.68 and the thumb spans about 0.64 to 0.72, so this release is over the
    // thumb and must not count as a step.
    Release();
    const float kept = s->GetValue();
    Frame(w);
    EXPECT_FALSE(s->IsDragging());
    EXPECT_FLOAT_EQ(s->GetValue(), kept) << "a release over the thumb changes nothing";
    EXPECT_EQ(s->GetShownThumbFrame(), 2u) << "not even the look";
    Frame(w);
    EXPECT_EQ(s->GetShownThumbFrame(), 1u);
    // With the drag over, leaving the control returns the thumb to its normal frame and no longer
    // moves the value.
    MoveTo(0.9f, 0.95f);
    EXPECT_FALSE(Frame(w));
    EXPECT_EQ(s->GetShownThumbFrame(), 0u);
    EXPECT_FLOAT_EQ(s->GetValue(), kept);
    // The sprites are the track and thumb rectangles in viewport pixels.
    CVec2 v;
    CRenderDevice::GetViewportSize(v);
    EXPECT_FLOAT_EQ(s->GetTrackSprite()->GetPosition().x, (0.1f + 0.8f * 0.05f) * v.x);
    EXPECT_FLOAT_EQ(s->GetTrackSprite()->GetSize().x, 0.8f * 0.9f * v.x);
    EXPECT_EQ(s->GetTrackSprite()->GetFrame(), 3u);
    EXPECT_FLOAT_EQ(s->GetThumbSprite()->GetSize().x, 0.8f * 0.1f * v.x);
}

// The slider feeds the sound and music volumes: a value that is not a number, from its record,
// from game code or from a step, counts as 0.
TEST_F(GuiControlTest, ASliderValueThatIsNotANumberCountsAsZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    RecordingWindow* w = Open({Slider("sound_volume", nan)});
    CSliderCtrl* s = w->FindControlAs<CSliderCtrl>("sound_volume");
    EXPECT_EQ(s->GetValue(), 0.0f) << "from the record";
    // Sets a value other than 0 first, so the 0 read below can come only from the call with NaN.
    s->SetValue(0.5f);
    s->SetValue(nan);
    EXPECT_EQ(s->GetValue(), 0.0f) << "from game code";
    delete m_pWindow;
    m_pWindow = nullptr;
    CFileSystem::Deinitialize();

    WndControl c = Slider("music_volume", 0.5f);
    c.step = nan;
    w = Open({c});
    s = w->FindControlAs<CSliderCtrl>("music_volume");
    // The cursor is right of the thumb, which ends at 0.54, so the release adds the NaN step to
    // 0.5 and the sum is NaN before the slider turns it into 0.
    MoveTo(0.88f, 0.5f);
    Frame(w);
    Release();
    w->Update(0.02f);
    EXPECT_EQ(s->GetValue(), 0.0f) << "from a step";
    EXPECT_FALSE(std::isnan(s->GetThumbPosition().x));
}

TEST_F(GuiControlTest, ASliderWithAZeroWideTrackKeepsItsValueWhenDragged)
{
    WndControl c = Slider("s", 0.5f);
    // With a width of 0, a cursor position cannot be divided by the track's length to get a value.
    c.trackRect = {0.05f, 0.25f, 0.0f, 0.5f};
    RecordingWindow* w = Open({c});
    CSliderCtrl* s = w->FindControlAs<CSliderCtrl>("s");
    // The thumb is centred on the track's start: x 0.1 to 0.18.
    MoveTo(0.14f, 0.5f);
    Press();
    Frame(w);
    // The first frame turns the press into a held button and the second starts the drag, so both
    // are needed before the assertion below.
    Frame(w);
    ASSERT_TRUE(s->IsDragging());
    MoveTo(0.5f, 0.5f);
    Frame(w);
    // The cursor has moved well to the right, yet the value stays as it was and does not become 0,
    // 1 or NaN.
    EXPECT_FLOAT_EQ(s->GetValue(), 0.5f);
    EXPECT_FALSE(std::isnan(s->GetThumbPosition().x));
}

TEST_F(GuiControlTest, ADisabledSliderShowsItsDisabledLookAndStillReportsWhileHovered)
{
    RecordingWindow* w = Open({Slider("s", 0.5f)});
    CSliderCtrl* s = w->FindControlAs<CSliderCtrl>("s");
    s->SetFlag(CCtrl::FLAG_DISABLED);
    // This point is left of the thumb, which starts at 0.46, so an enabled slider would step down
    // to 0.4 on the release.
    MoveTo(0.2f, 0.5f);
    Release();
    EXPECT_TRUE(Frame(w));
    EXPECT_FLOAT_EQ(s->GetValue(), 0.5f);
    EXPECT_EQ(s->GetShownThumbFrame(), 3u);
    EXPECT_EQ(s->GetShownColor(), kDisabled);
    // SetValue still works on a disabled slider and clamps to 0 and 1, unlike the value read from
    // a record.
    s->SetValue(-1.0f);
    EXPECT_FLOAT_EQ(s->GetValue(), 0.0f);
    s->SetValue(7.0f);
    EXPECT_FLOAT_EQ(s->GetValue(), 1.0f);
}

TEST_F(GuiControlTest, ADragButtonFollowsTheCursorWithItsGrabOffsetAndStillClicks)
{
    WndControl c = ImageButton("drag", 0.25f, 0.25f, 0.25f, 0.25f);
    c.type = vp3tools::WND_DRAG_BUTTON;
    WndControl panel = Control(vp3tools::WND_IMAGE, "panel", 0.125f, 0.125f, 0.5f, 0.5f);
    RecordingWindow* w = Open({panel, c});
    CDragBtnCtrl* d = w->FindControlAs<CDragBtnCtrl>("drag");
    MoveTo(0.5f, 0.5f);
    EXPECT_FALSE(Frame(w));
    EXPECT_FLOAT_EQ(d->GetPosition().x, 0.25f) << "not dragging: it stays";
    // The argument is added to the cursor to get the control's position: 0.625 - 0.125 = 0.5
    // across and 0.75 - 0.0625 = 0.6875 down.
    d->BeginDrag(CVec2(-0.125f, -0.0625f));
    EXPECT_TRUE(d->IsDragging());
    MoveTo(0.625f, 0.75f);
    Frame(w);
    EXPECT_NEAR(d->GetPosition().x, 0.5f, Pixel());
    EXPECT_NEAR(d->GetPosition().y, 0.6875f, 2.0f / float(m_Height));
    d->EndDrag();
    // The cursor moves on after the drag has ended but stays over the button, now at 0.5 to 0.75
    // across. The click works and the position no longer follows.
    MoveTo(0.6f, 0.75f);
    Press();
    Release();
    EXPECT_TRUE(Frame(w));
    EXPECT_EQ(w->commands, std::vector<std::string>{"drag"});
    EXPECT_NEAR(d->GetPosition().x, 0.5f, Pixel());
    // A plain drag control moves relative to its parent the same way and never reports.
    CDragCtrl plain("plain");
    ASSERT_TRUE(plain.SetParent(w->FindControl("panel")));
    // This control is not in the window's list, so the test calls its Update itself. As a local it
    // is destroyed before TearDown deletes the window that owns its parent.
    plain.BeginDrag(CVec2(0.0f, 0.0f));
    EXPECT_FALSE(plain.Update(0.02f));
    EXPECT_NEAR(plain.GetPosition().x, 0.6f, Pixel());
}

TEST_F(GuiControlTest, ADrag3DControlReportsAReleaseOverItWithoutAnObjectAndA3DControlIsNeverHovered)
{
    WndControl view = Control(vp3tools::WND_3D, "view", 0.0f, 0.0f, 1.0f, 1.0f);
    RecordingWindow* w = Open({view, Control(vp3tools::WND_DRAG_3D, "turn", 0.25f, 0.25f, 0.25f, 0.25f)});
    CDrag3DCtrl* t = w->FindControlAs<CDrag3DCtrl>("turn");
    MoveTo(0.3f, 0.3f);
    // Hovering alone is no report for this control, unlike the slider, which reports on each
    // hovered update.
    EXPECT_FALSE(Frame(w));
    EXPECT_TRUE(t->IsHovered());
    EXPECT_FLOAT_EQ(t->GetAngle(), 0.0f) << "nothing turns without an object";
    Release();
    EXPECT_TRUE(w->Update(0.02f));
    EXPECT_TRUE(CMouse::HasEvent(CCtrl::EVENT_LEFT_RELEASE)) << "not consumed";
    CMouse::Update();
    EXPECT_EQ(w->commands, std::vector<std::string>{"turn"});
    // Outside the turning control but still over the full-size view, so a command here could come
    // only from the view.
    MoveTo(0.8f, 0.8f);
    Release();
    EXPECT_FALSE(Frame(w)) << "the plain 3D control under the cursor ignores the mouse";
    EXPECT_FALSE(w->FindControl("view")->IsHovered());
    // Without an object both draw nothing and are only marked.
    BeginFrame(0x404040);
    w->Render();
    EndFrame();
    EXPECT_TRUE(t->IsRendered());
    // The middle of the screen still has the clear colour, although the view covers it and both
    // controls count as rendered.
    EXPECT_EQ(Px(m_Width / 2, m_Height / 2), 0x404040u);
}

namespace
{
// A window whose button messages reach the mouse queue, as the game window's do.
class InputWnd : public CBaseCustomWnd
{
public:
    void FillWndClass(WNDCLASSEXW& wc) override
    {
        wc.cbSize = sizeof(wc);
        wc.style = CS_VREDRAW | CS_HREDRAW;
    }
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        if (msg == WM_LBUTTONDOWN)
            CMouse::OnButtonDown(0);
        else if (msg == WM_LBUTTONUP)
            CMouse::OnButtonUp(0);
        // Each message goes on to the base class, including the two handled above, so the usual
        // window handling is kept.
        return CBaseCustomWnd::WindowProc(msg, wParam, lParam);
    }
};

// Dispatches what is waiting for this thread's windows and returns once the queue is empty.
// PeekMessageW does not wait for input as GetMessageW would, so an empty queue cannot block a
// test.
void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}
} // namespace

TEST_F(GuiControlTest, ButtonMessagesPostedToAWindowClickAnImageButtonAndATextButton)
{
    InputWnd input;
    ASSERT_TRUE(input.CreateA(0, "vp3guiinput", 0x94CA0000u, 0, 0, 320, 260, nullptr, 0, nullptr));
    RecordingWindow* w =
        Open({ImageButton("btn", 0.0f, 0.0f, 0.25f, 0.25f), TextButton("tbtn", 0.5f, 0.5f, 0.25f, 0.25f)});
    // Cursor positions now have to be measured against the window that receives the messages, not
    // the render window set in SetUp.
    CMouse::Initialize(input.GetHwnd());
    Pump();
    struct Case
    {
        float x, y;
        const char* command;
        // True when the control leaves the click in the queue. The image button consumes press and
        // release, the text button neither.
        bool releaseLeft;
    };
    const Case cases[] = {{0.1f, 0.1f, "btn", false}, {0.6f, 0.6f, "tbtn", true}};
    for (const Case& k : cases)
    {
        const int px = int(std::lround(k.x * float(m_Width))), py = int(std::lround(k.y * float(m_Height)));
        POINT p = {px, py};
        ClientToScreen(input.GetHwnd(), &p);
        SetCursorPos(p.x, p.y);
        // Polls the new cursor position and empties the queue, so the events found below come from
        // this case alone.
        CMouse::Update();
        ASSERT_TRUE(TestPushMouseButtonEvent(input.GetHwnd(), 0, true, px, py));
        ASSERT_TRUE(TestPushMouseButtonEvent(input.GetHwnd(), 0, false, px, py));
        // The events reach CMouse only when the messages are dispatched to InputWnd, so the pump
        // has to run before the queue is checked.
        Pump();
        ASSERT_TRUE(CMouse::HasEvent(CCtrl::EVENT_LEFT_PRESS));
        EXPECT_TRUE(w->Update(0.02f)) << k.command;
        EXPECT_EQ(w->commands.back(), k.command);
        EXPECT_EQ(CMouse::HasEvent(CCtrl::EVENT_LEFT_RELEASE), k.releaseLeft) << k.command;
        EXPECT_EQ(CMouse::HasEvent(CCtrl::EVENT_LEFT_PRESS), k.releaseLeft)
            << "the text button leaves the press too";
        CMouse::Update();
    }
    CMouse::Flush();
    // Hands the mouse back to the render window before the input window is destroyed, so CMouse is
    // not left with a dead handle.
    CMouse::Initialize(m_Wnd.GetHwnd());
    input.Destroy();
    // Clears the messages left over from destroying the window, so the next test starts with none
    // of them.
    Pump();
}
