// The page as the host drives it: "prefsShow" and "prefsAction", the records
// they carry, the page's creation, placing, columns and rows, and its end.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>

#include "prefs/alias_page_ids.h"
#include "tests/windows/prefs_page_driver.h"

namespace {

// The order counts: tests compare these rows with listed_rows as a sequence. One alias added
// later, "/afk", is expected after "/sig", so the list follows the table's order and is not sorted
// by name.
const alias_list file_aliases = {{"/brb", "be right back"}, {"/hi", "Hello there!"}, {"/sig", "-- me"}};

class prefs_hosting : public plugin_test {
protected:
    void SetUp() override {
        // The base sets up first, then this fixture adds what a real host has running before it
        // shows a page: the registered list-view class and a window to put the page in.
        plugin_test::SetUp();
        // The host registers the list-view class in its process.
        INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&classes);
        parent = make_parent();
    }
    // The base is torn down before the windows, so the parents a test left standing still exist
    // while it runs. A window that a test has destroyed itself is still in the list; DestroyWindow
    // merely fails on its stale handle.
    void TearDown() override {
        plugin_test::TearDown();
        for (HWND window : parents) {
            DestroyWindow(window);
        }
    }
    // The file has to be written before the load and start, because the table is read from it at
    // the start. Clearing the requests afterwards lets a test compare the whole list with what its
    // own shows and actions caused.
    void start_with(const alias_list& aliases) {
        write_file_bytes(alias_file(), alias_file_of(aliases));
        load_and_start();
        clear_requests();
    }
    // A top-level window standing in for the host's preferences window.
    HWND make_parent() {
        // "Static" is a class the system registers itself, so this window needs no class or window
        // procedure of its own.
        HWND window = CreateWindowExA(0, "Static", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 600, 560,
                                      nullptr, nullptr, nullptr, nullptr);
        parents.push_back(window);
        return window;
    }
    void show(int code, HWND in, int x = 0, int y = 0) { send_prefs_event("prefsShow", code, in, x, y); }
    // The parent and a zero position go along with each action, while the name can be replaced,
    // also by null, to show that it does not decide the outcome.
    void action(int code, const char* name = "Aliases") { send_prefs_event("prefsAction", code, parent, 0, 0, name); }

    HWND parent = nullptr;
    // Each window from make_parent is noted here, so a test may ask for several and leave them to
    // TearDown.
    std::vector<HWND> parents;
};

// The host's record as it sent it, and, when the plug-in writes, with the
// page's title, description and reserved word and no other byte.
std::vector<unsigned char> expected_record(bool written) {
    // Bytes that neither side writes must still hold the 0xCC filling. Offsets 0 to 3 and 12 to
    // 15, for example, are copied from nowhere here, so a stray write to them makes the comparison
    // fail.
    std::vector<unsigned char> bytes(host_prefs_record_room, 0xCC);
    // The host's own fields are taken from the live record, so a caller need not repeat the code,
    // name, parent and position it sent. The fixed offsets and lengths count a pointer as 4 bytes:
    // 4 + 4 for code and name, 4 + 4 + 4 for parent, x and y.
    const prefs_page_record* sent = host_prefs_record();
    std::memcpy(bytes.data() + 4, &sent->code, 8);            // code, page_name
    std::memcpy(bytes.data() + 16, &sent->parent_window, 12);  // parent, x, y
    if (written) {
        // The lengths include the ending zero: 12 letters and 1 make 13, and 17 and 1 make 18
        // below. What follows the zero must stay 0xCC, so a plug-in that clears or pads the rest
        // of a text field fails.
        std::memcpy(bytes.data() + 32, "Alias Plugin", 13);
        std::memcpy(bytes.data() + 160, "Varn style Alias.", 18);
        std::memset(bytes.data() + 1184, 0, 4);
    }
    return bytes;
}

// Takes the window out of a dialogAdd or dialogRemove request: a 4-byte size that counts itself,
// hence 8, then the 4-byte window. The window may be null, which is how a page that could not be
// made is announced.
window_handle dialog_window_of(const host_request_log_record& request) {
    EXPECT_EQ(request.bytes.size(), 8u);
    int32_t size;
    window_handle window;
    std::memcpy(&size, request.bytes.data(), 4);
    std::memcpy(&window, request.bytes.data() + 4, 4);
    EXPECT_EQ(size, 8) << request.request;
    return window;
}

bool page_visible() {
    // Looks at the page's own style bit. IsWindowVisible would also ask whether the parents are
    // visible, and so mix the host window's state into the answer.
    return GetWindowLongA(page_window(), GWL_STYLE) & WS_VISIBLE;
}

TEST_F(prefs_hosting, show_writes_the_page_texts_and_no_other_byte_whatever_the_code) {
    start_with(file_aliases);
    // The order matters: the first 1 makes the page, the second meets one that exists, 0 hides it,
    // and the remaining codes come while it is hidden. The texts must be written in each of these
    // states.
    for (int code : {1, 1, 0, 5, -1, 2}) {
        SCOPED_TRACE(code);
        show(code, parent);
        EXPECT_EQ(stand_in_host.prefs_record, expected_record(true));
    }
}

TEST_F(prefs_hosting, show_for_any_other_page_name_touches_neither_record_nor_page) {
    start_with(file_aliases);
    // Near misses of "Aliases": other case, a space at either end, one letter short, one letter
    // too many, and nothing. They pass only if the name is compared exactly and to its end.
    for (const char* name : {"aliases", "ALIASES", "Aliases ", "Alias", "Aliasesx", "", " Aliases"}) {
        SCOPED_TRACE(name);
        send_prefs_event("prefsShow", 1, parent, 0, 0, name);
        EXPECT_EQ(stand_in_host.prefs_record, expected_record(false));
    }
    send_prefs_event("prefsShow", 1, parent, 0, 0, nullptr);
    EXPECT_EQ(stand_in_host.prefs_record, expected_record(false));
    // Checked after the whole series, so a request caused by one of the names above or by the null
    // one would still be here.
    EXPECT_TRUE(stand_in_host.requests.empty());
    EXPECT_EQ(page_window(), nullptr);
}

// A read past the name ends the program at once, instead of waiting for a
// debugger no one answers.
LONG WINAPI report_read_past_name(EXCEPTION_POINTERS*) {
    std::fputs("the page name was read past its eighth byte\n", stderr);
    std::fflush(stderr);
    // From a top-level filter this value ends the process without the system's error dialog. The
    // message is flushed before that, as no ordinary exit will do it.
    return EXCEPTION_EXECUTE_HANDLER;
}

TEST_F(prefs_hosting, page_name_is_read_no_further_than_its_eighth_byte) {
    start_with({});
    LPTOP_LEVEL_EXCEPTION_FILTER previous = SetUnhandledExceptionFilter(report_read_past_name);
    // Two pages of memory, the second unreadable: a name ending at the first
    // page's last byte cannot be read past.
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    auto* memory = static_cast<char*>(
        VirtualAlloc(nullptr, 2 * system.dwPageSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(memory, nullptr);
    DWORD old;
    // Protection works on whole pages of memory, which is why the block is measured in dwPageSize.
    // With 4096-byte pages, offset 4095 can be read and offset 4096 faults.
    ASSERT_TRUE(VirtualProtect(memory + system.dwPageSize, system.dwPageSize, PAGE_NOACCESS, &old));
    struct {
        const char* bytes;
        bool shown;
    } cases[] = {{"Aliasesx", false}, {"Aliases", true}, {"AliaSES!", false}};
    // "Aliasesx" matches in its first seven bytes and has no zero in the eighth, so it must be
    // refused there without looking for an end. "AliaSES!" already differs at the fifth byte.
    for (const auto& name : cases) {
        SCOPED_TRACE(name.bytes);
        // Eight bytes before the boundary: with 4096-byte pages the name fills offsets 4088 to
        // 4095, and a ninth byte would lie in the unreadable page.
        char* at = memory + system.dwPageSize - 8;
        std::memcpy(at, name.bytes, 8);  // "Aliases" with its zero byte, or 8 bytes without one
        // The record is built by hand and passed straight to the plug-in, so that page_name is
        // exactly this address. A copy of the name elsewhere would have readable bytes behind it.
        // The refilling also removes the texts written for the case before.
        stand_in_host.prefs_record.assign(host_prefs_record_room, 0xCC);
        prefs_page_record* record = host_prefs_record();
        record->code = 1;
        record->page_name = at;
        record->parent_window = parent;
        record->x = record->y = 0;
        stand_in_host.plugin_main("prefsShow", record);
        EXPECT_EQ(stand_in_host.prefs_record, expected_record(name.shown));
    }
    // Freed after the last call that reads a name from it. With MEM_RELEASE the size must be 0,
    // and the whole reservation goes at once.
    VirtualFree(memory, 0, MEM_RELEASE);
    SetUnhandledExceptionFilter(previous);
}

TEST_F(prefs_hosting, first_show_creates_announces_places_and_fills_the_page) {
    start_with(file_aliases);
    show(1, parent, 12, 34);
    // An ASSERT, because requests[0] is read below and must exist.
    ASSERT_EQ(request_names(), std::vector<std::string>{"dialogAdd"});
    HWND page = page_window();
    ASSERT_TRUE(IsWindow(page));
    EXPECT_EQ(dialog_window_of(stand_in_host.requests[0]), page);
    EXPECT_EQ(GetParent(page), parent);
    EXPECT_TRUE(page_visible());
    // The position is relative to the parent's client area, the same terms in which x and y were
    // sent, so 12 and 34 come back unchanged.
    POINT at = page_position();
    EXPECT_EQ(at.x, 12);
    EXPECT_EQ(at.y, 34);
    for (int id : {IDC_ALIAS, IDC_EXPANSION, IDC_ADD, IDC_REMOVE, IDC_CLEAR, IDC_ALIAS_LIST}) {
        EXPECT_NE(GetDlgItem(page, id), nullptr) << id;
    }
    char class_name[32] = {};
    GetClassNameA(page_list(), class_name, sizeof class_name);
    EXPECT_STREQ(class_name, "SysListView32");
    using columns = std::vector<std::pair<std::string, int>>;
    RECT client;
    GetClientRect(page_list(), &client);
    // The name column is fixed at 100 and the other takes the rest: a client width of 400 would
    // give 100 and 300.
    EXPECT_EQ(list_columns(), (columns{{"Alias", 100}, {"Expansion", client.right - 100}}))
        << "the expansions take the width the names leave";
    EXPECT_EQ(listed_rows(), file_aliases);
    EXPECT_TRUE(selected_rows().empty());
}

// The columns fill the list's width, whether the rows need a vertical
// scroll bar or not: no horizontal one (a cut text shows in the tip).
TEST_F(prefs_hosting, the_columns_fill_the_list_and_no_horizontal_scroll_bar_shows) {
    alias_list many;
    for (int i = 0; i < 200; ++i) {
        many.emplace_back("/a" + std::to_string(i), "text " + std::to_string(i));
    }
    // Three rows that fit, 200 that do not, and none. The list needs a vertical scroll bar in the
    // second case alone.
    for (const alias_list& aliases : {file_aliases, many, alias_list{}}) {
        SCOPED_TRACE(aliases.size());
        start_with(aliases);
        show(1, parent);
        ASSERT_TRUE(IsWindow(page_window()));
        RECT client;
        GetClientRect(page_list(), &client);
        std::vector<std::pair<std::string, int>> widths = list_columns();
        ASSERT_EQ(widths.size(), 2u);
        // The client area does not include a vertical scroll bar, so with 200 rows the columns
        // must be narrower by the bar's width to satisfy this.
        EXPECT_EQ(widths[0].second + widths[1].second, client.right);
        EXPECT_FALSE(GetWindowLongA(page_list(), GWL_STYLE) & WS_HSCROLL);
        // 100 is just a dividing line between the sizes used here, 200 on one side and 3 and 0 on
        // the other.
        EXPECT_EQ(static_cast<bool>(GetWindowLongA(page_list(), GWL_STYLE) & WS_VSCROLL), aliases.size() > 100);
        // The page is withdrawn and the plug-in unloaded in each round, because start_with loads
        // it anew for the next.
        action(2);
        stop_and_unload();
    }
}

// The module that holds the procedure of a window's class; null when it is
// none's. The class's, not the window's: the page subclasses its list.
HMODULE window_proc_module(HWND window) {
    void* proc = reinterpret_cast<void*>(GetClassLongPtrW(window, GCLP_WNDPROC));
    HMODULE module = nullptr;
    // The flags make the call take an address inside a module instead of a name, and leave the
    // module's reference count alone, so there is nothing to free. If the address lies in no
    // module, the null from above is returned.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       static_cast<const char*>(proc), &module);
    return module;
}

// A host with a manifest for common controls 6 gets a page of version 6
// controls, the boxes and buttons included; a host without one gets the
// list of comctl32 5 and the boxes and buttons of USER32.
TEST_F(prefs_hosting, the_page_is_made_of_the_common_controls_the_host_runs_with) {
    start_with(file_aliases);
    show(1, parent);
    HMODULE controls = common_controls_module();
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(window_proc_module(page_list()), controls);
    bool version_6 = common_controls_version_asked() == 6;
    for (int id : {IDC_ALIAS, IDC_EXPANSION, IDC_ADD, IDC_REMOVE, IDC_CLEAR}) {
        // Both directions are tested: under version 6 a box or button must come from the common
        // controls module, and otherwise it must not.
        EXPECT_EQ(window_proc_module(page_control(id)) == controls, version_6) << id;
    }
    EXPECT_EQ(listed_rows(), file_aliases);
}

TEST_F(prefs_hosting, an_empty_table_gives_both_columns_and_no_rows) {
    start_with({});
    show(1, parent);
    EXPECT_EQ(list_columns().size(), 2u);
    EXPECT_TRUE(listed_rows().empty());
}

TEST_F(prefs_hosting, later_shows_list_the_table_once_and_do_not_move_the_page) {
    start_with(file_aliases);
    show(1, parent, 12, 34);
    HWND page = page_window();
    // The table changes while the page is open, so the next show has to end with four rows. Adding
    // to the old rows instead of replacing them would give more.
    send_line("/addalias afk away from keyboard");
    clear_requests();
    // Another parent and position are offered on purpose. An existing page keeps its first ones
    // and is not announced a second time.
    show(1, make_parent(), 50, 60);
    EXPECT_TRUE(stand_in_host.requests.empty());
    EXPECT_EQ(page_window(), page);
    EXPECT_EQ(GetParent(page), parent);
    EXPECT_EQ(page_position().x, 12);
    EXPECT_EQ(page_position().y, 34);
    alias_list expected = file_aliases;
    expected.emplace_back("/afk", "away from keyboard");
    EXPECT_EQ(listed_rows(), expected);
    EXPECT_EQ(list_columns().size(), 2u);
}

TEST_F(prefs_hosting, hide_empties_the_list_and_the_next_show_fills_it) {
    start_with(file_aliases);
    show(0, parent);
    EXPECT_EQ(page_window(), nullptr) << "hiding with no page does nothing";
    show(1, parent);
    show(0, parent);
    EXPECT_TRUE(IsWindow(page_window()));
    EXPECT_FALSE(page_visible());
    EXPECT_TRUE(listed_rows().empty());
    show(1, parent);
    EXPECT_TRUE(page_visible());
    EXPECT_EQ(listed_rows(), file_aliases);
    // One dialogAdd for two shows and two hides: hiding keeps the window, and the second show uses
    // it again.
    EXPECT_EQ(request_names(), std::vector<std::string>{"dialogAdd"});
}

TEST_F(prefs_hosting, action_destroys_the_page_for_codes_0_and_2_only_whatever_its_name) {
    start_with(file_aliases);
    struct {
        int code;
        const char* name;
        bool destroys;
    } cases[] = {{1, "Aliases", false}, {3, "Aliases", false}, {-1, "Aliases", false},
                 {0, "Aliases", true},  {2, "Aliases", true},  {2, "Other page", true}, {0, nullptr, true}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.code);
        show(1, parent);
        HWND page = page_window();
        // Drops the dialogAdd of a page just made, so that what follows is the action's doing
        // alone.
        clear_requests();
        action(item.code, item.name);
        EXPECT_EQ(stand_in_host.prefs_record, expected_record(false)) << "prefsAction writes nothing";
        EXPECT_EQ(IsWindow(page), !item.destroys);
        if (item.destroys) {
            ASSERT_EQ(request_names(), std::vector<std::string>{"dialogRemove"});
            EXPECT_EQ(dialog_window_of(stand_in_host.requests[0]), page);
        } else {
            EXPECT_TRUE(stand_in_host.requests.empty());
        }
    }
}

TEST_F(prefs_hosting, a_destroyed_page_is_made_afresh_where_the_next_show_puts_it) {
    start_with(file_aliases);
    show(1, parent, 12, 34);
    action(2);
    HWND other = make_parent();
    clear_requests();
    // The same kind of call that later_shows expects to be ignored: once the page has been
    // destroyed, the new parent and position do count.
    show(1, other, 5, 6);
    ASSERT_EQ(request_names(), std::vector<std::string>{"dialogAdd"});
    EXPECT_EQ(GetParent(page_window()), other);
    EXPECT_EQ(page_position().x, 5);
    EXPECT_EQ(page_position().y, 6);
    EXPECT_EQ(list_columns().size(), 2u);
    EXPECT_EQ(listed_rows(), file_aliases);
}

TEST_F(prefs_hosting, unload_withdraws_an_open_page_and_nothing_else) {
    start_with(file_aliases);
    show(1, parent);
    HWND page = page_window();
    // The page outlives the stop and is withdrawn by the unload, so the requests are cleared
    // between the two.
    send_event("stop");
    clear_requests();
    send_event("unload");
    ASSERT_EQ(request_names(), std::vector<std::string>{"dialogRemove"});
    EXPECT_EQ(dialog_window_of(stand_in_host.requests[0]), page);
    EXPECT_FALSE(IsWindow(page));
    clear_requests();
    send_load(directory);
    send_event("unload");
    EXPECT_TRUE(stand_in_host.requests.empty()) << "no page, no dialogRemove";
}

TEST_F(prefs_hosting, a_page_gone_with_its_parent_counts_as_no_page) {
    start_with(file_aliases);
    HWND doomed = make_parent();
    show(1, doomed);
    HWND first = page_window();
    // Windows destroys child windows with their parent, so the page goes without the plug-in
    // having been asked. The handle it was given is stale from here on.
    DestroyWindow(doomed);
    ASSERT_FALSE(IsWindow(first));
    clear_requests();
    action(2);
    show(0, parent);
    EXPECT_TRUE(stand_in_host.requests.empty()) << "nothing to hide or withdraw";
    show(1, parent, 7, 8);
    ASSERT_EQ(request_names(), std::vector<std::string>{"dialogAdd"});
    EXPECT_NE(page_window(), first);
    EXPECT_EQ(GetParent(page_window()), parent);
    EXPECT_EQ(listed_rows(), file_aliases);
    // The same once more for the unload: the page is gone with its parent before the stop, and
    // must not be announced as removed.
    DestroyWindow(parent);
    send_event("stop");
    clear_requests();
    send_event("unload");
    EXPECT_TRUE(stand_in_host.requests.empty()) << "no dialogRemove for a window that has gone";
}

TEST_F(prefs_hosting, a_page_that_cannot_be_made_is_announced_as_none_and_tried_again) {
    start_with(file_aliases);
    // A handle that names no window, so the page cannot be created in it. The host still gets its
    // dialogAdd, with a null window.
    show(1, reinterpret_cast<HWND>(0x0BAD0BAD));
    ASSERT_EQ(request_names(), std::vector<std::string>{"dialogAdd"});
    EXPECT_EQ(dialog_window_of(stand_in_host.requests[0]), nullptr);
    clear_requests();
    // The failure must not be remembered: an ordinary parent gets a page and a second
    // announcement.
    show(1, parent);
    ASSERT_EQ(request_names(), std::vector<std::string>{"dialogAdd"});
    EXPECT_TRUE(IsWindow(page_window()));
    EXPECT_EQ(listed_rows(), file_aliases);
}

TEST_F(prefs_hosting, stop_empties_an_open_page_and_start_fills_it_again) {
    start_with(file_aliases);
    show(1, parent);
    send_event("stop");
    EXPECT_TRUE(listed_rows().empty());
    // The file changes between stop and start, so the row expected next can only come from a fresh
    // reading, not from rows kept in memory.
    write_file_bytes(alias_file(), alias_file_of({{"/new", "from the file"}}));
    send_event("start");
    EXPECT_EQ(listed_rows(), (alias_list{{"/new", "from the file"}}));
    show(0, parent);
    send_event("stop");
    send_event("start");
    EXPECT_TRUE(listed_rows().empty()) << "a hidden page is filled at its next show";
    show(1, parent);
    EXPECT_EQ(listed_rows(), (alias_list{{"/new", "from the file"}}));
}

TEST_F(prefs_hosting, show_before_start_lists_nothing) {
    // Loading alone does not read the file. The page can be made already, stays empty, and is
    // filled by the start without another show.
    write_file_bytes(alias_file(), alias_file_of(file_aliases));
    send_load(directory);
    show(1, parent);
    EXPECT_TRUE(IsWindow(page_window()));
    EXPECT_TRUE(listed_rows().empty());
    send_event("start");
    EXPECT_EQ(listed_rows(), file_aliases);
}

}  // namespace
