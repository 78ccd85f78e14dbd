// Who is alive is known from what the system keeps: a client holds each
// file it owns, and a start takes a file for a dead client's only when it
// can claim it. A process number in a name or a record says nothing: a live
// process given a dead client's number leaves that client's files to the
// next start all the same.
#include <windows.h>

#include <cstdio>

#include "tests/windows/plugin_fixture.h"
#include "tests/windows/warning_boxes.h"

namespace {

class reliability_reused_number : public plugin_test {
protected:
    void SetUp() override {
        plugin_test::SetUp();
        // A live process that is no client: this program, suspended.
        char program[MAX_PATH];
        GetModuleFileNameA(nullptr, program, sizeof program);
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        ASSERT_TRUE(CreateProcessA(program, nullptr, nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                                   &startup, &live));
        FILETIME created, exited, kernel, user;
        ASSERT_TRUE(GetProcessTimes(live.hProcess, &created, &exited, &kernel, &user));
        live_start = (static_cast<unsigned long long>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
    }
    void TearDown() override {
        TerminateProcess(live.hProcess, 0);
        CloseHandle(live.hThread);
        CloseHandle(live.hProcess);
        plugin_test::TearDown();
    }
    std::string hex(unsigned long long value) const {
        char text[32];
        std::snprintf(text, sizeof text, "%llx", value);
        return text;
    }

    PROCESS_INFORMATION live = {};
    unsigned long long live_start = 0;
    message_box_watcher boxes;
};

// A dead client's files, each named with or carrying the number of the
// live process: its record is told and cleared, its whole temporary file
// put in place of a missing alias.txt.
TEST_F(reliability_reused_number, a_live_process_given_a_dead_client_s_number_keeps_nothing_from_the_next_start) {
    const std::string number = hex(live.dwProcessId);
    const struct {
        const char* what;
        std::string leftover;  // the name after "alias.txt."
        unsigned long long record_start;
    } cases[] = {
        {"the number and a start time not the live process's", number + "-1-1.tmp", 1},
        {"the number and the live process's own start time", number + "-" + hex(live_start) + "-1.tmp", live_start},
        {"the number alone, as earlier versions named it", number + "-1.tmp", live_start},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        remove_directory_tree(directory);
        CreateDirectoryA(directory.c_str(), nullptr);
        write_file_bytes(alias_file() + "." + c.leftover, "/left\r\nby a dead client\r\n");
        write_file_bytes(alias_file() + ".unread", "/kept\r\nby a dead client\r\n");
        write_file_bytes(alias_file() + ".unread.untold",
                         kept_record_of("alias.txt.unread", "changed-by-another-program", live.dwProcessId,
                                        c.record_start));
        load_and_start();
        EXPECT_EQ(registered_aliases(), (alias_list{{"/left", "by a dead client"}})) << "put in place";
        std::vector<std::string> told = warning_boxes(boxes);
        std::string all;
        for (const std::string& text : told) {
            all += text + "\n";
        }
        EXPECT_NE(all.find(alias_file() + ".unread\n"), std::string::npos) << "the kept file is told: " << all;
        EXPECT_NE(all.find("kept by the client of process " + std::to_string(live.dwProcessId)), std::string::npos)
            << all;
        EXPECT_FALSE(file_exists(alias_file() + ".unread.untold")) << "cleared once told";
        EXPECT_FALSE(file_exists(alias_file() + "." + c.leftover));
        stop_and_unload();
    }
}

// A record its live client holds is that client's to tell, whatever number
// it carries.
TEST_F(reliability_reused_number, a_record_a_live_client_holds_is_left_to_it) {
    write_file_bytes(alias_file(), "/a\r\n1\r\n");
    write_file_bytes(alias_file() + ".unread", "/kept\r\nby a live client\r\n");
    const std::string mark = alias_file() + ".unread.untold";
    write_file_bytes(mark, kept_record_of("alias.txt.unread", "cut-save", 0x7ffffff0, 1));
    // Held as a client holds its record: shared for delete alone.
    HANDLE held = CreateFileA(mark.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    load_and_start();
    EXPECT_TRUE(warning_boxes(boxes).empty());
    CloseHandle(held);
    EXPECT_EQ(read_file_bytes(mark), kept_record_of("alias.txt.unread", "cut-save", 0x7ffffff0, 1));
    stop_and_unload();
}

}  // namespace
