// File operations for tests that make chosen steps fail: "read", "create",
// "write" (after writing half, as a disk that fills up), "flush", "close",
// "replace", "move" or "remove", each on a chosen call counted from
// installation. The reason a failure gives names the step.
#pragma once

#include <vector>

// A fault on every call of the step, from installation on.
constexpr int every_call = -1;

struct step_fault_record {
    const char* step;
    int call;  // fails on this call of the step, counted from installation, or every_call
};

// Installs the faulty operations in the alias file; set_file_ops(nullptr)
// restores the platform's.
void install_file_faults(std::vector<step_fault_record> faults);
