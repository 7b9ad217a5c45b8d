// A host drawn in its mini-game on the demo data: the mini-game draws inside its control, its HUD
// is the clock bar and, in some, a gauge, drawing changes nothing, and nothing is logged as
// failed. The scene plays of the location tests run without drawing, so for these hosts these are
// the frames that run a mini-game's own drawing code.
#include "engine/graphics/crenderdevice.h"
#include "engine/gui/cguiwindow.h"
#include "game/locations/cvp3lockbase.h"
#include "game/locations/minigameutil.h"
#include "support/logcapture.h"
#include "support/solvers.h"

#include <string>
#include <vector>

namespace
{
#ifdef VP3_DEMO_DIR
struct HostCase
{
    const char* host;
    bool gauge; // its HUD shows a gauge beside the clock bar
};

void PrintTo(const HostCase& c, std::ostream* os)
{
    *os << c.host;
}

class HostDrawTest : public SolverPlayTest, public ::testing::WithParamInterface<HostCase>
{
protected:
    // The frame as the game draws the current location now, without time passing.
    static std::vector<DWORD> Draw(const std::function<void()>& render)
    {
        CRenderDevice::Clear(3, 0, 1.0f, 0);
        CRenderDevice::BeginScene();
        render();
        CRenderDevice::EndScene();
        CRenderDevice::Present(nullptr);
        std::vector<DWORD> frame;
        UINT w = 0, h = 0;
        EXPECT_TRUE(TestD3DReadFrame(frame, w, h));
        EXPECT_EQ(w, 1024u);
        EXPECT_EQ(h, 768u);
        if (w != 1024u || h != 768u)
            frame.clear();
        return frame;
    }

    // Pixels (without alpha) that differ between two frames inside a rectangle of pixels.
    static int Differing(const std::vector<DWORD>& a, const std::vector<DWORD>& b, const CVec2& origin,
                         const CVec2& size)
    {
        if (a.size() != b.size() || a.empty())
            return 0;
        int n = 0;
        for (int y = int(origin.y); y < int(origin.y + size.y) && y < 768; ++y)
            for (int x = int(origin.x); x < int(origin.x + size.x) && x < 1024; ++x)
                if (x >= 0 && y >= 0 &&
                    ((a[size_t(y) * 1024 + size_t(x)] ^ b[size_t(y) * 1024 + size_t(x)]) & 0xFFFFFFu))
                    ++n;
        return n;
    }

    static int NotCleared(const std::vector<DWORD>& frame)
    {
        int n = 0;
        for (DWORD px : frame)
            if (px & 0xFFFFFFu)
                ++n;
        return n;
    }
};

TEST_P(HostDrawTest, TheMiniGameDrawsInsideItsControlAndItsHudOverTheWindow)
{
    const char* host = GetParam().host;
    LogCapture log;
    ASSERT_TRUE(EnterScene(host, true));
    DismissDialogs();
    Lua("StartMiniGame()");
    CVP3Location* l = CGameApp::GetCurrentLocation();
    for (int i = 0; i < 60 && l->GetMode() != CVP3Location::MODE_MINI_GAME; ++i)
        Step();
    ASSERT_EQ(l->GetMode(), uint32_t(CVP3Location::MODE_MINI_GAME));
    CVP3LockBase* lock = dynamic_cast<CVP3LockBase*>(l);
    ASSERT_NE(lock, nullptr);
    CVP3MiniGame* game = lock->GetMiniGame();
    ASSERT_NE(game, nullptr);
    // The pointer rests in the middle of the game, where mini-games that follow it draw.
    const CVec2 origin = ControlOrigin(*game), size = ControlSize(*game);
    MoveTo(origin + CVec2(size.x * 0.5f, size.y * 0.5f));
    Step(10);
    ASSERT_EQ(l->GetMode(), uint32_t(CVP3Location::MODE_MINI_GAME));
    log.Clear();

    const std::vector<DWORD> shown = Draw([l] { l->Render(); });
    game->SetFlag(CCtrl::FLAG_HIDDEN);
    const std::vector<DWORD> hidden = Draw([l] { l->Render(); });
    game->ClearFlag(CCtrl::FLAG_HIDDEN);
    EXPECT_GT(Differing(shown, hidden, origin, size), 0) << "the mini-game drew nothing in its control";
    // Nothing above the control is the mini-game's.
    EXPECT_EQ(Differing(shown, hidden, CVec2(0.0f, 0.0f), CVec2(1024.0f, origin.y)), 0);

    const std::vector<DWORD> hud = Draw([lock] { lock->RenderMiniGameHud(); });
    EXPECT_GT(NotCleared(hud), 0) << "the HUD drew nothing";
    const std::vector<DWORD> clock = Draw([game] { game->RenderClock(); });
    EXPECT_EQ(Differing(hud, clock, CVec2(0.0f, 0.0f), CVec2(1024.0f, 768.0f)) > 0, GetParam().gauge)
        << "the HUD is the clock bar and, where there is one, the gauge";
    EXPECT_EQ(Differing(shown, Draw([l] { l->Render(); }), CVec2(0.0f, 0.0f), CVec2(1024.0f, 768.0f)), 0)
        << "drawing changed the game's state";

    for (const std::string& line : log.Lines())
        for (const char* bad : {"failed", "can't find", "not found", "error"})
            EXPECT_EQ(line.find(bad), std::string::npos) << line;
}

// The hosts whose mini-game no other test draws (loc19, loc21, loc23 and loc30 are drawn in their
// own tests).
INSTANTIATE_TEST_SUITE_P(
    Hosts, HostDrawTest,
    ::testing::Values(HostCase{"loc01", false}, HostCase{"loc03", true}, HostCase{"loc05", false},
                      HostCase{"loc07", true}, HostCase{"loc09", false}, HostCase{"loc11", false},
                      HostCase{"loc13", false}, HostCase{"loc26", false}, HostCase{"loc28", false}),
    [](const ::testing::TestParamInfo<HostCase>& info) { return std::string(info.param.host); });
#endif
} // namespace
