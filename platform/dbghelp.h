#pragma once
// Debug help for the crash report: the unhandled-exception filter (fatal signals on Linux), the
// stack walk from a fault's context, symbols and source lines (from the modules' DWARF data).

#include "platform/wintypes.h"

typedef uint64_t DWORD64;
typedef uint64_t ULONG64;
typedef DWORD64* PDWORD64;
typedef DWORD* PDWORD;

// ---- Exceptions ----------------------------------------------------------------------
#define EXCEPTION_ACCESS_VIOLATION 0xC0000005u
#define EXCEPTION_IN_PAGE_ERROR 0xC0000006u
#define EXCEPTION_ILLEGAL_INSTRUCTION 0xC000001Du
#define EXCEPTION_FLT_DIVIDE_BY_ZERO 0xC000008Eu
#define EXCEPTION_INT_DIVIDE_BY_ZERO 0xC0000094u
#define EXCEPTION_STACK_OVERFLOW 0xC00000FDu
#define STATUS_FATAL_APP_EXIT 0x40000015u

#define EXCEPTION_EXECUTE_HANDLER 1
#define EXCEPTION_CONTINUE_SEARCH 0
#define EXCEPTION_CONTINUE_EXECUTION (-1)

#define EXCEPTION_MAXIMUM_PARAMETERS 15

struct EXCEPTION_RECORD
{
    DWORD ExceptionCode;
    DWORD ExceptionFlags;
    EXCEPTION_RECORD* ExceptionRecord;
    LPVOID ExceptionAddress;
    DWORD NumberParameters;
    ULONG_PTR ExceptionInformation[EXCEPTION_MAXIMUM_PARAMETERS];
};

// The x86-64 registers at the fault.
struct CONTEXT
{
    DWORD ContextFlags;
    DWORD EFlags;
    DWORD64 Rax, Rcx, Rdx, Rbx, Rsp, Rbp, Rsi, Rdi;
    DWORD64 R8, R9, R10, R11, R12, R13, R14, R15;
    DWORD64 Rip;
};
typedef CONTEXT* PCONTEXT;

struct EXCEPTION_POINTERS
{
    EXCEPTION_RECORD* ExceptionRecord;
    CONTEXT* ContextRecord;
};

typedef LONG (*LPTOP_LEVEL_EXCEPTION_FILTER)(EXCEPTION_POINTERS* ExceptionInfo);

// Installs the filter for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT, run on an alternate
// stack (so a stack overflow is reported too). After the filter: EXCEPTION_CONTINUE_SEARCH
// takes the signal's default action (the process dies), EXCEPTION_EXECUTE_HANDLER ends the
// process, EXCEPTION_CONTINUE_EXECUTION returns to the faulting code. Null removes the hooks.
LPTOP_LEVEL_EXCEPTION_FILTER
SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER lpTopLevelExceptionFilter);

// ---- Stack walk ----------------------------------------------------------------------
#define IMAGE_FILE_MACHINE_I386 0x014c
#define IMAGE_FILE_MACHINE_AMD64 0x8664

enum ADDRESS_MODE
{
    AddrMode1616,
    AddrMode1632,
    AddrModeReal,
    AddrModeFlat
};

struct ADDRESS64
{
    DWORD64 Offset;
    WORD Segment;
    ADDRESS_MODE Mode;
};

struct STACKFRAME64
{
    ADDRESS64 AddrPC;
    ADDRESS64 AddrReturn;
    ADDRESS64 AddrFrame;
    ADDRESS64 AddrStack;
    ADDRESS64 AddrBStore;
    LPVOID FuncTableEntry;
    DWORD64 Params[4];
    BOOL Far;
    BOOL Virtual;
    DWORD64 Reserved[3]; // the walk's own position
};
typedef STACKFRAME64* LPSTACKFRAME64;

typedef BOOL (*PREAD_PROCESS_MEMORY_ROUTINE64)(HANDLE, DWORD64, LPVOID, DWORD, LPDWORD);
typedef LPVOID (*PFUNCTION_TABLE_ACCESS_ROUTINE64)(HANDLE, DWORD64);
typedef DWORD64 (*PGET_MODULE_BASE_ROUTINE64)(HANDLE, DWORD64);
typedef DWORD64 (*PTRANSLATE_ADDRESS_ROUTINE64)(HANDLE, HANDLE, ADDRESS64*);

// Walks the calling thread's stack from the context given (the fault's registers) outwards;
// the frame set from that context on the first call is the faulting one. Only the calling
// thread and x86-64 (or the 32-bit machine number, treated alike) are walked. The routines are
// accepted and not needed. Allocates nothing.
BOOL StackWalk64(DWORD MachineType, HANDLE hProcess, HANDLE hThread, LPSTACKFRAME64 StackFrame,
                 LPVOID ContextRecord, PREAD_PROCESS_MEMORY_ROUTINE64 ReadMemoryRoutine,
                 PFUNCTION_TABLE_ACCESS_ROUTINE64 FunctionTableAccessRoutine,
                 PGET_MODULE_BASE_ROUTINE64 GetModuleBaseRoutine,
                 PTRANSLATE_ADDRESS_ROUTINE64 TranslateAddress);
LPVOID SymFunctionTableAccess64(HANDLE hProcess, DWORD64 AddrBase);
DWORD64 SymGetModuleBase64(HANDLE hProcess, DWORD64 qwAddr);

// ---- Symbols -------------------------------------------------------------------------
#define MAX_SYM_NAME 2000

struct SYMBOL_INFO
{
    ULONG SizeOfStruct;
    ULONG TypeIndex;
    ULONG64 Reserved[2];
    ULONG Index;
    ULONG Size;
    ULONG64 ModBase;
    ULONG Flags;
    ULONG64 Value;
    ULONG64 Address;
    ULONG Register;
    ULONG Scope;
    ULONG Tag;
    ULONG NameLen;
    ULONG MaxNameLen;
    CHAR Name[1];
};
typedef SYMBOL_INFO* PSYMBOL_INFO;

struct IMAGEHLP_LINE64
{
    DWORD SizeOfStruct;
    LPVOID Key;
    DWORD LineNumber;
    CHAR* FileName;
    DWORD64 Address;
};
typedef IMAGEHLP_LINE64* PIMAGEHLP_LINE64;

// Reports the process's modules and reads their symbols and line tables now (invade), so
// that the look-ups below allocate nothing when a crash needs them.
BOOL SymInitialize(HANDLE hProcess, LPCSTR UserSearchPath, BOOL fInvadeProcess);
BOOL SymCleanup(HANDLE hProcess);
// The function symbol at an address, its name demangled where it is a C++ name (cut to
// MaxNameLen), and the displacement into it.
BOOL SymFromAddr(HANDLE hProcess, DWORD64 Address, PDWORD64 Displacement, PSYMBOL_INFO Symbol);
// The source file and line of an address (a return address of the walk is looked up at its
// call). FileName stays valid until SymCleanup.
BOOL SymGetLineFromAddr64(HANDLE hProcess, DWORD64 qwAddr, PDWORD pdwDisplacement, PIMAGEHLP_LINE64 Line);

// ---- Files for the crash path ------------------------------------------------------------
// Our own: the kernel's file calls allocate their handles, which a crash must not. Creates (or
// replaces) the file with these bytes; false when it cannot be created or written.
BOOL DbgWriteFile(LPCSTR path, LPCVOID data, DWORD size);
// Reads up to size bytes from offset; the count read (0 at the end), or -1 when the file cannot
// be opened or read.
int DbgReadFileAt(LPCSTR path, DWORD offset, LPVOID buffer, DWORD size);
