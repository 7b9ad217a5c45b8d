#pragma once
// The comics page "com04": 12 panels and speech texts of a static layout.

#include "game/cvp3comicspage.h"

class CVP3Com04 : public CVP3ComicsPage
{
public:
    static const uint32_t RECORD_COUNT = 12;

    explicit CVP3Com04(const char* name);
};
