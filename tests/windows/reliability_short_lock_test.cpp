// Another program holding alias.txt for a moment, sharing nothing: a hold
// of 30 ms is waited out, at start and by a save; a hold of 2 s is told in
// one box, and the change reaches alias.txt at stop once the hold is over.
#include <windows.h>

#include "tests/native/reliability_figures.h"
#include "tests/windows/plugin_fixture.h"
#include "tests/windows/warning_boxes.h"

namespace {

// Runs reliability_hold_file on path for the time given; returns once it
// holds the file, with its process to wait for.
HANDLE hold_file(const std::string& path, int milliseconds) {
    std::string program = plugin_path_beside_program();
    program = program.substr(0, program.find_last_of('\\') + 1) + "reliability_hold_file.exe";
    std::string event_name = "aliases-hold-" + std::to_string(GetCurrentProcessId());
    HANDLE held = CreateEventA(nullptr, TRUE, FALSE, event_name.c_str());
    std::string command = "\"" + program + "\" \"" + path + "\" " + std::to_string(milliseconds) + " " + event_name;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    EXPECT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        << command;
    EXPECT_EQ(WaitForSingleObject(held, 20000), WAIT_OBJECT_0) << "the file is held";
    CloseHandle(held);
    CloseHandle(process.hThread);
    return process.hProcess;
}

void wait_for(HANDLE process) {
    EXPECT_EQ(WaitForSingleObject(process, 20000), WAIT_OBJECT_0);
    CloseHandle(process);
}

class reliability_short_lock : public plugin_test {
protected:
    message_box_watcher boxes;
};

const std::string old_file = "/a\r\n1\r\n";
const std::string new_file = "/a\r\n1\r\n/brb\r\nbe right back\r\n";

TEST_F(reliability_short_lock, a_save_waits_out_a_short_hold_and_tells_a_long_one) {
    const struct {
        int hold_ms;
        size_t boxes;
        std::string after_command;  // alias.txt once the hold is over
    } cases[] = {
        {30, 0, new_file},
        {2000, 1, old_file},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hold_ms);
        write_file_bytes(alias_file(), old_file);
        load_and_start();
        HANDLE holder = hold_file(alias_file(), c.hold_ms);
        send_line("/addalias brb be right back");
        EXPECT_EQ(warning_boxes(boxes).size(), c.boxes);
        wait_for(holder);
        EXPECT_EQ(read_file_bytes(alias_file()), c.after_command);
        stop_and_unload();
        EXPECT_EQ(read_file_bytes(alias_file()), new_file) << "the stop saves what the hold kept out";
        report_figure("reliability_short_lock", "file fault",
                      "alias.txt held by another program, sharing nothing, for " +
                          std::to_string(c.hold_ms) + " ms during /addalias",
                      c.boxes == 0 ? "waited out: saved at once, no box"
                                   : "one box; saved at stop once the hold was over");
    }
}

TEST_F(reliability_short_lock, a_start_waits_out_a_short_hold_and_tells_a_long_one) {
    const struct {
        int hold_ms;
        size_t boxes;
        size_t aliases;
    } cases[] = {
        {30, 0, 1},
        {2000, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hold_ms);
        write_file_bytes(alias_file(), old_file);
        HANDLE holder = hold_file(alias_file(), c.hold_ms);
        load_and_start();
        EXPECT_EQ(registered_aliases().size(), c.aliases);
        EXPECT_EQ(warning_boxes(boxes).size(), c.boxes);
        wait_for(holder);
        send_line("/addalias brb be right back");
        if (c.aliases == 0) {
            EXPECT_EQ(read_file_bytes(alias_file() + ".unread"), old_file) << "the unread file kept aside";
            EXPECT_EQ(read_file_bytes(alias_file()), "/brb\r\nbe right back\r\n");
        } else {
            EXPECT_EQ(read_file_bytes(alias_file()), new_file);
        }
        std::vector<std::string> told = warning_boxes(boxes);
        EXPECT_EQ(told.size(), c.aliases == 0 ? 1u : 0u) << "the save that keeps the file aside names it";
        if (!told.empty()) {
            EXPECT_NE(told[0].find(alias_file() + ".unread"), std::string::npos) << told[0];
        }
        stop_and_unload();
        DeleteFileA((alias_file() + ".unread").c_str());
        report_figure("reliability_short_lock", "file fault",
                      "alias.txt held by another program, sharing nothing, for " +
                          std::to_string(c.hold_ms) + " ms at start",
                      c.boxes == 0 ? "waited out: every alias loaded, no box"
                                   : "one box at start; the first save kept the file aside as alias.txt.unread, "
                                     "and a box named it");
    }
}

}  // namespace
