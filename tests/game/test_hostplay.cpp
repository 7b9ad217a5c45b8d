// The hosts of the mini-games played headless on the demo data through the shared solvers: from
// the scene's start to the one that follows with the mini-game won, and again with it skipped
// after a minute; and a script that switches the scene inside each event the mini-game raises
// (and the win and finish events around them) leaves nothing of the host in use. The variants
// a host plays otherwise stand in its own tests.
#include "support/solvers.h"

#include <ostream>
#include <string>
#include <vector>

namespace
{
#ifdef VP3_DEMO_DIR
struct HostCase
{
    const char* scene;
    const char* next;
    std::vector<const char*> events; // the events switched inside
};

void PrintTo(const HostCase& c, std::ostream* os)
{
    *os << c.scene;
}

std::string CaseName(const testing::TestParamInfo<HostCase>& info)
{
    return info.param.scene;
}

class HostPlay : public SolverPlayTest, public testing::WithParamInterface<HostCase>
{
};

// Won through the solver; the players file names the next scene and the host as won.
class HostWins : public HostPlay
{
};

TEST_P(HostWins, PlaysFromItsStartToTheNextScene)
{
    const HostCase& c = GetParam();
    ASSERT_TRUE(EnterScene(c.scene));
    ASSERT_TRUE(CanPlayTo(c.next));
    EXPECT_TRUE(PlayTo(c.next, SolverOf(c.scene)));
    EXPECT_TRUE(LeftFor(c.scene, c.next, true));
}

INSTANTIATE_TEST_SUITE_P(Hosts, HostWins,
                         testing::Values(HostCase{"loc01", "loc03", {}}, HostCase{"loc05", "loc07", {}},
                                         HostCase{"loc07", "com02", {}}, HostCase{"loc09", "loc11", {}},
                                         HostCase{"loc11", "loc13", {}}, HostCase{"loc13", "loc15", {}},
                                         HostCase{"loc19", "loc21", {}}, HostCase{"loc21", "com06", {}},
                                         HostCase{"loc23", "loc25", {}}, HostCase{"loc28", "loc30", {}}),
                         CaseName);

// Left through the skip button as soon as it unlocks.
class HostSkips : public HostPlay
{
};

TEST_P(HostSkips, SkipsTheMiniGameAfterAMinute)
{
    const HostCase& c = GetParam();
    ASSERT_TRUE(EnterScene(c.scene));
    ASSERT_TRUE(CanPlayTo(c.next));
    EXPECT_TRUE(PlayTo(c.next, SolverOf(c.scene), true));
    EXPECT_TRUE(LeftFor(c.scene, c.next, false));
}

INSTANTIATE_TEST_SUITE_P(Hosts, HostSkips,
                         testing::Values(HostCase{"loc01", "loc03", {}}, HostCase{"loc03", "loc05", {}},
                                         HostCase{"loc05", "loc07", {}}, HostCase{"loc07", "com02", {}},
                                         HostCase{"loc09", "loc11", {}}, HostCase{"loc11", "loc13", {}},
                                         HostCase{"loc13", "loc15", {}}, HostCase{"loc23", "loc25", {}},
                                         HostCase{"loc26", "loc28", {}}, HostCase{"loc28", "loc30", {}},
                                         HostCase{"loc30", "com04", {}}),
                         CaseName);

// Each event's handler starts another scene while the solver plays; a new game for each event.
class HostSwitches : public HostPlay
{
};

TEST_P(HostSwitches, ASceneSwitchInsideEachMiniGameEventLeavesNothingDangling)
{
    const HostCase& c = GetParam();
    for (const char* event : c.events)
    {
        SCOPED_TRACE(event);
        ResetSolvers();
        EXPECT_TRUE(SwitchesInside(c.scene, event, SolverOf(c.scene)));
        Stop();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, HostSwitches,
    testing::Values(
        HostCase{"loc01",
                 "loc03",
                 {"loc01_MiniGameTakeObject", "loc01_MiniGameDropObject", "onMiniGameWin",
                  "loc01_OnMiniGameFinish"}},
        HostCase{"loc05",
                 "loc07",
                 {"loc05_MiniGameMoldDrop", "loc05_MiniGameMoldJump", "loc05_MiniGameMoldInBasket",
                  "onMiniGameWin", "loc05_OnMiniGameFinish"}},
        HostCase{"loc07",
                 "com02",
                 {"loc07_MiniGameRatAction", "loc07_MiniGameMuhoboikaAction", "loc07_MiniGameRatShock",
                  "onMiniGameWin", "loc07_OnMiniGameFinish"}},
        HostCase{"loc13",
                 "loc15",
                 {"loc13_MiniGameTakePart", "loc13_MiniGameRotatePart", "loc13_MiniGameValidDrop",
                  "onMiniGameWin", "loc13_OnMiniGameFinish"}},
        HostCase{"loc21",
                 "com06",
                 {"loc21_MiniGameStart", "loc21_Shot", "onMiniGameWin", "loc21_OnMiniGameFinish"}},
        HostCase{"loc23", "loc25", {"loc23_BullAction", "onMiniGameWin", "loc23_OnMiniGameFinish"}},
        HostCase{"loc26",
                 "loc28",
                 {"loc26_MiniGameChangeState", "loc26_MiniGameMoveBalls", "onMiniGameWin",
                  "loc26_OnMiniGameFinish"}},
        HostCase{"loc28", "loc30", {"loc28_MiniGameKeyRotate", "onMiniGameWin", "loc28_OnMiniGameFinish"}},
        HostCase{"loc30",
                 "com04",
                 {"loc30_SelectDice", "loc30_MoveDice", "loc30_VarkoKick", "loc30_ZelmoCast",
                  "loc30_ZelmoDie", "onMiniGameWin", "loc30_OnMiniGameFinish"}}),
    CaseName);
#endif
} // namespace
