// Whole files as bytes, for the tests on either system.
#pragma once

#include <string>

// The file's bytes, or "<missing>" when it cannot be opened.
std::string read_file_bytes(const std::string& path);
// Writes exactly bytes over the file; a file that cannot be written fails the test.
void write_file_bytes(const std::string& path, const std::string& bytes);
