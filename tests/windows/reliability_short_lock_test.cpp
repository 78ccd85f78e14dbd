// Another program holding alias.txt, sharing nothing. A save waits out a
// hold of 30 ms, and tells one of 2 s in one box: the change reaches
// alias.txt at stop once the hold is over. The start waits out a hold of
// 0.5 s; a longer one is told once, and the file is read again later.
#include <windows.h>

#include <functional>

#include "host/prefs_window.h"
#include "tests/native/reliability_figures.h"
#include "tests/windows/plugin_fixture.h"
#include "tests/windows/prefs_page_driver.h"
#include "tests/windows/warning_boxes.h"

namespace {

// Runs reliability_hold_file on path for the time given; returns once it
// holds the file, with its process to wait for.
// With as_lock, it makes path as another client's save lock instead.
HANDLE hold_file(const std::string& path, int milliseconds, bool as_lock = false) {
    std::string program = plugin_path_beside_program();
    program = program.substr(0, program.find_last_of('\\') + 1) + "reliability_hold_file.exe";
    std::string event_name = "aliases-hold-" + std::to_string(GetCurrentProcessId());
    HANDLE held = CreateEventA(nullptr, TRUE, FALSE, event_name.c_str());
    std::string command = "\"" + program + "\" \"" + path + "\" " + std::to_string(milliseconds) + " " + event_name +
                          (as_lock ? " lock" : "");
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

// Another client's save holds the save lock: a save on the host's thread
// waits out a short one within its 70 ms, and tells a long one as what it
// is, once for the run; the change reaches alias.txt at stop.
TEST_F(reliability_short_lock, a_save_waits_out_another_client_s_short_save_and_tells_a_long_one) {
    const struct {
        int hold_ms;
        size_t boxes;
        std::string after_commands;  // alias.txt once the hold is over
    } cases[] = {
        {30, 0, old_file + "/b\r\n2\r\n"},
        {2500, 1, old_file},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hold_ms);
        write_file_bytes(alias_file(), old_file);
        load_and_start();
        HANDLE holder = hold_file(alias_file() + ".lock", c.hold_ms, true);
        send_line("/addalias b 2");
        std::vector<std::string> told = warning_boxes(boxes);
        ASSERT_EQ(told.size(), c.boxes);
        if (!told.empty()) {
            EXPECT_NE(told[0].find("Another client is saving alias.txt"), std::string::npos) << told[0];
            EXPECT_NE(told[0].find("Try the change again"), std::string::npos) << told[0];
        }
        wait_for(holder);
        EXPECT_EQ(read_file_bytes(alias_file()), c.after_commands);
        EXPECT_FALSE(file_exists(alias_file() + ".lock")) << "the other client's lock went with it";
        stop_and_unload();
        EXPECT_EQ(read_file_bytes(alias_file()), old_file + "/b\r\n2\r\n") << "the stop saves what the hold kept out";
        EXPECT_TRUE(warning_boxes(boxes).empty());
        report_figure("reliability_short_lock", "file fault",
                      "the save lock held by another client's save for " + std::to_string(c.hold_ms) +
                          " ms during /addalias",
                      c.boxes == 0 ? "waited out: saved at once, no box"
                                   : "one box: another client is saving alias.txt, try again; saved at stop");
    }
}

// The start waits about 1 s for a file another program holds; beyond that
// it goes on without the file's aliases, says so once, and reads the file
// again with the next command: its aliases come back, nothing is kept aside.
TEST_F(reliability_short_lock, a_start_waits_out_a_hold_of_half_a_second_and_reads_a_longer_one_later) {
    const struct {
        int hold_ms;
        size_t boxes;
        alias_list at_start;
    } cases[] = {
        {500, 0, {{"/a", "1"}}},
        {1500, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hold_ms);
        write_file_bytes(alias_file(), old_file);
        HANDLE holder = hold_file(alias_file(), c.hold_ms);
        load_and_start();
        EXPECT_EQ(registered_aliases(), c.at_start);
        std::vector<std::string> told = warning_boxes(boxes);
        EXPECT_EQ(told.size(), c.boxes);
        if (!told.empty()) {
            EXPECT_NE(told[0].find("could not be read"), std::string::npos) << told[0];
        }
        wait_for(holder);
        send_line("/addalias brb be right back");
        EXPECT_EQ(registered_aliases(), (alias_list{{"/a", "1"}, {"/brb", "be right back"}}))
            << "the file's aliases ahead of the session's";
        EXPECT_EQ(read_file_bytes(alias_file()), new_file);
        EXPECT_FALSE(file_exists(alias_file() + ".unread")) << "nothing kept aside";
        EXPECT_TRUE(warning_boxes(boxes).empty());
        stop_and_unload();
        report_figure("reliability_short_lock", "file fault",
                      "alias.txt held by another program, sharing nothing, for " +
                          std::to_string(c.hold_ms) + " ms at start",
                      c.boxes == 0 ? "waited out: every alias loaded, no box"
                                   : "one box at start; read at the next command, its aliases ahead of the "
                                     "session's, all saved, nothing kept aside");
    }
}

// While the file is still held, the session's changes cannot be saved: the
// file must be kept aside first, which the hold prevents. Once it is let go,
// the next command, page show or stop reads it; the session's alias of a
// name the file also has wins, and an alias the session added and deleted
// takes nothing of the file's away. The file's own text of a name the
// session changed is not dropped: the file is kept aside whole, and a box
// names it.
TEST_F(reliability_short_lock, a_file_held_past_the_start_comes_back_under_the_session_changes) {
    const std::string file = "/a\r\n1\r\n/b\r\n2\r\n/c\r\n3\r\n";
    const struct {
        const char* where;
        std::vector<std::string> while_held;
        std::function<void(HWND& preferences)> read_again;  // none: the stop reads it
        alias_list after;       // the host's registrations once read again
        std::string on_disk;    // alias.txt once read again
        bool file_kept = false;  // kept aside by the stop's save, with a box
    } cases[] = {
        {"the next command", {}, [](HWND&) { send_line("/addalias d 4"); },
         {{"/a", "1"}, {"/b", "2"}, {"/c", "3"}, {"/d", "4"}},
         "/a\r\n1\r\n/b\r\n2\r\n/c\r\n3\r\n/d\r\n4\r\n"},
        {"the page's show", {"/addalias b mine", "/addalias c mine", "/delalias c confirm"},
         [](HWND& preferences) { preferences = open_preferences_window(); },
         {{"/a", "1"}, {"/c", "3"}, {"/b", "mine"}}, file, true},
        {"the stop", {}, nullptr, {{"/a", "1"}, {"/b", "2"}, {"/c", "3"}}, file},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        write_file_bytes(alias_file(), file);
        write_file_bytes(alias_file() + ".unread", "earlier");
        HANDLE held = CreateFileA(alias_file().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        load_and_start();
        EXPECT_EQ(warning_boxes(boxes).size(), 1u) << "the start tells once";
        for (const std::string& line : c.while_held) {
            send_line(line);
        }
        EXPECT_EQ(warning_boxes(boxes).size(), c.while_held.empty() ? 0u : 1u)
            << "the save that could not keep the file aside tells, once";
        CloseHandle(held);
        HWND preferences = nullptr;
        if (c.read_again) {
            c.read_again(preferences);
            EXPECT_EQ(registered_aliases(), c.after);
            EXPECT_EQ(read_file_bytes(alias_file()), c.on_disk);
            if (preferences) {
                EXPECT_EQ(listed_rows(), c.after) << "the page lists what came back";
                close_preferences_window(preferences);
            }
        }
        stop_and_unload();
        EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(c.after)) << "saved by the stop at the latest";
        EXPECT_EQ(read_file_bytes(alias_file() + ".unread"), "earlier") << "an earlier file kept aside stays";
        std::vector<std::string> told = warning_boxes(boxes);
        if (c.file_kept) {
            EXPECT_EQ(read_file_bytes(alias_file() + ".unread.2"), file) << "the file's own /b text is kept";
            ASSERT_EQ(told.size(), 1u);
            EXPECT_NE(told[0].find(alias_file() + ".unread.2"), std::string::npos) << told[0];
            DeleteFileA((alias_file() + ".unread.2").c_str());
        } else {
            EXPECT_FALSE(file_exists(alias_file() + ".unread.2")) << "nothing kept aside";
            EXPECT_TRUE(told.empty()) << "nothing more to tell";
        }
        report_figure("reliability_short_lock", "file fault",
                      std::string("alias.txt held past the start, let go before ") + c.where +
                          (c.while_held.empty() ? "" : ", the session's changes made while it was held"),
                      std::string("one box at start") + (c.while_held.empty() ? "" : ", one for the save it held up") +
                          "; read at " + c.where + ", the session's aliases over the file's, all saved by the stop, " +
                          (c.file_kept ? "the file's own texts of the names changed kept aside and named in a box"
                                       : "nothing kept aside"));
    }
}

}  // namespace
