#include "host/console_input.h"

#include <clocale>
#include <vector>

console_input_buffer::console_input_buffer() : input_(GetStdHandle(STD_INPUT_HANDLE)) {}

// A console in line mode answers once Enter is pressed, with the whole line
// and its CR LF; the end of input (Ctrl+Z, Enter) or a read that fails ends
// the stream.
console_input_buffer::int_type console_input_buffer::underflow() {
    if (gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    std::vector<wchar_t> typed(4096);
    DWORD count = 0;
    if (!ReadConsoleW(input_, typed.data(), static_cast<DWORD>(typed.size()), &count, nullptr) || count == 0) {
        return traits_type::eof();
    }
    if (typed[0] == 0x1A) {
        return traits_type::eof();
    }
    int size = WideCharToMultiByte(CP_ACP, 0, typed.data(), static_cast<int>(count), nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        return traits_type::eof();
    }
    text_.assign(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, typed.data(), static_cast<int>(count), &text_[0], size, nullptr, nullptr);
    setg(&text_[0], &text_[0], &text_[0] + text_.size());
    return traits_type::to_int_type(*gptr());
}

console_input_stream::console_input_stream() : std::istream(nullptr) {
    rdbuf(&buffer_);
}

bool console_input_stream::is_console() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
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
