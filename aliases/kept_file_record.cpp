#include "aliases/kept_file_record.h"

#include "aliases/hex_number.h"

namespace {

const char first_line[] = "Aliases plug-in record 1";

struct reason_word_record {
    kept_file_reason reason;
    const char* word;
};

const reason_word_record reason_words[] = {
    {kept_file_reason::changed_by_another_program, "changed-by-another-program"},
    {kept_file_reason::not_read_whole, "not-read-whole"},
    {kept_file_reason::held_at_start, "unreadable-at-start"},
    {kept_file_reason::changed_in_both, "changed-in-both"},
    {kept_file_reason::cut_save, "cut-save"},
    {kept_file_reason::unfinished_save, "unfinished-save"},
    {kept_file_reason::older_than_cut_save, "older-than-a-cut-save"},
};

// The next line of bytes, up to its CR LF, when it begins with head; the
// rest after head in *value.
bool take_line(std::string_view& bytes, std::string_view head, std::string_view* value) {
    size_t end = bytes.find("\r\n");
    if (end == std::string_view::npos || bytes.substr(0, head.size()) != head) {
        return false;
    }
    *value = bytes.substr(head.size(), end - head.size());
    bytes.remove_prefix(end + 2);
    return true;
}

}  // namespace

std::string kept_file_record_text(std::string_view kept_name, const kept_file_record& record) {
    const char* why = "";
    for (const reason_word_record& word : reason_words) {
        if (word.reason == record.reason) {
            why = word.word;
        }
    }
    std::string text = first_line;
    text += "\r\nkept ";
    text += kept_name;
    text += "\r\nwhy ";
    text += why;
    text += "\r\nclient " + hex_text(record.process) + " " + hex_text(record.start_time) + "\r\n";
    return text;
}

bool parse_kept_file_record(std::string_view bytes, std::string_view kept_name, kept_file_record* record) {
    std::string_view first, kept, why, client;
    if (!take_line(bytes, first_line, &first) || !first.empty() || !take_line(bytes, "kept ", &kept) ||
        kept != kept_name || !take_line(bytes, "why ", &why) || !take_line(bytes, "client ", &client) ||
        !bytes.empty()) {
        return false;
    }
    bool known = false;
    for (const reason_word_record& word : reason_words) {
        if (why == word.word) {
            record->reason = word.reason;
            known = true;
        }
    }
    size_t space = client.find(' ');
    return known && space != std::string_view::npos && parse_hex(client.substr(0, space), &record->process) &&
           parse_hex(client.substr(space + 1), &record->start_time);
}

size_t kept_file_record_room(size_t kept_name_size) {
    size_t longest_word = 0;
    for (const reason_word_record& word : reason_words) {
        longest_word = std::string_view(word.word).size() > longest_word ? std::string_view(word.word).size()
                                                                          : longest_word;
    }
    // The four lines, their heads and line ends, two numbers of 16 digits.
    return sizeof first_line - 1 + 2 + 5 + kept_name_size + 2 + 4 + longest_word + 2 + 7 + 16 + 1 + 16 + 2;
}
