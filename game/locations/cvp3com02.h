#pragma once
// The comics page "com02": 9 panels and speech texts of a static layout.

#include "game/cvp3comicspage.h"

class CVP3Com02 : public CVP3ComicsPage
{
public:
    static const uint32_t RECORD_COUNT = 9;

    explicit CVP3Com02(const char* name);
};
