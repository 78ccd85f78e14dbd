#include "aliases/alias_file_keep_aside.h"

#include "aliases/alias_file_names.h"

// The kept name's own part, after the folder.
static std::string_view name_in_folder(const std::string& path) {
    size_t folder = path.find_last_of("\\/");
    return folder == std::string::npos ? std::string_view(path) : std::string_view(path).substr(folder + 1);
}

// Makes the record of a kept name that no box has named yet, and holds it;
// empty when it could not be made (the box still comes; only a crash before
// it goes untold).
static std::string make_held_record(const std::string& aside, kept_file_reason reason) {
    alias_file_state_record& alias_file = alias_file_state();
    const file_ops_record* ops = alias_file.ops;
    std::string mark = record_path_of(aside);
    alias_file.held_records.reserve(alias_file.held_records.size() + 1);
    bool name_taken = false;
    void* file = ops->create_new_file(mark.c_str(), &name_taken);
    if (!file) {
        return std::string();
    }
    kept_file_record record;
    record.reason = reason;
    record.process = ops->process_id();
    record.start_time = ops->process_start_time();
    std::string text = kept_file_record_text(name_in_folder(aside), record);
    // Not flushed on its own: the save's flush of the directory puts it on
    // the disk with the move; a killed process loses nothing.
    if (!ops->write_file(file, text.data(), text.size())) {
        ops->remove_file(mark.c_str());
        ops->close_file(file);
        return std::string();
    }
    alias_file.held_records.push_back({mark, file});
    return mark;
}

// Deletes a record by its name, while still held, and lets go of it.
static void remove_record(const std::string& mark) {
    alias_file_state().ops->remove_file(mark.c_str());
    let_go_of_held_record(mark);
}

bool keep_aside(const std::string& from, kept_file_reason reason, std::string* aside, std::string* mark,
                file_failure_record* failure, file_wait_budget_record& waits) {
    const file_ops_record* ops = alias_file_state().ops;
    if (mark) {
        mark->clear();
    }
    if (!ops->file_exists(from.c_str())) {
        aside->clear();
        return true;
    }
    aside->reserve(alias_file_path().size() + 32);
    // No last name: another name is free as long as the folder takes files.
    for (unsigned long n = 1;; ++n) {
        compose_kept_name(aside, n);
        if (!ops->name_free(aside->c_str()) || !ops->name_free(record_path_of(*aside).c_str())) {
            continue;
        }
        // The record first: a crash at any later instant leaves it, for
        // the next start to tell or to clear.
        std::string made_mark = make_held_record(*aside, reason);
        // A move that fails when anything is at the name: nothing there is
        // opened or written over. A from that is a link is never moved.
        if (ops->move_file(from.c_str(), aside->c_str(), waits)) {
            if (mark) {
                *mark = made_mark;
            }
            return true;
        }
        // The reason of the move itself, before another call can change it.
        *failure = file_failure(file_operation::keep_aside, from);
        if (!made_mark.empty()) {
            remove_record(made_mark);
        }
        if (!ops->name_free(aside->c_str())) {
            continue;  // taken since the look
        }
        aside->clear();
        return false;
    }
}

void remove_told_marks(const std::string& marks) {
    size_t at = 0;
    while (at < marks.size()) {
        size_t end = marks.find('\n', at);
        if (end == std::string::npos) {
            end = marks.size();
        }
        std::string mark = marks.substr(at, end - at);
        if (!mark.empty()) {
            remove_record(mark);
        }
        at = end + 1;
    }
}
