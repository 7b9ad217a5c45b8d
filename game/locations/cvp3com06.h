#pragma once
// The comics page "com06": 7 panels and speech texts of a static layout.

#include "game/cvp3comicspage.h"

class CVP3Com06 : public CVP3ComicsPage
{
public:
    static const uint32_t RECORD_COUNT = 7;

    explicit CVP3Com06(const char* name);
};
