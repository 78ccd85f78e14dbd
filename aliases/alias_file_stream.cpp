#include "aliases/alias_file_stream.h"

#include <cstring>
#include <string_view>

// Big enough that a read costs little beside the bytes it brings, small
// enough to stay in the processor's cache (64 KB measured a little faster
// than 256 KB and 1 MB at 100,000 aliases); a pair longer than this grows it.
constexpr size_t stream_buffer_bytes = 65536;

namespace {

struct taking_piece_record {
    alias_file_stream_record* stream;
    whole_read_check_record check;
};

}  // namespace

static void take_and_check_pair(void* context, const alias_line_pair_record& pair) {
    auto* taking = static_cast<taking_piece_record*>(context);
    check_pair_read_whole(taking->check, pair);
    alias_file_stream_record& stream = *taking->stream;
    if (!stream.sink.take(stream.sink.context, pair)) {
        stream.whole = false;
    }
}

void start_alias_file_stream(alias_file_stream_record& stream, const alias_pair_sink_record& sink) {
    stream = alias_file_stream_record{};
    stream.sink = sink;
}

char* alias_file_stream_room(alias_file_stream_record& stream, size_t* room) {
    if (stream.text_ended) {
        stream.begin = stream.end = 0;  // what follows the text is not read
    }
    if (stream.begin > 0) {
        // The start of a pair still coming moves to the front.
        std::memmove(stream.buffer.data(), stream.buffer.data() + stream.begin, stream.end - stream.begin);
        stream.end -= stream.begin;
        stream.begin = 0;
    }
    if (stream.buffer.empty()) {
        stream.buffer.resize(stream_buffer_bytes);
    } else if (stream.end == stream.buffer.size()) {
        stream.buffer.resize(stream.buffer.size() * 2);  // one pair fills the buffer
    }
    *room = stream.buffer.size() - stream.end;
    return stream.buffer.data() + stream.end;
}

void alias_file_stream_filled(alias_file_stream_record& stream, size_t got) {
    bool last = got == 0;
    stream.end += got;
    if (stream.text_ended) {
        // Bytes after a 0x1A are what a save would not write back.
        if (got > 0 && stream.end_of_text_seen) {
            stream.whole = false;
        }
        stream.begin = stream.end;
        return;
    }
    if (!stream.started) {
        // The byte-order mark is looked for in the first three bytes.
        if (stream.end - stream.begin < 3 && !last) {
            return;
        }
        stream.started = true;
        std::string_view head(stream.buffer.data() + stream.begin, stream.end - stream.begin);
        stream.byte_order_mark = starts_with_byte_order_mark(head);
        if (stream.byte_order_mark) {
            stream.begin += 3;
        }
    }
    std::string_view piece(stream.buffer.data() + stream.begin, stream.end - stream.begin);
    // The piece's own check: a piece that begins with the bytes of a
    // byte-order mark past the file's start begins with a name.
    whole_read_check_record check = {piece.data(), piece.data() + piece.size(), true};
    taking_piece_record taking = {&stream, check};
    bool text_ended = false;
    size_t taken = visit_alias_pairs(piece, last, &take_and_check_pair, &taking, &text_ended);
    if (text_ended) {
        // A 0x1A as the last byte, after the last pair and blank lines, is
        // harmless; anything after it is not (the next reads tell).
        stream.text_ended = true;
        stream.end_of_text_seen = true;
        stream.whole = stream.whole && read_whole(taking.check);
    } else if (last) {
        stream.text_ended = true;
        stream.whole = stream.whole && read_whole(taking.check);
    } else {
        stream.whole = stream.whole && taking.check.whole && taking.check.at == piece.data() + taken;
    }
    stream.begin += taken;
}

bool alias_file_stream_read_whole(const alias_file_stream_record& stream) {
    return stream.whole;
}
