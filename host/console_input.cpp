#include "host/console_input.h"

#include <clocale>
#include <iostream>
#include <vector>

namespace {

const char line_window_class[] = "alias_host_terminal_lines";
constexpr UINT terminal_line_message = WM_APP + 0x61;

terminal_line_fn line_handler = nullptr;
HWND line_window = nullptr;

LRESULT CALLBACK line_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message != terminal_line_message) {
        return DefWindowProcA(window, message, wparam, lparam);
    }
    terminal_line_record* line = reinterpret_cast<terminal_line_record*>(lparam);
    if (line && line_handler) {
        line_handler(*line);
    }
    delete line;
    return 0;
}

// Hands a line to the host's thread; false once that thread's window has
// gone, when reading is over.
bool hand_over(terminal_line_record* line) {
    if (!PostMessageA(line_window, terminal_line_message, 0, reinterpret_cast<LPARAM>(line))) {
        delete line;
        return false;
    }
    return true;
}

DWORD hand_over_end() {
    auto* end = new terminal_line_record;
    end->end = true;
    hand_over(end);
    return 0;
}

// A console in line mode answers once Enter is pressed, with what was typed
// and its CR LF, in pieces as large as the buffer; Ctrl+Z at the start of a
// line, or a read that fails, ends the input.
DWORD WINAPI read_console(void*) {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    std::wstring pending;
    std::vector<wchar_t> typed(4096);
    for (;;) {
        DWORD count = 0;
        if (!ReadConsoleW(input, typed.data(), static_cast<DWORD>(typed.size()), &count, nullptr) || count == 0 ||
            (pending.empty() && typed[0] == 0x1A)) {
            break;
        }
        pending.append(typed.data(), count);
        for (size_t end; (end = pending.find(L'\n')) != std::wstring::npos; pending.erase(0, end + 1)) {
            auto* line = new terminal_line_record;
            line->typed = true;
            line->text = pending.substr(0, end);
            if (!line->text.empty() && line->text.back() == L'\r') {
                line->text.pop_back();
            }
            if (!hand_over(line)) {
                return 0;
            }
        }
    }
    return hand_over_end();
}

// A pipe or a file: its bytes, as a script's.
DWORD WINAPI read_pipe(void*) {
    std::string bytes;
    while (std::getline(std::cin, bytes)) {
        if (!bytes.empty() && bytes.back() == '\r') {
            bytes.pop_back();
        }
        auto* line = new terminal_line_record;
        line->bytes = bytes;
        if (!hand_over(line)) {
            return 0;
        }
    }
    return hand_over_end();
}

}  // namespace

bool input_is_console() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

bool start_terminal_reader(terminal_line_fn handle) {
    WNDCLASSA window_class = {};
    window_class.lpfnWndProc = line_window_proc;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.lpszClassName = line_window_class;
    RegisterClassA(&window_class);
    line_window = CreateWindowExA(0, line_window_class, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    if (!line_window) {
        return false;
    }
    line_handler = handle;
    HANDLE thread = CreateThread(nullptr, 0, input_is_console() ? read_console : read_pipe, nullptr, 0, nullptr);
    if (!thread) {
        return false;
    }
    CloseHandle(thread);
    return true;
}

// The runtime library may turn the bytes it writes to a console into
// characters itself, by its locale's code page: the user's, the ANSI one,
// rather than the "C" locale's, which takes each byte for the character of
// that number.
ansi_console_output::ansi_console_output() : saved_page_(GetConsoleOutputCP()) {
    std::setlocale(LC_CTYPE, "");
    if (saved_page_ != 0) {
        SetConsoleOutputCP(GetACP());
    }
}

ansi_console_output::~ansi_console_output() {
    if (saved_page_ != 0) {
        SetConsoleOutputCP(saved_page_);
    }
    std::setlocale(LC_CTYPE, "C");
}
