// A small window drawn through the Direct3D stand-in and read back: parents under their children
// whatever the list order, the hover look, tints, and what draws nothing.

#include "engine/gui/cimagebtnctrl.h"
#include "gui_fixture.h"

#include <cstdlib>

using vp3tools::WndControl;

namespace
{
constexpr uint32_t kClear = 0x404040;

int Distance(uint32_t a, uint32_t b)
{
    int d = 0;
    for (int s = 0; s <= 16; s += 8)
        d = std::max(d, std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)));
    return d;
}

class GuiRenderTest : public GuiTest
{
protected:
    // The presented pixel at a point in fractions of the target.
    uint32_t At(float fx, float fy) const
    {
        return Px(uint32_t(fx * float(m_Width)), uint32_t(fy * float(m_Height)));
    }
    void ExpectAt(float fx, float fy, uint32_t rgb, int tolerance = 0, const char* what = "")
    {
        const uint32_t got = At(fx, fy);
        EXPECT_LE(Distance(got, rgb), tolerance)
            << what << " at " << fx << ", " << fy << ": " << std::hex << got << " instead of " << rgb;
    }
};
} // namespace

TEST_F(GuiRenderTest, ASmallWindowDrawsParentsFirstTintsItsPicturesAndSkipsWhatIsHidden)
{
    WriteSolidSheet("pics", {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu});
    WndControl btn = Control(vp3tools::WND_IMAGE_BUTTON, "btn", 0.25f, 0.25f, 0.125f, 0.125f, "panel");
    btn.sheet = "pics.tga", btn.frame = 1, btn.hoverFrame = 2, btn.pressedFrame = 2, btn.disabledFrame = 3;
    WndControl panel = Control(vp3tools::WND_IMAGE, "panel", 0.125f, 0.125f, 0.5f, 0.5f);
    panel.sheet = "pics.tga", panel.frame = 0;
    WndControl tint = Control(vp3tools::WND_IMAGE, "tint", 0.75f, 0.125f, 0.125f, 0.125f);
    tint.sheet = "pics.tga", tint.frame = 3, tint.color = 0xFF808080u;
    WndControl hidden = Control(vp3tools::WND_IMAGE, "hidden", 0.75f, 0.5f, 0.125f, 0.125f);
    hidden.sheet = "pics.tga", hidden.frame = 1;
    WndControl text = Control(vp3tools::WND_TEXT, "nofont", 0.2f, 0.27f, 0.2f, 0.2f);
    text.text = u"AB";
    // A font whose one glyph picture is opaque white, 10 x 16 texels of the reference screen.
    Picture white(10, 16);
    for (uint32_t y = 0; y < 16; y++)
        for (uint32_t x = 0; x < 10; x++)
            white.Set(x, y, 0xFFFFFFFFu);
    WriteFont("white", {{u"A", 10, 16}}, white);
    WndControl label = Control(vp3tools::WND_TEXT, "label", 0.0625f, 0.25f, 0.5f, 0.2f);
    label.font = "white", label.text = u"A", label.color = 0xFFFFFF00u;
    WriteWnd("small.wnd", {btn, panel, tint, hidden, text, label});
    ASSERT_TRUE(Init());
    CGuiWindow* w = NEW CGuiWindow("small.wnd");
    ASSERT_EQ(w->GetControlCount(), 6u);
    w->FindControl("hidden")->SetFlag(CCtrl::FLAG_HIDDEN);
    w->SetActive(true);

    MoveTo(0.95f, 0.05f);
    Frame(w);
    BeginFrame(kClear);
    w->Render();
    EndFrame();
    ExpectAt(0.2f, 0.2f, 0xFF0000, 0, "the panel");
    ExpectAt(0.55f, 0.55f, 0xFF0000, 0, "the panel");
    ExpectAt(0.3125f, 0.3125f, 0x00FF00, 0, "the button over its panel, listed before it");
    ExpectAt(0.8125f, 0.1875f, 0x808080, 1, "the tinted white");
    ExpectAt(0.8125f, 0.5625f, kClear, 0, "the hidden image");
    ExpectAt(0.05f, 0.05f, kClear, 0, "outside");
    // The glyph's middle in the text's colour; text boxes place their glyphs in pixels of the
    // game's 1024 x 768 target, whatever the size of this one.
    EXPECT_LE(Distance(Px(64 + 4, 192 + 6), 0xFFFF00), 8) << std::hex << Px(68, 198);
    EXPECT_EQ(Px(64 + 20, 192 + 6), kClear) << "beside the label";
    EXPECT_EQ(Px(205 + 4, 207 + 6), kClear) << "the text without a font";
    ExpectAt(0.7f, 0.4f, kClear, 0, "between");

    MoveTo(0.3125f, 0.3125f);
    Frame(w);
    EXPECT_EQ(w->FindControlAs<CImageBtnCtrl>("btn")->GetState(), uint32_t(CImageBtnCtrl::STATE_HOVER));
    BeginFrame(kClear);
    w->Render();
    EndFrame();
    ExpectAt(0.3125f, 0.3125f, 0x0000FF, 0, "the hovered button");
    ExpectAt(0.2f, 0.2f, 0xFF0000, 0, "the panel");

    // A hidden panel hides its button too.
    w->FindControl("panel")->SetFlag(CCtrl::FLAG_HIDDEN);
    BeginFrame(kClear);
    w->Render();
    EndFrame();
    ExpectAt(0.3125f, 0.3125f, kClear, 0, "the button of a hidden panel");
    ExpectAt(0.8125f, 0.1875f, 0x808080, 1, "the tinted white");
    delete w;
}
