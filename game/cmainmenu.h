#pragma once
// The main menu: the game state between the logos and the locations. Its four pages exist from
// Load to Unload; exactly one is active, with the message box over it while a question is open.

class CTitleMenu;
class COptionsMenu;
class CChangeUserMenu;
class CCreditsMenu;
class CMenuPage;

class CMainMenu
{
public:
    CMainMenu();
    ~CMainMenu();
    CMainMenu(const CMainMenu&) = delete;
    CMainMenu& operator=(const CMainMenu&) = delete;

    // The four pages, all inactive (pages loaded before are replaced).
    void Load();
    void Unload();
    // The title page and the menu music.
    void ShowTitle();
    void Update(float dt);
    void Render();
    // The answer to the question the message box shows.
    void ProcessMessageBox(const char* pressed);

    CTitleMenu* GetTitle() const { return m_pTitle; }
    COptionsMenu* GetOptions() const { return m_pOptions; }
    CChangeUserMenu* GetChangeUser() const { return m_pChangeUser; }
    CCreditsMenu* GetCredits() const { return m_pCredits; }

private:
    void UpdateTitle(float dt);
    // Back to the title page from a page whose close control was activated.
    void UpdateSubPage(CMenuPage* page, float dt, const char* closeName, bool click);
    void Open(CMenuPage* from, CMenuPage* to);
    // Starts the game from the current player's last location; the pages are gone afterwards
    // when it did.
    static void StartGame();

    CTitleMenu* m_pTitle;
    COptionsMenu* m_pOptions;
    CChangeUserMenu* m_pChangeUser;
    CCreditsMenu* m_pCredits;
};
