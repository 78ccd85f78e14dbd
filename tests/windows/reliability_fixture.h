// Tests of the reliability variant of the plug-in DLL: the same plug-in,
// with a watched heap and a view of its table. Each test gets a data
// directory of its own and may load and free the DLL as often as it likes.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "tests/windows/plugin_fixture.h"
#include "tests/windows/reliability_dll/reliability_controls.h"
#include "tests/windows/reliability_host_steps.h"

class reliability_plugin_test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh stand-in host and a fresh DLL, its heap watched from here on.
    void load_variant();
    // Stops, unloads and frees the DLL, then closes the host's preferences
    // window; returns the watched blocks still held after FreeLibrary: the
    // leak.
    int free_variant();

    // Does what the step says, as the host would; returns plugin_main's
    // answer for an event, the callback's for a request or a line, else 0.
    int run_step(const host_step_record& step);

    // The table's records in order, or none while there is no table.
    std::vector<const alias_record*> table_records() const;
    bool table_exists() const;
    // False when the start composed no path for alias.txt, so that no save
    // can write it.
    bool has_alias_file() const;
    // The records of aliases the host holds, in order of registration.
    std::vector<const alias_record*> registered_alias_records() const;
    // The table and the host's registrations hold the same records, in the
    // same order, and the host saw no breach of the protocol.
    void expect_host_agrees_with_table() const;

    // The bytes the table saves to.
    std::string file_of_table() const;
    std::string alias_file() const { return directory + "alias.txt"; }
    // The alias names in alias.txt and in every file kept aside.
    std::set<std::string> names_on_disk() const;

    std::string directory;
    allocation_watch_record watch{};
    HWND preferences = nullptr;               // the host's preferences window, while open
    alias_callback_fn kept_callback = nullptr;  // kept by the host from a registered record

private:
    table_records_fn table_records_ = nullptr;
    alias_file_path_fn alias_file_path_ = nullptr;
};
