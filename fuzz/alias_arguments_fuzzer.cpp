// The argument splitter on any line: the name is "/" and the bytes between
// the first two spaces, the rest all that follows the second space; with
// fewer than two spaces both are empty. Whatever the strings held before.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "commands/alias_arguments.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The host's line is a C string: it ends at the first NUL.
    const std::string line(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    std::string name = "left over";
    std::string rest = "from before";
    bool split = parse_alias_arguments(line.c_str(), name, rest);

    size_t first = line.find(' ');
    size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
    if (second == std::string::npos) {
        fuzz_check(!split && name.empty() && rest.empty(), "fewer than two spaces: nothing");
        return 0;
    }
    fuzz_check(split, "two spaces split");
    fuzz_check(name == "/" + line.substr(first + 1, second - first - 1), "the name lies between the spaces");
    fuzz_check(rest == line.substr(second + 1), "the rest follows the second space");
    return 0;
}
