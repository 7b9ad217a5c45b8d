#pragma once
// The player page: the six player lines (the current one highlighted), new and delete buttons,
// and the new-name window over the page while it is open.

#include "game/cmenupage.h"

class CNewUserName;

class CChangeUserMenu : public CMenuPage
{
public:
    CChangeUserMenu();
    ~CChangeUserMenu() override;

    void Render() override;
    bool Update(float dt) override;
    void OnCommand(const char* name) override;
    void OnActivate(bool active) override;

    CNewUserName* GetNewUserName() const { return m_pNewUserName; }

private:
    void Refresh() { OnActivate(true); }
    void SelectPlayer(uint32_t index);

    CNewUserName* m_pNewUserName;
};
