#pragma once
// The comics page "com03": 13 panels and speech texts of a static layout.

#include "game/cvp3comicspage.h"

class CVP3Com03 : public CVP3ComicsPage
{
public:
    static const uint32_t RECORD_COUNT = 13;

    explicit CVP3Com03(const char* name);
};
