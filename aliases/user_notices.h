// What the user is to be told, held until the work that found it is done.
//
// The file layer, the store, the commands and the page post what happened;
// nothing they do shows a box. Each call that the host or Windows makes into
// the plug-in opens a notice scope, and the end of the outermost scope shows
// what was posted, once the table, the registrations and the file agree. A
// box runs a message loop through which a command or a page action can
// arrive: that work opens a scope of its own, runs whole and shows its own
// notices; nothing of the outer work is held across the box.
#pragma once

#include <string>
#include <vector>

enum class notice_kind {
    warning,     // what became of the alias file, or a refused command: "Aliases"
    listing,     // the list of aliases that "/listalias" asks for; no text
    page_error,  // a refusal of the preferences page: "Error"
};

struct user_notice_record {
    notice_kind kind;
    std::string text;
    // What the disk keeps until this notice is shown (a record beside
    // alias.txt, one path a line), for the told handler; empty for most.
    std::string told_marks = std::string();
};

// Posts a notice whose told_marks are cleared by the told handler once it
// has been shown. Never throws: when memory runs out, fallback is posted,
// and the marks stay on the disk for the next start to tell.
void post_user_notice_until_told(notice_kind kind, const std::string& text, const std::string& told_marks,
                                 const char* fallback) noexcept;

// Called with a notice's told_marks after its box was shown.
typedef void (*user_notice_told_fn)(const std::string& told_marks);
void set_user_notice_told_handler(user_notice_told_fn handler);
// A notice that was shown some other way (tests that read notices taken).
void user_notice_was_told(const user_notice_record& notice) noexcept;

// Posts a notice. Never throws: when memory runs out, fallback (a text
// that lives for ever, or null) is posted in its place.
void post_user_notice(notice_kind kind, const std::string& text, const char* fallback) noexcept;
void post_user_notice(notice_kind kind, const char* text) noexcept;

// Shows one notice; owner is the window that owns its box: the page for the
// page's work, null for the window the user is in (the host's active window).
// True when it was shown: only then are its told_marks cleared.
typedef bool (*user_notice_presenter_fn)(void* owner, const user_notice_record& notice);
// Null shows nothing; the notices are still taken at the end of each scope.
void set_user_notice_presenter(user_notice_presenter_fn presenter);

// One call into the plug-in. The outermost scope's end shows every notice
// posted since, in order, through the presenter.
struct notice_scope_record {
    explicit notice_scope_record(void* owner = nullptr) noexcept;
    ~notice_scope_record();
    notice_scope_record(const notice_scope_record&) = delete;
    notice_scope_record& operator=(const notice_scope_record&) = delete;
    void* owner;
};

// The notices posted and not yet shown, taken away (tests read them here).
std::vector<user_notice_record> take_user_notices() noexcept;
