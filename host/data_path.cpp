#include "host/data_path.h"

// Where a backslash or a slash stands as a character of its own.
static std::vector<size_t> separators(const std::string& path, UINT code_page) {
    std::vector<size_t> found;
    const char* start = path.c_str();
    for (const char* at = start; *at; at = CharNextExA(static_cast<WORD>(code_page), at, 0)) {
        if (*at == '\\' || *at == '/') {
            found.push_back(static_cast<size_t>(at - start));
        }
    }
    return found;
}

std::string as_directory(const std::string& path, UINT code_page) {
    std::vector<size_t> found = separators(path, code_page);
    // One kind of separator, as Windows writes paths: "Z:/big" is
    // "Z:\big\", and the host says so.
    std::string directory = path;
    for (size_t at : found) {
        directory[at] = '\\';
    }
    if (path.empty() || found.empty() || found.back() != path.size() - 1) {
        directory += '\\';
    }
    return directory;
}

std::vector<std::string> folders_on_the_way(const std::string& path, UINT code_page) {
    std::vector<std::string> folders;
    for (size_t at : separators(path, code_page)) {
        // A leading separator would give an empty name. "C:\a\b\" gives "C:", "C:\a" and "C:\a\b".
        if (at > 0) {
            folders.push_back(path.substr(0, at));
        }
    }
    return folders;
}

void create_directories(const std::string& directory) {
    for (const std::string& folder : folders_on_the_way(directory)) {
        // The result is ignored because folders that already exist fail here too.
        CreateDirectoryA(folder.c_str(), nullptr);
    }
}
