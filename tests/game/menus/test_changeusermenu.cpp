// The player page and the new-name window: the six lines, choosing, adding and deleting players,
// and the faults a click or a key could cause through disabled text buttons and stale input.
#include "game/cchangeusermenu.h"
#include "game/cnewusername.h"
#include "game/ctitlemenu.h"
#include "menu_fixture.h"

namespace
{
// Drives the player page through the real title menu, with input sent to controls by name and a
// menu frame run for each event. The helpers go through CGameApp's menu and message box, so the
// player table, the page, the new-name window and the box are the shared ones, and a test that
// opens twice has to empty them itself.
class ChangeUserTest : public MenuTest
{
protected:
    // The players are added before Load() and ShowTitle(), and the page is then reached by the
    // title's own button. current counts from zero, so 1 makes the second name current.
    void Open(const std::vector<std::u16string>& names, uint32_t current = 0)
    {
        AddPlayers(names, current);
        Menu()->Load();
        Menu()->ShowTitle();
        MenuFrame();
        Click(Menu()->GetTitle(), "btn_change_player", [] { MenuFrame(); });
        ASSERT_TRUE(Page()->IsActive());
        // Read and dropped, so the click that opened the page is not taken for one made by the
        // test.
        Clicks();
        MenuFrame();
    }
    static CMainMenu* Menu() { return CGameApp::GetMainMenu(); }
    static CChangeUserMenu* Page() { return Menu()->GetChangeUser(); }
    static CNewUserName* NewName() { return Page()->GetNewUserName(); }
    static CDialogBox* Box() { return CGameApp::GetMessageBox(); }
    // Reads the six lines in slot order: index 0 is player1, index 2 is player3. Empty slots are
    // included, so the result has six entries whatever the number of players.
    static std::vector<std::u16string> Lines()
    {
        std::vector<std::u16string> out;
        for (const char* n : {"player1", "player2", "player3", "player4", "player5", "player6"})
            out.push_back(Text(Page(), n));
        return out;
    }
    void ClickPage(const char* name)
    {
        Click(Page(), name, [] { MenuFrame(); });
    }
    void ClickNewName(const char* name)
    {
        Click(NewName(), name, [] { MenuFrame(); });
    }
    static void Press(uint8_t key)
    {
        Key(key, [] { MenuFrame(); });
    }
};
} // namespace

TEST_F(ChangeUserTest, LinesShowTheNumberedNamesWithTheCurrentOneHighlighted)
{
    // Index 1 is Bob, so the highlight has to follow the current player and not simply the first
    // line.
    Open({u"Ann", u"Bob", u"Cid"}, 1);
    EXPECT_EQ(Text(Page(), "$(PLAYERS)"), u"Players");
    EXPECT_EQ(Lines(), (std::vector<std::u16string>{u"1. ^IAnn", u"2. ^999^IBob", u"3. ^ICid", u"4. ^I",
                                                    u"5. ^I", u"6. ^I"}));
    // Control names count from 1 and slots from 0. With three players, i = 0 to 2 are enabled and
    // i = 3 to 5, which are player4 to player6, are disabled.
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(Disabled(Page(), ("player" + std::to_string(i + 1)).c_str()), i >= 3) << i;
    EXPECT_FALSE(Disabled(Page(), "btn_delete_user"));
    EXPECT_FALSE(Disabled(Page(), "btn_new_user"));
    EXPECT_TRUE(Disabled(Page(), "btn_change_player"));
    EXPECT_EQ(Text(Page(), "$(MENU_WELCOME)"), u"Hello, Bob!");
}

TEST_F(ChangeUserTest, AnotherPlayersLineMakesItCurrentAndTheCurrentOnesLineGoesBack)
{
    Open({u"Ann", u"Bob", u"Cid"});
    ClickPage("player3");
    // player3 is slot 2. A first click on another player's line only selects it, so the page stays
    // open.
    EXPECT_EQ(CGameApp::GetCurrentPlayerIndex(), 2u);
    EXPECT_TRUE(Page()->IsActive());
    EXPECT_EQ(Lines()[2], u"3. ^999^ICid");
    EXPECT_EQ(Clicks(), 1u);

    // An empty slot is no player: nothing happens.
    ClickPage("player5");
    EXPECT_EQ(CGameApp::GetCurrentPlayerIndex(), 2u);
    EXPECT_TRUE(Page()->IsActive());
    // Drops whatever the empty line may have left, so the check below is about the next click
    // alone.
    Clicks();

    // The third player is current by now, so the same line that selected before leads back to the
    // title.
    ClickPage("player3");
    EXPECT_TRUE(Menu()->GetTitle()->IsActive());
    EXPECT_FALSE(Page()->IsActive());
    EXPECT_EQ(Clicks(), 1u);
    // Clicks() could still read 1 if a second play was turned down, so the log is checked as well.
    EXPECT_FALSE(m_Log.Contains("can't play")) << "one click, not two";
}

TEST_F(ChangeUserTest, UpAndDownStayWithinThePlayersAndEnterGoesBack)
{
    Open({u"Ann", u"Bob"});
    // Ann is already first: Up neither wraps round to the last player nor leaves the table.
    Press(VK_UP);
    EXPECT_EQ(CGameApp::GetCurrentPlayerIndex(), 0u);
    Press(VK_DOWN);
    EXPECT_EQ(CGameApp::GetCurrentPlayerIndex(), 1u);
    EXPECT_EQ(Lines()[1], u"2. ^999^IBob");
    // Down stops at the last player, slot 1, although the page has six lines.
    Press(VK_DOWN);
    EXPECT_EQ(CGameApp::GetCurrentPlayerIndex(), 1u);
    Press(VK_UP);
    EXPECT_EQ(CGameApp::GetCurrentPlayerIndex(), 0u);
    Press(VK_RETURN);
    EXPECT_TRUE(Menu()->GetTitle()->IsActive());
    EXPECT_EQ(Clicks(), 1u);
}

TEST_F(ChangeUserTest, WithNoPlayersDownGoesNowhere)
{
    // A players file whose records were all unreadable leaves the table empty.
    Open({u"Ann"});
    // Emptied only after the page is open, because the page is reached here with a player present.
    // The current index stays 0 with no player in that slot.
    CGameApp::GetPlayers()[0].Clear();
    // Eight presses are more than the six lines, so a selection that stepped over empty slots
    // would run past the end.
    for (int i = 0; i < 8; i++)
        Press(VK_DOWN);
    EXPECT_EQ(CGameApp::GetCurrentPlayerIndex(), 0u);
}

TEST_F(ChangeUserTest, ANewPlayerTypedWithABackspaceAndEnterJoinsTheListAsCurrent)
{
    Open({u"Ann"});
    Type(u"typed before"); // never read by anything before the window opens
    ClickPage("btn_new_user");
    ASSERT_TRUE(NewName()->IsActive());
    EXPECT_EQ(Text(NewName(), "$(TEXT)"), u"Your name:");
    // The field is filled up with underscores to twelve characters, the longest name allowed. Bobx
    // below therefore leaves eight of them.
    EXPECT_EQ(Text(NewName(), "user_name"), u"____________");
    EXPECT_TRUE(Disabled(NewName(), "btn_ok")) << "empty";

    Type(u"Bobx");
    // Typed characters wait until a frame lets the window read them.
    MenuFrame();
    EXPECT_EQ(Text(NewName(), "user_name"), u"Bobx________");
    Press(VK_BACK);
    EXPECT_EQ(std::u16string(NewName()->GetName()), u"Bob");
    EXPECT_FALSE(Disabled(NewName(), "btn_ok"));
    Press(VK_RETURN);
    EXPECT_FALSE(NewName()->IsActive());
    // Enter on the page itself would go back to the title, so the page being active shows that the
    // key was used up by the window.
    EXPECT_TRUE(Page()->IsActive()) << "the Enter that confirmed is not the page's";
    EXPECT_EQ(PlayerNames(), (std::vector<std::u16string>{u"Ann", u"Bob"}));
    EXPECT_EQ(CGameApp::GetCurrentPlayerIndex(), 1u);
    EXPECT_EQ(Lines()[1], u"2. ^999^IBob");
}

TEST_F(ChangeUserTest, ATakenOrEmptyNameIsRefusedByEnterAndByTheButton)
{
    Open({u"Ann", u"Bob"});
    ClickPage("btn_new_user");
    // The empty name is tried first, while the field is still untouched, then one that is already
    // in the list.
    for (const std::u16string name : {u"", u"Ann"})
    {
        Type(name);
        MenuFrame();
        EXPECT_TRUE(Disabled(NewName(), "btn_ok"));
        Press(VK_RETURN);
        // The disabled text button still reports the click.
        ClickNewName("btn_ok");
        EXPECT_TRUE(NewName()->IsActive());
        EXPECT_EQ(PlayerNames(), (std::vector<std::u16string>{u"Ann", u"Bob"}));
        // One Backspace for each character, none for the empty name and three for Ann, so the next
        // name starts in an empty field.
        for (size_t i = 0; i < name.size(); i++)
            Press(VK_BACK);
    }
    // Names differ by case.
    Type(u"ann");
    MenuFrame();
    ClickNewName("btn_ok");
    EXPECT_FALSE(NewName()->IsActive());
    EXPECT_EQ(PlayerNames(), (std::vector<std::u16string>{u"Ann", u"Bob", u"ann"}));
}

TEST_F(ChangeUserTest, ANameKeepsItsFirstTwelveCharactersAndNoControlCharacters)
{
    Open({u"Ann"});
    ClickPage("btn_new_user");
    Type(u"A\tBCDEFGHIJKLMN"); // 14 printable characters
    MenuFrame();
    // The tab is dropped without using up a place, so the twelve kept are A to L, and M and N are
    // lost.
    EXPECT_EQ(std::u16string(NewName()->GetName()), u"ABCDEFGHIJKL");
    EXPECT_EQ(Text(NewName(), "user_name"), u"ABCDEFGHIJKL");
}

TEST_F(ChangeUserTest, EscapeAndCancelCloseTheWindowWithoutAPlayer)
{
    Open({u"Ann"});
    ClickPage("btn_new_user");
    Type(u"Bob");
    Press(VK_ESCAPE);
    EXPECT_FALSE(NewName()->IsActive());
    // The same name is typed again, so each way of closing is tried with a name that OK would have
    // accepted.
    ClickPage("btn_new_user");
    Type(u"Bob");
    ClickNewName("btn_cancel");
    EXPECT_FALSE(NewName()->IsActive());
    EXPECT_EQ(PlayerNames(), std::vector<std::u16string>{u"Ann"});
}

TEST_F(ChangeUserTest, TheClickThatConfirmsANameDoesNotReachThePageUnderIt)
{
    Open({u"Ann", u"Bob", u"Cid"});
    // The window's OK button lies over the third player's line.
    ClickPage("btn_new_user");
    Type(u"Dan");
    MenuFrame();
    ClickNewName("btn_ok");
    EXPECT_EQ(PlayerNames(), (std::vector<std::u16string>{u"Ann", u"Bob", u"Cid", u"Dan"}));
    // Dan is slot 3. Had the click gone through to the third player's line, the current index
    // would be 2.
    EXPECT_EQ(CGameApp::GetCurrentPlayerIndex(), 3u);
    EXPECT_TRUE(Page()->IsActive());
}

TEST_F(ChangeUserTest, SixPlayersLeaveNoRoomAndOneCannotBeDeleted)
{
    Open({u"A", u"B", u"C", u"D", u"E", u"F"});
    EXPECT_TRUE(Disabled(Page(), "btn_new_user"));
    ClickPage("btn_new_user"); // a disabled text button still reports it
    EXPECT_FALSE(NewName()->IsActive());

    // Open() adds to the table and loads the menu again, so the menu is unloaded and all six slots
    // are cleared before the second half.
    Menu()->Unload();
    for (uint32_t i = 0; i < 6; i++)
        CGameApp::GetPlayers()[i].Clear();
    Open({u"Ann"});
    EXPECT_TRUE(Disabled(Page(), "btn_delete_user"));
    ClickPage("btn_delete_user");
    // With one player left the question is not even asked, although the click was sent to the
    // button.
    EXPECT_FALSE(Box()->IsActive());
    EXPECT_EQ(PlayerNames(), std::vector<std::u16string>{u"Ann"});
}

TEST_F(ChangeUserTest, DeletingAsksWithTheNameAndMovesTheOthersDown)
{
    Open({u"Ann", u"Bob", u"Cid", u"Dan"}, 1);
    ClickPage("btn_delete_user");
    ASSERT_TRUE(Box()->IsActive());
    EXPECT_EQ(std::u16string(Box()->GetText()), u"Delete Bob?");
    EXPECT_FALSE(Hidden(Box(), "mb_btn_yes"));

    Click(Box(), "mb_btn_no", [] { MenuFrame(); });
    // The box records the press in one frame and its owner acts on it in the next, hence the extra
    // frame.
    MenuFrame();
    EXPECT_FALSE(Box()->IsActive());
    EXPECT_EQ(PlayerNames().size(), 4u);

    ClickPage("btn_delete_user");
    Click(Box(), "mb_btn_yes", [] { MenuFrame(); });
    MenuFrame();
    EXPECT_FALSE(Box()->IsActive());
    EXPECT_EQ(PlayerNames(), (std::vector<std::u16string>{u"Ann", u"Cid", u"Dan"}));
    // The index stays 1 but now means Cid: Cid moved from slot 2 to 1 and Dan from 3 to 2.
    EXPECT_EQ(CGameApp::GetCurrentPlayerIndex(), 1u);
    EXPECT_TRUE(Page()->IsActive());
    EXPECT_EQ(Lines(), (std::vector<std::u16string>{u"1. ^IAnn", u"2. ^999^ICid", u"3. ^IDan", u"4. ^I",
                                                    u"5. ^I", u"6. ^I"}));
    // The slot that Dan left is empty again, so its line must be disabled too.
    EXPECT_TRUE(Disabled(Page(), "player4"));
}
