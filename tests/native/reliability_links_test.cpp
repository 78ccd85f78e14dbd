// What the plug-in never touches in its data folder, with real symbolic
// links: every kind of name it uses, as a link to a file outside that is
// empty, holds a record's text, holds a user's text, or is a folder; and
// records and empty files another program planted. Every outside file and
// every planted file keeps its bytes (a link stays a link to the same
// place) through a start, a save and a stop, and no box tells a planted
// file as one the plug-in kept.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "aliases/alias_store.h"
#include "tests/native/alias_store_fixture.h"
#include "tests/native/reliability_figures.h"

namespace {

class reliability_links_test : public alias_store_test {
protected:
    void SetUp() override {
        alias_store_test::SetUp();
        char pattern[] = "/tmp/alias-outside-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        outside = std::string(pattern) + "/";
    }
    void TearDown() override {
        alias_store_test::TearDown();
        std::string command = "rm -rf '" + outside + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    // What is at path, not following a link: "link to TARGET", "folder",
    // the bytes of a file, or "<missing>".
    static std::string what_is_at(const std::string& path) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) {
            return "<missing>";
        }
        if (S_ISLNK(st.st_mode)) {
            char target[4096];
            ssize_t size = readlink(path.c_str(), target, sizeof target);
            return "link to " + std::string(target, size > 0 ? static_cast<size_t>(size) : 0);
        }
        if (S_ISDIR(st.st_mode)) {
            return "folder";
        }
        return read_file_bytes(path);
    }

    // Every outside file and every planted name, as what_is_at says.
    std::map<std::string, std::string> snapshot(const std::vector<std::string>& planted) const {
        std::map<std::string, std::string> seen;
        for (const char* name : {"empty", "record", "notes", "lock-text", "folder", "folder/inside"}) {
            seen[outside + name] = what_is_at(outside + name);
        }
        for (const std::string& name : planted) {
            seen[directory + name] = what_is_at(directory + name);
        }
        return seen;
    }

    std::string outside;
};

const std::string record_text = "Aliases plug-in record 1\r\nkept alias.txt.unread\r\nwhy cut-save\r\nclient 1 1\r\n";

// A start, a save and a stop with name planted as made; after each, every
// outside file and planted name is as it was, and no box names a planted
// name as kept by a client.
struct planted_case_record {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // planted: name, bytes
    std::vector<std::pair<std::string, std::string>> links;  // planted: name, outside file it leads to
    // A record in the plug-in's own format, which the start clears when it
    // has nothing true to tell: no planted file of another program.
    std::string ours = std::string();
};

TEST_F(reliability_links_test, no_link_is_followed_and_no_planted_file_is_taken_for_the_plug_ins) {
    const std::vector<std::string> names = {"alias.txt.new", "alias.txt.1-1-1.tmp", "alias.txt.unread",
                                            "alias.txt.unread.untold", "alias.txt.unread.2.untold",
                                            "alias.txt.lock", "alias.txt.kept-files.txt"};
    std::vector<planted_case_record> cases;
    for (const std::string& name : names) {
        for (const char* target : {"empty", "record", "notes", "lock-text", "folder"}) {
            cases.push_back({"a link", {}, {{name, target}}});
        }
    }
    for (const char* bytes : {"", "1\r\n", "0\r\n", "deadbeef", "cafe", "7ffffff0\r\n",
                              "000000000000000000000000000000000000000000000000000000000001\r\n"}) {
        cases.push_back({"a record of another format, beside an empty kept name",
                         {{"alias.txt.unread", ""}, {"alias.txt.unread.untold", bytes}}, {}});
        cases.push_back({"a record of another format, beside a user's backup",
                         {{"alias.txt.unread", "/mine\r\nbackup\r\n"}, {"alias.txt.unread.untold", bytes}}, {}});
    }
    cases.push_back({"an empty name of another scheme beside a record of that name",
                     {{"alias.txt.unread-notes", ""},
                      {"alias.txt.unread-notes.untold",
                       "Aliases plug-in record 1\r\nkept alias.txt.unread-notes\r\nwhy cut-save\r\nclient 1 1\r\n"}},
                     {}});
    cases.push_back({"a record naming another file than its own",
                     {{"alias.txt.unread", "/mine\r\nbackup\r\n"},
                      {"alias.txt.unread.untold",
                       "Aliases plug-in record 1\r\nkept alias.txt\r\nwhy cut-save\r\nclient 1 1\r\n"}},
                     {}});
    cases.push_back({"a record with a byte after it",
                     {{"alias.txt.unread", "/mine\r\nbackup\r\n"}, {"alias.txt.unread.untold", record_text + "x"}},
                     {}});
    cases.push_back({"a record of the plug-in's whose kept name leads outside",
                     {{"alias.txt.unread.untold", record_text}}, {{"alias.txt.unread", "notes"}},
                     "alias.txt.unread.untold"});
    cases.push_back({"a record that leads outside, beside a kept file",
                     {{"alias.txt.unread", "/mine\r\nbackup\r\n"}}, {{"alias.txt.unread.untold", "record"}}});
    cases.push_back({"alias.txt.unread.2 a folder", {}, {{"alias.txt.unread.2", "folder"}}});

    int case_number = 0;
    for (const planted_case_record& c : cases) {
        std::string what = std::string(c.what) + ": " +
                           (c.links.empty() ? c.files.back().first + " holding " + ::testing::PrintToString(c.files.back().second)
                                            : c.links.back().first + " to " + c.links.back().second);
        SCOPED_TRACE(what);
        ASSERT_EQ(std::system(("rm -rf '" + directory + "'* '" + outside + "'*").c_str()), 0);
        write_file_bytes(outside + "empty", "");
        write_file_bytes(outside + "record", record_text);
        write_file_bytes(outside + "notes", "my notes\r\n");
        write_file_bytes(outside + "lock-text", "alias.txt is being saved by a client of the Aliases plug-in.\r\n");
        ASSERT_EQ(mkdir((outside + "folder").c_str(), 0777), 0);
        write_file_bytes(outside + "folder/inside", "inside");
        // Text after a 0x1A: the first save keeps alias.txt aside.
        write_file_bytes(alias_file(), std::string("/a\r\n1\r\n\x1a" "kept"));
        std::vector<std::string> planted;
        for (const auto& file : c.files) {
            write_file_bytes(directory + file.first, file.second);
            if (file.first != c.ours) {
                planted.push_back(file.first);
            }
        }
        for (const auto& link : c.links) {
            ASSERT_EQ(symlink((outside + link.second).c_str(), (directory + link.first).c_str()), 0);
            planted.push_back(link.first);
        }
        const std::map<std::string, std::string> before = snapshot(planted);
        std::vector<std::string> told;
        auto check = [&](const char* step) {
            SCOPED_TRACE(step);
            EXPECT_EQ(snapshot(planted), before);
            for (const std::string& text : take_told()) {
                told.push_back(text);
                EXPECT_EQ(text.find("closed before"), std::string::npos) << "a planted file told as kept: " << text;
                for (const std::string& name : planted) {
                    for (const std::string& told_as_kept : {"kept as\n" + directory + name + "\n",
                                                            directory + name + "\n    "}) {
                        EXPECT_EQ(text.find(told_as_kept), std::string::npos)
                            << name << " told as a file the plug-in kept: " << text;
                    }
                }
            }
        };
        start();
        check("the start");
        EXPECT_TRUE(done(add_new_alias("/b", "2")));
        check("a save");
        EXPECT_EQ(table(), (alias_list{{"/a", "1"}, {"/b", "2"}}));
        EXPECT_EQ(read_file_bytes(alias_file()), "/a\r\n1\r\n/b\r\n2\r\n") << "the save went on, beside them";
        stop();
        check("the stop");
        // The kept-aside alias.txt went to a free name of its own, and its
        // record went with the box.
        bool kept_named = false;
        for (const std::string& text : told) {
            kept_named = kept_named || text.find("It was kept as\n" + directory + "alias.txt.unread") != std::string::npos;
        }
        EXPECT_TRUE(kept_named) << ::testing::PrintToString(told);
        ++case_number;
        report_figure("reliability_links", "never touched", what + ", natively",
                      ::testing::Test::HasFailure() ? "FAILED"
                                                    : "left as it was, and the files outside; the change saved beside it");
    }
    EXPECT_EQ(case_number, static_cast<int>(cases.size()));
}

// alias.txt itself a link: read through it, never replaced, moved or kept
// aside through it; the save fails and says why, and the file it leads to
// keeps its bytes.
TEST_F(reliability_links_test, alias_txt_as_a_link_is_read_and_never_written_through) {
    write_file_bytes(outside + "notes", "/a\r\n1\r\n");
    ASSERT_EQ(symlink((outside + "notes").c_str(), alias_file().c_str()), 0);
    start();
    EXPECT_EQ(table(), (alias_list{{"/a", "1"}}));
    EXPECT_TRUE(take_told().empty());
    EXPECT_TRUE(done(add_new_alias("/b", "2")));
    std::vector<std::string> told = take_told();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("It is a link"), std::string::npos) << told[0];
    EXPECT_EQ(what_is_at(alias_file()), "link to " + outside + "notes");
    EXPECT_EQ(read_file_bytes(outside + "notes"), "/a\r\n1\r\n");
    stop();
    // One that leads nowhere is not made through either.
    ASSERT_EQ(unlink(alias_file().c_str()), 0);
    ASSERT_EQ(symlink((outside + "nothing").c_str(), alias_file().c_str()), 0);
    start();
    EXPECT_TRUE(done(add_new_alias("/b", "2")));
    take_told();
    stop();
    EXPECT_EQ(what_is_at(outside + "nothing"), "<missing>");
    EXPECT_EQ(what_is_at(alias_file()), "link to " + outside + "nothing");
    report_figure("reliability_links", "never touched", "alias.txt a link to a file outside, or to nothing, natively",
                  ::testing::Test::HasFailure() ? "FAILED"
                                                : "read through it, never written, moved or made through it; each "
                                                  "save that would have told, with the reason");
}

}  // namespace
