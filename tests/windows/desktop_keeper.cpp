// Keeps the Wine desktop of a prefix in use for a whole test session. The
// first program that makes a window on a prefix's desktop starts the desktop
// process, which inherits that program's output and lives on until it has
// been idle about a second: a test program starting it would have its output
// held open (and CTest waiting) long after it ended. Started first, with no
// output of its own, this program starts the desktop and stays on it until
// the session ends it. Its one argument names a file it makes once its
// window is up, so that the session can wait for that.
#include <windows.h>

int main(int argc, char** argv) {
    // Never shown: a window on the desktop is what keeps the desktop in use.
    HWND window = CreateWindowExA(0, "STATIC", "desktop keeper", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    if (!window) {
        return 1;
    }
    if (argc > 1) {
        HANDLE ready = CreateFileA(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (ready != INVALID_HANDLE_VALUE) {
            CloseHandle(ready);
        }
    }
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        DispatchMessageA(&message);
    }
    return 0;
}
