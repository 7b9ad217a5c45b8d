#pragma once
// The comics page "com05": 10 panels and speech texts of a static layout.

#include "game/cvp3comicspage.h"

class CVP3Com05 : public CVP3ComicsPage
{
public:
    static const uint32_t RECORD_COUNT = 10;

    explicit CVP3Com05(const char* name);
};
