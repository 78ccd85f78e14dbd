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
            case kept_aside_reason::interrupted_save:
                what = "A save that was interrupted had left the file\n" + path;
                break;
            }
            return what + "\n\nIt was kept as\n" + aside +
                   "\nbefore the client's aliases were saved.";
        },
        "A version of alias.txt was kept aside as alias.txt.unread before the aliases were saved.");
}

void warn_unreadable_at_start(const std::string& path, const std::string& reason) {
    tell(
        [&] {
            return "The aliases could not be read from the file\n" + path + "\n\n" + reason +
                   "\n\nThe client starts without them and reads the file again with each command "
                   "and when the page is shown; once it can, its aliases come back. The file is not "
                   "written over: if it still cannot be read when an alias is changed, it is kept "
                   "aside as alias.txt.unread.";
        },
        "The aliases could not be read from alias.txt. The client starts without them and reads "
        "the file again later; if it still cannot be read when an alias is changed, it is kept "
        "aside as alias.txt.unread.");
}
