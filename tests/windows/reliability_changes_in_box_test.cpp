// A box runs a message loop, and the client's windows stay enabled while it
// is open: a command sent or a page button clicked then arrives inside the
// plug-in's own call, from within the box. Each such change is done whole:
// afterwards the host's registrations, the page and alias.txt all hold the
// same aliases, and the only box is the one that was open. Every box is
// owned by the window the user is in.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <string>

#include "host/prefs_window.h"
#include "prefs/alias_page_ids.h"
#include "tests/windows/message_box_loop_actor.h"
#include "tests/windows/plugin_fixture.h"
#include "tests/windows/prefs_page_driver.h"

namespace {

void remove_alias_named(alias_list& aliases, const std::string& name) {
    auto it = std::find_if(aliases.begin(), aliases.end(), [&](const auto& alias) { return alias.first == name; });
    if (it != aliases.end()) {
        aliases.erase(it);
    }
}

// One change of the 64, made the way the user would, by command or on the
// page; expected follows it as the table should.
enum class change_kind { add, edit, remove };

struct change_record {
    change_kind kind;
    std::string name;  // with its "/"
    std::string expansion;
};

// In turn: an add, an edit of it (it moves to the end), a second add and a
// delete of the first, so that the list stays short; every second alias
// added stays.
std::vector<change_record> sixty_four_changes() {
    std::vector<change_record> changes;
    for (int i = 0; i < 64; ++i) {
        std::string n = std::to_string(i);
        switch (i % 4) {
        case 0:
        case 2:
            changes.push_back({change_kind::add, "/in" + n, "text " + n});
            break;
        case 1:
            changes.push_back({change_kind::edit, "/in" + std::to_string(i - 1), "edited " + n});
            break;
        case 3:
            changes.push_back({change_kind::remove, "/in" + std::to_string(i - 3), ""});
            break;
        }
    }
    return changes;
}

void apply(const change_record& change, alias_list& expected) {
    remove_alias_named(expected, change.name);
    if (change.kind != change_kind::remove) {
        expected.emplace_back(change.name, change.expansion);
    }
}

void send_change(const change_record& change) {
    std::string bare = change.name.substr(1);
    switch (change.kind) {
    case change_kind::add:
        EXPECT_EQ(send_line("/addalias " + bare + " " + change.expansion).answer, 1);
        break;
    case change_kind::edit:
        EXPECT_EQ(send_line("/edalias " + bare + " " + change.expansion).answer, 1);
        break;
    case change_kind::remove:
        EXPECT_EQ(send_line("/delalias " + bare + " confirm").answer, 1);
        break;
    }
}

// Add with a name the page lists gives it the new expansion; Remove takes
// the clicked row.
void click_change(const change_record& change) {
    if (change.kind != change_kind::remove) {
        fill_boxes(change.name.substr(1), change.expansion);
        press(IDC_ADD);
        return;
    }
    alias_list rows = listed_rows();
    auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& alias) { return alias.first == change.name; });
    ASSERT_NE(row, rows.end()) << change.name;
    int index = static_cast<int>(row - rows.begin());
    // A row scrolled out of sight takes no click.
    SendMessageA(page_list(), LVM_ENSUREVISIBLE, index, FALSE);
    click_row(index);
    press(IDC_REMOVE);
}

class reliability_changes_in_box : public plugin_test {
protected:
    void TearDown() override {
        plugin_test::TearDown();
        if (preferences) {
            DestroyWindow(preferences);
        }
        DestroyWindow(message_window);
    }

    HWND message_window = nullptr;
    HWND preferences = nullptr;
};

// Where the open box came from, and what the user sees of it.
struct box_source_record {
    const char* what;
    alias_list old_aliases;   // alias.txt before the start
    bool file_is_directory;   // alias.txt is a directory instead, which cannot be read
    // Makes the box open, by the outer change; returns once it has closed.
    std::function<void(const std::string& directory)> open_box;
    // Lifts the fault from inside the box, before the changes.
    bool restore_directory;
    const char* box_says;  // part of the box's text
    bool owned_by_page;    // else by the host's active window
    alias_list outer_change;  // what the outer change added
    // Part of the text of a box the changes inside bring, when one must
    // come: the first save keeps the unread file aside, and names it.
    const char* inner_box_says;
};

// How the 64 changes arrive while the box is open.
struct change_source_record {
    const char* what;
    void (*make)(const change_record&);
};

const change_source_record commands_sent = {"64 commands sent", &send_change};
const change_source_record page_changes = {"64 changes on the page", &click_change};

TEST_F(reliability_changes_in_box, changes_made_while_a_box_is_open_are_done_whole) {
    const box_source_record command_box = {
        "the box of a command's save that failed", {{"/a", "1"}, {"/b", "2"}}, false,
        [](const std::string& directory) {
            remove_directory_tree(directory);
            EXPECT_EQ(send_line("/addalias outer o").answer, 1);
        },
        true, "could not be saved", false, {{"/outer", "o"}}, nullptr};
    const box_source_record page_box = {
        "the box of the page's save that failed", {{"/a", "1"}, {"/b", "2"}}, false,
        [](const std::string& directory) {
            remove_directory_tree(directory);
            fill_boxes("outer", "o");
            press(IDC_ADD);
        },
        true, "could not be saved", true, {{"/outer", "o"}}, nullptr};
    const box_source_record start_box = {
        "the start's box for a file it cannot read", {}, true,
        [](const std::string&) { send_event("start"); }, false, "could not be read", false, {}, "kept as"};
    const struct {
        const box_source_record& box;
        const change_source_record& source;
    } cases[] = {
        {command_box, commands_sent},
        {page_box, page_changes},
        {page_box, commands_sent},
        {start_box, commands_sent},
    };
    for (const auto& c : cases) {
        const box_source_record& box = c.box;
        const change_source_record& source = c.source;
        SCOPED_TRACE(std::string(box.what) + ", " + source.what);
        if (box.file_is_directory) {
            ASSERT_TRUE(CreateDirectoryA(alias_file().c_str(), nullptr));
            write_file_bytes(alias_file() + "\\inside", "kept");
        } else {
            write_file_bytes(alias_file(), alias_file_of(box.old_aliases));
        }
        send_load(directory);
        // The start's own box opens before the page can: the page is
        // opened from inside it.
        bool start_opens_box = box.file_is_directory;
        if (!start_opens_box) {
            send_event("start");
            preferences = open_preferences_window();
        }
        message_window = open_message_window();
        alias_list expected = box.old_aliases;
        expected.insert(expected.end(), box.outer_change.begin(), box.outer_change.end());
        std::vector<change_record> changes = sixty_four_changes();
        size_t held_inside = 0;
        message_box_loop_actor actor([&](const seen_message_box_record&) {
            // The outer work is whole before its box opens.
            held_inside = stand_in_host.commands.size();
            if (box.restore_directory) {
                CreateDirectoryA(directory.c_str(), nullptr);
            }
            if (!preferences) {
                preferences = open_preferences_window();
            }
            for (const change_record& change : changes) {
                source.make(change);
            }
        });
        HWND owner = box.owned_by_page ? preferences : message_window;
        box.open_box(directory);
        EXPECT_TRUE(actor.acted()) << "a box opened";
        EXPECT_EQ(held_inside, expected.size() + 4) << "the aliases and the four commands, when the box opened";
        for (const change_record& change : changes) {
            apply(change, expected);
        }
        std::vector<seen_message_box_record> seen = actor.take();
        size_t boxes_wanted = box.inner_box_says ? 2 : 1;
        for (size_t i = boxes_wanted; i < seen.size(); ++i) {
            ADD_FAILURE() << "a box more: " << seen[i].title << ": " << seen[i].text;
        }
        ASSERT_GE(seen.size(), boxes_wanted) << "the box that was open, and the one the changes inside must bring";
        if (box.inner_box_says) {
            EXPECT_NE(seen[1].text.find(box.inner_box_says), std::string::npos) << seen[1].text;
            EXPECT_NE(seen[1].text.find(alias_file() + ".unread"), std::string::npos) << seen[1].text;
        }
        EXPECT_EQ(seen[0].title, "Aliases");
        EXPECT_EQ(seen[0].icon, LoadIconA(nullptr, IDI_WARNING));
        EXPECT_NE(seen[0].text.find(box.box_says), std::string::npos) << seen[0].text;
        EXPECT_EQ(seen[0].owner, owner) << "owned by the window the user is in";
        EXPECT_EQ(registered_aliases(), expected) << "the host holds the table";
        EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(expected)) << "alias.txt holds the table";
        if (source.make == &click_change) {
            EXPECT_EQ(listed_rows(), expected) << "the page lists the table";
        }
        if (box.file_is_directory) {
            EXPECT_EQ(read_file_bytes(alias_file() + ".unread\\inside"), "kept") << "kept aside whole";
            remove_directory_tree(alias_file() + ".unread");
        }
        close_preferences_window(preferences);
        preferences = nullptr;
        DestroyWindow(message_window);
        message_window = nullptr;
        stop_and_unload();
        DeleteFileA(alias_file().c_str());
    }
}

// The host may remove the page while a box of the page's work is open; the
// boxes still to come of that work are shown all the same, owned by the
// window the user is in then (or by none), never dropped for want of their
// owner. Here the undo of a Remove brings one alias back and leaves out one
// taken since: its save fails (the folder is gone), and the user closes the
// preferences window from inside that box.
TEST_F(reliability_changes_in_box, a_box_whose_page_went_inside_an_earlier_box_is_still_shown) {
    write_file_bytes(alias_file(), alias_file_of({{"/a", "1"}, {"/b", "2"}}));
    send_load(directory);
    send_event("start");
    message_window = open_message_window();
    preferences = open_preferences_window();
    click_row(0);
    click_row(1, MK_CONTROL);
    {
        // Two rows go only once the user says Yes, the question's default.
        message_box_watcher question;
        press(IDC_REMOVE);
        EXPECT_EQ(question.take().size(), 1u) << "the question before the rows go";
    }
    ASSERT_EQ(listed_rows(), alias_list{});
    EXPECT_EQ(send_line("/addalias a taken").answer, 1);
    remove_directory_tree(directory);
    HWND page = page_window();
    message_box_loop_actor actor([&](const seen_message_box_record&) {
        close_preferences_window(preferences);
        preferences = nullptr;
    });
    press_control_key(page_list(), 'Z');
    EXPECT_TRUE(actor.acted()) << "a box opened";
    EXPECT_FALSE(IsWindow(page)) << "the page went inside the first box";
    // The folder back first, so that the stop's save needs no box.
    CreateDirectoryA(directory.c_str(), nullptr);
    std::vector<seen_message_box_record> seen = actor.take();
    EXPECT_EQ(seen.size(), 2u) << "the save's box, and the undo's own after it";
    if (seen.size() == 2) {
        EXPECT_NE(seen[0].text.find("could not be saved"), std::string::npos) << seen[0].text;
        EXPECT_EQ(seen[1].title, "Error");
        EXPECT_EQ(seen[1].text, "Error adding alias!\nNot brought back, as another alias has the name now: /a");
        EXPECT_TRUE(seen[1].owner == nullptr || seen[1].owner == message_window)
            << "owned by the window the user is in, or by none";
    }
    stop_and_unload();
}

}  // namespace
