/*
 * Builds the names of files beside alias.txt and recognises them again by their text alone,
 * without a look at the disk. Both sides share the suffixes below, but the shape between them is
 * written out twice: a change to how a name is composed must be matched in is_leftover_name or
 * kept_path_of_record. The names of a save also take the process's start time from the ops of
 * alias_file_state, which must be set first.
 */
#include "aliases/alias_file_names.h"

#include "aliases/alias_file.h"
#include "aliases/hex_number.h"

static const char temporary_suffix[] = ".tmp";
static const char replaced_suffix[] = ".old";
static const char kept_suffix[] = ".unread";
static const char record_suffix[] = ".untold";

// alias.txt.PROCESS-START-N followed by suffix.
static std::string save_file_path(unsigned long process, unsigned long n, const char* suffix) {
    return alias_file_path() + "." + hex_text(process) + "-" + hex_text(alias_file_state().ops->process_start_time()) +
           "-" + std::to_string(n) + suffix;
}

std::string temporary_file_path(unsigned long process, unsigned long n) {
    return save_file_path(process, n, temporary_suffix);
}

std::string replaced_file_path(unsigned long process, unsigned long n) {
    return save_file_path(process, n, replaced_suffix);
}

static bool ends_with(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool is_replaced_file_name(std::string_view path) {
    return is_leftover_name(path) && ends_with(path, replaced_suffix);
}

// Empty text fails, so a name with nothing after its last dash is refused.
static bool all_of(std::string_view text, std::string_view digits) {
    return !text.empty() && text.find_first_not_of(digits) == std::string_view::npos;
}

bool is_leftover_name(std::string_view path) {
    std::string_view base = alias_file_path();
    // Asks for at least one byte after the dot, which also keeps path[base.size()] within the
    // path.
    if (path.size() <= base.size() + 1 || path.substr(0, base.size()) != base || path[base.size()] != '.') {
        return false;
    }
    std::string_view rest = path.substr(base.size() + 1);
    if (rest == "new") {
        return true;
    }
    // PROCESS-START-N.tmp (or .old), or PROCESS-N.tmp of earlier versions:
    // hex, hex, decimal.
    static_assert(sizeof temporary_suffix == sizeof replaced_suffix, "one length for both");
    size_t suffix = sizeof temporary_suffix - 1;
    if (rest.size() <= suffix || (!ends_with(rest, temporary_suffix) && !ends_with(rest, replaced_suffix))) {
        return false;
    }
    rest.remove_suffix(suffix);
    size_t last_dash = rest.rfind('-');
    if (last_dash == std::string_view::npos || !all_of(rest.substr(last_dash + 1), "0123456789")) {
        return false;
    }
    // For 1a2b-3c-7.tmp the last dash cuts off 7 and leaves 1a2b-3c, two hex numbers; 1a2b-7.tmp
    // leaves 1a2b alone.
    std::string_view numbers = rest.substr(0, last_dash);
    size_t dash = numbers.find('-');
    uint64_t unused = 0;
    if (dash == std::string_view::npos) {
        return parse_hex(numbers, &unused);
    }
    return parse_hex(numbers.substr(0, dash), &unused) && parse_hex(numbers.substr(dash + 1), &unused);
}

void compose_kept_name(std::string* kept, unsigned long n) {
    kept->assign(alias_file_path());
    kept->append(kept_suffix);
    if (n > 1) {
        // Digits are laid down from the end: 12 puts 2 in the last place and 1 before it. 24
        // places hold even the 20 digits of a 64-bit number.
        char digits[24];
        size_t at = sizeof digits;
        for (unsigned long left = n; left != 0; left /= 10) {
            digits[--at] = static_cast<char>('0' + left % 10);
        }
        kept->push_back('.');
        kept->append(digits + at, sizeof digits - at);
    }
}

std::string record_path_of(const std::string& kept) {
    return kept + record_suffix;
}

std::string kept_path_of_record(std::string_view path) {
    std::string_view base = alias_file_path();
    std::string_view kept = kept_suffix, record = record_suffix;
    // The length test goes first, so that the two suffixes cannot overlap and the subtraction
    // cannot wrap below zero.
    if (path.size() < base.size() + kept.size() + record.size() || path.substr(0, base.size()) != base ||
        path.substr(base.size(), kept.size()) != kept || path.substr(path.size() - record.size()) != record) {
        return std::string();
    }
    // Between them nothing, or "." and a number from 2 on, written as
    // compose_kept_name writes it.
    std::string_view number = path.substr(base.size() + kept.size());
    number.remove_suffix(record.size());
    // So .2 and .12 pass while .1, .02 and a lone dot do not; all_of refuses the lone dot before
    // number[1] is read. Eleven characters are the dot and ten digits, enough for 4294967295.
    if (!number.empty() && (number[0] != '.' || !all_of(number.substr(1), "0123456789") || number[1] == '0' ||
                            number == ".1" || number.size() > 11)) {
        return std::string();
    }
    return std::string(path.substr(0, path.size() - record.size()));
}

// Neither is_leftover_name nor kept_path_of_record matches this name, so a list is not taken for a
// leftover or a record.
std::string kept_list_path(unsigned long n) {
    return alias_file_path() + ".kept-files" + (n > 1 ? "." + std::to_string(n) : std::string()) + ".txt";
}
