// The user's editor writes alias.txt while the client runs: right after the
// start has read it, or right after a save, with the file's old time put
// back or not. The plug-in never takes that version for its own: the next
// save keeps it aside, byte for byte, and a box says where.
#include <windows.h>

#include <set>
#include <string>

#include "tests/native/reliability_figures.h"
#include "tests/windows/kept_aside_files.h"
#include "tests/windows/plugin_fixture.h"
#include "tests/windows/warning_boxes.h"

namespace {

// The host's function, with the editor's write made at the moment the start
// has read the file and hands over its last alias.
std::string editor_path;
std::string editor_bytes;
const char* editor_writes_at = nullptr;

int HOST_CALL serve_and_let_the_editor_write(const char* guid, const char* request, void* record) {
    int answer = serve_request(guid, request, record);
    auto* alias = static_cast<const alias_record*>(record);
    if (editor_writes_at && std::string(request) == "editAliasRegister" && alias &&
        std::string(alias->name) == editor_writes_at) {
        editor_writes_at = nullptr;
        write_file_bytes(editor_path, editor_bytes);
    }
    return answer;
}

enum class editor_moment {
    during_the_start_s_read,  // as the start hands over the file's last alias
    after_the_start,
    after_a_save,  // of /a, /b and /c
};

struct editor_case {
    const char* what;
    editor_moment when;
    std::string written;  // during the read, as long as the file: the read finds no more
    bool old_time_put_back;
};

const std::string old_file = "/a\r\n1\r\n/b\r\n2\r\n";
const std::string longer = "/a\r\n1\r\n/b\r\n2\r\n/theirs\r\nby hand\r\n";

FILETIME last_write_time(const std::string& path) {
    FILETIME written{};
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    GetFileTime(file, nullptr, nullptr, &written);
    CloseHandle(file);
    return written;
}

void put_last_write_time(const std::string& path, const FILETIME& written) {
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
    CloseHandle(file);
}

class reliability_editor_write : public plugin_test {
protected:
    // The editor writes at its moment; the next save keeps its version
    // aside, byte for byte, and a box says where; the plug-in's own saves
    // after it are no change of another program.
    void expect_kept_aside_and_told(const editor_case& c) {
        SCOPED_TRACE(c.what);
        write_file_bytes(alias_file(), old_file);
        editor_path = alias_file();
        editor_bytes = c.written;
        editor_writes_at = c.when == editor_moment::during_the_start_s_read ? "/b" : nullptr;
        send_load(directory, &serve_and_let_the_editor_write);
        send_event("start");
        alias_list table = {{"/a", "1"}, {"/b", "2"}};
        if (c.when == editor_moment::after_a_save) {
            send_line("/addalias c 3");
            table.emplace_back("/c", "3");
            EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(table));
        }
        if (c.when != editor_moment::during_the_start_s_read) {
            FILETIME before = last_write_time(alias_file());
            Sleep(20);  // a time of its own, on any file system, unless it is put back
            write_file_bytes(alias_file(), c.written);
            if (c.old_time_put_back) {
                put_last_write_time(alias_file(), before);
            }
        }
        EXPECT_TRUE(warning_boxes(boxes).empty()) << "nothing to tell yet";
        send_line("/addalias d 4");
        table.emplace_back("/d", "4");
        EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(table)) << "the table is saved";
        std::vector<std::string> told = warning_boxes(boxes);
        EXPECT_EQ(told.size(), 1u) << "one box says where the editor's version went";
        std::set<std::string> named;
        for (const std::string& text : told) {
            EXPECT_NE(text.find("changed by another program"), std::string::npos) << text;
            std::set<std::string> more = files_named(text, directory);
            named.insert(more.begin(), more.end());
        }
        EXPECT_EQ(named.size(), 1u);
        std::set<std::string> kept_aside;
        for (const std::string& path : named) {
            kept_aside.insert(read_file_bytes(path));
        }
        bool kept = kept_aside == std::set<std::string>{c.written};
        EXPECT_TRUE(kept) << "kept aside byte for byte";
        send_line("/addalias e 5");
        EXPECT_TRUE(warning_boxes(boxes).empty()) << "its own save is no change of another program";
        EXPECT_EQ(files_beside_alias_file(directory), named) << "kept aside once";
        report_figure("reliability_editor_write", "second writer", std::string("the editor writes ") + c.what,
                      kept ? "seen by the next save: the editor's version kept aside byte for byte, and a box named it"
                           : "not seen: the editor's version written over");
        stop_and_unload();
        for (const std::string& path : files_beside_alias_file(directory)) {
            DeleteFileA(path.c_str());
        }
    }

    message_box_watcher boxes;
};

TEST_F(reliability_editor_write, a_write_its_size_or_time_shows_is_kept_aside) {
    const editor_case cases[] = {
        {"a longer version right after the start", editor_moment::after_the_start, longer, false},
        {"a version of the same size right after the start", editor_moment::after_the_start,
         "/a\r\n1\r\n/b\r\n9\r\n", false},
        {"a longer version right after a save", editor_moment::after_a_save, longer, false},
    };
    for (const editor_case& c : cases) {
        expect_kept_aside_and_told(c);
    }
}

// Only the file's bytes show these: the same size, and the time of the
// version the plug-in read or wrote.
TEST_F(reliability_editor_write, a_write_size_and_time_do_not_show_is_kept_aside) {
    const editor_case cases[] = {
        {"the same size as the start hands over the file's last alias", editor_moment::during_the_start_s_read,
         "/a\r\n1\r\n/b\r\n9\r\n", false},
        {"the same size right after a save, its old time put back", editor_moment::after_a_save,
         "/a\r\n1\r\n/b\r\n9\r\n/x\r\n3\r\n", true},
    };
    for (const editor_case& c : cases) {
        expect_kept_aside_and_told(c);
    }
}

}  // namespace
