// The stand-in host's preferences window closes as a window of its kind
// does: its Close button and Escape close it as the title bar's close box
// does, the page hidden and then destroyed, except that Escape during the
// rename of a name ends the rename alone.
#include <windows.h>
#include <commctrl.h>

#include "host/prefs_window.h"
#include "prefs/alias_page_ids.h"
#include "tests/windows/prefs_page_driver.h"

namespace {

class prefs_window_close : public plugin_test {
protected:
    void SetUp() override {
        plugin_test::SetUp();
        write_file_bytes(alias_file(), alias_file_of({{"/brb", "be right back"}}));
        load_and_start();
        window = open_preferences_window();
        ASSERT_NE(window, nullptr);
        page = page_window();
        stand_in_host.prefs_events.clear();
    }

    void TearDown() override {
        if (IsWindow(window)) {
            DestroyWindow(window);
        }
        plugin_test::TearDown();
    }

    // The window is gone as closing it makes it go.
    void expect_closed() {
        EXPECT_FALSE(IsWindow(window));
        EXPECT_FALSE(IsWindow(page));
        ASSERT_EQ(stand_in_host.prefs_events.size(), 2u);
        EXPECT_EQ(stand_in_host.prefs_events[0].event, "prefsShow");
        EXPECT_EQ(stand_in_host.prefs_events[0].code, 0);
        EXPECT_EQ(stand_in_host.prefs_events[1].event, "prefsAction");
        EXPECT_EQ(stand_in_host.prefs_events[1].code, 2);
    }

    bool key_taken(HWND to, WPARAM key) {
        MSG message = {to, WM_KEYDOWN, key, 0, 0, {0, 0}};
        return preferences_window_key(window, message);
    }

    HWND window = nullptr;
    HWND page = nullptr;
};

TEST_F(prefs_window_close, the_close_button_below_the_page_closes_the_window) {
    HWND button = FindWindowExA(window, nullptr, "Button", "Close");
    ASSERT_NE(button, nullptr);
    RECT button_rect, page_rect, client;
    GetWindowRect(button, &button_rect);
    GetWindowRect(page, &page_rect);
    EXPECT_GE(button_rect.top, page_rect.bottom) << "below the page";
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&button_rect), 2);
    GetClientRect(window, &client);
    EXPECT_LE(button_rect.right, client.right) << "inside the window";
    EXPECT_LE(button_rect.bottom, client.bottom);
    SendMessageA(button, BM_CLICK, 0, 0);
    expect_closed();
}

TEST_F(prefs_window_close, escape_in_a_box_of_the_page_closes_the_window) {
    EXPECT_FALSE(key_taken(page_control(IDC_ALIAS), 'A')) << "other keys go to the page";
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(key_taken(page_control(IDC_ALIAS), VK_ESCAPE));
    expect_closed();
}

TEST_F(prefs_window_close, escape_during_a_rename_is_left_to_the_rename) {
    SetFocus(page_list());
    SendMessageA(page_list(), LVM_EDITLABELA, 0, 0);
    HWND edit = wait_for_label_editor();
    ASSERT_NE(edit, nullptr);
    ASSERT_EQ(GetFocus(), edit);
    EXPECT_FALSE(key_taken(edit, VK_ESCAPE));
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(stand_in_host.prefs_events.empty());
    SendMessageA(page_list(), LVM_CANCELEDITLABEL, 0, 0);
}

}  // namespace
