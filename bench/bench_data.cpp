/*
 * Builds the benchmarks' input from an alias's index alone, so a caller can work out any name or
 * expansion again without reading the file back.
 */
#include "bench/bench_data.h"

// A fixed generator, so that every run and platform sees the same bytes.
static unsigned next_random(unsigned& state) {
    // Unsigned arithmetic wraps, as the generator needs; the upper bits are returned because the
    // low ones repeat after short periods.
    state = state * 1103515245u + 12345u;
    return state >> 16;
}

std::string bench_alias_name(size_t index) {
    unsigned state = static_cast<unsigned>(index) * 2654435761u + 1;
    std::string name = "/";
    for (int i = 0; i < 3; ++i) {
        name += static_cast<char>('a' + next_random(state) % 26);
    }
    // The index in base 26 keeps every name unique.
    for (int i = 0; i < 4; ++i) {
        // Lowest digit first: index 100,000 gives 4, 24, 17, 5, so its name ends in "eyrf".
        name += static_cast<char>('a' + index % 26);
        index /= 26;
    }
    return name;
}

std::string bench_expansion(size_t index, size_t size) {
    static const char* const words[] = {"be", "right", "back", "see", "you", "later", "thanks",
                                        "for", "the", "message", "away", "from", "keyboard",
                                        "hello", "there", "good", "morning", "talk", "soon"};
    unsigned state = static_cast<unsigned>(index) * 40503u + 7;
    std::string text;
    text.reserve(size + 16);
    while (text.size() < size) {
        if (!text.empty()) {
            text += ' ';
        }
        text += words[next_random(state) % (sizeof words / sizeof words[0])];
    }
    text.resize(size);
    // The cut can fall right after a separator; the full stop keeps the length and leaves no
    // trailing space.
    if (text.back() == ' ') {
        text.back() = '.';
    }
    return text;
}

std::string bench_alias_file(size_t count, size_t expansion_size) {
    std::string contents;
    // Eight bytes of name and two CR LF pairs make the 12, so the string never regrows.
    contents.reserve(count * (expansion_size + 12));
    for (size_t i = 0; i < count; ++i) {
        contents += bench_alias_name(i);
        contents += "\r\n";
        contents += bench_expansion(i, expansion_size);
        contents += "\r\n";
    }
    return contents;
}

std::string bench_missing_name() {
    // Ends as index 456,975 would, so it is absent from files of up to that many aliases.
    return "/zzzzzzz";
}
