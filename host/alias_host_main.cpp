// alias_host.exe: the stand-in host as a program. It loads aliases.dll,
// starts it with a data directory and sends the lines the user types, as
// the messaging client would.
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <iostream>
#include <string>

#include <windows.h>

#include <memory>

#include "host/common_controls.h"
#include "host/alias_host_usage.h"
#include "host/console_input.h"
#include "host/data_path.h"
#include "host/message_box_watcher.h"
#include "host/prefs_window.h"
#include "host/stand_in_host.h"
#include "prefs/code_page_text.h"

namespace {

struct host_options_record {
    // The default holds until --data names another folder; whatever the value, main ends it with a
    // separator before use.
    std::string data_directory = ALIASES_DEFAULT_DATA_DIRECTORY;
    std::string script;
    bool trace = false;
    bool prefs = false;
    bool print_boxes = false;
    bool no_desktop = false;  // no one sees the display: no preferences window
    bool common_controls_6 = false;
};

// Fills options from left to right, a later value replacing an earlier one. On false, the options
// read before the bad one are already set, so the caller must not go on with them.
bool parse_options(int argc, char** argv, host_options_record& options) {
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        // With --data as the last argument there is no value to take: the test fails, no later
        // branch matches and the parse returns false. The same holds for --script.
        if (option == "--data" && i + 1 < argc) {
            options.data_directory = argv[++i];
        } else if (option == "--script" && i + 1 < argc) {
            options.script = argv[++i];
        } else if (option == "--trace") {
            options.trace = true;
        } else if (option == "--prefs") {
            options.prefs = true;
        } else if (option == "--print-boxes") {
            options.print_boxes = true;
        } else if (option == "--no-desktop") {
            options.no_desktop = true;
            // A box no one sees would wait for its button for ever, so the watcher that prints
            // boxes, and presses their buttons, has to run as well.
            options.print_boxes = true;
        } else if (option == "--common-controls-6") {
            options.common_controls_6 = true;
        } else {
            return false;
        }
    }
    return true;
}

// Sends one line and prints what became of it. A nonzero answer from the plug-in means it took the
// line; with zero, the text printed is result.sent, which may differ from the line typed.
void report(const std::string& line) {
    sent_line_record result = send_line(line);
    if (!result.to_plugin) {
        std::printf("sent: %s\n", line.c_str());
    } else if (result.answer == 0) {
        std::printf("sent: %s\n", result.sent.c_str());
    } else {
        // Prints the first word alone: "/alias a b" gives "/alias". Without a space, find returns
        // npos and substr keeps the whole line.
        std::printf("taken by the plug-in: %s\n", line.substr(0, line.find(' ')).c_str());
    }
    std::fflush(stdout);
}

// The preferences window, or on a display no one sees a line that says why not.
void open_preferences(const host_options_record& options) {
    if (options.no_desktop) {
        std::printf("no preferences window: it needs a desktop (DISPLAY), and this display is one no one sees\n");
        std::fflush(stdout);
        return;
    }
    run_preferences_window();
}

// The terminal's session: the host's thread runs the preferences window,
// when it is open, and takes each line as it comes from the terminal's
// thread, so that a command typed while the window is open shows on its
// page at once.
struct terminal_session_record {
    const host_options_record* options = nullptr;
    HWND window = nullptr;  // the preferences window, while it is open
    bool over = false;       // :quit
    bool input_ended = false;  // the session ends once the window, if open, is closed
};

terminal_session_record session;

// A line typed at a console, as the client takes it: in the ANSI code page,
// refused with the plug-in's own words where the code page lacks a
// character (never sent as "?").
void take_one_line(const terminal_line_record& line) {
    if (line.end) {
        session.input_ended = true;
        return;
    }
    std::string text = line.bytes;
    if (line.typed) {
        ansi_box_text_record narrowed = narrow_to_code_page(line.text);
        if (narrowed.lacking) {
            std::printf("not sent: %s\n", lacking_character_reason("line", narrowed.lacking).c_str());
            std::fflush(stdout);
            return;
        }
        text = narrowed.text;
    }
    if (text == ":quit") {
        // Ends the thread's loop, and a box's loop it may come through
        // first, which hands the quit on.
        session.over = true;
        PostQuitMessage(0);
        return;
    }
    if (text == ":prefs") {
        if (IsWindow(session.window)) {
            SetForegroundWindow(session.window);
        } else if (session.options->no_desktop) {
            open_preferences(*session.options);
        } else {
            session.window = open_preferences_window();
        }
    } else if (!text.empty()) {
        report(text);
    }
}

// One line at a time, as a client's message window takes them: a line that
// comes through the loop of a box the one before it shows (its OK not yet
// pressed) waits for that line to be done.
void take_terminal_line(const terminal_line_record& line) {
    static std::deque<terminal_line_record> waiting;
    static bool taking = false;
    waiting.push_back(line);
    if (taking) {
        return;
    }
    taking = true;
    while (!waiting.empty() && !session.over) {
        terminal_line_record next = waiting.front();
        waiting.pop_front();
        take_one_line(next);
    }
    taking = false;
}

void run_terminal(const host_options_record& options) {
    session.options = &options;
    if (options.prefs && !options.no_desktop) {
        session.window = open_preferences_window();
    } else if (options.prefs) {
        open_preferences(options);
    }
    if (!start_terminal_reader(take_terminal_line)) {
        std::fputs("cannot read the terminal\n", stderr);
        return;
    }
    // Asked again at least every 100 ms: the window's close may post nothing.
    while (!session.over && !(session.input_ended && !IsWindow(session.window))) {
        MSG message;
        if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
            continue;
        }
        if (message.message == WM_QUIT) {
            break;
        }
        if (preferences_window_message(session.window, message)) {
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    if (IsWindow(session.window)) {
        close_preferences_window(session.window);
    }
}

// Runs until :quit or the end of input, and both lead back to main's shutdown events. Empty lines
// are not sent.
void run_lines(std::istream& input, bool echo, const host_options_record& options) {
    std::string line;
    while (std::getline(input, line)) {
        // A script is opened in binary mode, so the CR of a CR LF ending is still there and would
        // otherwise go out with the line and hide :quit.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (echo) {
            std::printf("> %s\n", line.c_str());
        }
        if (line == ":quit") {
            return;
        }
        if (line == ":prefs") {
            open_preferences(options);
        } else if (!line.empty()) {
            report(line);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    host_options_record options;
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(usage_text, stdout);
        return 0;
    }
    if (!parse_options(argc, argv, options)) {
        std::fputs(usage_text, stderr);
        return 2;
    }
    // Active for the whole run, as a manifest makes it for a host's process.
    common_controls_record controls;
    if (options.common_controls_6 && !activate_common_controls_6(controls)) {
        std::fputs("cannot run with common controls 6: common_controls_6.manifest missing or refused\n", stderr);
        return 1;
    }
    if (options.common_controls_6) {
        std::fprintf(stderr, "running with common controls %d\n", common_controls_version());
    }
    std::string dll = plugin_path_beside_program();
    if (!load_plugin_module(dll.c_str())) {
        std::fprintf(stderr, "cannot load %s\n", dll.c_str());
        return 1;
    }
    stand_in_host.trace = options.trace;
    // No one reads the log of requests here; at a million aliases it would
    // hold hundreds of megabytes.
    stand_in_host.log_requests = false;
    std::unique_ptr<message_box_watcher> box_printer;
    if (options.print_boxes) {
        box_printer = std::make_unique<message_box_watcher>([](const seen_message_box_record& box) {
            std::printf("[%s]\n%s\n", box.title.c_str(), box.text.c_str());
            std::fflush(stdout);
        });
    }
    std::string directory = as_directory(options.data_directory);
    create_directories(directory);
    std::fprintf(stderr, "aliases.dll started; aliases are kept in %salias.txt\n", directory.c_str());

    send_event("initialLoad");
    send_load(directory);
    send_event("start");
    ansi_console_output console_output;
    if (options.script.empty() && !input_is_console() && !options.prefs) {
        // Lines from a pipe or a file, as a program sends them: one after
        // the other on the host's thread, each done before the next is read.
        std::fputs("Type a line to send it; :prefs opens the preferences window, :quit ends.\n", stderr);
        run_lines(std::cin, false, options);
    } else if (options.script.empty()) {
        std::fputs("Type a line to send it; :prefs opens the preferences window, :quit ends.\n", stderr);
        run_terminal(options);
    } else {
        if (options.prefs) {
            open_preferences(options);
        }
        std::ifstream script(options.script, std::ios::binary);
        if (!script) {
            std::fprintf(stderr, "cannot read %s\n", options.script.c_str());
        }
        run_lines(script, true, options);
    }
    send_event("stop");
    send_event("unload");
    send_event("finalUnload");
    free_plugin_module();
    return 0;
}
