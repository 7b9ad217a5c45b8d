// Debug help on Linux: fatal signals as unhandled exceptions, the stack walked by the unwinder
// from inside the signal handler, symbols and source lines from libdw.
#include "platform/dbghelp.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <fcntl.h>
#include <elfutils/libdwfl.h>
#include <string>
#include <ucontext.h>
#include <unistd.h>
#include <unordered_map>
#include <unwind.h>

namespace
{
// ---- The filter and the signals ----------------------------------------------------

const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Sizes both g_Previous and the loops in Install and Uninstall, so a signal added to kSignals is
// saved and restored with no other change.
const int kSignalCount = int(sizeof(kSignals) / sizeof(kSignals[0]));

// Null means no reporting: Handler then goes straight to the default action. Atomic because a
// signal can read it while SetUnhandledExceptionFilter swaps it.
std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> g_Filter{nullptr};
// The actions found by Install, under the same index as kSignals, for Uninstall to put back.
struct sigaction g_Previous[kSignalCount];
bool g_Installed = false;
// Nonzero while the filter runs. Another thread's fatal signal, or one of another kind on this
// thread, then takes the default action instead of entering the filter again.
std::atomic<int> g_InHandler{0};

// The handler's own stack: large enough for the report and the symbol look-ups.
alignas(16) unsigned char g_AltStack[256 * 1024];

// SIGABRT lands in the default case. For SIGFPE, si_code separates integer from floating-point
// faults; without info the floating-point code is returned.
DWORD CodeOf(int sig, const siginfo_t* info)
{
    switch (sig)
    {
    case SIGSEGV:
        return EXCEPTION_ACCESS_VIOLATION;
    case SIGBUS:
        return EXCEPTION_IN_PAGE_ERROR;
    case SIGILL:
        return EXCEPTION_ILLEGAL_INSTRUCTION;
    case SIGFPE:
        return info && (info->si_code == FPE_INTDIV || info->si_code == FPE_INTOVF)
                   ? EXCEPTION_INT_DIVIDE_BY_ZERO
                   : EXCEPTION_FLT_DIVIDE_BY_ZERO;
    default:
        return STATUS_FATAL_APP_EXIT;
    }
}

// Ends the process by the signal itself rather than by an exit code, so a parent process or a core
// dump still shows the true cause.
void DefaultAction(int sig)
{
    struct sigaction sa;
    std::memset(&sa, 0, sizeof(sa));
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
    // Delivered when the handler returns (the signal is blocked until then); a fault that
    // repeats on return meets the default action as well.
    raise(sig);
}

// Turns the signal into a Windows-style exception record and context, calls the filter on them,
// and lets its result decide: resume, exit quietly, or die by the signal.
void Handler(int sig, siginfo_t* info, void* uc)
{
    LPTOP_LEVEL_EXCEPTION_FILTER filter = g_Filter.load(std::memory_order_acquire);
    // The null test comes first so that g_InHandler is not set on a path that never clears it.
    if (!filter || g_InHandler.exchange(1) != 0)
    {
        DefaultAction(sig);
        return;
    }

    // Static to spare the signal stack. The g_InHandler gate above admits one caller at a time, so
    // two signals can't fill them together.
    static EXCEPTION_RECORD record;
    static CONTEXT context;
    std::memset(&record, 0, sizeof(record));
    std::memset(&context, 0, sizeof(context));
    record.ExceptionCode = CodeOf(sig, info);
    if (sig == SIGSEGV || sig == SIGBUS)
    {
        // Two parameters, as a Windows access violation has: the first stays zero from the memset,
        // the second is the faulting address.
        record.NumberParameters = 2;
        record.ExceptionInformation[1] = info ? ULONG_PTR(info->si_addr) : 0;
    }
    // The registers as the kernel saved them at the interrupted instruction, not those of this
    // handler. Rip matters most: StackWalk64 searches the unwound frames for it.
    const ucontext_t* u = (const ucontext_t*)uc;
    if (u)
    {
        const greg_t* g = u->uc_mcontext.gregs;
        context.Rax = DWORD64(g[REG_RAX]);
        context.Rcx = DWORD64(g[REG_RCX]);
        context.Rdx = DWORD64(g[REG_RDX]);
        context.Rbx = DWORD64(g[REG_RBX]);
        context.Rsp = DWORD64(g[REG_RSP]);
        context.Rbp = DWORD64(g[REG_RBP]);
        context.Rsi = DWORD64(g[REG_RSI]);
        context.Rdi = DWORD64(g[REG_RDI]);
        context.R8 = DWORD64(g[REG_R8]);
        context.R9 = DWORD64(g[REG_R9]);
        context.R10 = DWORD64(g[REG_R10]);
        context.R11 = DWORD64(g[REG_R11]);
        context.R12 = DWORD64(g[REG_R12]);
        context.R13 = DWORD64(g[REG_R13]);
        context.R14 = DWORD64(g[REG_R14]);
        context.R15 = DWORD64(g[REG_R15]);
        context.Rip = DWORD64(g[REG_RIP]);
        context.EFlags = DWORD(g[REG_EFL]);
    }
    record.ExceptionAddress = (LPVOID)context.Rip;
    EXCEPTION_POINTERS pointers = {&record, &context};

    LONG result = filter(&pointers);
    // Cleared before the result is acted on, so that after a resumed fault the next one is
    // reported too.
    g_InHandler.store(0);
    // Returning resumes from the registers in uc; context is a copy and is not written back.
    if (result == EXCEPTION_CONTINUE_EXECUTION)
        return;
    // _exit skips atexit handlers and static destructors, which could fault again on damaged
    // state. The low byte becomes the exit status: access violation 0xC0000005 gives 5.
    if (result == EXCEPTION_EXECUTE_HANDLER)
        _exit(int(record.ExceptionCode & 0xFF));
    DefaultAction(sig);
}

// sigaltstack applies to the calling thread. On a thread without an alternate stack SA_ONSTACK has
// no effect, and Handler runs on that thread's ordinary stack.
void Install()
{
    stack_t ss;
    std::memset(&ss, 0, sizeof(ss));
    ss.ss_sp = g_AltStack;
    ss.ss_size = sizeof(g_AltStack);
    sigaltstack(&ss, nullptr);

    struct sigaction sa;
    std::memset(&sa, 0, sizeof(sa));
    sa.sa_sigaction = Handler;
    // SA_SIGINFO selects the three-argument handler that receives the fault address and registers.
    // SA_ONSTACK lets it run after a stack overflow, when the normal stack has no room left.
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &sa, &g_Previous[i]);
    g_Installed = true;
}

// g_AltStack stays registered with the thread, which is fine because it has static storage and is
// never freed.
void Uninstall()
{
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &g_Previous[i], nullptr);
    g_Installed = false;
}

// ---- The walk ----------------------------------------------------------------------

struct Frame
{
    uintptr_t ip;
    uintptr_t cfa;
    bool exact; // the interrupted instruction itself, not a return address
};

// Deeper stacks are cut here, which loses the outermost callers, not the frames near the fault.
const int kMaxFrames = 256;
// A fixed array, so storing the frames takes no heap memory in a crash. It is shared by
// StackWalk64, LookupAddress and SymInitialize, so one walk at a time can use it.
Frame g_Frames[kMaxFrames];
int g_FrameCount = 0;
// Index of the frame the walk reports first; those before it belong to the reporting code itself.
int g_FrameStart = 0;
// Stored in Reserved[0] of the caller's frame to tell a walk in progress from a new one, so the
// caller must clear the frame before each walk.
const DWORD64 kWalkMark = 0x57414C4B57414C4Bull; // "WALKWALK"

// Called by _Unwind_Backtrace for each frame, innermost first. _URC_NO_REASON asks for the next
// frame; another code ends the walk.
_Unwind_Reason_Code Collect(struct _Unwind_Context* ctx, void*)
{
    if (g_FrameCount >= kMaxFrames)
        return _URC_END_OF_STACK;
    // Set nonzero by the unwinder when ip is an instruction not yet completed, as below a signal
    // frame, rather than the return address after a call.
    int before = 0;
    uintptr_t ip = _Unwind_GetIPInfo(ctx, &before);
    if (ip == 0)
        return _URC_END_OF_STACK;
    g_Frames[g_FrameCount++] = {ip, uintptr_t(_Unwind_GetCFA(ctx)), before != 0};
    return _URC_NO_REASON;
}

// The address to look a frame's source up at: a return address belongs to its call.
DWORD64 LookupAddress(DWORD64 addr)
{
    // The start frame is skipped because its address is the context's own pc. Example: a 5-byte
    // call at 0x1000 returns to 0x1005, which may already be the next line or function; 0x1004 is
    // still inside the call.
    for (int i = g_FrameStart + 1; i < g_FrameCount; ++i)
        if (g_Frames[i].ip == addr && !g_Frames[i].exact)
            return addr - 1;
    return addr;
}

// ---- Symbols -----------------------------------------------------------------------

Dwfl* g_Dwfl = nullptr;
char* g_DebugInfoPath = nullptr;
// libdwfl keeps a pointer to this table, so it must live as long as g_Dwfl.
Dwfl_Callbacks g_Callbacks;
// Demangled names of the C++ functions by address, made when the symbols are read.
std::unordered_map<uint64_t, std::string>* g_Demangled = nullptr;

// Run once per module by dwfl_getmodules. It does the allocating and file reading while the
// process is healthy, so look-ups from the signal handler find their tables ready.
int Preload(Dwfl_Module* mod, void**, const char*, Dwarf_Addr low, void*)
{
    Dwarf_Addr bias = 0;
    dwfl_module_getdwarf(mod, &bias);
    // Negative on failure, in which case the loop below does not run.
    int count = dwfl_module_getsymtab(mod);
    for (int i = 0; i < count; ++i)
    {
        GElf_Sym sym;
        GElf_Addr addr = 0;
        const char* name = dwfl_module_getsym_info(mod, i, &sym, &addr, nullptr, nullptr, nullptr);
        // Keeps defined functions whose names begin with _Z, the mark of a mangled C++ name. C
        // functions need no entry, as SymFromAddr falls back to the raw name.
        if (!name || GELF_ST_TYPE(sym.st_info) != STT_FUNC || name[0] != '_' || name[1] != 'Z' || addr == 0)
            continue;
        // Several symbols can share an address, such as the two constructor variants of one class;
        // the first one read wins.
        if (g_Demangled->count(addr))
            continue;
        int status = 0;
        // The result comes from malloc, hence the free below, and hence the work here: allocating
        // inside a signal handler could deadlock on the heap's lock.
        char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
        if (status == 0 && plain)
            g_Demangled->emplace(addr, plain);
        std::free(plain);
    }
    Dwarf_Die* cu = nullptr;
    Dwarf_Addr cuBias = 0;
    while ((cu = dwfl_module_nextcu(mod, cu, &cuBias)) != nullptr)
    {
        size_t n = 0;
        dwfl_getsrclines(cu, &n); // the line table and libdwfl's own records of it
    }
    // Builds the module's address tables now rather than in the crash.
    dwfl_module_getsrc(mod, low);
    GElf_Off off;
    GElf_Sym sym;
    dwfl_module_addrinfo(mod, low, &off, &sym, nullptr, nullptr, nullptr);
    return DWARF_CB_OK;
}
} // namespace

// The new filter is stored before Install, so Handler finds it from the first signal on. On
// removal a signal that arrives before Uninstall sees null and takes the default action.
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter)
{
    LPTOP_LEVEL_EXCEPTION_FILTER old = g_Filter.exchange(filter, std::memory_order_acq_rel);
    if (filter && !g_Installed)
        Install();
    else if (!filter && g_Installed)
        Uninstall();
    return old;
}

// The first call captures the whole stack into g_Frames; later calls step through it by the index
// in Reserved[1]. The handles and callbacks are ignored, so it must run on the thread being
// walked.
BOOL StackWalk64(DWORD machine, HANDLE, HANDLE, LPSTACKFRAME64 frame, LPVOID contextRecord,
                 PREAD_PROCESS_MEMORY_ROUTINE64, PFUNCTION_TABLE_ACCESS_ROUTINE64, PGET_MODULE_BASE_ROUTINE64,
                 PTRANSLATE_ADDRESS_ROUTINE64)
{
    if (!frame || (machine != IMAGE_FILE_MACHINE_AMD64 && machine != IMAGE_FILE_MACHINE_I386))
        return FALSE;
    int index;
    if (frame->Reserved[0] != kWalkMark)
    {
        // First call: unwind the whole stack once, then start at the frame of the context.
        const CONTEXT* ctx = (const CONTEXT*)contextRecord;
        uintptr_t pc = ctx ? uintptr_t(ctx->Rip) : uintptr_t(frame->AddrPC.Offset);
        g_FrameCount = 0;
        _Unwind_Backtrace(Collect, nullptr);
        g_FrameStart = -1;
        // The capture starts in StackWalk64 and passes outward through its callers. If
        // StackWalk64, the filter, Handler and the signal return are frames 0 to 3, the faulting
        // pc matches at 4 and the walk starts there.
        for (int i = 0; i < g_FrameCount; ++i)
            if (g_Frames[i].ip == pc)
            {
                g_FrameStart = i;
                break;
            }
        if (g_FrameStart < 0)
        {
            // The unwinder lost the way through the fault: report the faulting frame alone.
            g_Frames[0] = {pc, uintptr_t(ctx ? ctx->Rsp : frame->AddrStack.Offset), true};
            g_FrameCount = 1;
            g_FrameStart = 0;
        }
        frame->Reserved[0] = kWalkMark;
        index = g_FrameStart;
    }
    else
        index = int(frame->Reserved[1]) + 1;
    if (index < 0 || index >= g_FrameCount)
        return FALSE;
    frame->Reserved[1] = DWORD64(index);
    frame->AddrPC.Offset = g_Frames[index].ip;
    frame->AddrPC.Mode = AddrModeFlat;
    frame->AddrFrame.Offset = g_Frames[index].cfa;
    frame->AddrFrame.Mode = AddrModeFlat;
    frame->AddrStack.Offset = g_Frames[index].cfa;
    frame->AddrStack.Mode = AddrModeFlat;
    // The return address is where the next frame out will resume; the outermost frame has none and
    // reports 0.
    frame->AddrReturn.Offset = index + 1 < g_FrameCount ? g_Frames[index + 1].ip : 0;
    frame->AddrReturn.Mode = AddrModeFlat;
    return TRUE;
}

// Returns the libdwfl module as a non-null token for a known address, not a function table entry.
LPVOID SymFunctionTableAccess64(HANDLE, DWORD64 addr)
{
    return g_Dwfl ? (LPVOID)dwfl_addrmodule(g_Dwfl, Dwarf_Addr(addr)) : nullptr;
}

DWORD64 SymGetModuleBase64(HANDLE, DWORD64 addr)
{
    if (!g_Dwfl)
        return 0;
    Dwfl_Module* mod = dwfl_addrmodule(g_Dwfl, Dwarf_Addr(addr));
    if (!mod)
        return 0;
    Dwarf_Addr low = 0;
    dwfl_module_info(mod, nullptr, &low, nullptr, nullptr, nullptr, nullptr, nullptr);
    return low;
}

// A second call succeeds without doing anything, even if it asks for invade and the first did not.
// The modules are those mapped now; a library loaded later is not known.
BOOL SymInitialize(HANDLE, LPCSTR, BOOL invade)
{
    if (g_Dwfl)
        return TRUE;
    std::memset(&g_Callbacks, 0, sizeof(g_Callbacks));
    g_Callbacks.find_elf = dwfl_linux_proc_find_elf;
    g_Callbacks.find_debuginfo = dwfl_standard_find_debuginfo;
    g_Callbacks.debuginfo_path = &g_DebugInfoPath;
    g_Dwfl = dwfl_begin(&g_Callbacks);
    if (!g_Dwfl)
        return FALSE;
    dwfl_report_begin(g_Dwfl);
    if (dwfl_linux_proc_report(g_Dwfl, getpid()) != 0 || dwfl_report_end(g_Dwfl, nullptr, nullptr) != 0)
    {
        dwfl_end(g_Dwfl);
        g_Dwfl = nullptr;
        return FALSE;
    }
    // Must exist before dwfl_getmodules, since Preload writes into it. Without invade it stays
    // empty and names come back mangled.
    g_Demangled = new std::unordered_map<uint64_t, std::string>;
    if (invade)
    {
        dwfl_getmodules(g_Dwfl, Preload, nullptr, 0);
        // The first module look-up and the first unwind build their tables: do both now.
        dwfl_addrmodule(g_Dwfl, Dwarf_Addr(uintptr_t(&SymInitialize)));
        // Collect appends at g_FrameCount, so it starts from zero; the reset afterwards keeps
        // these frames out of LookupAddress.
        g_FrameCount = 0;
        _Unwind_Backtrace(Collect, nullptr);
        g_FrameCount = 0;
    }
    return TRUE;
}

BOOL SymCleanup(HANDLE)
{
    if (!g_Dwfl)
        return FALSE;
    dwfl_end(g_Dwfl);
    g_Dwfl = nullptr;
    delete g_Demangled;
    g_Demangled = nullptr;
    return TRUE;
}

// Looks up the adjusted address but measures from the one given. For a function at 0x1000 and
// return address 0x1025, look is 0x1024, off 0x24, start 0x1000 and the displacement 0x25.
BOOL SymFromAddr(HANDLE, DWORD64 addr, PDWORD64 displacement, PSYMBOL_INFO symbol)
{
    if (!g_Dwfl || !symbol)
        return FALSE;
    DWORD64 look = LookupAddress(addr);
    Dwfl_Module* mod = dwfl_addrmodule(g_Dwfl, Dwarf_Addr(look));
    if (!mod)
        return FALSE;
    GElf_Off off = 0;
    GElf_Sym sym;
    const char* name = dwfl_module_addrinfo(mod, Dwarf_Addr(look), &off, &sym, nullptr, nullptr, nullptr);
    if (!name)
        return FALSE;
    DWORD64 start = look - off;
    if (g_Demangled)
    {
        auto it = g_Demangled->find(start);
        if (it != g_Demangled->end())
            name = it->second.c_str();
    }
    ULONG n = 0;
    if (symbol->MaxNameLen > 0)
    {
        size_t len = std::strlen(name);
        // MaxNameLen counts the terminator: with 8, a name of 8 characters is cut to 7 plus the
        // zero, and NameLen becomes 7.
        n = ULONG(len < symbol->MaxNameLen ? len : symbol->MaxNameLen - 1);
        std::memcpy(symbol->Name, name, n);
        symbol->Name[n] = 0;
    }
    symbol->NameLen = n;
    symbol->Address = start;
    symbol->Size = ULONG(sym.st_size);
    symbol->ModBase = SymGetModuleBase64(nullptr, addr);
    if (displacement)
        *displacement = addr - start;
    return TRUE;
}

BOOL SymGetLineFromAddr64(HANDLE, DWORD64 addr, PDWORD displacement, PIMAGEHLP_LINE64 line)
{
    if (!g_Dwfl || !line)
        return FALSE;
    Dwfl_Line* l = dwfl_getsrc(g_Dwfl, Dwarf_Addr(LookupAddress(addr)));
    if (!l)
        return FALSE;
    Dwarf_Addr lineAddr = 0;
    int number = 0;
    const char* file = dwfl_lineinfo(l, &lineAddr, &number, nullptr, nullptr, nullptr);
    if (!file || number <= 0)
        return FALSE;
    // Points into libdwfl's memory rather than a copy, so it is valid until SymCleanup.
    line->FileName = (CHAR*)file;
    line->LineNumber = DWORD(number);
    line->Address = lineAddr;
    if (displacement)
        *displacement = DWORD(addr - lineAddr);
    return TRUE;
}

// Uses bare system calls with no stdio buffer or heap, so a crash filter can call it. A size of 0
// leaves an empty file and succeeds; after a failed write the part already written stays.
BOOL DbgWriteFile(LPCSTR path, LPCVOID data, DWORD size)
{
    if (!path)
        return FALSE;
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return FALSE;
    const char* p = (const char*)data;
    DWORD left = size;
    bool ok = true;
    // write may take fewer bytes than asked, so the rest is offered again from where it stopped.
    while (left > 0)
    {
        ssize_t n = write(fd, p, left);
        if (n <= 0)
        {
            ok = false;
            break;
        }
        p += n;
        left -= DWORD(n);
    }
    close(fd);
    return ok ? TRUE : FALSE;
}

// Returns the bytes read, which can be fewer than size near the end of the file and 0 at or past
// it, or -1 on failure.
int DbgReadFileAt(LPCSTR path, DWORD offset, LPVOID buffer, DWORD size)
{
    if (!path || !buffer)
        return -1;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    ssize_t n = pread(fd, buffer, size, off_t(offset));
    close(fd);
    return n < 0 ? -1 : int(n);
}
