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
};

// Posts a notice. Never throws: when memory runs out, fallback (a text
// that lives for ever, or null) is posted in its place.
void post_user_notice(notice_kind kind, const std::string& text, const char* fallback) noexcept;
void post_user_notice(notice_kind kind, const char* text) noexcept;

// Shows one notice; owner is the window that owns its box: the page for the
// page's work, null for the window the user is in (the host's active window).
typedef void (*user_notice_presenter_fn)(void* owner, const user_notice_record& notice);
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
