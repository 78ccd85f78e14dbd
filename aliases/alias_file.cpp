#include "aliases/alias_file.h"

#include "aliases/alias_file_format.h"
#include "aliases/alias_record.h"
#include "aliases/alias_table.h"
#include "platform/file_ops.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct alias_file_record {
    std::string path;
    // The file existed at start but could not be read whole: aliases of it
    // are not in the table, so the next save must keep it aside instead of
    // replacing it.
    bool unread = false;
    const file_ops_record* ops = &platform_file_ops;
};

alias_file_record alias_file;

// What the start's aliases need: how many, and the bytes of their strings.
struct alias_file_size_record {
    size_t count = 0;
    size_t text_bytes = 0;
};

}  // namespace

const std::string& alias_file_path() {
    return alias_file.path;
}

void set_file_ops(const file_ops_record* ops) {
    alias_file.ops = ops ? ops : &platform_file_ops;
}

static void create_empty_alias_file() {
    void* file = alias_file.ops->create_file(alias_file.path.c_str());
    if (file) {
        alias_file.ops->close_file(file);
    }
}

static void add_to_size(void* context, const alias_line_pair_record& pair) {
    static_cast<alias_file_size_record*>(context)->text_bytes +=
        alias_record_text_bytes("", pair.name, pair.expansion);
}

// Context: true until an alias could not be appended.
static void append_pair(void* whole, const alias_line_pair_record& pair) {
    if (!append_alias("", pair.name, pair.expansion)) {
        *static_cast<bool*>(whole) = false;
    }
}

// Reads the file at the composed path into the table. False when some of
// its aliases are not in the table: it could not be read, or memory ran out.
static bool read_aliases() {
    std::string contents;
    switch (alias_file.ops->read_file(alias_file.path.c_str(), &contents)) {
    case file_read_status::missing:
        create_empty_alias_file();
        return true;
    case file_read_status::unreadable:
        return false;
    case file_read_status::read:
        break;
    }
    // Two walks over the text: the first sizes the table and the one block
    // that all the records and their strings share, the second fills them.
    alias_file_size_record size;
    size.count = visit_alias_file(contents, &add_to_size, &size);
    reserve_aliases(size.count);
    share_alias_record_block(size.count, size.text_bytes);
    bool whole = true;
    visit_alias_file(contents, &append_pair, &whole);
    share_alias_record_block(0, 0);
    return whole;
}

void load_aliases(const char* data_directory) {
    alias_file.unread = false;
    alias_file.path.clear();
    if (!data_directory) {
        return;
    }
    bool whole = false;
    try {
        alias_file.path = std::string(data_directory) + "alias.txt";
        whole = read_aliases();
    } catch (...) {
        // Memory ran out part way: the start goes on with what is in.
    }
    // A save must not write over aliases the table lacks.
    alias_file.unread = !whole;
}

// Moves the unread alias file to the first free name of alias.txt.unread,
// alias.txt.unread.2, ... True when nothing is left in the way.
static bool keep_unread_file_aside() {
    const file_ops_record* ops = alias_file.ops;
    if (!ops->file_exists(alias_file.path.c_str())) {
        return true;
    }
    for (int n = 1; n <= 1000; ++n) {
        std::string aside = alias_file.path + ".unread";
        if (n > 1) {
            aside += "." + std::to_string(n);
        }
        if (ops->file_exists(aside.c_str())) {
            continue;
        }
        return ops->move_file(alias_file.path.c_str(), aside.c_str());
    }
    return false;
}

// The lines go to the file a chunk of this size at a time, so that a save
// holds no second copy of the table and works in memory already at hand.
constexpr size_t save_chunk_bytes = 262144;

namespace {

struct chunk_writer_record {
    void* file;
    char* begin;
    char* at;
    char* end;
    bool failed;
};

}  // namespace

static void write_chunk(chunk_writer_record& writer) {
    if (!writer.failed) {
        size_t size = static_cast<size_t>(writer.at - writer.begin);
        writer.failed = !alias_file.ops->write_file(writer.file, writer.begin, size);
    }
    writer.at = writer.begin;
}

#if defined(__GNUC__) || defined(__clang__)
#define ALIAS_FILE_WHOLE_WORDS __attribute__((no_sanitize_address))
typedef size_t __attribute__((may_alias)) text_word;
#else
#define ALIAS_FILE_WHOLE_WORDS
typedef size_t text_word;
#endif

// Copies text up to its NUL, a word at a time where it can: measuring each
// string first would read it twice, and under Wine a call of strlen or
// memcpy per string costs more than copying a whole alias. The word that
// holds the NUL may reach past the string's end; it is read at an aligned
// address, so it never touches another page (the sanitizer is told so).
ALIAS_FILE_WHOLE_WORDS static void put_text(chunk_writer_record& writer, const char* text) {
    using word = text_word;
    constexpr word low_bytes = ~word(0) / 255;
    constexpr word high_bits = low_bytes * 0x80;
    for (;;) {
        char* at = writer.at;
        char* end = writer.end;
        while (*text && at < end && reinterpret_cast<uintptr_t>(text) % sizeof(word) != 0) {
            *at++ = *text++;
        }
        while (*text && reinterpret_cast<uintptr_t>(text) % sizeof(word) == 0 &&
               static_cast<size_t>(end - at) >= sizeof(word)) {
            word bytes = *reinterpret_cast<const text_word*>(text);
            if ((bytes - low_bytes) & ~bytes & high_bits) {
                break;  // a NUL in this word
            }
            std::memcpy(at, &bytes, sizeof bytes);
            at += sizeof bytes;
            text += sizeof bytes;
        }
        while (*text && at < end) {
            *at++ = *text++;
        }
        writer.at = at;
        if (!*text) {
            return;
        }
        write_chunk(writer);
    }
}

static void put_line_end(chunk_writer_record& writer) {
    if (writer.end - writer.at >= 2) {
        writer.at[0] = alias_line_end[0];
        writer.at[1] = alias_line_end[1];
        writer.at += 2;
        return;
    }
    put_text(writer, alias_line_end);
}

// Writes every alias's two lines, in table order, and at least one chunk.
static bool write_alias_lines(void* file, char* chunk) {
    chunk_writer_record writer = {file, chunk, chunk, chunk + save_chunk_bytes, false};
    size_t count = alias_count();
    for (size_t i = 0; i < count && !writer.failed; ++i) {
        const alias_record* record = alias_at(i);
        put_text(writer, record->name);
        put_line_end(writer);
        put_text(writer, record->expansion);
        put_line_end(writer);
    }
    write_chunk(writer);
    return !writer.failed;
}

static bool write_new_file(const std::string& path) {
    const file_ops_record* ops = alias_file.ops;
    void* file = ops->create_file(path.c_str());
    if (!file) {
        return false;
    }
    bool written = false;
    try {
        std::vector<char> chunk(save_chunk_bytes);
        written = write_alias_lines(file, chunk.data());
    } catch (...) {
        written = false;
    }
    written = written && ops->flush_file(file);
    bool closed = ops->close_file(file);
    return written && closed;
}

bool save_aliases() {
    if (alias_file.path.empty()) {
        return false;
    }
    std::string new_path;
    try {
        new_path = alias_file.path + ".new";
    } catch (...) {
        return false;
    }
    const file_ops_record* ops = alias_file.ops;
    if (!write_new_file(new_path)) {
        ops->remove_file(new_path.c_str());
        return false;
    }
    if (alias_file.unread && !keep_unread_file_aside()) {
        ops->remove_file(new_path.c_str());
        return false;
    }
    alias_file.unread = false;
    if (!ops->replace_file(new_path.c_str(), alias_file.path.c_str())) {
        ops->remove_file(new_path.c_str());
        return false;
    }
    return true;
}
