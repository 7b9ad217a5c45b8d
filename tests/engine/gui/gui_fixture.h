#pragma once
// Fixtures of GUI tests: a render device on a small window (whose frame can be read back), the
// mouse on that window, a data folder of sheets, fonts and .wnd files written by the kit, and a
// probe control that records what the window does with it.

#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/cmouse.h"
#include "engine/graphics/cfontsmanager.h"
#include "engine/graphics/sprite_fixture.h"
#include "engine/gui/cctrl.h"
#include "engine/gui/cguiwindow.h"
#include "tools/lib/wndwriter.h"

#include <cmath>
#include <string>
#include <vector>

// A control that counts its updates, answers what it is told and logs its drawing.
class ProbeCtrl : public CCtrl
{
public:
    explicit ProbeCtrl(const char* name, std::vector<std::string>* drawLog = nullptr)
        : CCtrl(name), m_pDrawLog(drawLog)
    {
    }
    void Render() override
    {
        if (!BeginRender())
            return;
        if (m_pDrawLog)
            m_pDrawLog->push_back(GetName());
    }
    bool Update(float) override
    {
        updates++;
        hoveredInUpdate = IsHovered();
        return result;
    }
    int updates = 0;
    bool hoveredInUpdate = false;
    bool result = false;

private:
    std::vector<std::string>* m_pDrawLog;
};

// A window that records its commands and activations.
class RecordingWindow : public CGuiWindow
{
public:
    explicit RecordingWindow(const char* fileName) : CGuiWindow(fileName) {}
    void OnCommand(const char* name) override { commands.push_back(name); }
    void OnActivate(bool active) override { activations.push_back(active); }
    std::vector<std::string> commands;
    std::vector<bool> activations;
};

class GuiTest : public SpriteDeviceTest
{
protected:
    void SetUp() override
    {
        SpriteDeviceTest::SetUp();
        CMouse::Initialize(m_Wnd.GetHwnd());
    }
    void TearDown() override
    {
        CMouse::Flush();
        CMouse::Initialize(nullptr);
        ReleaseCapture();
        CFontsManager::Shutdown();
        SpriteDeviceTest::TearDown();
    }

    static vp3tools::WndControl Control(uint8_t type, const std::string& name, float x, float y, float w,
                                        float h, const std::string& parent = "")
    {
        vp3tools::WndControl c;
        c.type = type;
        c.name = name;
        c.parent = parent;
        c.x = x, c.y = y, c.width = w, c.height = h;
        return c;
    }
    void WriteWnd(const std::string& name, const vp3tools::WndDesc& desc)
    {
        WriteFile(name, vp3tools::WriteWnd(desc));
    }
    void WriteWnd(const std::string& name, const std::vector<vp3tools::WndControl>& controls)
    {
        vp3tools::WndDesc d;
        d.controls = controls;
        WriteWnd(name, d);
    }
    // A sheet "<name>.tga" of frameCount solid 8 x 8 frames side by side, frame i in colours[i].
    void WriteSolidSheet(const std::string& name, const std::vector<uint32_t>& colours)
    {
        Picture p(uint32_t(8 * colours.size()), 8);
        vp3tools::SheetDesc d;
        for (size_t i = 0; i < colours.size(); i++)
        {
            for (uint32_t y = 0; y < 8; y++)
                for (uint32_t x = 0; x < 8; x++)
                    p.Set(uint32_t(8 * i) + x, y, colours[i]);
            d.frames.push_back({uint16_t(8 * i), 0, 8, 8, ""});
        }
        WriteTexture(name + ".tga", p);
        WriteSheetFile(name + ".dat", d);
    }
    // A font "<name>" whose glyphs "AB" are 10 x 16 texels.
    void WriteSmallFont(const std::string& name) { WriteFont(name, {{u"AB", 10, 16}}); }

    // The cursor at a point given in fractions of the render target, polled as at a frame's end
    // (which also applies and empties the queued button events).
    void MoveTo(float fx, float fy)
    {
        POINT p = {LONG(std::lround(fx * float(m_Width))), LONG(std::lround(fy * float(m_Height)))};
        ClientToScreen(m_Wnd.GetHwnd(), &p);
        SetCursorPos(p.x, p.y);
        CMouse::Update();
    }
    static void Press() { CMouse::OnButtonDown(0); }
    static void Release() { CMouse::OnButtonUp(0); }
    // One frame of the window: its update, then the frame's end.
    static bool Frame(CGuiWindow* w, float dt = 0.02f)
    {
        const bool r = w->Update(dt);
        CMouse::Update();
        return r;
    }
};
