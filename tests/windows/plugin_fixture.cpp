/*
 * Gives each test a reset host, a loaded plug-in and an empty folder, with helpers that read the
 * host's registrations and look for windows. SetUp resets the global stand_in_host, activates the
 * common controls asked for, loads the plug-in module and then makes the folder; TearDown unwinds
 * the module and the controls in reverse. SetUp does not start the plug-in: a test first writes
 * the alias.txt it wants, then calls load_and_start.
 */
#include "tests/windows/plugin_fixture.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

bool file_exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Works depth first, because RemoveDirectoryA takes only an empty directory. No result is checked:
// for a path that does not exist the search fails and nothing happens.
void remove_directory_tree(const std::string& path) {
    std::string base = path;
    if (!base.empty() && base.back() != '\\') {
        base += '\\';
    }
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((base + "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            // Following these two entries would recurse into the directory itself and into its
            // parent.
            if (name == "." || name == "..") {
                continue;
            }
            std::string child = base + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                remove_directory_tree(child);
            } else {
                // DeleteFileA refuses a read-only file, so the attributes are reset first.
                SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(child.c_str());
            }
        } while (FindNextFileA(search, &found));
        // Closed before the removal below, since an open search handle keeps the directory in use.
        FindClose(search);
    }
    RemoveDirectoryA(base.c_str());
}

std::string windows_version() {
    OSVERSIONINFOA windows = {};
    windows.dwOSVersionInfoSize = sizeof windows;
    GetVersionExA(&windows);
    return std::to_string(windows.dwMajorVersion) + "." + std::to_string(windows.dwMinorVersion);
}

std::string fresh_test_directory() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string program = plugin_path_beside_program();
    // Keeps the path up to its last backslash: "C:\out\x.dll" gives "C:\out\test-data\".
    std::string root = program.substr(0, program.find_last_of('\\') + 1) + "test-data\\";
    CreateDirectoryA(root.c_str(), nullptr);
    // A test program runs under more than one Windows version, common
    // controls version and code page at once: each run has a folder of its own.
    root += "windows-" + windows_version() + "-controls-" + std::to_string(common_controls_version_asked()) +
            "-cp" + std::to_string(GetACP());
    // Copies of one program run at once (a load test) each name their own.
    if (const char* copy = getenv("ALIASES_TEST_COPY")) {
        // A copy named "2" may get "windows-5.1-controls-6-cp1252-copy2".
        root += std::string("-copy") + copy;
    }
    root += "\\";
    // CreateDirectoryA makes one level at a time, so each parent is made before its child.
    CreateDirectoryA(root.c_str(), nullptr);
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    // Names of parameterized tests contain "/", which Windows would take as a separator:
    // "Sizes/page.fits/0" becomes "Sizes_page.fits_0".
    for (char& c : name) {
        if (c == '/' || c == '\\' || c == ':') {
            c = '_';
        }
    }
    std::string directory = root + name + "\\";
    // Cleared here and not in TearDown, so a test's files stay on disk until its next run.
    remove_directory_tree(directory);
    CreateDirectoryA(directory.c_str(), nullptr);
    return directory;
}

std::vector<std::pair<std::string, std::string>> registered_commands() {
    std::vector<std::pair<std::string, std::string>> commands;
    for (const registered_command_record& command : stand_in_host.commands) {
        commands.emplace_back(command.record->name, command.record->expansion);
    }
    return commands;
}

std::vector<std::pair<std::string, std::string>> registered_aliases() {
    std::vector<std::pair<std::string, std::string>> aliases;
    for (const auto& command : registered_commands()) {
        const std::string& name = command.first;
        // The comparison is exact, so a name in another letter case, such as "/ListAlias", stays
        // in the result.
        if (name != "/addalias" && name != "/delalias" && name != "/edalias" && name != "/listalias") {
            aliases.push_back(command);
        }
    }
    return aliases;
}

HWND open_message_window() {
    HWND window = CreateWindowExA(0, "STATIC", "message window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 320,
                                  200, nullptr, nullptr, nullptr, nullptr);
    SetActiveWindow(window);
    return window;
}

void plugin_test::SetUp() {
    stand_in_host = stand_in_host_record{};
    // A run meant for another Windows version must get it from Wine.
    const char* windows_asked = std::getenv("ALIASES_WINDOWS_VERSION");
    if (windows_asked) {
        EXPECT_EQ(windows_version(), windows_asked) << "the Windows version Wine reports";
    }
    // As a host with a manifest does, before the plug-in is loaded, so that
    // its own use of the common controls binds to the same version.
    if (common_controls_version_asked() == 6) {
        EXPECT_TRUE(activate_common_controls_6(controls)) << "no activation context for common controls 6";
    }
    EXPECT_EQ(common_controls_version(), common_controls_version_asked());
    // A failure here leaves SetUp at once with no directory made; TearDown still runs.
    ASSERT_TRUE(load_plugin_module(plugin_path_beside_program().c_str()));
    directory = fresh_test_directory();
}

void plugin_test::TearDown() {
    send_event("stop");
    send_event("unload");
    // Freed only after both events, which need the plug-in's code still loaded.
    free_plugin_module();
    deactivate_common_controls(controls);
    // front() is evaluated only when the check fails, so never on an empty list.
    EXPECT_TRUE(stand_in_host.faults.empty()) << stand_in_host.faults.front();
}

void plugin_test::load_and_start() {
    send_load(directory);
    send_event("start");
}

void plugin_test::stop_and_unload() {
    send_event("stop");
    send_event("unload");
    EXPECT_TRUE(stand_in_host.commands.empty());
    EXPECT_TRUE(stand_in_host.broadcast_ids.empty());
}

namespace {

struct found_window_record {
    DWORD process;
    HWND other_than;
    HWND window;
};

BOOL CALLBACK note_preferences_window(HWND window, LPARAM found) {
    auto* wanted = reinterpret_cast<found_window_record*>(found);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char title[32] = "";
    GetWindowTextA(window, title, sizeof title);
    // The buffer cuts titles to 31 characters, but a cut title is still longer than "Preferences"
    // and cannot match.
    if (process == wanted->process && window != wanted->other_than && IsWindowVisible(window) &&
        std::string(title) == "Preferences") {
        wanted->window = window;
        // FALSE ends the enumeration, so the first match wins.
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND find_preferences_window(DWORD process, HWND other_than) {
    found_window_record found = {process, other_than, nullptr};
    // EnumWindows also returns FALSE when the callback stops it, so the answer is read from the
    // record, whose window stays null without a match.
    EnumWindows(note_preferences_window, reinterpret_cast<LPARAM>(&found));
    return found.window;
}
