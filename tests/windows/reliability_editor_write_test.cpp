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

using reliability_editor_write = plugin_test;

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

// Another program's write is never taken for the plug-in's own: after the
// start's read, or after a save, with the file's old time put back or not,
// the next save keeps it aside and says where.
TEST_F(reliability_editor_write, the_editor_s_version_is_kept_aside_never_written_over) {
    const std::string old_file = "/a\r\n1\r\n/b\r\n2\r\n";
    message_box_watcher boxes;
    // At start the editor's bytes are as long as the file's, so that the
    // read, still open, finds no more to read; after a save (of /a, /b, /c)
    // they are as long as the save's, or longer.
    const struct {
        const char* what;
        bool at_start;  // else right after the first save
        std::string written;
        bool old_time_put_back;
    } cases[] = {
        {"the editor writes as the start hands over the file's last alias", true, "/a\r\n1\r\n/b\r\n9\r\n", false},
        {"the editor writes the same size right after a save and puts the old time back", false,
         "/a\r\n1\r\n/b\r\n9\r\n/x\r\n3\r\n", true},
        {"the editor writes right after a save", false, "/a\r\n1\r\n/b\r\n2\r\n/theirs\r\nby hand\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file_bytes(alias_file(), old_file);
        editor_path = alias_file();
        editor_bytes = c.written;
        editor_writes_at = c.at_start ? "/b" : nullptr;
        send_load(directory, &serve_and_let_the_editor_write);
        send_event("start");
        alias_list table = {{"/a", "1"}, {"/b", "2"}};
        if (!c.at_start) {
            send_line("/addalias c 3");
            table.emplace_back("/c", "3");
            EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(table));
            HANDLE file = CreateFileA(alias_file().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                      nullptr);
            FILETIME saved_at{};
            GetFileTime(file, nullptr, nullptr, &saved_at);
            CloseHandle(file);
            Sleep(20);  // a time of its own, unless it is put back
            write_file_bytes(alias_file(), c.written);
            if (c.old_time_put_back) {
                HANDLE again = CreateFileA(alias_file().c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                           OPEN_EXISTING, 0, nullptr);
                EXPECT_TRUE(SetFileTime(again, nullptr, nullptr, &saved_at));
                CloseHandle(again);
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
            std::set<std::string> more = files_named(text, directory);
            named.insert(more.begin(), more.end());
        }
        EXPECT_EQ(named.size(), 1u);
        std::set<std::string> kept_aside;
        for (const std::string& path : named) {
            kept_aside.insert(read_file_bytes(path));
            DeleteFileA(path.c_str());
        }
        EXPECT_EQ(kept_aside, std::set<std::string>{c.written}) << "kept aside byte for byte";
        report_figure("reliability_editor_write", "second writer", c.what,
                      kept_aside == std::set<std::string>{c.written}
                          ? "seen by the next save: the editor's version kept aside byte for byte and named by a box"
                          : "not seen: the editor's version written over");
        stop_and_unload();
    }
}

}  // namespace
