// A client that a test kills at a named step: the stand-in host with the
// reliability variant of the plug-in, which ends the process at once at the
// file operation named (reliability_controls.h). Its lines, and what it
// prints, are alias_host.exe's with --print-boxes:
//
//   reliability_kill_client.exe DIR [OPERATION PATH_END CALL before|after | box]
//
// The step given on the command line is counted from before the start, so
// that the start's own steps can be named. A line
// ":stop OPERATION PATH_END CALL before|after" names one counted from then
// ("-" for any path), ":stop box" ends the process while the next box is on
// the screen, before it is pressed; ":hang EVENT OPERATION PATH_END CALL
// before|after" hangs the process at that step instead, printing "hung at
// the step", until the named event EVENT is set; ":quit" ends the input.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "host/data_path.h"
#include "host/message_box_watcher.h"
#include "host/stand_in_host.h"
#include "tests/windows/reliability_dll/reliability_controls.h"

namespace {

std::atomic<bool> stop_at_box{false};

// OPERATION PATH_END CALL before|after, from words; false when they are not
// that. The process ends there, or hangs until resume_event is set.
bool stop_at(std::istream& words, const std::string& resume_event = std::string()) {
    std::string operation, path_end, when;
    int call = 0;
    if (!(words >> operation >> path_end >> call >> when) || (when != "before" && when != "after")) {
        return false;
    }
    auto hang = reinterpret_cast<hang_at_file_step_fn>(
        reinterpret_cast<void*>(GetProcAddress(stand_in_host.module, "reliability_hang_at_file_step")));
    if (!hang) {
        return false;
    }
    hang(operation.c_str(), path_end == "-" ? "" : path_end.c_str(), call, when == "after" ? 1 : 0,
         resume_event.c_str());
    return true;
}

void report(const std::string& line) {
    sent_line_record result = send_line(line);
    if (!result.to_plugin || result.answer == 0) {
        std::printf("sent: %s\n", result.sent.c_str());
    } else {
        std::printf("taken by the plug-in: %s\n", line.substr(0, line.find(' ')).c_str());
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    bool box_named = argc == 3 && std::string(argv[2]) == "box";
    if (argc != 2 && argc != 6 && !box_named) {
        std::fputs("usage: reliability_kill_client.exe DIR [OPERATION PATH_END CALL before|after | box]\n", stderr);
        return 2;
    }
    std::string dll = file_beside_program("aliases_reliability.dll");
    if (!load_plugin_module(dll.c_str())) {
        std::fprintf(stderr, "cannot load %s\n", dll.c_str());
        return 1;
    }
    if (argc == 6) {
        std::istringstream words(std::string(argv[2]) + " " + argv[3] + " " + argv[4] + " " + argv[5]);
        if (!stop_at(words)) {
            std::fputs("cannot name that step\n", stderr);
            return 2;
        }
    }
    stop_at_box = box_named;
    stand_in_host.log_requests = false;
    message_box_watcher box_printer([](const seen_message_box_record& box) {
        std::printf("[%s]\n%s\n", box.title.c_str(), box.text.c_str());
        std::fflush(stdout);
        if (stop_at_box) {
            TerminateProcess(GetCurrentProcess(), 137);
        }
    });
    std::string directory = as_directory(argv[1]);
    send_event("initialLoad");
    send_load(directory);
    send_event("start");
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line == ":quit") {
            break;
        }
        if (line == ":stop box") {
            stop_at_box = true;
        } else if (line.rfind(":hang ", 0) == 0) {
            std::istringstream words(line.substr(6));
            std::string event;
            words >> event;
            std::printf(stop_at(words, event) ? "hang armed\n" : "cannot name that step\n");
            std::fflush(stdout);
        } else if (line.rfind(":stop ", 0) == 0) {
            std::istringstream words(line.substr(6));
            std::printf(stop_at(words) ? "stop armed\n" : "cannot name that step\n");
            std::fflush(stdout);
        } else if (!line.empty()) {
            report(line);
        }
    }
    send_event("stop");
    send_event("unload");
    send_event("finalUnload");
    free_plugin_module();
    return 0;
}
