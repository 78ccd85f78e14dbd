// A host that records every request, and a fixture that gives each test an
// alias table and a data directory of its own behind it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host_api/host_interface.h"

struct recorded_request_record {
    std::string request;
    const void* record;
    std::string name;       // of an alias_record
    std::string expansion;  // of an alias_record
};

struct recording_host_record {
    std::vector<recorded_request_record> requests;
    std::vector<const alias_record*> registered;  // in order of registration
    std::vector<std::string> faults;              // unregister without register, twice registered
};

extern recording_host_record recording_host;

int HOST_CALL record_request(const char* guid, const char* request, void* record);
int HOST_CALL test_alias_callback(void*, void*, const char*, void*);

std::string read_file_bytes(const std::string& path);
void write_file_bytes(const std::string& path, const std::string& bytes);

using alias_list = std::vector<std::pair<std::string, std::string>>;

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
    std::string alias_file() const { return directory + "alias.txt"; }

    std::string directory;  // ends with "/"
};
