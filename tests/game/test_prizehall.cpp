// The trophy hall: the player's trophy mask shown exactly, the trophies a player collects kept
// with the player, the name of the trophy under the cursor (by its picture's alpha mask), and the
// way back to the state the hall was entered from.
#include "game/coverlaysprite.h"
#include "game/ctooltip.h"
#include "game/cvp3location.h"
#include "game/cvp3ininventory.h"
#include "game/cvp3prizehall.h"
#include "engine/graphics/ctextrenderer.h"
#include "menu_fixture.h"

namespace
{
class PrizeHallTest : public MenuGameTest
{
protected:
    static CVP3PrizeHall* Hall() { return CGameApp::GetPrizeHall(); }
    // The trophies shown, by name.
    static std::vector<std::string> Shown()
    {
        std::vector<std::string> out;
        for (int i = 0; i < TROPHY_COUNT; i++)
            if (Hall()->GetTrophy(i)->GetAlpha() == 1.0f)
                out.push_back(Hall()->GetTrophy(i)->GetName());
        return out;
    }
    // A point of trophy i's picture, from its top-left corner.
    static POINT At(int i, int dx, int dy)
    {
        return POINT{LONG(g_TrophyTable[i].position.x) + dx, LONG(g_TrophyTable[i].position.y) + dy};
    }
    // The middle of the demo's cup, opaque; its corner, transparent.
    static POINT Cup(int i) { return At(i, 40, 26); }
    static POINT Corner(int i) { return At(i, 2, 2); }
    void EnterHall()
    {
        ClickOn(Title(), "btn_trophies");
        ASSERT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_TROPHY_HALL));
        Clicks();
    }
    static std::u16string TooltipText() { return std::u16string(Hall()->GetTooltip()->GetText()->GetText()); }
};
} // namespace

TEST_F(PrizeHallTest, TheMaskShowsItsTrophiesAndShowItemAddsOne)
{
    StartMenu();
    EXPECT_TRUE(Shown().empty()) << "a new player has none";
    const struct
    {
        uint32_t mask;
        std::vector<std::string> shown;
    } cases[] = {
        {0x10000, {"watches"}},
        {0x00001, {"ruby"}},
        {0x18003, {"watches", "wheel", "glaz", "ruby"}},
        {0x1FFFF,
         {"watches", "wheel", "vacuum", "bracelet", "necklace", "wand", "unicorn", "amulet", "picture",
          "knife", "skull", "crown", "star", "mask", "case", "glaz", "ruby"}},
        {0, {}},
    };
    for (const auto& c : cases)
    {
        Hall()->SetMask(c.mask);
        EXPECT_EQ(Shown(), c.shown) << std::hex << c.mask;
        EXPECT_EQ(Hall()->GetMask(), c.mask);
    }
    Hall()->ShowItem("crown");
    EXPECT_EQ(Hall()->GetMask(), 0x20u);
    for (const char* other : {"Crown", "nothing", ""})
        Hall()->ShowItem(other);
    Hall()->ShowItem(nullptr);
    EXPECT_EQ(Hall()->GetMask(), 0x20u);
    // Owned means more than a tenth visible.
    Hall()->GetTrophy(16)->SetAlpha(0.1f);
    EXPECT_EQ(Hall()->GetMask(), 0x20u);
    Hall()->GetTrophy(16)->SetAlpha(0.11f);
    EXPECT_EQ(Hall()->GetMask(), 0x21u);
}

TEST_F(PrizeHallTest, TheHallShowsExactlyTheTrophiesOfTheCurrentPlayer)
{
    StartMenu();
    SetPlayers({u"Ann", u"Bob"});
    const uint32_t bobs = 0x10000 | 0x800 | 0x20 | 0x1; // watches, wand, crown, ruby
    CGameApp::GetPlayers()[1].SetTrophyMask(bobs);
    EnterHall();
    Pass(2);
    // The empty hall first: what the room shows where each trophy stands.
    uint32_t room[TROPHY_COUNT];
    for (int i = 0; i < TROPHY_COUNT; i++)
        room[i] = Pixel(Cup(i));

    CGameApp::SetCurrentPlayer(1);
    Pass(2);
    for (int i = 0; i < TROPHY_COUNT; i++)
    {
        const bool owned = (bobs >> (16 - i)) & 1;
        EXPECT_EQ(Pixel(Cup(i)) != room[i], owned) << g_TrophyTable[i].name;
    }

    // A trophy found now stays Bob's: switching away stores it, switching back shows it.
    Hall()->ShowItem("star");
    CGameApp::SetCurrentPlayer(0);
    EXPECT_TRUE(Shown().empty()) << "Ann has none";
    EXPECT_EQ(CGameApp::GetPlayers()[1].GetTrophyMask(), bobs | 0x10);
    CGameApp::SetCurrentPlayer(1);
    EXPECT_EQ(Hall()->GetMask(), bobs | 0x10);

    // Saving writes the hall's trophies into the current record.
    Hall()->ShowItem("mask");
    CGameApp::SavePlayers();
    const std::vector<uint8_t> saved = ReadBytes(SaveFile("vp3.sav"));
    ASSERT_EQ(saved.size(), 242u);
    const uint8_t* bob = saved.data() + 2 + 40;
    const uint32_t stored =
        uint32_t(bob[35]) | uint32_t(bob[36]) << 8 | uint32_t(bob[37]) << 16 | uint32_t(bob[38]) << 24;
    EXPECT_EQ(stored, bobs | 0x10 | 0x8);
}

TEST_F(PrizeHallTest, TheTooltipNamesTheTrophyUnderTheCursorButNotThroughItsTransparentTexels)
{
    StartMenu();
    EnterHall();
    const int watches = 0;
    Move(int(Cup(watches).x), int(Cup(watches).y));
    EXPECT_EQ(Hall()->GetHovered(), -1) << "a hidden trophy is never hovered";
    EXPECT_EQ(TooltipText(), u"");

    Hall()->SetMask(0x10000);
    Pass();
    EXPECT_EQ(Hall()->GetHovered(), watches);
    EXPECT_EQ(TooltipText(), Localized("th_watches"));

    Move(int(Corner(watches).x), int(Corner(watches).y));
    EXPECT_EQ(Hall()->GetHovered(), -1) << "inside the rectangle, on a transparent texel";
    EXPECT_EQ(TooltipText(), u"");
}

TEST_F(PrizeHallTest, EscapeAndTheCloseButtonGoBackToTheMenuOnlyTheButtonWithAClick)
{
    StartMenu();
    EnterHall();
    Key("Escape");
    EXPECT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_MAIN_MENU));
    EXPECT_EQ(ActivePages(), std::vector<std::string>{"menu_title.wnd"});
    EXPECT_EQ(Clicks(), 0u);

    EnterHall();
    ClickOn(Hall()->GetWindow(), "close");
    EXPECT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_MAIN_MENU));
    EXPECT_EQ(Clicks(), 1u);
    EXPECT_EQ(ActivePages(), std::vector<std::string>{"menu_title.wnd"}) << "the pages stayed loaded";
}

TEST_F(PrizeHallTest, TheExitQuestionCanBeAnsweredInTheHall)
{
    StartMenu();
    EnterHall();
    TestPushWindowEvent(Hwnd(), TEST_WINDOW_CLOSE);
    Pass();
    ASSERT_TRUE(Box()->IsActive());
    Answer("mb_btn_no");
    EXPECT_FALSE(Box()->IsActive());
    EXPECT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_TROPHY_HALL));
}

// A hall whose trophies are opaque squares of 100 pixels, so some overlap, and whose last frame
// ends at the texture's right edge.
class OpaqueHallTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        WriteMinimalData();
        WriteSheet("hall", 18, 100, 100);
        ASSERT_TRUE(Start());
        Pass();
        CGameApp::EnterTrophyHall();
        CGameApp::GetPrizeHall()->SetMask(0x1FFFF);
    }
    int HoveredAt(int x, int y)
    {
        Move(x, y);
        return CGameApp::GetPrizeHall()->GetHovered();
    }
};

TEST_F(OpaqueHallTest, OfTwoOverlappingTrophiesTheLaterDrawnIsNamed)
{
    // Bracelet (3) at (707, 209) and necklace (4) at (783, 259) overlap.
    EXPECT_EQ(HoveredAt(795, 280), 4);
    EXPECT_EQ(HoveredAt(740, 240), 3);
}

TEST_F(OpaqueHallTest, ATexelBeyondTheTexturesEdgeIsTransparent)
{
    // The wheel's frame (17) is the last column of the texture; its rectangle includes its right
    // edge, whose texel lies outside the texture.
    const int right = int(g_TrophyTable[1].position.x) + 100, y = int(g_TrophyTable[1].position.y) + 50;
    EXPECT_EQ(HoveredAt(right - 1, y), 1);
    EXPECT_EQ(HoveredAt(right, y), -1);
}

TEST_F(PrizeHallTest, FromALocationTheHallLeadsBackIntoIt)
{
    StartMenu();
    CGameApp::StartLocation("loc05");
    ASSERT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_LOCATION));
    Pass(3);
    ClickOn(CGameApp::GetInventory(), "trophy");
    ASSERT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_TROPHY_HALL));
    Key("Escape");
    EXPECT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_LOCATION));
    EXPECT_STREQ(CGameApp::GetCurrentLocation()->GetName(), "loc05");
    EXPECT_FALSE(CGameApp::GetGameMenu()->IsActive()) << "the Escape was the hall's";
}
