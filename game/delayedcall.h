#pragma once
// One scheduled script call. String arguments point at zone copies the record owns until the
// call has run (or the queue is cleared).

#include "game/scriptvalue.h"

#include <cstdint>

struct DelayedCall
{
    static const int NAME_SIZE = 32;
    static const int MAX_ARGS = 5;

    char szFunction[NAME_SIZE];
    uint32_t uArgCount;
    float fDelay;
    ScriptValue Args[MAX_ARGS];
};
