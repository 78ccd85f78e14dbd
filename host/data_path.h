// The data folder named by --data, read as the program's ANSI text: in a
// double-byte code page the second byte of a character may be 0x5C, which
// is then no backslash, so a path is walked character by character.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The path ended with a separator, as the plug-in expects its folder, each
// of its separators a backslash.
std::string as_directory(const std::string& path, UINT code_page = CP_ACP);

// Each folder on the way to the last separator's, shortest first: the path
// up to each separator after its first byte.
std::vector<std::string> folders_on_the_way(const std::string& path, UINT code_page = CP_ACP);

// Creates the folder and its parents where they are missing.
void create_directories(const std::string& directory);
