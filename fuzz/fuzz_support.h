// What the fuzz targets share: a host that keeps the records registered with
// it, files held in memory behind the alias file's operations, and checks
// that stop the run at the first thing found wrong.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host_api/host_interface.h"

using alias_pairs = std::vector<std::pair<std::string, std::string>>;

// Prints what was wrong and aborts, so that libFuzzer keeps the input.
void fuzz_check(bool holds, const char* what);

// The registered records, in order of registration. A record registered
// twice, or unregistered without registration, fails a check.
std::vector<const alias_record*>& registered_records();
// Becomes host_callback and forgets every registration.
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
alias_pairs table_pairs();
// The pairs that the alias file's reader finds in the bytes.
alias_pairs file_pairs(const std::string& bytes);
// The bytes a save writes for these aliases, after the byte-order mark of
// a file that began with one.
std::string file_bytes(const alias_pairs& pairs, bool byte_order_mark = false);
// The host holds exactly the table's records, in order, and the others
// given (the management commands').
void check_host_holds_table(const std::vector<const alias_record*>& others = {});
