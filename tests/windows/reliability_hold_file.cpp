// Another program that holds a file for a while, as a virus scanner or the
// search indexer does: reliability_hold_file PATH MILLISECONDS EVENT opens
// PATH sharing nothing, sets the named event once it holds it, and lets go
// after MILLISECONDS. With a fifth argument, "lock", it makes PATH as
// another client makes its save lock instead (new, with the lock's text,
// gone when it lets go).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/file_ops.h"

int main(int argc, char** argv) {
    if (argc != 4 && !(argc == 5 && std::strcmp(argv[4], "lock") == 0)) {
        std::fputs("usage: reliability_hold_file PATH MILLISECONDS EVENT [lock]\n", stderr);
        return 2;
    }
    bool as_lock = argc == 5;
    HANDLE held = as_lock ? CreateFileA(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr)
                          : CreateFileA(argv[1], GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held != INVALID_HANDLE_VALUE && as_lock) {
        DWORD put = 0;
        WriteFile(held, lock_file_text, sizeof lock_file_text - 1, &put, nullptr);
    }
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
