// Lines typed at the stand-in host's terminal, read on a thread of their
// own, so that the host's thread, which runs the preferences window, is
// never held by the keyboard: each line is handed to that thread as a
// message to a window of its, which the loop it runs then (the window's,
// a message box's) hands out. At a console the keys are read as Unicode,
// so that the host can tell a character the ANSI code page lacks; what the
// host prints in the ANSI code page is shown right on the console too.
#pragma once

#include <windows.h>

#include <string>

struct terminal_line_record {
    bool end = false;     // the end of input (Ctrl+Z at a console, or of a pipe)
    bool typed = false;   // read from a console: text holds it
    std::wstring text;    // as typed, without its line end
    std::string bytes;    // from a pipe or a file: its bytes, taken as ANSI text
};

// Called on the thread that started the reader, once for each line, then
// once with end set.
typedef void (*terminal_line_fn)(const terminal_line_record& line);

// Starts reading standard input on a thread of its own; the lines come to
// handle through the calling thread's message loop. The thread is left to
// end with the process (it may be waiting for a key).
bool start_terminal_reader(terminal_line_fn handle);

// True when standard input is a console.
bool input_is_console();

// While it lives, the console shows the bytes the host prints as ANSI text;
// the console's own output code page comes back afterwards.
class ansi_console_output {
public:
    ansi_console_output();
    ~ansi_console_output();
    ansi_console_output(const ansi_console_output&) = delete;
    ansi_console_output& operator=(const ansi_console_output&) = delete;

private:
    UINT saved_page_;
};
