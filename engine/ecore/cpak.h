#pragma once
// An opened pak archive: a loose file that stays open while the file system runs.

#include "engine/ecore/cstoragefile.h"

class CPak : public CStorageFile
{
public:
    static const uint32_t VERSION = 2;
    static const uint32_t HEADER_SIZE = 8;
    static const uint32_t RECORD_SIZE = 84;

    CPak(const char* name, const char* directory);
};
