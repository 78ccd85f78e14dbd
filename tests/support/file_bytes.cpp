/*
 * Reads and writes whole files in binary mode, so that CR LF pairs and the byte 0x1A pass
 * unchanged, and plants kept files with their records through the same writer.
 */
#include "tests/support/file_bytes.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/alias_file_bytes.h"

std::string read_file_bytes(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return "<missing>";
    }
    std::string bytes;
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.append(chunk, got);
    }
    std::fclose(file);
    return bytes;
}

void write_file_bytes(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // ASSERT_NE returns from this function only, not from the test that called it, which goes on
    // with the failure noted.
    ASSERT_NE(file, nullptr) << path;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered bytes may be written out only in fclose, so its result counts as well as that of
    // fwrite.
    bool closed = std::fclose(file) == 0;
    EXPECT_TRUE(written && closed) << path;
}

void plant_kept_files_with_records(const std::string& directory, size_t count, const std::string& why) {
    for (size_t n = 1; n <= count; ++n) {
        std::string name = kept_file_name(n);
        write_file_bytes(directory + name, "/k" + std::to_string(n) + "\r\nkept\r\n");
        write_file_bytes(directory + name + ".untold", kept_record_of(name, why, 0x7ffffff0, 1));
    }
}
