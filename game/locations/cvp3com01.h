#pragma once
// The comics page "com01": 45 panels and speech texts of a static layout.

#include "game/cvp3comicspage.h"

class CVP3Com01 : public CVP3ComicsPage
{
public:
    static const uint32_t RECORD_COUNT = 45;

    explicit CVP3Com01(const char* name);
    // Entering the first page begins a new game for the current player.
    void Start() override;
};
