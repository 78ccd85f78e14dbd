// What the fuzz targets share: the registry host (tests/support), files held
// in memory behind the alias file's operations, and checks that stop the
// run at the first thing found wrong.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "host_api/host_interface.h"
#include "tests/support/alias_file_bytes.h"
#include "tests/support/registry_host.h"

// Prints what was wrong and aborts, so that libFuzzer keeps the input.
void fuzz_check(bool holds, const char* what);

// Installs the registry host (registry_host.registered holds the records,
// in order of registration); each breach of the host's rules fails a check.
void install_fuzz_host();

// The alias file's operations on files in memory, path to bytes. Every step
// succeeds; saves counts the new files put in place.
struct memory_disk_record {
    std::map<std::string, std::string> files;
    int saves = 0;
};
memory_disk_record& memory_disk();
// Installs the operations on an empty disk.
void install_memory_disk();

// The table's aliases, in order.
alias_list table_pairs();
// The pairs that the alias file's reader finds in the bytes.
alias_list file_pairs(const std::string& bytes);
// The host holds exactly the table's records, in order, and the others
// given (the management commands').
void check_host_holds_table(const std::vector<const alias_record*>& others = {});
