// A fresh aliases.dll for every test, driven through the stand-in host, with
// a data directory of the test's own, under the common controls asked for.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/common_controls.h"
#include "host/stand_in_host.h"
#include "tests/support/alias_file_bytes.h"
#include "tests/support/file_bytes.h"

bool file_exists(const std::string& path);
// The Windows version reported, major.minor ("5.1" for XP).
std::string windows_version();
// An empty directory for this test, its path ending in a backslash.
std::string fresh_test_directory();
void remove_directory_tree(const std::string& path);

// The (name, expansion) of every command the host holds, in registration order.
std::vector<std::pair<std::string, std::string>> registered_commands();
// The same, without the four management commands.
std::vector<std::pair<std::string, std::string>> registered_aliases();

// A top-level window of the host's, such as its message window, made the
// active one: where the user is when sending a command.
HWND open_message_window();

// The shown top-level window titled "Preferences" of another process
// (alias_host.exe), other than other_than; null while it has none.
HWND find_preferences_window(DWORD process, HWND other_than = nullptr);

class plugin_test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // "load" with this test's directory, then "start".
    void load_and_start();
    // "stop" and "unload", then the host must hold nothing and have seen no fault.
    void stop_and_unload();
    std::string alias_file() const { return directory + "alias.txt"; }

    std::string directory;
    // Version 6 of the common controls when the environment asks for it
    // (ALIASES_COMMON_CONTROLS=6), for the whole test.
    common_controls_record controls;
};
