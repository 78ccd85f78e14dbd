#include "aliases/alias_file_read.h"

#include "aliases/alias_file.h"
#include "aliases/alias_file_stream.h"
#include "aliases/alias_file_warnings.h"
#include "platform/file_ops.h"

static void create_empty_alias_file() {
    alias_file_state_record& alias_file = alias_file_state();
    void* file = alias_file.ops->create_file(alias_file.path.c_str());
    if (file) {
        alias_file.ops->close_file(file);
    }
}

namespace {

struct taking_pairs_record {
    const alias_pair_sink_record* sink;
    uint64_t file_size;  // as it was before the read
    bool whole;          // true until a pair was not taken
};

}  // namespace

// The sink is told how many pairs are coming before the first: exactly
// when the first piece read is the whole file, else as many as the whole
// file holds at the first piece's rate, with a little to spare. A record
// past that room gets a block of its own.
static void tell_pairs_coming(void* context, size_t pairs, size_t text_bytes, size_t bytes, bool whole_file) {
    auto* taking = static_cast<taking_pairs_record*>(context);
    if (!whole_file && bytes > 0 && taking->file_size > bytes) {
        double scale = static_cast<double>(taking->file_size) / static_cast<double>(bytes);
        pairs = static_cast<size_t>(static_cast<double>(pairs) * scale);
        text_bytes = static_cast<size_t>(static_cast<double>(text_bytes) * scale);
        pairs += pairs / 256 + 16;
        text_bytes += text_bytes / 256 + 1024;
        // A first piece unlike the rest (many short pairs before a long
        // one) must not size a block many times what the file could need:
        // aliases of 8-byte names and empty expansions take about three
        // times their file's bytes, so the block is held to four.
        double wanted = static_cast<double>(pairs) * sizeof(alias_record) + static_cast<double>(text_bytes);
        double most = 4.0 * static_cast<double>(taking->file_size);
        if (wanted > most) {
            pairs = static_cast<size_t>(static_cast<double>(pairs) * (most / wanted));
            text_bytes = static_cast<size_t>(static_cast<double>(text_bytes) * (most / wanted));
        }
    }
    taking->sink->prepare(taking->sink->context, pairs, text_bytes);
}

static void take_pair(void* context, const alias_line_pair_record& pair) {
    auto* taking = static_cast<taking_pairs_record*>(context);
    if (!taking->sink->take(taking->sink->context, pair)) {
        taking->whole = false;
    }
}

static char* stream_room(void* context, size_t* room) {
    return alias_file_stream_room(*static_cast<alias_file_stream_record*>(context), room);
}

static void stream_filled(void* context, size_t got) {
    alias_file_stream_filled(*static_cast<alias_file_stream_record*>(context), got);
}

// An interrupted save may have left alias.txt.new. With alias.txt gone it
// becomes alias.txt, the save it finishes; beside alias.txt it is kept
// aside before the next save writes a new one. False when it could not be
// put in place, so that the aliases are read from it where it is.
static bool finish_interrupted_save() {
    alias_file_state_record& alias_file = alias_file_state();
    const file_ops_record* ops = alias_file.ops;
    std::string new_path = new_file_path();
    if (!ops->file_exists(new_path.c_str())) {
        return true;
    }
    if (ops->file_exists(alias_file.path.c_str())) {
        alias_file.leftover_new = true;
        return true;
    }
    if (ops->move_file(new_path.c_str(), alias_file.path.c_str())) {
        ops->flush_directory(alias_file.path.c_str());
        return true;
    }
    alias_file.leftover_new = true;
    return false;
}

// Reads the file at read_path and hands its pairs to sink, as they come
// (alias_file_stream.h); in_place when that is alias.txt itself. An
// unreadable file is told when tell is set.
static file_read_status read_aliases_from(const std::string& read_path, bool in_place,
                                          const alias_pair_sink_record& sink, bool tell) {
    alias_file_state_record& alias_file = alias_file_state();
    const file_ops_record* ops = alias_file.ops;
    taking_pairs_record taking = {&sink, ops->stamp_file(read_path.c_str()).size, true};
    alias_file_stream_record stream;
    start_alias_file_stream(stream, alias_stream_sink_record{&taking, &tell_pairs_coming, &take_pair});
    file_read_status status = ops->read_file(read_path.c_str(), file_read_sink_record{&stream, &stream_room, &stream_filled});
    sink.finish(sink.context);
    switch (status) {
    case file_read_status::missing:
        create_empty_alias_file();
        break;
    case file_read_status::unreadable:
        // The reason now, before another operation takes its place. The
        // file is kept aside unless it reads later.
        alias_file.unread = true;
        alias_file.read_later = in_place;
        if (tell) {
            warn_unreadable_at_start(read_path, ops->last_error_text());
        }
        break;
    case file_read_status::read:
        alias_file.byte_order_mark = stream.byte_order_mark;
        if (!taking.whole || !alias_file_stream_read_whole(stream)) {
            alias_file.unread = in_place;
            alias_file.tell_unread = in_place;
        }
        break;
    }
    alias_file.stamp = ops->stamp_file(alias_file.path.c_str());
    return status;
}

static void read_aliases(const alias_pair_sink_record& sink) {
    bool in_place = finish_interrupted_save();
    read_aliases_from(in_place ? alias_file_state().path : new_file_path(), in_place, sink, true);
}

bool alias_file_waits_to_be_read() {
    const alias_file_state_record& alias_file = alias_file_state();
    return alias_file.read_later && alias_file.unread;
}

bool read_alias_file_again(const alias_pair_sink_record& sink) {
    alias_file_state_record& alias_file = alias_file_state();
    if (!alias_file_waits_to_be_read()) {
        return false;
    }
    alias_file.unread = false;
    alias_file.read_later = false;
    try {
        return read_aliases_from(alias_file.path, true, sink, false) != file_read_status::unreadable;
    } catch (...) {
        // Memory ran out part way: the file waits no more; the first save
        // keeps it aside, and says where.
        keep_alias_file_aside_at_next_save();
        return false;
    }
}

void keep_alias_file_aside_at_next_save() {
    alias_file_state_record& alias_file = alias_file_state();
    alias_file.unread = true;
    alias_file.tell_unread = true;
}

void read_alias_file(const char* data_directory, const alias_pair_sink_record& sink) {
    alias_file_state_record& alias_file = alias_file_state();
    alias_file.unread = false;
    alias_file.tell_unread = false;
    alias_file.read_later = false;
    alias_file.leftover_new = false;
    alias_file.byte_order_mark = false;
    alias_file.stamp = file_stamp_record{false, 0, 0};
    alias_file.path.clear();
    if (!data_directory) {
        return;
    }
    try {
        alias_file.path = std::string(data_directory) + "alias.txt";
        read_aliases(sink);
    } catch (...) {
        // Memory ran out part way: the start goes on with what is in, and
        // a save must not write over aliases the sink lacks.
        alias_file.unread = !alias_file.path.empty();
    }
}

