#include "aliases/alias_file_warnings.h"

#include "aliases/user_notices.h"

namespace {

// Posts the text for the end of the work. When memory runs out while the
// text is made, the fallback still says what happened, without the details.
template <typename compose_fn>
void tell(compose_fn compose, const char* fallback) {
    std::string text;
    try {
        text = compose();
    } catch (...) {
        post_user_notice(notice_kind::warning, fallback);
        return;
    }
    post_user_notice(notice_kind::warning, text, fallback);
}

}  // namespace

void warn_save_failed(const std::string& path, const std::string& reason) {
    tell(
        [&] {
            return "The aliases could not be saved to the file\n" + path + "\n\n" + reason +
                   "\n\nYour changes are kept in the client and will be saved with the next "
                   "change and when the client closes.";
        },
        "The aliases could not be saved to alias.txt. Your changes are kept in the client and "
        "will be saved with the next change and when the client closes.");
}


const char not_enough_memory_text[] = "There is not enough memory.";

void warn_kept_aside(kept_aside_reason reason, const std::string& path, const std::string& aside) {
    tell(
        [&] {
            std::string what;
            switch (reason) {
            case kept_aside_reason::changed_by_another_program:
                what = "The file\n" + path + "\nwas changed by another program while the client ran.";
                break;
            case kept_aside_reason::not_read_whole:
                what = "The file\n" + path + "\nholds text that the client could not read as aliases.";
                break;
            }
            return what + "\n\nIt was kept as\n" + aside +
                   "\nbefore the client's aliases were saved.";
        },
        "A version of alias.txt was kept aside under a name beginning with alias.txt.unread before "
        "the aliases were saved.");
}

void warn_unreadable_at_start(const std::string& path, const std::string& reason) {
    tell(
        [&] {
            return "The aliases could not be read from the file\n" + path + "\n\n" + reason +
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

std::string describe_kept_aside_at_start(start_aside_reason reason, const std::string& path,
                                         const std::string& aside) {
    std::string what;
    switch (reason) {
    case start_aside_reason::cut_save:
        what = "A save that was cut short had left the file\n" + path + "\nwhich holds part of the aliases only.";
        break;
    case start_aside_reason::unfinished_save:
        what = "A save that was cut short had left the file\n" + path;
        break;
    case start_aside_reason::older_than_temporary:
        what = "The file\n" + path + "\nis older than the aliases a save that was cut short had written.";
        break;
    }
    return what + "\nIt was kept as\n" + aside;
}

std::string describe_left_in_place(const std::string& path, const std::string& reason) {
    return "The file\n" + path + "\nwhich a save that was cut short had left, could not be kept aside: " +
           reason + "\nIt was left as it is.";
}

std::string describe_newer_read(const std::string& path) {
    return "The aliases were read from\n" + path + "\nthe newer file, which a save that was cut short had "
           "written; it is now alias.txt.";
}

void warn_recovered_at_start(const std::vector<std::string>& parts) {
    tell(
        [&] {
            std::string text = "The last save of the aliases did not finish.";
            for (const std::string& part : parts) {
                text += "\n\n" + part;
            }
            return text + "\n\nNo file was written over.";
        },
        "The last save of the aliases did not finish. The files it left were kept aside under "
        "names beginning with alias.txt.unread; no file was written over.");
}

void warn_saved_to_recovery_file(const std::string& path, const std::string& reason,
                                 const std::string& recovery_path, const std::string& recovery_reason) {
    tell(
        [&] {
            std::string text = "The aliases could not be saved to the file\n" + path + "\n\n" + reason;
            if (recovery_path.empty()) {
                return text + "\n\nThey could not be written to a recovery file either: " + recovery_reason +
                       "\n\nThe changes made since the last save are lost.";
            }
            return text + "\n\nThey were written instead to the file\n" + recovery_path +
                   "\n\nTo bring them back, close the client and put that file in place of "
                   "alias.txt (keep a copy of the old alias.txt if you want it).";
        },
        "The aliases could not be saved to alias.txt when the client closed. They were written to a "
        "recovery file in your folder for temporary files, if it could be written.");
}
