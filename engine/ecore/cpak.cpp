/*
 * Constructing a pak passes on its name and directory, then opens it.
 */
#include "engine/ecore/cpak.h"

CPak::CPak(const char* name, const char* directory) : CStorageFile(name, directory)
{
    Open();
}
