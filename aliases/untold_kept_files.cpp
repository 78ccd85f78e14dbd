#include "aliases/untold_kept_files.h"

#include "aliases/alias_file.h"
#include "aliases/alias_file_names.h"
#include "aliases/alias_file_warnings.h"

alias_file_neighbours_record list_alias_file_neighbours() {
    alias_file_neighbours_record found;
    std::string prefix = alias_file_path() + ".";
    alias_file_state().ops->list_files(prefix.c_str(), [](void* context, const char* path) {
        auto* found = static_cast<alias_file_neighbours_record*>(context);
        if (is_leftover_name(path)) {
            found->leftovers.push_back(path);
        } else if (!kept_path_of_record(path).empty()) {
            found->untold_marks.push_back(path);
        }
    }, &found);
    return found;
}

// Reads a claimed file whole into bytes, when it holds no more than room
// bytes; false for a longer one, or when the read fails.
static bool read_small_claimed_file(void* file, size_t room, std::string* bytes) {
    const file_ops_record* ops = alias_file_state().ops;
    bytes->resize(room + 1);
    size_t size = 0;
    for (;;) {
        size_t got = 0;
        if (!ops->read_claimed_file(file, &(*bytes)[size], bytes->size() - size, &got)) {
            return false;
        }
        if (got == 0) {
            bytes->resize(size);
            return true;
        }
        size += got;
        if (size > room) {
            return false;
        }
    }
}

static std::string_view name_in_folder(std::string_view path) {
    size_t folder = path.find_last_of("\\/");
    return folder == std::string_view::npos ? path : path.substr(folder + 1);
}

std::vector<untold_file_record> find_untold_files(const std::vector<std::string>& marks, size_t* later) {
    alias_file_state_record& alias_file = alias_file_state();
    const file_ops_record* ops = alias_file.ops;
    std::vector<untold_file_record> untold;
    std::string bytes;
    *later = 0;
    for (size_t at = 0; at < marks.size(); ++at) {
        // Counted in what is told: a folder of another program's files of
        // such names cannot keep a record of the plug-in's from being told.
        if (untold.size() == untold_records_per_start) {
            *later = marks.size() - at;
            break;
        }
        const std::string& mark = marks[at];
        std::string kept = kept_path_of_record(mark);
        void* claimed = nullptr;
        if (kept.empty() || ops->claim_file(mark.c_str(), &claimed) != file_claim_outcome::claimed) {
            continue;  // its live client tells it, or it is not a file of ours
        }
        kept_file_record record;
        std::string_view kept_name = name_in_folder(kept);
        if (!read_small_claimed_file(claimed, kept_file_record_room(kept_name.size()), &bytes) ||
            !parse_kept_file_record(bytes, kept_name, &record)) {
            ops->close_file(claimed);  // another program's: left as it is
            continue;
        }
        alias_file.held_records.reserve(alias_file.held_records.size() + 1);
        file_stamp_record stamp = ops->stamp_file(kept.c_str());
        if (stamp.exists && stamp.size > 0 && ops->plain_file(kept.c_str())) {
            alias_file.held_records.push_back({mark, claimed});
            untold.push_back({kept, mark, record});
            continue;
        }
        // Its client died before its move (the empty name it had made
        // stays: it may have become anyone's since), or its file is no
        // longer one of its own: nothing to tell.
        ops->remove_file(mark.c_str());
        ops->close_file(claimed);
    }
    return untold;
}

// Writes the list of every kept file to the first free list name, made with
// exclusive create; its path, or empty when it could not be written.
static std::string write_kept_files_list(const std::vector<untold_file_record>& untold) {
    const file_ops_record* ops = alias_file_state().ops;
    std::string text = kept_files_list_text(untold);
    for (unsigned long n = 1;; ++n) {
        std::string path = kept_list_path(n);
        bool name_taken = false;
        void* file = ops->create_new_file(path.c_str(), &name_taken);
        if (!file && name_taken) {
            continue;
        }
        if (!file) {
            return std::string();
        }
        bool written = ops->write_file(file, text.data(), text.size()) && ops->flush_file(file);
        if (!written) {
            ops->remove_file(path.c_str());
        }
        ops->close_file(file);
        return written ? path : std::string();
    }
}

void tell_untold_kept_files(const std::vector<std::string>& marks) {
    size_t later = 0;
    std::vector<untold_file_record> untold = find_untold_files(marks, &later);
    if (untold.empty()) {
        return;
    }
    std::string list_path;
    size_t named = untold.size();
    if (untold.size() > untold_files_in_a_box) {
        list_path = write_kept_files_list(untold);
        if (list_path.empty()) {
            named = untold_files_in_a_box - 1;
        }
    }
    std::string told_marks;
    for (size_t i = 0; i < untold.size(); ++i) {
        if (i < named) {
            told_marks += untold[i].mark + "\n";
        } else {
            let_go_of_held_record(untold[i].mark);  // uncleared: the next start tells it
        }
    }
    warn_untold_kept_files(untold, list_path, later, told_marks);
}
