/*
 * Takes three locks in turn and sums them up in one outcome. take_save_lock fills the caller's
 * record as it goes: a lock held by another ends the attempt through held_by_another, which lets
 * go of those already taken, while one that cannot be made is passed over. The record's destructor
 * releases the rest, so the locks last as long as the record does.
 */
#include "aliases/alias_file_lock.h"

#include "platform/file_ops.h"

std::string save_lock_path() {
    return alias_file_state().path + ".lock";
}

std::string second_save_lock_path() {
    return alias_file_state().path + ".lock.2";
}

// In the other order than taken.
static void let_go(save_lock_record& lock) {
    const file_ops_record* ops = alias_file_state().ops;
    if (lock.second_file) {
        ops->unlock_file(lock.second_file);
    }
    if (lock.file) {
        ops->unlock_file(lock.file);
    }
    if (lock.folder) {
        ops->unlock_folder(lock.folder);
    }
    // Cleared so that a second call does nothing: after held_by_another the destructor comes here
    // again with the same record.
    lock.second_file = nullptr;
    lock.file = nullptr;
    lock.folder = nullptr;
}

save_lock_record::~save_lock_record() {
    let_go(*this);
}

static save_lock_outcome held_by_another(save_lock_record& lock, file_failure_record* failure,
                                         const std::string& path) {
    *failure = file_failure(file_operation::lock, path);
    failure->kind = file_failure_kind::lock_held;
    let_go(lock);
    return save_lock_outcome::held_by_another;
}

save_lock_outcome take_save_lock(save_lock_record& lock, file_failure_record* failure,
                                 file_wait_budget_record& waits) {
    const file_ops_record* ops = alias_file_state().ops;
    const std::string path = alias_file_state().path;
    const std::string first = save_lock_path();
    const std::string second = second_save_lock_path();
    file_lock_outcome folder = ops->lock_folder(path.c_str(), waits, &lock.folder);
    if (folder == file_lock_outcome::held_by_another) {
        // The folder lock has no lock file of its own, so the failure names the first lock file.
        return held_by_another(lock, failure, first);
    }
    file_lock_outcome made = ops->lock_file(first.c_str(), waits, &lock.file);
    if (made == file_lock_outcome::held_by_another) {
        return held_by_another(lock, failure, first);
    }
    file_lock_outcome second_made = ops->lock_file(second.c_str(), waits, &lock.second_file);
    if (second_made == file_lock_outcome::held_by_another) {
        return held_by_another(lock, failure, second);
    }
    // One lock file is enough: with a folder sitting at the first name, second_file alone still
    // gives taken.
    if (lock.file || lock.second_file) {
        return save_lock_outcome::taken;
    }
    if (lock.folder) {
        return save_lock_outcome::taken_here_alone;
    }
    *failure = file_failure(file_operation::lock, first);
    failure->kind = file_failure_kind::no_lock;
    return save_lock_outcome::none_to_be_had;
}
