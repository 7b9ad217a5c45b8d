/*
 * Writes a call stack report next to the program file when an exception goes unhandled. Initialize
 * prepares the path and the symbols and installs ExceptionFilter; Deinitialize takes them down
 * again. For each stack frame the filter builds a line from the symbol name and the source text
 * that ReadSourceLine finds, and gathers the lines in a static report buffer. The report goes to
 * the file first and then to a message box.
 */
#include "engine/ecore/ccrashhandler.h"

#include "platform/objbase.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

HANDLE CCrashHandler::m_hProcess = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER CCrashHandler::m_pPreviousFilter = nullptr;

namespace
{
// Everything the filter uses is static: the zone may be broken and its lock held by the
// crashing thread, so the crash path allocates nothing.
char g_ReportPath[1024];
char g_Report[CCrashHandler::REPORT_SIZE];
char g_Line[1024];
char g_Source[512];
char g_Chunk[4096];
// SYMBOL_INFO ends in a name array that runs past the structure, so room for the longest name
// follows it.
alignas(SYMBOL_INFO) char g_SymbolBuffer[sizeof(SYMBOL_INFO) + MAX_SYM_NAME];

bool IsBlank(unsigned char c)
{
    // Besides spaces and control characters this covers every byte from 127 up, so non-ASCII
    // characters at the ends of a text are trimmed too.
    return c <= 32 || c >= 127;
}

// Appends as much of text as fits after the len bytes already in the line.
size_t Append(char* dst, size_t len, size_t capacity, const char* text)
{
    if (len >= capacity)
        return len;
    // One byte is kept for the terminator: with capacity 8 and len 5, two characters are added and
    // the 0 goes to index 7.
    while (*text && len + 1 < capacity)
        dst[len++] = *text++;
    dst[len] = 0;
    return len;
}
} // namespace

void StrTrim(char* text)
{
    if (!text)
        return;
    size_t start = 0;
    while (text[start] && IsBlank((unsigned char)text[start]))
        ++start;
    size_t end = std::strlen(text + start) + start;
    // In an all-blank text start has already reached the terminator, so end equals start and the
    // result is empty.
    while (end > start && IsBlank((unsigned char)text[end - 1]))
        --end;
    // Source and destination overlap, which memcpy does not allow.
    std::memmove(text, text + start, end - start);
    text[end - start] = 0;
}

const char* StrFindChar(const char* text, char ch)
{
    if (!text)
        return nullptr;
    // The loop stops at the terminator without comparing it, so a search for 0 returns null,
    // unlike strchr.
    for (; *text; ++text)
        if (*text == ch)
            return text;
    return nullptr;
}

bool CCrashHandler::Initialize()
{
    m_hProcess = GetCurrentProcess();
    // The five bytes held back take ".log" and its terminator, added to the full name: game.exe
    // gives game.exe.log. A name that fills the space may be cut short, so it is refused, and the
    // empty path later stops the filter from writing.
    DWORD n = GetModuleFileNameA(nullptr, g_ReportPath, sizeof(g_ReportPath) - 5);
    if (n == 0 || n >= sizeof(g_ReportPath) - 5)
        g_ReportPath[0] = 0;
    else
        std::memcpy(g_ReportPath + n, ".log", 5);
    // The symbols are read now, so the crash itself only looks them up.
    SymInitialize(m_hProcess, nullptr, TRUE);
    m_pPreviousFilter = SetUnhandledExceptionFilter(ExceptionFilter);
    CoInitialize(nullptr);
    return true;
}

void CCrashHandler::Deinitialize()
{
    // COM is initialized per thread, so this belongs on the thread that called Initialize.
    CoUninitialize();
    // The filter is taken out before SymCleanup, so a crash in between does not enter it with the
    // symbols gone.
    SetUnhandledExceptionFilter(m_pPreviousFilter);
    m_pPreviousFilter = nullptr;
    SymCleanup(m_hProcess);
}

// Scans the file in chunks and counts line feeds, with the state carried from one chunk to the
// next, so a line may span two of them. Lines count from 1. After a false result out may hold
// unterminated text and must not be used; ExceptionFilter overwrites it.
bool CCrashHandler::ReadSourceLine(const char* file, uint32_t line, char* out, uint32_t capacity)
{
    if (!file || !out || capacity == 0 || line == 0)
        return false;
    out[0] = 0;
    uint32_t current = 1;
    uint32_t written = 0;
    bool inLine = line == 1;
    bool sawText = false; // line `line` has begun (it may still be empty)
    DWORD offset = 0;
    for (;;)
    {
        int n = DbgReadFileAt(file, offset, g_Chunk, sizeof(g_Chunk));
        if (n < 0)
            return false;
        if (n == 0)
            break;
        for (int i = 0; i < n; ++i)
        {
            char c = g_Chunk[i];
            if (!inLine)
            {
                if (c == '\n' && ++current == line)
                    inLine = true;
                continue;
            }
            sawText = true;
            if (c == '\n')
            {
                // A CR before the LF belongs to the line end, not to the text.
                if (written > 0 && out[written - 1] == '\r')
                    --written;
                out[written] = 0;
                return true;
            }
            // A line too long for out is cut, but the scan goes on to its end.
            if (written + 1 < capacity)
                out[written++] = c;
        }
        offset += DWORD(n);
    }
    if (!inLine || !sawText)
        return false;
    if (written > 0 && out[written - 1] == '\r')
        --written;
    out[written] = 0;
    return true;
}

LONG CCrashHandler::ExceptionFilter(EXCEPTION_POINTERS* info)
{
    if (!info || !info->ContextRecord)
        return EXCEPTION_CONTINUE_SEARCH;
    CONTEXT* context = info->ContextRecord;
    size_t len = Append(g_Report, 0, sizeof(g_Report), "CallStack functions:\n\n");

    STACKFRAME64 frame;
    std::memset(&frame, 0, sizeof(frame));
    // The walk starts from the registers saved at the exception, so the report shows the faulting
    // code and not this filter.
    frame.AddrPC.Offset = context->Rip;
    frame.AddrPC.Mode = AddrModeFlat;
    frame.AddrStack.Offset = context->Rsp;
    frame.AddrStack.Mode = AddrModeFlat;
    frame.AddrFrame.Offset = context->Rbp;
    frame.AddrFrame.Mode = AddrModeFlat;

    SYMBOL_INFO* symbol = (SYMBOL_INFO*)g_SymbolBuffer;
    while (StackWalk64(IMAGE_FILE_MACHINE_AMD64, m_hProcess, GetCurrentThread(), &frame, context, nullptr,
                       SymFunctionTableAccess64, SymGetModuleBase64, nullptr) &&
           frame.AddrFrame.Offset != 0)
    {
        DWORD64 pc = frame.AddrPC.Offset;
        // The buffer is reused for each frame, and SymFromAddr needs both sizes set before the
        // call. Clearing the header is enough, as the name is written anew.
        std::memset(symbol, 0, sizeof(SYMBOL_INFO));
        symbol->SizeOfStruct = sizeof(SYMBOL_INFO);
        symbol->MaxNameLen = MAX_SYM_NAME;
        DWORD64 displacement = 0;
        // With a symbol the line shows name+offset in hex, otherwise the code and frame addresses.
        // The limit of 900 characters leaves room in g_Line for the offset and some source text.
        if (SymFromAddr(m_hProcess, pc, &displacement, symbol))
            std::snprintf(g_Line, sizeof(g_Line), "%.900s+%" PRIX64 "  ", symbol->Name, displacement);
        else
            std::snprintf(g_Line, sizeof(g_Line), "%016" PRIX64 "  %016" PRIX64 "  ", pc,
                          DWORD64(frame.AddrFrame.Offset));

        IMAGEHLP_LINE64 source;
        std::memset(&source, 0, sizeof(source));
        source.SizeOfStruct = sizeof(source);
        DWORD lineDisplacement = 0;
        if (SymGetLineFromAddr64(m_hProcess, pc, &lineDisplacement, &source))
        {
            // If the source file cannot be read here, its name and line number stand in for the
            // text.
            if (!ReadSourceLine(source.FileName, source.LineNumber, g_Source, sizeof(g_Source)))
                std::snprintf(g_Source, sizeof(g_Source), "%.400s line %u", source.FileName,
                              unsigned(source.LineNumber));
            StrTrim(g_Source);
            Append(g_Line, std::strlen(g_Line), sizeof(g_Line), g_Source);
        }

        size_t lineLen = std::strlen(g_Line);
        // The 2 covers the newline and the terminator, so a frame's line enters the report whole
        // or the walk stops.
        if (len + lineLen + 2 >= sizeof(g_Report))
            break;
        len = Append(g_Report, len, sizeof(g_Report), g_Line);
        len = Append(g_Report, len, sizeof(g_Report), "\n");
    }

    // Written before the message box opens, so the report is on disk while the box waits. Without
    // a path or after a failed write, no box is shown.
    if (!g_ReportPath[0] || !DbgWriteFile(g_ReportPath, g_Report, DWORD(len)))
        return EXCEPTION_CONTINUE_SEARCH;
    if (!PlatformIsHeadless())
        MessageBoxA(nullptr, g_Report, "Call stack:", MB_ICONINFORMATION);
    // Each return path gives this value, so the system's usual handling of the crash still
    // follows.
    return EXCEPTION_CONTINUE_SEARCH;
}
