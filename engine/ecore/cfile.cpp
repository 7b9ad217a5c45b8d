/*
 * Starts a file with size -1 and position 0, and an empty name.
 */
#include "engine/ecore/cfile.h"
#include "engine/ecore/strutils.h"

CFile::CFile() : m_iSize(-1), m_uPosition(0)
{
    m_szName[0] = 0;
}

CFile::~CFile() = default;

void CFile::SetName(const char* name)
{
    StrCopyN(m_szName, name ? name : "", NAME_SIZE);
}
