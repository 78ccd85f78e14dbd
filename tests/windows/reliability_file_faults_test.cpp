// The alias file under faults that Windows reports, through the real DLL:
// the data directory removed, moved away or turned into a file while the
// plug-in runs, a data directory that is a file from the start, the new
// file or alias.txt blocked, alias.txt held open by another program, and a
// full disk. After each management command: alias.txt is the old file byte
// for byte or the complete new one, the host holds the table as the command
// left it, one box told of the failed save, and once the fault is gone the
// next save writes everything. Then the session that ends right after the
// fault: with the fault gone by the stop, the next start has what the user
// left; with it still there, a box said so.
#include <windows.h>

#include <cstdlib>
#include <functional>
#include <set>

#include "host/prefs_window.h"
#include "prefs/alias_page_ids.h"
#include "tests/native/reliability_figures.h"
#include "tests/windows/kept_aside_files.h"
#include "tests/windows/plugin_fixture.h"
#include "tests/windows/prefs_page_driver.h"
#include "tests/windows/warning_boxes.h"

namespace {

// The aliases that differ between what the user left and what a start
// found: missing, back after a delete, or with another expansion.
int aliases_differing(const alias_list& left, const alias_list& found) {
    std::set<std::pair<std::string, std::string>> a(left.begin(), left.end());
    std::set<std::pair<std::string, std::string>> b(found.begin(), found.end());
    std::set<std::string> names;
    for (const auto& alias : a) {
        if (b.count(alias) == 0) {
            names.insert(alias.first);
        }
    }
    for (const auto& alias : b) {
        if (a.count(alias) == 0) {
            names.insert(alias.first);
        }
    }
    return static_cast<int>(names.size());
}

std::string without_separator(const std::string& directory) {
    return directory.substr(0, directory.size() - 1);
}

struct command_case {
    const char* line;
    alias_list after;
    const char* taken_away;
};

// A fault: how it is made while the plug-in runs, and how it is lifted.
struct fault_case {
    const char* what;
    std::function<void(const std::string& directory)> make;
    std::function<void(const std::string& directory)> lift;
    bool keeps_alias_file;  // alias.txt is where it was while the fault lasts
    const char* reason = nullptr;  // the system's reason the box gives, when it is known
    bool old_file_stays = false;   // the save cannot get as far as replacing alias.txt
};

class reliability_file_faults : public plugin_test {
protected:
    // Runs each command under the fault in a session of its own; returns
    // how many aliases of the old file went missing from the disk. Then
    // each command in a session that ends right after it.
    int run_commands_under(const fault_case& fault, const std::string& old_file,
                           const std::vector<command_case>& commands) {
        int lost = 0;
        int kept_old = 0;
        int wrote_new = 0;
        for (const command_case& command : commands) {
            SCOPED_TRACE(command.line);
            write_file_bytes(alias_file(), old_file);
            load_and_start();
            fault.make(directory);
            EXPECT_EQ(send_line(command.line).answer, 1);
            EXPECT_EQ(registered_aliases(), command.after) << "the command's change stays in the table";
            for (const auto& alias : command.after) {
                EXPECT_EQ(send_line(alias.first).sent, alias.second) << "the table works while the fault lasts";
            }
            std::vector<std::string> told = warning_boxes(boxes);
            EXPECT_EQ(told.size(), 1u) << "one box tells of the failed save, or of the file kept aside";
            if (!told.empty()) {
                EXPECT_NE(told[0].find(alias_file()), std::string::npos) << "names the file: " << told[0];
                if (fault.reason) {
                    EXPECT_NE(told[0].find(fault.reason), std::string::npos) << "gives the system's reason: " << told[0];
                }
            }
            EXPECT_EQ(send_line("/addalias zz_later x").answer, 1);
            EXPECT_TRUE(warning_boxes(boxes).empty()) << "a later failure of the run tells nothing";
            fault.lift(directory);
            // Read once the fault is gone (a file held open cannot be read),
            // before any further save.
            if (fault.keeps_alias_file) {
                std::string on_disk = read_file_bytes(alias_file());
                kept_old += on_disk == old_file;
                wrote_new += on_disk == alias_file_of(command.after);
                EXPECT_TRUE(on_disk == old_file || on_disk == alias_file_of(command.after)) << on_disk.size();
                if (fault.old_file_stays) {
                    EXPECT_EQ(on_disk, old_file) << "the old file byte for byte";
                }
            }
            send_line("/delalias zz_later confirm");
            EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(command.after)) << "the next save writes everything";
            EXPECT_TRUE(warning_boxes(boxes).empty()) << "saves that succeed tell nothing";
            std::set<std::string> on_disk = alias_names_in(read_file_bytes(alias_file()));
            for (const std::string& name : alias_names_in(old_file)) {
                bool taken_away = command.taken_away && name == command.taken_away;
                lost += !taken_away && on_disk.count(name) == 0;
            }
            stop_and_unload();
        }
        std::string seen = fault.keeps_alias_file
                               ? "alias.txt the old file " + std::to_string(kept_old) +
                                     " times, the complete new one " + std::to_string(wrote_new) + " times"
                               : "no alias.txt while the fault lasts";
        report_figure(figures, "file fault", fault.what,
                      seen + "; one box each time; host agrees with the table; next save complete");
        return lost + end_sessions_under(fault, old_file, commands);
    }

    // What the next start found, for each command, after a session that
    // ended right after it.
    struct session_end_record {
        int as_left = 0;  // the next start had the aliases as the user left them
        int told = 0;     // a box told of the failed save
        int lost = 0;     // aliases that differ, with no box said so
    };

    session_end_record end_session(const fault_case& fault, const std::string& old_file,
                                   const command_case& command, bool lifted_by_stop) {
        session_end_record seen;
        write_file_bytes(alias_file(), old_file);
        load_and_start();
        fault.make(directory);
        send_line(command.line);
        std::vector<std::string> first_boxes = warning_boxes(boxes);
        bool told = !first_boxes.empty();
        bool save_failed = told && first_boxes[0].find("could not be saved") != std::string::npos;
        if (lifted_by_stop) {
            fault.lift(directory);
        }
        stop_and_unload();
        std::vector<std::string> at_stop = warning_boxes(boxes);
        if (lifted_by_stop || !save_failed) {
            EXPECT_TRUE(at_stop.empty()) << "the stop tells nothing more";
        } else {
            // The stop's save failed too: the table went to a recovery file.
            EXPECT_EQ(at_stop.size(), 1u);
            at_stop.resize(1);
            const std::string written = "They were written instead to the file\n";
            size_t named = at_stop[0].find(written);
            EXPECT_NE(named, std::string::npos) << at_stop[0];
            if (named != std::string::npos) {
                named += written.size();
                std::string recovery = at_stop[0].substr(named, at_stop[0].find('\n', named) - named);
                EXPECT_EQ(read_file_bytes(recovery), alias_file_of(command.after))
                    << "the recovery file holds the table: " << recovery;
                DeleteFileA(recovery.c_str());
            }
        }
        if (!lifted_by_stop) {
            fault.lift(directory);
        }
        load_and_start();
        int differing = aliases_differing(command.after, registered_aliases());
        EXPECT_TRUE(warning_boxes(boxes).empty()) << "the next start tells nothing";
        stop_and_unload();
        if (lifted_by_stop) {
            EXPECT_EQ(differing, 0) << "the stop saved what the fault kept from the file";
        }
        seen.as_left = differing == 0;
        seen.told = told;
        seen.lost = told ? 0 : differing;
        return seen;
    }

    int end_sessions_under(const fault_case& fault, const std::string& old_file,
                           const std::vector<command_case>& commands) {
        int lost = 0;
        std::string seen;
        for (bool lifted_by_stop : {true, false}) {
            SCOPED_TRACE(lifted_by_stop ? "the fault gone by the stop" : "the fault still there at the stop");
            session_end_record all;
            for (const command_case& command : commands) {
                SCOPED_TRACE(command.line);
                session_end_record one = end_session(fault, old_file, command, lifted_by_stop);
                all.as_left += one.as_left;
                all.told += one.told;
                all.lost += one.lost;
            }
            EXPECT_EQ(all.told, static_cast<int>(commands.size())) << "every failure was told";
            seen += std::string(seen.empty() ? "" : "; ") +
                    (lifted_by_stop ? "fault gone by the stop: " : "fault still there at the stop: ") +
                    "next start as the user left it " + std::to_string(all.as_left) + " of " +
                    std::to_string(commands.size()) + ", a box " + std::to_string(all.told) +
                    " times, aliases lost " + std::to_string(all.lost);
            lost += all.lost;
        }
        report_figure(figures, "session end", fault.what, seen);
        return lost;
    }

    message_box_watcher boxes;
    std::string figures = "reliability_file_faults";
};

const std::string old_file = "/a\r\n1\r\n/b\r\n2\r\n/c\r\n3\r\n";
const std::vector<command_case> commands = {
    {"/addalias d 4", {{"/a", "1"}, {"/b", "2"}, {"/c", "3"}, {"/d", "4"}}, nullptr},
    {"/edalias a 9", {{"/b", "2"}, {"/c", "3"}, {"/a", "9"}}, nullptr},
    {"/delalias b confirm", {{"/a", "1"}, {"/c", "3"}}, "/b"},
};

TEST_F(reliability_file_faults, faults_of_the_directory_and_the_files) {
    HANDLE held = INVALID_HANDLE_VALUE;
    const fault_case faults[] = {
        {"the data directory removed while the plug-in runs",
         [](const std::string& dir) { remove_directory_tree(dir); },
         [](const std::string& dir) { CreateDirectoryA(dir.c_str(), nullptr); }, false},
        {"the data directory moved away while the plug-in runs",
         [](const std::string& dir) {
             EXPECT_TRUE(MoveFileA(without_separator(dir).c_str(), (without_separator(dir) + "-moved").c_str()));
         },
         [](const std::string& dir) {
             EXPECT_TRUE(MoveFileA((without_separator(dir) + "-moved").c_str(), without_separator(dir).c_str()));
         },
         true},
        {"the data directory turned into a file while the plug-in runs",
         [](const std::string& dir) {
             remove_directory_tree(dir);
             write_file_bytes(without_separator(dir), "not a directory");
         },
         [](const std::string& dir) {
             EXPECT_EQ(read_file_bytes(without_separator(dir)), "not a directory") << "left as it was";
             DeleteFileA(without_separator(dir).c_str());
             CreateDirectoryA(dir.c_str(), nullptr);
         },
         false},
        {"alias.txt held open by another program that lets it be read but not replaced",
         [&held](const std::string& dir) {
             held = CreateFileA((dir + "alias.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
             EXPECT_NE(held, INVALID_HANDLE_VALUE);
         },
         [&held](const std::string&) { CloseHandle(held); }, true, "Sharing violation", true},
        {"alias.txt held open by another program that shares nothing",
         [&held](const std::string& dir) {
             held = CreateFileA((dir + "alias.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
             EXPECT_NE(held, INVALID_HANDLE_VALUE);
         },
         [&held](const std::string&) { CloseHandle(held); }, true},
        {"alias.txt turned into a directory while the plug-in runs",
         [](const std::string& dir) {
             DeleteFileA((dir + "alias.txt").c_str());
             CreateDirectoryA((dir + "alias.txt").c_str(), nullptr);
             write_file_bytes(dir + "alias.txt\\inside", "kept");
         },
         // The save finds alias.txt changed and keeps it aside, with what is in it.
         [](const std::string& dir) {
             EXPECT_EQ(read_file_bytes(dir + "alias.txt.unread\\inside"), "kept") << "kept aside whole";
             remove_directory_tree(dir + "alias.txt.unread");
             remove_directory_tree(dir + "alias.txt");
         },
         false},
    };
    int lost = 0;
    for (const fault_case& fault : faults) {
        SCOPED_TRACE(fault.what);
        lost += run_commands_under(fault, old_file, commands);
    }
    EXPECT_EQ(lost, 0);
    report_figure(figures, "aliases lost", "file faults", std::to_string(lost));
}

// A reader that shares deleting lets the save move alias.txt away: no
// fault. The reader goes on reading the version it opened.
TEST_F(reliability_file_faults, alias_txt_held_by_a_reader_that_shares_everything_is_saved_over) {
    write_file_bytes(alias_file(), "/a\r\n1\r\n");
    load_and_start();
    HANDLE held = CreateFileA(alias_file().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(send_line("/addalias b 2").answer, 1);
    EXPECT_TRUE(warning_boxes(boxes).empty());
    EXPECT_EQ(read_file_bytes(alias_file()), "/a\r\n1\r\n/b\r\n2\r\n");
    char bytes[16] = {};
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(held, bytes, sizeof bytes, &got, nullptr));
    EXPECT_EQ(std::string(bytes, got), "/a\r\n1\r\n") << "the reader's version";
    CloseHandle(held);
    EXPECT_EQ(files_beside_alias_file(directory), std::set<std::string>{}) << "nothing left beside alias.txt";
    stop_and_unload();
}

TEST_F(reliability_file_faults, a_data_directory_that_is_a_file) {
    const std::string plain_file = directory + "plain";
    write_file_bytes(plain_file, "a file, not a directory");
    std::string data_directory = plain_file + "\\";
    send_load(data_directory);
    EXPECT_EQ(send_event("start"), 0);
    EXPECT_TRUE(registered_aliases().empty());
    EXPECT_EQ(send_line("/addalias a 1").answer, 1);
    EXPECT_EQ(warning_boxes(boxes).size(), 1u) << "the failed save is told";
    EXPECT_EQ(send_line("/a").sent, "1") << "the table works without a file";
    EXPECT_EQ(read_file_bytes(plain_file), "a file, not a directory") << "left as it was";
    stop_and_unload();
    // Once it is a directory, the plug-in keeps its aliases there.
    DeleteFileA(plain_file.c_str());
    CreateDirectoryA(plain_file.c_str(), nullptr);
    send_load(data_directory);
    send_event("start");
    send_line("/addalias b 2");
    EXPECT_EQ(read_file_bytes(data_directory + "alias.txt"), "/b\r\n2\r\n");
    report_figure(figures, "file fault", "a data directory that is a file at start",
                  "start with no aliases, the table works, one box, the file left as it was; as a "
                  "directory it gets alias.txt");
}

// The page's Add and Remove tell a failed save in the same box as the
// commands: the alias was added or removed all the same, which the page's
// own "Error adding alias!" would deny.
TEST_F(reliability_file_faults, the_page_tells_a_failed_save_as_the_commands_do) {
    write_file_bytes(alias_file(), "/a\r\n1\r\n");
    load_and_start();
    HWND preferences = open_preferences_window();
    // Another program holds alias.txt open and lets nobody replace it.
    HANDLE held = CreateFileA(alias_file().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    fill_boxes("brb", "be right back");
    press(IDC_ADD);
    EXPECT_EQ(warning_boxes(boxes).size(), 1u) << "Add";
    click_row(0);
    press(IDC_REMOVE);
    EXPECT_TRUE(warning_boxes(boxes).empty()) << "a second failure of the run tells nothing";
    EXPECT_EQ(listed_rows(), (alias_list{{"/brb", "be right back"}}));
    EXPECT_EQ(read_file_bytes(alias_file()), "/a\r\n1\r\n");
    CloseHandle(held);
    close_preferences_window(preferences);
    stop_and_unload();
    EXPECT_EQ(read_file_bytes(alias_file()), "/brb\r\nbe right back\r\n") << "saved at stop";
    report_figure(figures, "file fault", "alias.txt held open so that it cannot be replaced, the page's Add and Remove",
                  "one box, \"Aliases\", for the run; saved at stop once the fault was gone");
}

// Fills the file system under path until a write fails, then gives back
// about room bytes.
HANDLE fill_disk(const std::string& path, LONGLONG room) {
    HANDLE filler = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    std::vector<char> chunk(65536, 'f');
    DWORD put = 0;
    while (WriteFile(filler, chunk.data(), static_cast<DWORD>(chunk.size()), &put, nullptr) && put > 0) {
    }
    for (DWORD size = 4096; size > 0; size /= 2) {
        while (WriteFile(filler, chunk.data(), size, &put, nullptr) && put > 0) {
        }
    }
    LARGE_INTEGER end{};
    GetFileSizeEx(filler, &end);
    end.QuadPart = end.QuadPart > room ? end.QuadPart - room : 0;
    SetFilePointerEx(filler, end, nullptr, FILE_BEGIN);
    SetEndOfFile(filler);
    return filler;
}

// scripts/reliability mounts a small file system and names a directory on it
// in ALIASES_FULL_DISK_DIR (its Windows path, ending in a backslash).
TEST_F(reliability_file_faults, a_full_disk) {
    const char* disk = std::getenv("ALIASES_FULL_DISK_DIR");
    if (!disk || !*disk) {
        GTEST_SKIP() << "no small file system to fill: ALIASES_FULL_DISK_DIR is not set";
    }
    figures = "reliability_full_disk";
    directory = std::string(disk) + "full-disk\\";
    remove_directory_tree(directory);
    ASSERT_TRUE(CreateDirectoryA(directory.c_str(), nullptr)) << directory;
    const std::string big(20000, 'x');
    const std::string full_old_file = "/a\r\n1\r\n/big\r\n" + big + "\r\n/c\r\n3\r\n";
    const std::vector<command_case> full_commands = {
        {"/addalias d 4", {{"/a", "1"}, {"/big", big}, {"/c", "3"}, {"/d", "4"}}, nullptr},
        {"/edalias a 9", {{"/big", big}, {"/c", "3"}, {"/a", "9"}}, nullptr},
        {"/delalias c confirm", {{"/a", "1"}, {"/big", big}}, "/c"},
    };
    struct {
        const char* what;
        LONGLONG room;
    } fills[] = {{"a full disk", 0}, {"a disk with 8 KB left, so that the new file is cut", 8192}};
    int lost = 0;
    for (const auto& fill : fills) {
        HANDLE filler = INVALID_HANDLE_VALUE;
        const std::string filler_path = std::string(disk) + "filler";
        fault_case fault = {
            fill.what,
            [&](const std::string&) { filler = fill_disk(filler_path, fill.room); },
            [&](const std::string&) {
                CloseHandle(filler);
                DeleteFileA(filler_path.c_str());
            },
            true};
        lost += run_commands_under(fault, full_old_file, full_commands);
        EXPECT_FALSE(file_exists(alias_file() + ".new")) << "no cut file is left behind";
    }
    EXPECT_EQ(lost, 0);
    report_figure(figures, "aliases lost", "a full disk", std::to_string(lost));
    remove_directory_tree(directory);
}

}  // namespace
