/*
 * Turns what happened to alias.txt, as failures, reasons and paths, into the English sentences the
 * user reads. Functions that post compose their text inside tell, which pairs it with a fixed
 * fallback and hands both to the user notices. Those that only describe return a string, which a
 * caller places in a larger text; they catch nothing, so running out of memory there reaches the
 * caller. Reasons from the start and from a save are also mapped to one shared set, from which the
 * lines about kept files are worded. No state is held here, but a system failure is worded through
 * alias_file_state().ops, which must be set by then.
 */
#include "aliases/alias_file_warnings.h"

#include "aliases/alias_file_names.h"
#include "aliases/user_notices.h"

namespace {

// Posts the text for the end of the work. When memory runs out while the
// text is made, the fallback still says what happened, without the details.
template <typename compose_fn>
void tell(compose_fn compose, const char* fallback, const std::string& marks = std::string()) {
    // Declared outside the try so that the finished text is still there for the posting below. The
    // posting itself is not covered by the catch, which guards the composing alone.
    std::string text;
    try {
        // Compose runs here, before tell returns, which is why the callers' lambdas may capture
        // their parameters by reference. Anything it throws, including from describe_file_failure
        // called within it, leads to the fallback.
        text = compose();
    } catch (...) {
        post_user_notice(notice_kind::warning, fallback);
        return;
    }
    // Non-empty marks choose the posting that lasts until the user is told; empty ones choose the
    // plain posting. Marks travel with the composed text alone: when composing failed, the
    // fallback above went out as a plain warning without them.
    if (marks.empty()) {
        post_user_notice(notice_kind::warning, text, fallback);
    } else {
        post_user_notice_until_told(notice_kind::warning, text, marks, fallback);
    }
}

}  // namespace

// Gives whole sentences ending in a full stop, so that callers can set them after a colon or
// between blank lines. The kind decides which other fields count: path and operation are used for
// lock_held, system_code for system. The result is a new string even for out_of_memory, so the
// call itself can throw when memory is short; the callers inside tell are covered by its fallback.
std::string describe_file_failure(const file_failure_record& failure) {
    switch (failure.kind) {
    case file_failure_kind::lock_held:
        // A read that met the lock gets no advice to try again, since the user changed nothing;
        // any other operation is worded as a save.
        if (failure.operation == file_operation::read) {
            return "Another client is busy with alias.txt right now (it holds\n" + failure.path + ").";
        }
        return "Another client is saving alias.txt right now (it holds\n" + failure.path +
               ").\nTry the change again in a moment.";
    case file_failure_kind::no_lock:
        return "No save lock could be made: alias.txt.lock and alias.txt.lock.2 are each a folder, a "
               "link or another program's file, and this system has no lock of its own for the "
               "folder.\nNothing is saved without a lock, since it could write over another client's "
               "change. Remove or rename those files.";
    case file_failure_kind::out_of_memory:
        return not_enough_memory_text;
    case file_failure_kind::no_temporary_folder:
        return "There is no folder for temporary files.";
    case file_failure_kind::system:
        break;
    }
    // Reached by the system kind, which leaves the switch by break. The text for the code may come
    // back empty, and the sentence below then keeps the notice from ending in a blank.
    std::string text = alias_file_state().ops->error_code_text(failure.system_code);
    return text.empty() ? "The system gave no reason." : text;
}

void warn_save_failed(const std::string& path, const file_failure_record& failure) {
    tell(
        [&] {
            return "The aliases could not be saved to the file\n" + path + "\n\n" + describe_file_failure(failure) +
                   "\n\nYour changes are kept in the client and will be saved with the next "
                   "change and when the client closes.";
        },
        "The aliases could not be saved to alias.txt. Your changes are kept in the client and "
        "will be saved with the next change and when the client closes.");
}


// Used further up in describe_file_failure, so the header has to declare it, and as extern: a
// const array at namespace scope would otherwise be private to its own source file.
const char not_enough_memory_text[] = "There is not enough memory.";

void warn_saved_with_folder_lock_alone(const std::string& lock_path, const std::string& second_lock_path) {
    tell(
        [&] {
            return "Neither of the save locks\n" + lock_path + "\n" + second_lock_path +
                   "\ncould be made: a folder, a link or another program's file of each name, or a folder "
                   "that takes no new files, keeps them from being made.\n\nThe aliases were saved under "
                   "this computer's lock alone: clients on this computer take turns, but a client on "
                   "another computer that saves to this folder at the same moment may write over the "
                   "change. Remove or rename those files to end this.";
        },
        "The save locks alias.txt.lock and alias.txt.lock.2 could not be made; the aliases were saved "
        "under this computer's lock alone.");
}

// Fits a lock_held failure of a read: the text goes on with "once that client is done", which
// refers to the other client that describe_file_failure names in that case. Another kind of
// failure would leave those words pointing at nobody.
void warn_busy_at_start(const std::string& path, const file_failure_record& failure) {
    tell(
        [&] {
            return "The aliases of the file\n" + path + "\nare not read yet: " + describe_file_failure(failure) +
                   "\n\nThe client starts without them and reads the file once that client is done, "
                   "with your next command, sent alias or change on the page. Nothing was written.";
        },
        "Another client is busy with alias.txt. The client starts without its aliases and reads them "
        "once that client is done; nothing was written.");
}

// Translates the state the file was in into the reason the user is given for keeping it aside. The
// three conditions that break out share the last return: nothing about the earlier reading
// explains the keeping, so a change by another program is what remains. The switch has no default,
// which lets a compiler warn when a new condition is added without a case.
kept_aside_reason kept_aside_reason_of(alias_file_condition condition) {
    switch (condition) {
    case alias_file_condition::read_in_part:
        return kept_aside_reason::not_read_whole;
    case alias_file_condition::waiting_to_be_read:
        return kept_aside_reason::held_at_start;
    case alias_file_condition::read_over_changes:
        return kept_aside_reason::changed_in_both;
    case alias_file_condition::no_file:
    case alias_file_condition::read:
    case alias_file_condition::read_elsewhere:
        break;
    }
    return kept_aside_reason::changed_by_another_program;
}

void warn_kept_aside(kept_aside_reason reason, const std::string& path, const std::string& aside,
                     const std::string& mark) {
    tell(
        [&] {
            // Each case fills in a full sentence about path, and the return adds where the file
            // went. A reason without a case would leave this empty and the notice would start with
            // blank lines, so a new reason needs its own sentence here.
            std::string what;
            switch (reason) {
            case kept_aside_reason::changed_by_another_program:
                what = "The file\n" + path + "\nwas changed by another program while the client ran.";
                break;
            case kept_aside_reason::not_read_whole:
                what = "The file\n" + path + "\nholds text that the client could not read as aliases.";
                break;
            case kept_aside_reason::held_at_start:
                what = "The file\n" + path + "\ncould not be read when the client started (another program "
                       "held it) and has not been read since.";
                break;
            case kept_aside_reason::changed_in_both:
                what = "The file\n" + path + "\nwas read only after you had changed some of its aliases "
                       "in the client; your changes were kept, and its own texts of those aliases are in "
                       "the kept file.";
                break;
            }
            return what + "\n\nIt was kept as\n" + aside +
                   "\nbefore the client's aliases were saved.";
        },
        "A version of alias.txt was kept aside under a name beginning with alias.txt.unread before "
        "the aliases were saved.",
        mark);
}

void warn_unreadable_at_start(const std::string& path, const file_failure_record& failure) {
    tell(
        [&] {
            return "The aliases could not be read from the file\n" + path + "\n\n" + describe_file_failure(failure) +
                   "\n\nThe client starts without them and reads the file again with each command "
                   "and when the page is shown; once it can, its aliases come back. The file is not "
                   "written over: if it still cannot be read when an alias is changed, it is kept "
                   "aside, and you are told its new name.";
        },
        "The aliases could not be read from alias.txt. The client starts without them and reads "
        "the file again later; if it still cannot be read when an alias is changed, it is kept "
        "aside, never written over.");
}

void warn_loaded_in_part(const std::string& path) {
    tell(
        [&] {
            return "Not every alias of the file\n" + path + "\ncould be loaded: " + not_enough_memory_text +
                   "\n\nThe client starts with those that fit. The file is not written over: when an "
                   "alias is changed, it is kept aside, and you are told its new name.";
        },
        "Not every alias of alias.txt could be loaded: there is not enough memory. The file is kept "
        "aside when an alias is changed, never written over.");
}

// What a save cut short between moving alias.txt to a name of its own and
// putting its own file in place left: the alias.txt it was replacing.
static std::string replaced_by_cut_save(const std::string& path) {
    // Ends without a line break because each caller goes on with its own "\n" and a sentence on
    // what became of the file.
    return "A save that was cut short had moved alias.txt to\n" + path + "\nto put its own file in its place.";
}

std::string describe_kept_aside_at_start(start_aside_reason reason, const std::string& path,
                                         const std::string& aside) {
    // The name is looked at before the reason. A file under the name a save gives to the alias.txt
    // it replaces is an earlier alias.txt, not something the save wrote, so the sentences below
    // would describe it wrongly whatever reason was passed.
    if (is_replaced_file_name(path)) {
        return replaced_by_cut_save(path) + "\nIt was kept as\n" + aside;
    }
    std::string what;
    switch (reason) {
    case start_aside_reason::cut_save:
        what = "A save that was cut short had left the file\n" + path + "\nwhich holds part of the aliases only.";
        break;
    case start_aside_reason::unfinished_save:
        // Stops after the path, with no claim about the contents. With path P and aside A the
        // result reads "... had left the file", P, "It was kept as", A, each on its own line.
        what = "A save that was cut short had left the file\n" + path;
        break;
    case start_aside_reason::older_than_temporary:
        what = "The file\n" + path + "\nis older than the aliases a save that was cut short had written.";
        break;
    }
    return what + "\nIt was kept as\n" + aside;
}

std::string describe_left_in_place(const std::string& path, const file_failure_record& failure) {
    return "The file\n" + path + "\nwhich a save that was cut short had left, could not be kept aside: " +
           describe_file_failure(failure) + "\nIt was left as it is.";
}

std::string describe_newer_read(const std::string& path) {
    // The same file can be newer for two different reasons: it is the old alias.txt that was moved
    // away and has come back, or it is what the cut save wrote. The name tells which, and
    // describe_moved_into_place makes the same distinction.
    if (is_replaced_file_name(path)) {
        return replaced_by_cut_save(path) + "\nIt is the newer file, and is alias.txt again.";
    }
    return "The aliases were read from\n" + path + "\nthe newer file, which a save that was cut short had "
           "written; it is now alias.txt.";
}

std::string describe_moved_into_place(const std::string& path) {
    if (is_replaced_file_name(path)) {
        return replaced_by_cut_save(path) + "\nIt is alias.txt again.";
    }
    return "alias.txt was missing. The file\n" + path + "\nwhich a save that was cut short had written whole, "
           "is now alias.txt.";
}

// Together with the overload below, this maps the four reasons of a save and the three of the
// start onto the seven values kept_file_why has words for, no two onto the same one. A reason
// added to either set needs a value there and a wording too.
kept_file_reason kept_file_reason_of(kept_aside_reason reason) {
    switch (reason) {
    case kept_aside_reason::not_read_whole:
        return kept_file_reason::not_read_whole;
    case kept_aside_reason::held_at_start:
        return kept_file_reason::held_at_start;
    case kept_aside_reason::changed_in_both:
        return kept_file_reason::changed_in_both;
    case kept_aside_reason::changed_by_another_program:
        break;
    }
    return kept_file_reason::changed_by_another_program;
}

kept_file_reason kept_file_reason_of(start_aside_reason reason) {
    switch (reason) {
    case start_aside_reason::unfinished_save:
        return kept_file_reason::unfinished_save;
    case start_aside_reason::older_than_temporary:
        return kept_file_reason::older_than_cut_save;
    case start_aside_reason::cut_save:
        break;
    }
    return kept_file_reason::cut_save;
}

// Why the file was kept, as its record says, for the box.
static const char* kept_file_why(kept_file_reason reason) {
    switch (reason) {
    case kept_file_reason::changed_by_another_program:
        return "alias.txt as another program had changed it";
    case kept_file_reason::not_read_whole:
        return "alias.txt, which held text the client could not read as aliases";
    case kept_file_reason::held_at_start:
        return "alias.txt, which another program held when the client started, never read";
    case kept_file_reason::changed_in_both:
        return "alias.txt, read only after the client had changed some of its aliases";
    case kept_file_reason::cut_save:
        return "part of the aliases, which a save that was cut short had written";
    case kept_file_reason::unfinished_save:
        return "the aliases a save that was cut short had written";
    case kept_file_reason::older_than_cut_save:
        return "alias.txt, older than the aliases a save that was cut short had written";
    }
    // Answers for a value outside the cases above, so that the line about a kept file still reads
    // as a sentence and no null pointer reaches the string building.
    return "a version of alias.txt";
}

// One kept file: where, what it holds and which client kept it.
static std::string untold_line(const untold_file_record& untold) {
    return untold.kept + "\n    " + kept_file_why(untold.record.reason) + ", kept by the client of process " +
           std::to_string(untold.record.process);
}

std::string kept_files_list_text(const std::vector<untold_file_record>& untold) {
    std::string text = "Files kept aside beside alias.txt by clients that were closed before they could tell you, "
                       "each with what it holds:\r\n";
    for (const untold_file_record& file : untold) {
        std::string line = untold_line(file);
        // untold_line joins its two halves with "\n", while the list uses "\r\n" throughout. The
        // replacement relies on that break being there: without one, find would give npos and
        // replace would throw std::out_of_range. It changes the first break and no other, so a
        // third line in untold_line would need more than this.
        line.replace(line.find('\n'), 1, "\r\n");
        text += "\r\n" + line + "\r\n";
    }
    return text;
}

void warn_untold_kept_files(const std::vector<untold_file_record>& untold, const std::string& list_path, size_t later,
                            const std::string& marks) {
    tell(
        [&] {
            std::string text = untold.size() == 1 ? "A file was kept aside before a save, by a client that was "
                                                    "closed before it could tell you:"
                                                  : "Files were kept aside before saves, by clients that were "
                                                    "closed before they could tell you:";
            // When the files do not all fit, one place is given up for the "... and N more" line.
            // If the limit were 5, five files would all be shown, while six would give four and "2
            // more"; the count left over is therefore at least 2. The limit must be at least 1, or
            // the subtraction would wrap round to a huge number and the loop would run past the
            // vector.
            size_t shown = untold.size() <= untold_files_in_a_box ? untold.size() : untold_files_in_a_box - 1;
            for (size_t i = 0; i < shown; ++i) {
                text += "\n\n" + untold_line(untold[i]);
            }
            if (untold.size() > shown) {
                text += "\n\n... and " + std::to_string(untold.size() - shown) + " more";
                // An empty list_path means that the list could not be written, and the text then
                // promises the names for the next start. The path is left unused when every file
                // fits in the box.
                text += list_path.empty() ? ", named at the next start: the list of them could not be written."
                                          : ": every kept file is named in\n" + list_path;
            }
            // Counts records that are not in untold at all, so it is told apart from the files
            // left out above, which list_path may already name.
            if (later > 0) {
                text += "\n\nThe files of " + std::to_string(later) + " more such records are named at the next start.";
            }
            return text + "\n\nNo file was written over; each kept file stays until you remove it.";
        },
        "Files were kept aside beside alias.txt under names beginning with alias.txt.unread, by clients "
        "that were closed before they could tell you; no file was written over.",
        marks);
}

void warn_recovered_at_start(const std::vector<std::string>& parts, const std::string& marks) {
    tell(
        [&] {
            // The opening and closing sentences stand whatever parts holds, so parts should have
            // at least one entry, each a finished text without a trailing line break; the blank
            // lines between them are added here.
            std::string text = "The last save of the aliases did not finish.";
            for (const std::string& part : parts) {
                text += "\n\n" + part;
            }
            return text + "\n\nNo file was written over.";
        },
        "The last save of the aliases did not finish. The files it left were kept aside under "
        "names beginning with alias.txt.unread; no file was written over.",
        marks);
}

void warn_saved_to_recovery_file(const std::string& path, const file_failure_record& failure,
                                 const std::string& recovery_path, const file_failure_record& recovery_failure,
                                 bool with_file, bool without_deleted) {
    tell(
        [&] {
            std::string text =
                "The aliases could not be saved to the file\n" + path + "\n\n" + describe_file_failure(failure);
            // An empty recovery_path means that no recovery file was written. This is the one case
            // that reads recovery_failure, and with_file and without_deleted then play no part.
            if (recovery_path.empty()) {
                return text + "\n\nThey could not be written to a recovery file either: " +
                       describe_file_failure(recovery_failure) + "\n\nThe changes made since the last save are lost.";
            }
            text += "\n\nThey were written instead to the file\n" + recovery_path;
            // The advice depends on what the recovery file holds. With the aliases of alias.txt
            // merged in, it can replace that file as a whole; without them, replacing would drop
            // aliases, so the user is told to copy instead. without_deleted matters in the merged
            // case alone.
            if (with_file) {
                return text + "\nwhich holds every alias: those alias.txt holds now, with your changes over "
                              "them" +
                       (without_deleted ? std::string(", the aliases you deleted left out") : std::string()) +
                       ".\n\nTo bring them back, close the client and put that file in place of "
                       "alias.txt (keep a copy of the old alias.txt if you want it).";
            }
            return text + "\nwhich holds the client's aliases only: alias.txt could not be read to add its "
                          "own.\n\nTo bring them back, close the client and copy the aliases you miss from "
                          "that file into alias.txt; putting it in place of alias.txt would lose the aliases "
                          "that only alias.txt holds.";
        },
        "The aliases could not be saved to alias.txt when the client closed. They were written to a "
        "recovery file in your folder for temporary files, if it could be written.");
}
