// The .wnd reader at file level, loose and in a pak, with the sheet and the font its seeds name
// present: a window built from any bytes, then updated with a click queued over it.
#include "engine/ecore/cfile.h"
#include "engine/ecore/cmouse.h"
#include "engine/graphics/cfontsmanager.h"
#include "engine/graphics/ctexturesmanager.h"
#include "engine/gui/cguiwindow.h"
#include "fuzzdata.h"
#include "fuzzkit.h"
#include "tools/lib/symwriter.h"

#include <cstdlib>

namespace
{
FuzzDataFolder* g_Data = nullptr;

void ReadWindow()
{
    CGuiWindow* window = NEW CGuiWindow("fuzz.wnd");
    if (!window)
        return;
    if (window->GetControlCount() > CGuiWindow::MAX_CONTROLS)
        std::abort();
    if (CFileSystem::FindFile("fuzz.wnd")->IsOpen())
        std::abort(); // every path closes the file
    window->SetActive(true);
    for (uint32_t i = 0; i < window->GetControlCount(); i++)
    {
        CCtrl* c = window->GetControl(i);
        if (c->GetDepth() > window->GetControlCount() || window->FindControl(c->GetName()) == nullptr)
            std::abort();
    }
    CMouse::OnButtonDown(0);
    CMouse::OnButtonUp(0);
    window->Update(0.02f);
    CMouse::Update();
    window->Update(0.02f);
    delete window;
    CMouse::Flush();
    CFontsManager::Shutdown(); // fonts stay cached until then
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUp();
    g_Data = new FuzzDataFolder("wnd");
    g_Data->AddFile("panel.tga", FuzzTexture());
    g_Data->AddFile("panel.dat", FuzzSheet());
    vp3tools::SheetDesc font;
    for (int g = 0; g < 3; g++)
        font.frames.push_back({uint16_t(g * 8), 0, 8, 12, vp3tools::FontFrameName(g)});
    g_Data->AddFile("font.sym", vp3tools::WriteSymbolTable(std::vector<std::u16string>{u"Aa", u"b\\", u"n"}));
    g_Data->AddFile("font.dat", vp3tools::WriteSheet(font));
    g_Data->AddFile("font.tga", FuzzTexture(32, 16));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_Data->Run("fuzz.wnd", data, size, &ReadWindow);
    if (CTexturesManager::GetTextureCount() != 0)
        std::abort();
    return 0;
}
