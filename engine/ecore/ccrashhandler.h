#pragma once
// Turns an unhandled fault into a call-stack report beside the executable (its path + ".log")
// and a message box; also brackets the program's COM use.

#include "platform/dbghelp.h"
#include "platform/win32.h"

#include <cstdint>

class CCrashHandler
{
public:
    static const int REPORT_SIZE = 4096;

    static bool Initialize();
    static void Deinitialize();
    static LONG ExceptionFilter(EXCEPTION_POINTERS* info);
    // Line `line` (from 1) of a source file, cut to the capacity; false when the file cannot be
    // read or has fewer lines.
    static bool ReadSourceLine(const char* file, uint32_t line, char* out, uint32_t capacity);

private:
    static HANDLE m_hProcess;
    static LPTOP_LEVEL_EXCEPTION_FILTER m_pPreviousFilter;
};

// Removes blanks and control bytes (up to 32, 127, and from 128 on) at both ends, in place.
void StrTrim(char* text);
// The first occurrence of the character in the text, or null.
const char* StrFindChar(const char* text, char ch);
