// Records of kept files that clients closed before their boxes left,
// through the real DLL under Wine: a record is told by one client, and many
// give each start one box, bounded as /listalias's is, that names a list of
// every kept file it tells; a record is cleared only once its file is named.
#include <windows.h>

#include <algorithm>
#include <string>

#include "aliases/untold_kept_files.h"
#include "tests/windows/host_session.h"
#include "tests/windows/kept_aside_files.h"
#include "tests/windows/plugin_fixture.h"
#include "tests/windows/warning_boxes.h"

namespace {

class reliability_untold_records : public plugin_test {
protected:
    message_box_watcher boxes;
};

size_t records_left(const std::string& directory) {
    size_t left = 0;
    for (const std::string& path : files_beside_alias_file(directory)) {
        left += path.size() > 7 && path.compare(path.size() - 7, 7, ".untold") == 0;
    }
    return left;
}

TEST_F(reliability_untold_records, each_start_names_every_file_it_tells_in_one_bounded_box) {
    for (size_t count : {size_t{300}, size_t{5000}}) {
        SCOPED_TRACE(count);
        remove_directory_tree(directory);
        CreateDirectoryA(directory.c_str(), nullptr);
        write_file_bytes(alias_file(), "/a\r\n1\r\n");
        plant_kept_files_with_records(directory, count, "changed-in-both");
        std::string listed;
        size_t starts = 0;
        for (size_t left = count; left > 0; left -= std::min(left, untold_records_per_start)) {
            SCOPED_TRACE(starts);
            load_and_start();
            ++starts;
            std::vector<std::string> told = warning_boxes(boxes);
            ASSERT_EQ(told.size(), 1u);
            const std::string list = directory + kept_list_name(starts);
            EXPECT_NE(told[0].find("every kept file is named in\n" + list), std::string::npos) << told[0];
            EXPECT_LT(told[0].size(), 12 * (directory.size() + 160)) << "ten files at most, whatever the count";
            listed += read_file_bytes(list);
            EXPECT_EQ(records_left(directory), left - std::min(left, untold_records_per_start))
                << "cleared: those its list names, and no other";
            stop_and_unload();
        }
        for (size_t n = 1; n <= count; ++n) {
            std::string path = directory + kept_file_name(n);
            ASSERT_NE(listed.find("\r\n" + path + "\r\n"), std::string::npos) << path;
        }
        load_and_start();
        EXPECT_TRUE(warning_boxes(boxes).empty()) << "told once";
        stop_and_unload();
    }
}

// A record is told by one client: two clients that start together on a
// folder where a dead client left one tell it in one box between them, and
// it is cleared.
TEST_F(reliability_untold_records, two_clients_that_start_together_tell_a_record_once) {
    const int rounds = 20;
    int told_twice = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        for (const std::string& path : files_beside_alias_file(directory)) {
            DeleteFileA(path.c_str());
        }
        write_file_bytes(alias_file(), "/a\r\n1\r\n");
        write_file_bytes(alias_file() + ".unread", "/k\r\nkept\r\n");
        write_file_bytes(alias_file() + ".unread.untold",
                         kept_record_of("alias.txt.unread", "changed-by-another-program", 0x7ffffff0, 1));
        std::string printed;
        {
            host_session sessions[2] = {host_session(directory), host_session(directory)};
            for (host_session& session : sessions) {
                session.end();
                printed += session.printed();
            }
        }
        // The kept file's path as a line of a box, each time it is told.
        const std::string kept = alias_file() + ".unread";
        size_t boxes_naming = 0;
        for (size_t at = 0; (at = printed.find(kept, at)) != std::string::npos; at += kept.size()) {
            boxes_naming += at + kept.size() < printed.size() &&
                            (printed[at + kept.size()] == '\r' || printed[at + kept.size()] == '\n');
        }
        EXPECT_EQ(boxes_naming, 1u) << printed;
        told_twice += boxes_naming > 1;
        EXPECT_FALSE(file_exists(alias_file() + ".unread.untold")) << "cleared once told";
    }
    EXPECT_EQ(told_twice, 0);
}

}  // namespace
