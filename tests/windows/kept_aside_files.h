// The files a box told the user of: where a version of alias.txt was kept
// aside, and what they and alias.txt hold between them.
#pragma once

#include <set>
#include <string>
#include <utility>

// The files in directory (its path ending in a backslash) that the text of
// a box names, alias.txt aside: each line of the text that is such a file's
// path.
std::set<std::string> files_named(const std::string& text, const std::string& directory);

// Every file in directory whose name is alias.txt and more: the files kept
// aside, and any temporary file a save left.
std::set<std::string> files_beside_alias_file(const std::string& directory);

// The aliases, as (name, expansion), in directory's alias.txt and in each
// of the files named.
std::set<std::pair<std::string, std::string>> aliases_kept(const std::string& directory,
                                                           const std::set<std::string>& named);
