// alias_host.exe at a real console, as a user types there: what is typed
// reaches aliases.dll in the ANSI code page, and what it prints shows right
// on the console.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>

#include "tests/windows/plugin_fixture.h"

namespace {

// A console of this test's own, typed into as a keyboard would.
class console_session {
public:
    // A process can have only one console, so the one it may have inherited is let go before
    // AllocConsole. CONIN$ and CONOUT$ are opened by name after that and so reach the new console,
    // whatever the standard handles were set to.
    console_session() {
        FreeConsole();
        ok_ = AllocConsole() != 0;
        // TRUE makes both console handles inheritable. run() hands them to the program as its
        // standard handles, and there they are of use only if they are inherited.
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        input_ = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             OPEN_EXISTING, 0, nullptr);
        output_ = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                              OPEN_EXISTING, 0, nullptr);
    }
    ~console_session() {
        CloseHandle(input_);
        CloseHandle(output_);
        FreeConsole();
    }
    // The console can be made and an open still fail, so all three results count. Tests ask this
    // before they type.
    bool ok() const { return ok_ && input_ != INVALID_HANDLE_VALUE && output_ != INVALID_HANDLE_VALUE; }

    // Each character as a key pressed and let go; a line ends with Enter.
    void type_line(const std::wstring& line) {
        std::vector<INPUT_RECORD> keys;
        // Enter is added as a carriage return: "/cafe" becomes six characters and twelve records,
        // a press and a release for each.
        for (wchar_t c : line + L"\r") {
            INPUT_RECORD key = {};
            key.EventType = KEY_EVENT;
            key.Event.KeyEvent.wRepeatCount = 1;
            key.Event.KeyEvent.uChar.UnicodeChar = c;
            key.Event.KeyEvent.wVirtualKeyCode = c == L'\r' ? VK_RETURN : 0;
            key.Event.KeyEvent.bKeyDown = TRUE;
            keys.push_back(key);
            key.Event.KeyEvent.bKeyDown = FALSE;
            keys.push_back(key);
        }
        DWORD written = 0;
        // The records wait in the console's input buffer, so whole lines can be typed before run()
        // starts the program that reads them.
        WriteConsoleInputW(input_, keys.data(), static_cast<DWORD>(keys.size()), &written);
    }

    // Starts the program at this console; false when it could not.
    bool start(const std::string& command_line) {
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = input_;
        startup.hStdOutput = output_;
        startup.hStdError = output_;
        std::string line = command_line;
        return CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process_) != 0;
    }
    // Waits until the program has ended; its exit code, or -1.
    int wait() {
        DWORD code = static_cast<DWORD>(-1);
        if (WaitForSingleObject(process_.hProcess, 60000) == WAIT_OBJECT_0) {
            GetExitCodeProcess(process_.hProcess, &code);
        } else {
            TerminateProcess(process_.hProcess, 99);
        }
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
        process_ = {};
        return static_cast<int>(code);
    }
    // Runs the program at this console until it ends; its exit code, or -1.
    int run(const std::string& command_line) { return start(command_line) ? wait() : -1; }
    DWORD process_id() const { return process_.dwProcessId; }

    // Everything the console shows, its rows one after another.
    std::wstring screen() {
        CONSOLE_SCREEN_BUFFER_INFO info = {};
        GetConsoleScreenBufferInfo(output_, &info);
        // The whole screen buffer is read, not just the visible window. Rows are padded with
        // spaces and have no line breaks between them, so text that wraps at the edge is still
        // found in one piece.
        DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
        std::wstring text(cells, L' ');
        DWORD read = 0;
        ReadConsoleOutputCharacterW(output_, &text[0], cells, COORD{0, 0}, &read);
        text.resize(read);
        return text;
    }

private:
    bool ok_ = false;
    HANDLE input_ = INVALID_HANDLE_VALUE;
    HANDLE output_ = INVALID_HANDLE_VALUE;
    PROCESS_INFORMATION process_ = {};
};

// What the console shows, with each character beyond ASCII as <U+XXXX>.
std::string shown_text(const std::wstring& screen) {
    std::string shown;
    for (wchar_t c : screen.substr(0, screen.find_last_not_of(L' ') + 1)) {
        char code[16];
        std::snprintf(code, sizeof code, "<U+%04X>", static_cast<unsigned>(c));
        shown += c < 0x80 ? std::string(1, static_cast<char>(c)) : std::string(code);
    }
    return shown;
}

// The preferences window of that process, once it is shown; null when it
// did not come within the deadline.
HWND wait_for_preferences_window(DWORD process) {
    for (int waited = 0; waited < 30000; waited += 50) {
        if (HWND window = find_preferences_window(process)) {
            return window;
        }
        Sleep(50);
    }
    return nullptr;
}

BOOL CALLBACK note_list(HWND child, LPARAM found) {
    char class_name[32] = "";
    GetClassNameA(child, class_name, sizeof class_name);
    if (lstrcmpiA(class_name, "SysListView32") == 0) {
        *reinterpret_cast<HWND*>(found) = child;
        return FALSE;
    }
    return TRUE;
}

class console_input : public plugin_test {
protected:
    // alias_host.exe beside this program, with this test's data directory.
    std::string alias_host_command(const std::string& more = "") const {
        std::string program = plugin_path_beside_program();
        // Cuts behind the last backslash: C:\\t\\x.dll leaves C:\\t\\, to which the program's name
        // is added.
        program = program.substr(0, program.find_last_of('\\') + 1) + "alias_host.exe";
        // Without its last backslash, which would escape the closing quote.
        std::string data = directory.substr(0, directory.size() - 1);
        return "\"" + program + "\" --data \"" + data + "\"" + more;
    }
};

TEST_F(console_input, typed_text_reaches_the_plugin_in_the_ansi_code_page) {
    ASSERT_EQ(GetACP(), 1252u) << "the case below is in the Western code page";
    console_session console;
    ASSERT_TRUE(console.ok());
    console.type_line(L"/addalias cafe caf\u00e9 au lait \u20ac2");
    console.type_line(L"/cafe");
    console.type_line(L":quit");
    ASSERT_EQ(console.run(alias_host_command()), 0);
    EXPECT_EQ(read_file_bytes(alias_file()), "/cafe\r\ncaf\xe9 au lait \x80" "2\r\n")
        << "0xE9 and 0x80 in the ANSI code page, as a Windows client types them";
    std::wstring screen = console.screen();
    EXPECT_NE(screen.find(L"taken by the plug-in: /addalias"), std::wstring::npos);
    EXPECT_NE(screen.find(L"sent: caf\u00e9 au lait \u20ac2"), std::wstring::npos) << "shown as typed";
    if (HasFailure()) {
        ADD_FAILURE() << "the console showed: " << shown_text(screen);
    }
}

// The terminal is read on a thread of its own: lines typed while the
// preferences window is open are taken at once, and show on its page.
TEST_F(console_input, lines_typed_while_the_preferences_window_is_open_show_on_its_page_at_once) {
    ASSERT_EQ(GetACP(), 1252u) << "the refused character is one that the Western code page lacks";
    console_session console;
    ASSERT_TRUE(console.ok());
    console.type_line(L":prefs");
    ASSERT_TRUE(console.start(alias_host_command()));
    HWND window = wait_for_preferences_window(console.process_id());
    ASSERT_NE(window, nullptr) << "the window opened";
    HWND list = nullptr;
    EnumChildWindows(window, note_list, reinterpret_cast<LPARAM>(&list));
    ASSERT_NE(list, nullptr);
    const int typed = 7;
    for (int i = 0; i < typed; ++i) {
        console.type_line(L"/addalias a" + std::to_wstring(i) + L" text " + std::to_wstring(i));
    }
    console.type_line(L"/addalias \u65e5\u672c nihon");
    int rows = 0;
    for (int waited = 0; waited < 30000 && rows < typed; waited += 50) {
        Sleep(50);
        rows = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    }
    EXPECT_EQ(rows, typed) << "every alias on the page while the window is open";
    EXPECT_TRUE(IsWindow(window));
    console.type_line(L":quit");
    EXPECT_EQ(console.wait(), 0);
    std::string expected;
    for (int i = 0; i < typed; ++i) {
        expected += "/a" + std::to_string(i) + "\r\ntext " + std::to_string(i) + "\r\n";
    }
    EXPECT_EQ(read_file_bytes(alias_file()), expected) << "nothing stored as \"?\"";
    std::string shown = shown_text(console.screen());
    EXPECT_NE(shown.find("not sent: The line holds the character U+65E5, which the Windows code page 1252 cannot hold"),
              std::string::npos)
        << shown;
}

TEST_F(console_input, a_script_passes_its_bytes_unchanged) {
    console_session console;
    ASSERT_TRUE(console.ok());
    const std::string script = directory + "lines.txt";
    write_file_bytes(script, "/addalias cafe caf\xe9 \x80\x82\r\n/addalias dos \x82\n");
    ASSERT_EQ(console.run(alias_host_command(" --script \"" + script + "\"")), 0);
    EXPECT_EQ(read_file_bytes(alias_file()), "/cafe\r\ncaf\xe9 \x80\x82\r\n/dos\r\n\x82\r\n");
}

}  // namespace
