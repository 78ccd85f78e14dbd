// The argument splitter on any line: the spaces after the command are
// skipped, the name runs to the next space (one "/" of its own taken off,
// then put back), the rest is all that follows that one space. Without a
// name both are empty; whatever the strings held before.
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
    size_t start = first == std::string::npos ? first : line.find_first_not_of(' ', first);
    if (start == std::string::npos) {
        fuzz_check(!split && name.empty() && rest.empty(), "no name: nothing");
        return 0;
    }
    size_t end = line.find(' ', start);
    std::string typed = line.substr(start, end == std::string::npos ? end : end - start);
    std::string expected = typed[0] == '/' ? typed : "/" + typed;
    if (expected == "/") {
        fuzz_check(!split && name.empty() && rest.empty(), "\"/\" alone names nothing");
        return 0;
    }
    fuzz_check(name == expected, "the name is the word after the spaces, with one \"/\"");
    fuzz_check(split == (end != std::string::npos), "split when a space ends the name");
    fuzz_check(rest == (split ? line.substr(end + 1) : ""), "the rest follows the space after the name");
    return 0;
}
