// Another program that holds a file for a while, as a virus scanner or the
// search indexer does: reliability_hold_file PATH MILLISECONDS EVENT opens
// PATH sharing nothing, sets the named event once it holds it, and lets go
// after MILLISECONDS.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: reliability_hold_file PATH MILLISECONDS EVENT\n", stderr);
        return 2;
    }
    HANDLE held = CreateFileA(argv[1], GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "cannot hold %s: error %lu\n", argv[1], GetLastError());
        return 1;
    }
    HANDLE held_now = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[3]);
    SetEvent(held_now);
    Sleep(static_cast<DWORD>(std::atoi(argv[2])));
    CloseHandle(held);
    CloseHandle(held_now);
    return 0;
}
