// The alias file under faults that Windows reports, through the real DLL:
// the data directory removed or turned into a file while the plug-in runs,
// a data directory that is a file from the start, the new file or alias.txt
// blocked, alias.txt held open by another program, and a full disk. After
// each management command: alias.txt is the old file byte for byte or the
// complete new one, the host holds the table as the command left it, and
// once the fault is gone the next save writes everything.
#include <windows.h>

#include <cstdlib>
#include <functional>
#include <set>

#include "tests/native/reliability_figures.h"
#include "tests/windows/plugin_fixture.h"

namespace {

using alias_list = std::vector<std::pair<std::string, std::string>>;

std::string file_of(const alias_list& aliases) {
    std::string bytes;
    for (const auto& alias : aliases) {
        bytes += alias.first + "\r\n" + alias.second + "\r\n";
    }
    return bytes;
}

std::set<std::string> names_of(const std::string& bytes) {
    std::set<std::string> names;
    size_t at = 0;
    for (bool is_name = true; at < bytes.size(); is_name = !is_name) {
        size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) {
            break;
        }
        if (is_name) {
            names.insert(bytes.substr(at, end - at));
        }
        at = end + 2;
    }
    return names;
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
};

class reliability_file_faults : public plugin_test {
protected:
    // Runs each command under the fault in a session of its own; returns
    // how many aliases of the old file went missing from the disk.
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
            fault.lift(directory);
            // Read once the fault is gone (a file held open cannot be read),
            // before any further save.
            if (fault.keeps_alias_file) {
                std::string on_disk = read_file_bytes(alias_file());
                kept_old += on_disk == old_file;
                wrote_new += on_disk == file_of(command.after);
                EXPECT_TRUE(on_disk == old_file || on_disk == file_of(command.after)) << on_disk.size();
            }
            send_line("/addalias zz_resave x");
            send_line("/delalias zz_resave confirm");
            EXPECT_EQ(read_file_bytes(alias_file()), file_of(command.after)) << "the next save";
            std::set<std::string> on_disk = names_of(read_file_bytes(alias_file()));
            for (const std::string& name : names_of(old_file)) {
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
                      seen + "; host agrees with the table; next save complete");
        return lost;
    }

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
        {"alias.txt.new taken by a directory",
         [](const std::string& dir) { CreateDirectoryA((dir + "alias.txt.new").c_str(), nullptr); },
         [](const std::string& dir) { RemoveDirectoryA((dir + "alias.txt.new").c_str()); }, true},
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
         [](const std::string& dir) {
             EXPECT_EQ(read_file_bytes(dir + "alias.txt\\inside"), "kept") << "left as it was";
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

TEST_F(reliability_file_faults, a_data_directory_that_is_a_file) {
    const std::string plain_file = directory + "plain";
    write_file_bytes(plain_file, "a file, not a directory");
    std::string data_directory = plain_file + "\\";
    send_load(data_directory);
    EXPECT_EQ(send_event("start"), 0);
    EXPECT_TRUE(registered_aliases().empty());
    EXPECT_EQ(send_line("/addalias a 1").answer, 1);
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
                  "start with no aliases, the table works, the file left as it was; as a directory "
                  "it gets alias.txt");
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
