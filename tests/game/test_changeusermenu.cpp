// The player page and the new-name window on the demo windows: the six lines, choosing, adding
// and deleting players, and what disabled text buttons and stale input must not do.
#include "menu_fixture.h"

namespace
{
// Plays the player page through simulated clicks, keys and typing, then reads back the page's
// texts, the table of players and the current index. Open() sets the players first and goes in by
// the title's button, so a test begins with the page showing its own list. The new-name window
// lies over the page and the message box asks before a deletion, so several tests check that input
// meant for one window does not act on another.
class ChangeUserTest : public MenuGameTest
{
protected:
    // The players, then the player page opened from the title.
    void Open(const std::vector<std::u16string>& names, uint32_t current = 0)
    {
        StartMenu();
        SetPlayers(names, current);
        ClickOn(Title(), "btn_change_player");
        // ASSERT leaves only this helper; the calling test still goes on after a failure here.
        ASSERT_TRUE(PlayersPage()->IsActive());
        // Reads off the clicks counted so far, so that a test counts its own from zero.
        Clicks();
    }
    static CNewUserName* NewName() { return PlayersPage()->GetNewUserName(); }
    static std::vector<std::u16string> Lines()
    {
        std::vector<std::u16string> out;
        for (const char* n : {"player1", "player2", "player3", "player4", "player5", "player6"})
            out.push_back(Text(PlayersPage(), n));
        return out;
    }
    // The name itself, without the underscores that the user_name text adds up to twelve places.
    static std::u16string Typed() { return NewName()->GetName(); }
};
} // namespace

TEST_F(ChangeUserTest, LinesShowTheNumberedNamesWithTheCurrentOneHighlighted)
{
    Open({u"Ann", u"Bob", u"Cid"}, 1);
    EXPECT_EQ(Text(PlayersPage(), "$(PLAYERS)"), Localized("menu_players"));
    EXPECT_EQ(Lines(), (std::vector<std::u16string>{u"1. ^IAnn", u"2. ^999^IBob", u"3. ^ICid", u"4. ^I",
                                                    u"5. ^I", u"6. ^I"}));
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(Disabled(PlayersPage(), ("player" + std::to_string(i + 1)).c_str()), i >= 3) << i;
    EXPECT_FALSE(Disabled(PlayersPage(), "btn_delete_user"));
    EXPECT_FALSE(Disabled(PlayersPage(), "btn_new_user"));
    EXPECT_TRUE(Disabled(PlayersPage(), "btn_change_player"));
    EXPECT_EQ(Text(PlayersPage(), "$(MENU_WELCOME)"), Localized("menu_welcome", u"Bob"));
}

// The same line does two things depending on the current player: the first click on player3
// chooses Cid and stays, the second finds him current and returns to the title.
TEST_F(ChangeUserTest, AnotherPlayersLineMakesItCurrentAndTheCurrentOnesLineGoesBack)
{
    Open({u"Ann", u"Bob", u"Cid"});
    ClickOn(PlayersPage(), "player3");
    EXPECT_EQ(CGameApp::GetCurrentPlayerIndex(), 2u);
    EXPECT_TRUE(PlayersPage()->IsActive());
    EXPECT_EQ(Lines()[2], u"3. ^999^ICid");
    EXPECT_EQ(Clicks(), 1u);

    ClickOn(PlayersPage(), "player5"); // no player there: nothing happens
    EXPECT_EQ(CGameApp::GetCurrentPlayerIndex(), 2u);
    EXPECT_TRUE(PlayersPage()->IsActive());
    // Clears the count after the click on the empty line, so the 1 expected below belongs to the
    // last click alone.
    Clicks();

    ClickOn(PlayersPage(), "player3");
    EXPECT_EQ(ActivePages(), std::vector<std::string>{"menu_title.wnd"});
    EXPECT_EQ(Clicks(), 1u);
    EXPECT_FALSE(m_Log.Contains("can't play")) << "one click, not two";
    EXPECT_EQ(Text(Title(), "$(MENU_WELCOME)"), Localized("menu_welcome", u"Cid"));
}

TEST_F(ChangeUserTest, UpAndDownStayWithinThePlayersAndEnterGoesBack)
{
    Open({u"Ann", u"Bob"});
    // Two players allow the indices 0 and 1. The steps press Up at 0 and Down at 1 as well, where
    // the index has to stay and not wrap round to the other end.
    const struct
    {
        const char* key;
        uint32_t index;
    } steps[] = {{"Up", 0}, {"Down", 1}, {"Down", 1}, {"Up", 0}, {"Up", 0}};
    for (const auto& s : steps)
    {
        Key(s.key);
        EXPECT_EQ(CGameApp::GetCurrentPlayerIndex(), s.index) << s.key;
    }
    EXPECT_EQ(Lines()[0], u"1. ^999^IAnn");
    Clicks();
    Key("Return");
    EXPECT_EQ(ActivePages(), std::vector<std::string>{"menu_title.wnd"});
    EXPECT_EQ(Clicks(), 1u);
}

TEST_F(ChangeUserTest, WithNoPlayersDownGoesNowhere)
{
    // A players file whose records were all unreadable leaves an empty table.
    Open({u"Ann"});
    // Empties the only record behind the open page, leaving a count of 0. The index is unsigned,
    // so a limit reckoned as count minus one would wrap to a huge number and let Down walk off the
    // table.
    CGameApp::GetPlayers()[0].Clear();
    for (int i = 0; i < 4; i++)
        Key("Down");
    EXPECT_EQ(CGameApp::GetCurrentPlayerIndex(), 0u);
}

TEST_F(ChangeUserTest, ANewPlayerTypedWithABackspaceAndEnterJoinsTheListAsCurrent)
{
    Open({u"Ann"});
    Type("typed before"); // read by nothing before the window opens
    ClickOn(PlayersPage(), "btn_new_user");
    ASSERT_TRUE(NewName()->IsActive());
    EXPECT_EQ(Text(NewName(), "$(TEXT)"), Localized("mb_text_new_user"));
    EXPECT_EQ(Text(NewName(), "user_name"), u"____________");
    EXPECT_TRUE(Disabled(NewName(), "btn_ok")) << "empty";

    Type("Bobx");
    // Four typed letters and eight underscores make the twelve places.
    EXPECT_EQ(Text(NewName(), "user_name"), u"Bobx________");
    Key("Backspace");
    EXPECT_EQ(Typed(), u"Bob");
    EXPECT_FALSE(Disabled(NewName(), "btn_ok"));
    Key("Return");
    EXPECT_FALSE(NewName()->IsActive());
    // Return on the page itself goes back to the title, so a key handled twice would close the
    // page as well.
    EXPECT_TRUE(PlayersPage()->IsActive()) << "the Enter that confirmed is not the page's";
    EXPECT_EQ(PlayerNames(), (std::vector<std::u16string>{u"Ann", u"Bob"}));
    // A new player goes to the end of the list and becomes current: after Ann at 0, Bob is at 1.
    EXPECT_EQ(CGameApp::GetCurrentPlayerIndex(), 1u);
    EXPECT_EQ(Lines()[1], u"2. ^999^IBob");
}

TEST_F(ChangeUserTest, ATakenOrEmptyNameIsRefusedByEnterAndByTheButton)
{
    Open({u"Ann", u"Bob"});
    ClickOn(PlayersPage(), "btn_new_user");
    // The empty name comes first, while the window is still untouched; both names are tried with
    // the key and with the button.
    for (const char* name : {"", "Ann"})
    {
        if (*name)
            Type(name);
        EXPECT_TRUE(Disabled(NewName(), "btn_ok")) << name;
        Key("Return");
        ClickOn(NewName(), "btn_ok"); // a disabled text button still reports the click
        EXPECT_TRUE(NewName()->IsActive()) << name;
        EXPECT_EQ(PlayerNames(), (std::vector<std::u16string>{u"Ann", u"Bob"})) << name;
        // A refused name stays in the window, so it is taken back letter by letter: three times
        // for "Ann", not at all for the empty one. Otherwise the next text would be added to it.
        for (size_t i = 0; name[i]; i++)
            Key("Backspace");
    }
    // Names that differ by case are two names.
    Type("ann");
    ClickOn(NewName(), "btn_ok");
    EXPECT_FALSE(NewName()->IsActive());
    EXPECT_EQ(PlayerNames(), (std::vector<std::u16string>{u"Ann", u"Bob", u"ann"}));
}

TEST_F(ChangeUserTest, ANameKeepsItsFirstTwelveCharacters)
{
    Open({u"Ann"});
    ClickOn(PlayersPage(), "btn_new_user");
    Type("ABCDEFGHIJKLMN");
    // Fourteen letters are typed; M and N are dropped and the first twelve stay as they were.
    EXPECT_EQ(Typed(), u"ABCDEFGHIJKL");
    EXPECT_EQ(Text(NewName(), "user_name"), u"ABCDEFGHIJKL");
}

TEST_F(ChangeUserTest, EscapeAndCancelCloseTheWindowWithoutAPlayer)
{
    Open({u"Ann"});
    ClickOn(PlayersPage(), "btn_new_user");
    Type("Bob");
    Key("Escape");
    EXPECT_FALSE(NewName()->IsActive());
    // Opened afresh to try the button after the key; both ways must leave the list as it was.
    ClickOn(PlayersPage(), "btn_new_user");
    Type("Bob");
    ClickOn(NewName(), "btn_cancel");
    EXPECT_FALSE(NewName()->IsActive());
    EXPECT_EQ(PlayerNames(), std::vector<std::u16string>{u"Ann"});
    EXPECT_TRUE(PlayersPage()->IsActive());
}

TEST_F(ChangeUserTest, TheClickThatConfirmsANameDoesNotReachThePageUnderIt)
{
    Open({u"Ann", u"Bob", u"Cid", u"Dan"});
    ClickOn(PlayersPage(), "btn_new_user");
    Type("Eve");
    // The window's OK button lies over a player's line of the page.
    const POINT ok = Centre(NewName(), "btn_ok");
    const CGuiWindow* page = PlayersPage();
    std::string under;
    for (uint32_t i = 0; i < page->GetControlCount(); i++)
    {
        const CCtrl* c = page->GetControl(i);
        // rfind with position 0 tests for a prefix. The button's centre is in pixels of a 1024 by
        // 768 screen and HitTest takes fractions, so x = 512 becomes 0.5.
        if (std::string(c->GetName()).rfind("player", 0) == 0 &&
            c->HitTest(CVec2(float(ok.x) / 1024.0f, float(ok.y) / 768.0f)))
            under = c->GetName();
    }
    // Without a line under the button the click could not reach one, and the test would pass
    // without proving anything.
    ASSERT_FALSE(under.empty()) << "the demo layout puts a line under the button";
    ClickOn(NewName(), "btn_ok");
    EXPECT_EQ(PlayerNames(), (std::vector<std::u16string>{u"Ann", u"Bob", u"Cid", u"Dan", u"Eve"}));
    // Eve is the fifth player, at index 4. A click that also reached the page would have chosen
    // one of the four before her, at 0 to 3.
    EXPECT_EQ(CGameApp::GetCurrentPlayerIndex(), 4u) << "not the player of " << under;
    EXPECT_TRUE(PlayersPage()->IsActive());
}

TEST_F(ChangeUserTest, SixPlayersLeaveNoRoomForANewOne)
{
    Open({u"A", u"B", u"C", u"D", u"E", u"F"});
    // Closes and reopens the full page, so the button's state is checked after a second
    // activation.
    PlayersPage()->SetActive(false);
    PlayersPage()->SetActive(true);
    EXPECT_TRUE(Disabled(PlayersPage(), "btn_new_user"));
    ClickOn(PlayersPage(), "btn_new_user"); // a disabled text button still reports it
    EXPECT_FALSE(NewName()->IsActive());
}

TEST_F(ChangeUserTest, TheOnlyPlayerCannotBeDeleted)
{
    Open({u"Ann"});
    EXPECT_TRUE(Disabled(PlayersPage(), "btn_delete_user"));
    ClickOn(PlayersPage(), "btn_delete_user");
    // The disabled button may still report the click, so the page has to refuse by itself and not
    // even ask.
    EXPECT_FALSE(Box()->IsActive());
    EXPECT_EQ(PlayerNames(), std::vector<std::u16string>{u"Ann"});
}

TEST_F(ChangeUserTest, DeletingAsksWithTheNameAndMovesTheOthersDown)
{
    Open({u"Ann", u"Bob", u"Cid", u"Dan"}, 1);
    ClickOn(PlayersPage(), "btn_delete_user");
    ASSERT_TRUE(Box()->IsActive());
    EXPECT_EQ(BoxText(), Localized("mb_text_delete_user", u"Bob"));
    // The box also serves the question about leaving the game, so its text must be the one for
    // deleting.
    EXPECT_NE(BoxText(), Localized("mb_text_exit"));
    EXPECT_FALSE(Hidden(Box(), "mb_btn_yes"));

    Answer("mb_btn_no");
    EXPECT_FALSE(Box()->IsActive());
    EXPECT_EQ(PlayerNames().size(), 4u);

    ClickOn(PlayersPage(), "btn_delete_user");
    Answer("mb_btn_yes");
    EXPECT_FALSE(Box()->IsActive());
    // A yes to deleting must not be taken as a yes to leaving the game.
    EXPECT_TRUE(GameIsRunning());
    EXPECT_EQ(PlayerNames(), (std::vector<std::u16string>{u"Ann", u"Cid", u"Dan"}));
    EXPECT_EQ(CGameApp::GetCurrentPlayerIndex(), 1u);
    EXPECT_TRUE(PlayersPage()->IsActive());
    EXPECT_EQ(Lines(), (std::vector<std::u16string>{u"1. ^IAnn", u"2. ^999^ICid", u"3. ^IDan", u"4. ^I",
                                                    u"5. ^I", u"6. ^I"}));
    EXPECT_TRUE(Disabled(PlayersPage(), "player4"));
}
