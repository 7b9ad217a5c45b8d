#pragma once
// Fixtures of sprite and font tests: a data folder with textures and sheets written by the kit,
// and, for drawing, a render device on a small window whose presented frame is read back.

#include "engine/ecore/cbasecustomwnd.h"
#include "engine/ecore/cfile.h"
#include "engine/graphics/crenderdevice.h"
#include "platform/testing.h"
#include "support/datafolder.h"
#include "support/logcapture.h"
#include "tools/lib/sheetwriter.h"
#include "tools/lib/symwriter.h"
#include "tools/lib/tgawriter.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// Pixels as B, G, R, A bytes, top row first.
struct Picture
{
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> bgra;

    Picture() = default;
    Picture(uint32_t w, uint32_t h) : width(w), height(h), bgra(size_t(w) * h * 4, 0) {}
    void Set(uint32_t x, uint32_t y, uint32_t argb)
    {
        uint8_t* p = &bgra[(size_t(y) * width + x) * 4];
        p[0] = uint8_t(argb), p[1] = uint8_t(argb >> 8), p[2] = uint8_t(argb >> 16),
        p[3] = uint8_t(argb >> 24);
    }
    uint32_t Get(uint32_t x, uint32_t y) const
    {
        const uint8_t* p = &bgra[(size_t(y) * width + x) * 4];
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    // Every texel distinct: red from x, green from y, blue a mix, opaque.
    static Picture Distinct(uint32_t w, uint32_t h)
    {
        Picture p(w, h);
        for (uint32_t y = 0; y < h; y++)
            for (uint32_t x = 0; x < w; x++)
                p.Set(x, y, 0xFF000000u | (x * 8 + 7) << 16 | (y * 8 + 7) << 8 | ((x * 5 + y * 3) & 0xFF));
        return p;
    }
};

class SpriteDataTest : public DataFolderTest
{
protected:
    void WriteTexture(const std::string& name, const Picture& picture)
    {
        vp3tools::TgaDesc d;
        d.width = uint16_t(picture.width);
        d.height = uint16_t(picture.height);
        d.bitsPerPixel = 32;
        d.topDown = true;
        WriteFile(name, vp3tools::WriteTga(d, picture.bgra));
    }
    void WriteSheetFile(const std::string& name, const vp3tools::SheetDesc& desc)
    {
        WriteFile(name, vp3tools::WriteSheet(desc));
    }

    // One glyph group of a font fixture: its characters and its frame's size.
    struct GlyphSpec
    {
        std::u16string chars;
        uint16_t width;
        uint16_t height;
    };
    // The frames of the groups side by side, 2 texels apart, from the top-left corner.
    static std::vector<vp3tools::SheetFrame> FontFrames(const std::vector<GlyphSpec>& groups)
    {
        std::vector<vp3tools::SheetFrame> frames;
        uint16_t x = 0;
        for (size_t g = 0; g < groups.size(); g++)
        {
            frames.push_back({x, 0, groups[g].width, groups[g].height, vp3tools::FontFrameName(int(g))});
            x = uint16_t(x + groups[g].width + 2);
        }
        return frames;
    }
    // "<name>.sym", "<name>.dat" and "<name>.tga" (the atlas, or a blank one large enough).
    void WriteFont(const std::string& name, const std::vector<GlyphSpec>& groups, Picture atlas = {})
    {
        std::vector<std::u16string> chars;
        for (const GlyphSpec& g : groups)
            chars.push_back(g.chars);
        WriteFile(name + ".sym", vp3tools::WriteSymbolTable(chars));
        vp3tools::SheetDesc d;
        d.frames = FontFrames(groups);
        WriteSheetFile(name + ".dat", d);
        if (atlas.width == 0)
        {
            uint32_t w = 1, h = 1;
            for (const vp3tools::SheetFrame& f : d.frames)
                w = std::max<uint32_t>(w, f.x + f.width), h = std::max<uint32_t>(h, f.height);
            atlas = Picture(w, h);
        }
        WriteTexture(name + ".tga", atlas);
    }

    LogCapture m_Log;
};

class CSpriteTestWnd : public CBaseCustomWnd
{
public:
    void FillWndClass(WNDCLASSEXW& wc) override
    {
        wc.cbSize = sizeof(wc);
        wc.style = CS_VREDRAW | CS_HREDRAW;
    }
};

// A device on a window of at least 256 x 192 client pixels; frames are read back after Present.
class SpriteDeviceTest : public SpriteDataTest
{
protected:
    void SetUp() override
    {
        SpriteDataTest::SetUp();
        ASSERT_TRUE(m_Wnd.CreateA(0, "vp3spritetest", 0x94CA0000u, 0, 0, 320, 260, nullptr, 0, nullptr));
        TestMessageBoxTake();
        const RenderDeviceSettings settings = {1, RF_X8R8G8B8, RF_D24S8, 0};
        ASSERT_TRUE(CRenderDevice::Initialize(&m_Wnd, settings));
        CRenderDevice::GetRenderTargetSize(m_Width, m_Height);
        ASSERT_GE(m_Width, 256u);
        ASSERT_GE(m_Height, 192u);
    }
    void TearDown() override
    {
        CRenderDevice::Shutdown();
        m_Wnd.Destroy();
        TestMessageBoxTake();
        TestD3DCallLogEnable(false);
        SpriteDataTest::TearDown();
    }

    void BeginFrame(uint32_t clearColor)
    {
        CRenderDevice::BeginScene();
        CRenderDevice::Clear(1, clearColor, 1.0f, 0);
    }
    void EndFrame()
    {
        CRenderDevice::EndScene();
        CRenderDevice::Present(&m_Wnd);
        UINT w = 0, h = 0;
        ASSERT_TRUE(TestD3DReadFrame(m_Frame, w, h));
        ASSERT_EQ(w, m_Width);
        ASSERT_EQ(h, m_Height);
    }
    // The presented pixel without alpha.
    uint32_t Px(uint32_t x, uint32_t y) const { return m_Frame[size_t(y) * m_Width + x] & 0xFFFFFFu; }

    CSpriteTestWnd m_Wnd;
    uint32_t m_Width = 0, m_Height = 0;
    std::vector<DWORD> m_Frame;
};
