// File operations for tests that make chosen steps fail, or stop there as a
// crash would: "read" (held or not), "create" (a new file, or alias.txt made empty),
// "write", "flush", "close", "replace", "move", "remove" or
// "flush_directory", each on a chosen call counted from installation. A
// failure gives a reason that names the step. A write that fails or crashes
// writes half its bytes first, as a disk that fills up or a power cut.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_ops.h"

// A fault on every call of the step, from installation on.
constexpr int every_call = -1;

enum class fault_kind {
    fails,    // the step fails; the code goes on with the failure
    crashes,  // the step is cut and nothing after it reaches the disk
};

struct step_fault_record {
    const char* step;
    int call;  // fails on this call of the step, counted from installation, or every_call
    fault_kind kind = fault_kind::fails;
};

// Installs the faulty operations in the alias file; set_file_ops(nullptr)
// restores the platform's.
void install_file_faults(std::vector<step_fault_record> faults);

// The steps made since installation, in order, each as "step" with the
// number of its call ("write 2"); a crashed step and what came after it
// are not in it.
const std::vector<std::string>& file_steps_made();

// Whether a crash stopped the steps.
bool crashed();

// For each read since installation, in order, the milliseconds its caller
// let it wait for a file another program holds.
const std::vector<uint32_t>& read_waits_asked();
