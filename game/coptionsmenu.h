#pragma once
// The options page: sound and music volumes, full screen and the drawn game cursor.

#include "game/cmenupage.h"

class COptionsMenu : public CMenuPage
{
public:
    COptionsMenu();

    void OnCommand(const char* name) override;
    void OnActivate(bool active) override;
};
