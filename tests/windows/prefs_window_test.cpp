// The stand-in host's preferences window: it hosts the page as the host
// application does, in this process and in alias_host.exe, where aliases
// made on the page are then used on the command line.
#include <windows.h>
#include <commctrl.h>

#include <cstring>

#include "host/prefs_window.h"
#include "prefs/alias_page_ids.h"
#include "tests/windows/prefs_page_driver.h"

namespace {

// In the order of alias.txt, which is also the order of the rows: row 0 is "/brb", and a page just
// opened lists 2.
const alias_list file_aliases = {{"/brb", "be right back"}, {"/hi", "Hello there!"}};

// Every test begins with the plug-in loaded and started on a file of these two aliases, and with
// no preferences window; a test opens its own.
class prefs_window : public plugin_test {
protected:
    void SetUp() override {
        plugin_test::SetUp();
        write_file_bytes(alias_file(), alias_file_of(file_aliases));
        load_and_start();
        // The start makes requests of its own; with them dropped, request_names() holds just what
        // the test causes.
        clear_requests();
    }
};

// Cut at 255 characters; the zeroed buffer gives an empty string when the window has no text or
// the call fails.
std::string window_text(HWND window) {
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// Events of one page differ in name, code and parent; the page's name and its place in the window
// must be the same in all of them.
bool same_event(const prefs_event_log_record& seen, const char* event, int code, HWND parent) {
    return seen.event == event && seen.code == code && seen.page_name == "Aliases" &&
           seen.parent_window == parent && seen.x == prefs_page_x && seen.y == prefs_page_y;
}

TEST_F(prefs_window, opening_shows_the_page_in_a_top_level_preferences_window) {
    HWND window = open_preferences_window();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(stand_in_host.prefs_events.size(), 1u);
    EXPECT_TRUE(same_event(stand_in_host.prefs_events[0], "prefsShow", 1, window));
    EXPECT_EQ(request_names(), std::vector<std::string>{"dialogAdd"});
    EXPECT_EQ(window_text(window), "Preferences");
    // A top-level window is its own root, while the page is a direct child of it.
    EXPECT_EQ(GetAncestor(window, GA_ROOT), window);
    EXPECT_EQ(GetParent(page_window()), window);
    EXPECT_TRUE(IsWindowVisible(page_window()));
    EXPECT_EQ(page_position().x, prefs_page_x);
    EXPECT_EQ(page_position().y, prefs_page_y);
    RECT client, page;
    GetClientRect(window, &client);
    GetWindowRect(page_window(), &page);
    // The client area starts at 0, 0, so its right and bottom are its size. The page's rectangle
    // is in screen coordinates, so only its differences count, added to the page's offset.
    EXPECT_GE(client.right, prefs_page_x + page.right - page.left) << "the page fits";
    EXPECT_GE(client.bottom, prefs_page_y + page.bottom - page.top);
    EXPECT_NE(FindWindowExA(window, nullptr, "Static", "Alias Plugin: Varn style Alias."), nullptr)
        << "the window shows the title and description the plug-in wrote";
    EXPECT_EQ(listed_rows(), file_aliases);
    DestroyWindow(window);
}

TEST_F(prefs_window, closing_hides_then_destroys_the_page) {
    HWND window = open_preferences_window();
    // Kept from before the close: page_window() gives null afterwards, and IsWindow needs the old
    // handle.
    HWND page = page_window();
    clear_requests();
    SendMessageA(window, WM_CLOSE, 0, 0);
    // The first event is the opening's "prefsShow" with code 1, which clear_requests() leaves in
    // the log. The close adds two, and their order matters: hidden with code 0, then destroyed by
    // "prefsAction" with code 2.
    ASSERT_EQ(stand_in_host.prefs_events.size(), 3u);
    EXPECT_TRUE(same_event(stand_in_host.prefs_events[1], "prefsShow", 0, window));
    EXPECT_TRUE(same_event(stand_in_host.prefs_events[2], "prefsAction", 2, window));
    EXPECT_EQ(request_names(), std::vector<std::string>{"dialogRemove"});
    EXPECT_FALSE(IsWindow(page));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(page_window(), nullptr);
}

TEST_F(prefs_window, aliases_made_in_the_window_are_sent_from_the_command_line) {
    HWND window = open_preferences_window();
    fill_boxes("afk", "away from keyboard");
    press(IDC_ADD);
    // The click puts "/brb" in the alias box, so only the expansion is set here. Add then replaces
    // that alias and moves it to the end: /brb, /hi, /afk becomes /hi, /afk, /brb.
    click_row(0);
    set_box(IDC_EXPANSION, "back in a minute");
    press(IDC_ADD);
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(send_line("/afk").sent, "away from keyboard");
    // The name is matched without regard to case, and the word after it is not in what is sent.
    EXPECT_EQ(send_line("/BRB now").sent, "back in a minute");
    window = open_preferences_window();
    EXPECT_EQ(listed_rows(),
              (alias_list{{"/hi", "Hello there!"}, {"/afk", "away from keyboard"}, {"/brb", "back in a minute"}}));
    SendMessageA(window, WM_CLOSE, 0, 0);
}

// alias_host.exe as a user runs it: --prefs opens the window, and so does a
// typed ":prefs"; what the page adds is sent from the command line.
struct process_record {
    // Zeroed, so the destructor does nothing if no process was started. Otherwise it also ends a
    // program still running when a failed ASSERT leaves the test early.
    PROCESS_INFORMATION info = {};
    ~process_record() {
        if (info.hProcess) {
            TerminateProcess(info.hProcess, 1);
            CloseHandle(info.hProcess);
            CloseHandle(info.hThread);
        }
    }
};

// Waits for the program to open a window other than the one it had; a guard
// against a program that never does, not a measure of time.
HWND wait_for_preferences(const process_record& program, HWND other_than = nullptr) {
    // 3000 rounds of 10 ms, about 30 seconds. The wait on the process is also the pause between
    // looks, and it gives up at once when the program has ended.
    for (int i = 0; i < 3000; ++i) {
        if (HWND window = find_preferences_window(program.info.dwProcessId, other_than)) {
            return window;
        }
        if (WaitForSingleObject(program.info.hProcess, 10) == WAIT_OBJECT_0) {
            return nullptr;
        }
    }
    return nullptr;
}

// The message carries no pointer, so it works on a list in another process too.
int list_count(HWND page) {
    return static_cast<int>(SendMessageA(GetDlgItem(page, IDC_ALIAS_LIST), LVM_GETITEMCOUNT, 0, 0));
}

TEST_F(prefs_window, alias_host_opens_the_page_with_prefs_and_at_a_typed_prefs_line) {
    send_event("stop");  // alias_host.exe keeps the same alias.txt
    std::string script = directory + "lines.txt";
    // ":prefs" asks for the second window, "/afk" uses what the page added in the first, and
    // ":quit" lets the program end by itself.
    write_file_bytes(script, ":prefs\r\n/afk\r\n:quit\r\n");
    std::string program_path = plugin_path_beside_program();
    program_path = program_path.substr(0, program_path.find_last_of('\\') + 1) + "alias_host.exe";
    // Without its last backslash, which would escape the closing quote.
    std::string data = directory.substr(0, directory.size() - 1);
    std::string command = "\"" + program_path + "\" --prefs --data \"" + data + "\" --script \"" + script + "\"";
    if (common_controls_version_asked() == 6) {
        command += " --common-controls-6";
    }

    // The handle must be inheritable, and CreateProcessA told to inherit, for the program to write
    // its output into this file.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    std::string output_path = directory + "output.txt";
    HANDLE output = CreateFileA(output_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(output, INVALID_HANDLE_VALUE);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output;
    startup.hStdError = output;
    process_record program;
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                               &program.info));
    CloseHandle(output);

    HWND first = wait_for_preferences(program);
    ASSERT_NE(first, nullptr) << "--prefs opens the window";
    HWND page = FindWindowExA(first, nullptr, "#32770", nullptr);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(list_count(page), 2);
    SetDlgItemTextA(page, IDC_ALIAS, "afk");
    SetDlgItemTextA(page, IDC_EXPANSION, "away from keyboard");
    // Sent, not posted: the call returns after the other process has handled the click, so the
    // count that follows already includes the new row.
    SendMessageA(GetDlgItem(page, IDC_ADD), BM_CLICK, 0, 0);
    EXPECT_EQ(list_count(page), 3);
    // Posted, so the test does not wait for the close. The first window may therefore still exist
    // during the next search, which is why it is passed as the one to skip.
    PostMessageA(first, WM_CLOSE, 0, 0);

    HWND second = wait_for_preferences(program, first);
    ASSERT_NE(second, nullptr) << "the typed line :prefs opens it again";
    page = FindWindowExA(second, nullptr, "#32770", nullptr);
    EXPECT_EQ(list_count(page), 3);
    PostMessageA(second, WM_CLOSE, 0, 0);

    ASSERT_EQ(WaitForSingleObject(program.info.hProcess, 30000), WAIT_OBJECT_0);
    // Starts at 1 so that a failed query cannot pass for a successful exit.
    DWORD exit_code = 1;
    GetExitCodeProcess(program.info.hProcess, &exit_code);
    EXPECT_EQ(exit_code, 0u);
    std::string transcript = read_file_bytes(output_path);
    EXPECT_NE(transcript.find("> :prefs"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("sent: away from keyboard"), std::string::npos) << transcript;
    if (common_controls_version_asked() == 6) {
        EXPECT_NE(transcript.find("running with common controls 6"), std::string::npos) << transcript;
    }
    // Written by the other process: the new alias comes last, with the slash that was not typed.
    EXPECT_EQ(read_file_bytes(alias_file()),
              alias_file_of({{"/brb", "be right back"}, {"/hi", "Hello there!"}, {"/afk", "away from keyboard"}}));
}

}  // namespace
