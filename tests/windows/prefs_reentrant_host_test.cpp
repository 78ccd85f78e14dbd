// The page open in a host that handles its window messages inside every
// "editAliasRegister" and "editAliasUnregister" (it redraws its windows
// there, and reads every row of the page's list): each change of the user's,
// from the page or a command, leaves the page's rows, the table, the host's
// registrations and alias.txt holding the same aliases, with no crash and no
// row naming a record the plug-in has let go of.
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "host/prefs_window.h"
#include "prefs/alias_page_ids.h"
#include "tests/windows/prefs_page_driver.h"

namespace {

// A host whose user closes the plug-in while it takes the next alias in:
// "stop" from inside the first "editAliasRegister" once armed.
bool stop_at_next_registration = false;

int HOST_CALL stopping_inside_registration(const char* guid, const char* request, void* record) {
    int answer = serve_request(guid, request, record);
    if (stop_at_next_registration && std::string(request) == "editAliasRegister") {
        stop_at_next_registration = false;
        send_event("stop");
    }
    return answer;
}

const alias_list file_aliases = {
    {"/brb", "be right back"}, {"/hi", "Hello there!"}, {"/sig", "-- me"}, {"/ty", "thank you"}};

class prefs_reentrant_host : public plugin_test {
protected:
    void SetUp() override {
        plugin_test::SetUp();
        stand_in_host.handle_messages_in_registrations = true;
    }
    void TearDown() override {
        stop_and_unload();
        if (window) {
            DestroyWindow(window);
        }
        plugin_test::TearDown();
    }

    // The rows, the host and alias.txt hold expected, and the host has seen
    // no fault (a row of a record it was never given among them).
    void expect_all_hold(const alias_list& expected) {
        EXPECT_EQ(listed_rows(), expected);
        EXPECT_EQ(registered_aliases(), expected);
        EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(expected));
        for (const std::string& fault : stand_in_host.faults) {
            ADD_FAILURE() << "host saw: " << fault;
        }
        stand_in_host.faults.clear();
    }

    HWND window = nullptr;
    message_box_watcher boxes;
};

TEST_F(prefs_reentrant_host, every_change_with_the_page_open_leaves_rows_host_and_file_agreeing) {
    write_file_bytes(alias_file(), alias_file_of(file_aliases));
    load_and_start();
    window = open_preferences_window();
    ASSERT_NE(window, nullptr);
    const struct {
        const char* what;
        std::function<void()> act;
        alias_list after;
        std::vector<std::string> boxes_shown;  // their first lines: only the removal's question
    } steps[] = {
        {"Remove of two highlighted rows",
         [] {
             click_row(0);
             click_row(2, MK_CONTROL);
             press(IDC_REMOVE);
         },
         {{"/hi", "Hello there!"}, {"/ty", "thank you"}},
         {"Remove the 2 highlighted aliases?"}},
        {"Add of a new alias",
         [] {
             fill_boxes("new", "text");
             press(IDC_ADD);
         },
         {{"/hi", "Hello there!"}, {"/ty", "thank you"}, {"/new", "text"}}},
        {"Add of a name the table has",
         [] {
             fill_boxes("/hi", "again");
             press(IDC_ADD);
         },
         {{"/ty", "thank you"}, {"/new", "text"}, {"/hi", "again"}}},
        {"rename in the list", [] { edit_label(0, "/renamed"); },
         {{"/new", "text"}, {"/hi", "again"}, {"/renamed", "thank you"}}},
        {"undo of the removal", [] { press_control_key(page_list(), 'Z'); },
         {{"/new", "text"}, {"/hi", "again"}, {"/renamed", "thank you"}, {"/brb", "be right back"}, {"/sig", "-- me"}}},
        {"a command's delete", [] { send_line("/delalias renamed confirm"); },
         {{"/new", "text"}, {"/hi", "again"}, {"/brb", "be right back"}, {"/sig", "-- me"}}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        int rounds = stand_in_host.messages_handled_in_registrations;
        step.act();
        pump_messages();
        EXPECT_GT(stand_in_host.messages_handled_in_registrations, rounds) << "the host handled its messages";
        expect_all_hold(step.after);
        std::vector<std::string> shown;
        for (const seen_message_box_record& box : boxes.take()) {
            shown.push_back(box.text.substr(0, box.text.find('\n')));
        }
        EXPECT_EQ(shown, step.boxes_shown);
    }
    SCOPED_TRACE("stop with the page open");
    const std::string on_disk = read_file_bytes(alias_file());
    send_event("stop");
    pump_messages();
    EXPECT_TRUE(registered_aliases().empty());
    EXPECT_TRUE(listed_rows().empty()) << "the page lists no record that went";
    EXPECT_EQ(read_file_bytes(alias_file()), on_disk) << "the stop leaves the file";
    EXPECT_TRUE(stand_in_host.faults.empty()) << stand_in_host.faults.front();
    SCOPED_TRACE("unload with the page open");
    send_event("unload");
    window_handle page = stand_in_host.page_window;
    EXPECT_TRUE(page == nullptr || !IsWindow(static_cast<HWND>(page))) << "the page went with the plug-in";
}

// alias.txt held by another program at start and let go while the page is
// open: the page's next change reads it first. Its aliases come back ahead
// of the session's, nothing is kept aside, and no box comes of it.
TEST_F(prefs_reentrant_host, a_page_change_after_a_hold_at_start_brings_the_file_s_aliases_back_first) {
    const alias_list file = {{"/a", "1"}, {"/b", "2"}};
    const struct {
        const char* what;
        std::vector<std::string> while_held;  // commands sent while alias.txt is held
        bool remove_while_held;               // the page removes the session's alias while held
        std::function<void()> act;
        alias_list after;
    } cases[] = {
        {"Add", {}, false,
         [] {
             fill_boxes("x", "mine");
             press(IDC_ADD);
         },
         {{"/a", "1"}, {"/b", "2"}, {"/x", "mine"}}},
        {"Add of a name the file has", {}, false,
         [] {
             fill_boxes("b", "mine");
             press(IDC_ADD);
         },
         {{"/a", "1"}, {"/b", "mine"}}},
        {"Remove", {"/addalias x mine"}, false,
         [] {
             click_row(0);
             press(IDC_REMOVE);
         },
         {{"/a", "1"}, {"/b", "2"}}},
        {"rename", {"/addalias x mine"}, false, [] { edit_label(0, "/y"); },
         {{"/a", "1"}, {"/b", "2"}, {"/y", "mine"}}},
        {"undo", {"/addalias x mine"}, true, [] { press_control_key(page_list(), 'Z'); },
         {{"/a", "1"}, {"/b", "2"}, {"/x", "mine"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file_bytes(alias_file(), alias_file_of(file));
        HANDLE held = CreateFileA(alias_file().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        load_and_start();
        EXPECT_EQ(boxes.take().size(), 1u) << "the start tells once";
        window = open_preferences_window();
        ASSERT_NE(window, nullptr);
        for (const std::string& line : c.while_held) {
            send_line(line);
        }
        if (c.remove_while_held) {
            click_row(0);
            press(IDC_REMOVE);
        }
        // The saves the hold kept out tell once.
        boxes.take();
        CloseHandle(held);
        c.act();
        pump_messages();
        expect_all_hold(c.after);
        EXPECT_FALSE(file_exists(alias_file() + ".unread")) << "nothing kept aside";
        EXPECT_TRUE(boxes.take().empty()) << "no box";
        stop_and_unload();
        DestroyWindow(window);
        window = nullptr;
        EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(c.after));
    }
}

// A stop from inside the registration of the page's Add: the Add is kept
// (the stop saves it), nothing stays registered, the page lists nothing,
// and an Add from the page left open is refused with the true reason,
// changing nothing.
TEST_F(prefs_reentrant_host, an_add_after_a_stop_from_inside_a_registration_is_refused) {
    write_file_bytes(alias_file(), alias_file_of(file_aliases));
    send_load(directory, &stopping_inside_registration);
    send_event("start");
    window = open_preferences_window();
    ASSERT_NE(window, nullptr);
    stop_at_next_registration = true;
    fill_boxes("new", "text");
    press(IDC_ADD);
    pump_messages();
    EXPECT_FALSE(stop_at_next_registration) << "the stop came";
    alias_list kept = file_aliases;
    kept.push_back({"/new", "text"});
    EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(kept));
    EXPECT_TRUE(registered_aliases().empty());
    EXPECT_TRUE(listed_rows().empty());
    EXPECT_TRUE(boxes.take().empty());
    fill_boxes("late", "text");
    press(IDC_ADD);
    pump_messages();
    std::vector<seen_message_box_record> shown = boxes.take();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("not running"), std::string::npos) << shown[0].text;
    EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(kept)) << "nothing changed";
    EXPECT_TRUE(registered_aliases().empty());
    for (const std::string& fault : stand_in_host.faults) {
        ADD_FAILURE() << "host saw: " << fault;
    }
    stand_in_host.faults.clear();
}

}  // namespace
