#pragma once
// A ray for box tests; the direction need not be of unit length.

#include "engine/ecore/cvec3.h"

struct CRay
{
    CVec3 origin;
    CVec3 direction;
};
