/*
 * Ends a test process that outlives its deadline, after writing to stderr where it stood. One
 * background thread sleeps through the allowed time, then walks the stacks of the other threads,
 * lists the process's windows and terminates it. Addresses are printed as module and offset, so no
 * symbols have to be loaded while the process hangs. The stack walk reads 32-bit x86 registers and
 * builds only for that target.
 */
#include "tests/windows/hang_report.h"

#include <windows.h>
#include <dbghelp.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr DWORD default_deadline_seconds = 60;
constexpr int most_frames = 40;

// Text without a leading positive number falls back to the default: "abc" reads as 0 and "-5" is
// negative, so both give 60, while "90s" gives 90.
DWORD deadline_seconds() {
    const char* text = std::getenv("ALIASES_HANG_SECONDS");
    if (!text) {
        return default_deadline_seconds;
    }
    long seconds = std::strtol(text, nullptr, 10);
    return seconds > 0 ? static_cast<DWORD>(seconds) : default_deadline_seconds;
}

// The base of the module that holds address, from the memory's own record:
// no symbols are loaded, which on a busy machine could take longer than the
// time left before CTest's limit.
DWORD64 CALLBACK module_base(HANDLE, DWORD64 address) {
    MEMORY_BASIC_INFORMATION memory = {};
    if (!VirtualQuery(reinterpret_cast<void*>(static_cast<uintptr_t>(address)), &memory, sizeof memory)) {
        return 0;
    }
    // AllocationBase is the start of the whole reservation, which for a loaded module is its load
    // address and its HMODULE. BaseAddress would give only the start of the page region around the
    // address.
    return reinterpret_cast<uintptr_t>(memory.AllocationBase);
}

// An address as the module that holds it and the offset into it, and as it
// is, which addr2line -e MODULE turns into a function.
void print_address(HANDLE process, DWORD64 address) {
    char module_path[MAX_PATH] = "?";
    DWORD64 base = module_base(process, address);
    if (base) {
        GetModuleFileNameA(reinterpret_cast<HMODULE>(static_cast<uintptr_t>(base)), module_path, sizeof module_path);
    }
    const char* name = module_path;
    for (const char* c = module_path; *c; ++c) {
        if (*c == '\\' || *c == '/') {
            name = c + 1;
        }
    }
    // With base 0x400000, address 0x401234 prints as +0x1234. When no base was found the name
    // stays "?" and the offset is the address itself.
    std::fprintf(stderr, "    %s+0x%llx (0x%llx)\n", name, static_cast<unsigned long long>(address - base),
                 static_cast<unsigned long long>(address));
}

void print_stack(HANDLE process, DWORD thread_id) {
    HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | THREAD_QUERY_INFORMATION, FALSE, thread_id);
    if (!thread) {
        std::fprintf(stderr, "  thread %lu: cannot be opened\n", static_cast<unsigned long>(thread_id));
        return;
    }
    std::fprintf(stderr, "  thread %lu:\n", static_cast<unsigned long>(thread_id));
    // The thread must stand still while it is walked, or its registers and stack would change
    // underneath. Only a successful suspend is matched by the ResumeThread below.
    if (SuspendThread(thread) != static_cast<DWORD>(-1)) {
        CONTEXT context = {};
        context.ContextFlags = CONTEXT_FULL;
        if (GetThreadContext(thread, &context)) {
            STACKFRAME64 frame = {};
            // The walk starts from the three registers that describe the innermost frame;
            // StackWalk64 then updates frame at each step.
            frame.AddrPC.Offset = context.Eip;
            frame.AddrPC.Mode = AddrModeFlat;
            frame.AddrFrame.Offset = context.Ebp;
            frame.AddrFrame.Mode = AddrModeFlat;
            frame.AddrStack.Offset = context.Esp;
            frame.AddrStack.Mode = AddrModeFlat;
            // The limit also ends a walk through a damaged stack that would otherwise go round in
            // circles.
            for (int n = 0; n < most_frames; ++n) {
                if (!StackWalk64(IMAGE_FILE_MACHINE_I386, process, thread, &frame, &context, nullptr,
                                 SymFunctionTableAccess64, module_base, nullptr) ||
                    frame.AddrPC.Offset == 0) {
                    break;
                }
                print_address(process, frame.AddrPC.Offset);
            }
        }
        ResumeThread(thread);
    }
    CloseHandle(thread);
}

void print_threads() {
    HANDLE process = GetCurrentProcess();
    // FALSE keeps dbghelp from loading symbols for the modules. The session itself is needed by
    // SymFunctionTableAccess64, which the walk calls.
    SymInitialize(process, nullptr, FALSE);
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return;
    }
    THREADENTRY32 entry = {};
    // Thread32First fails unless dwSize is set.
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        // The snapshot holds the threads of the whole system, hence the owner check. The reporting
        // thread leaves itself out: suspending itself would stop the report for good.
        if (entry.th32OwnerProcessID == GetCurrentProcessId() && entry.th32ThreadID != GetCurrentThreadId()) {
            print_stack(process, entry.th32ThreadID);
        }
    }
    CloseHandle(snapshot);
}

void print_window(HWND window, int depth) {
    char class_name[64] = {};
    char text[128] = {};
    GetClassNameA(window, class_name, sizeof class_name);
    GetWindowTextA(window, text, sizeof text);
    std::fprintf(stderr, "  %*s%p %s \"%s\"%s\n", depth * 2, "", static_cast<void*>(window), class_name, text,
                 IsWindowVisible(window) ? " visible" : "");
}

// EnumChildWindows also visits children of children, so they all print at the same depth, 1.
// Returning TRUE keeps the enumeration going.
BOOL CALLBACK print_child(HWND window, LPARAM) {
    if (GetParent(window)) {
        print_window(window, 1);
    }
    return TRUE;
}

BOOL CALLBACK print_top_level(HWND window, LPARAM) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == GetCurrentProcessId()) {
        print_window(window, 0);
        EnumChildWindows(window, print_child, 0);
    }
    return TRUE;
}

// Wakes only at the deadline: a program that ends in time takes it down with
// the rest.
DWORD WINAPI watch(void*) {
    DWORD seconds = deadline_seconds();
    Sleep(seconds * 1000);
    std::fprintf(stderr, "\nhang: the test program did not end within %lu s; its threads:\n",
                 static_cast<unsigned long>(seconds));
    print_threads();
    std::fprintf(stderr, "hang: its windows:\n");
    EnumWindows(print_top_level, 0);
    // TerminateProcess runs no exit handlers and flushes no streams, so both are flushed first. An
    // ordinary exit could wait on one of the hung threads.
    std::fflush(stdout);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
    return 0;
}

}  // namespace

void start_hang_report() {
    HANDLE thread = CreateThread(nullptr, 0, watch, nullptr, 0, nullptr);
    if (thread) {
        // Closing the handle does not end the thread; nothing needs to join it.
        CloseHandle(thread);
    }
}
