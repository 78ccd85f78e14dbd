/*
 * Finds copies of alias.txt in a test's directory in two independent ways, by the paths that a
 * text names and by a search of the directory itself, and merges the aliases of chosen files into
 * one set.
 */
#include "tests/windows/kept_aside_files.h"

#include "tests/windows/plugin_fixture.h"

std::set<std::string> files_named(const std::string& text, const std::string& directory) {
    std::set<std::string> named;
    // The scan resumes just past the directory found; a path runs to the end of its line, so any
    // words after it make file_exists fail and the line is passed over.
    for (size_t at = 0; (at = text.find(directory, at)) != std::string::npos; at += directory.size()) {
        size_t end = text.find_first_of("\r\n", at);
        std::string path = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (path != directory + "alias.txt" && file_exists(path)) {
            named.insert(path);
        }
    }
    return named;
}

std::set<std::string> files_beside_alias_file(const std::string& directory) {
    std::set<std::string> found;
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((directory + "alias.txt?*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        return found;
    }
    do {
        found.insert(directory + entry.cFileName);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    return found;
}

std::set<std::pair<std::string, std::string>> aliases_kept(const std::string& directory,
                                                           const std::set<std::string>& named) {
    // An alias held alike in several files counts once, but one name with two expansions gives two
    // entries.
    std::set<std::pair<std::string, std::string>> kept;
    for (const auto& alias : aliases_in(read_file_bytes(directory + "alias.txt"))) {
        kept.insert(alias);
    }
    for (const std::string& path : named) {
        for (const auto& alias : aliases_in(read_file_bytes(path))) {
            kept.insert(alias);
        }
    }
    return kept;
}
