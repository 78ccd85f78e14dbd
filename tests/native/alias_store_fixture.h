// A fixture that gives each test an alias table and a data directory of its
// own, with the registry host behind them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aliases/alias_store.h"
#include "aliases/user_notices.h"

#include "host_api/host_interface.h"
#include "tests/support/alias_file_bytes.h"
#include "tests/support/file_bytes.h"
#include "tests/support/registry_host.h"

int HOST_CALL test_alias_callback(void*, void*, const char*, void*);

// Whether the store made the change.
inline bool done(const alias_change_outcome_record& outcome) {
    return outcome.refusal == alias_change_refusal::none;
}
// The record that came in a change that was made, or null.
inline const alias_record* came_record(const alias_change_outcome_record& outcome) {
    return done(outcome) && !outcome.came.empty() ? outcome.came.front() : nullptr;
}

class alias_store_test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the table and loads the alias file, as the start sequence does.
    void start(alias_callback_fn callback = &test_alias_callback);
    // Releases the table, as the stop sequence does.
    void stop();
    alias_list table() const;
    alias_list registered() const;
    // Whether alias.txt (its byte-order mark aside) lacks what the table
    // holds: the last save failed.
    bool file_lags_table() const;
    std::string alias_file() const { return directory + "alias.txt"; }
    // The names of the files in the data directory, sorted.
    std::vector<std::string> files_in_directory() const;
    // The texts of the notices of kind shown or posted since the last call
    // (a scope shows them, as the shell would; work outside one leaves them posted).
    std::vector<std::string> take_told(notice_kind kind = notice_kind::warning);

    std::string directory;  // ends with "/"
};
