#include "aliases/user_notices.h"

#include <cstddef>

namespace {

// Room for the texts posted while memory had run out; more are dropped.
constexpr size_t fallback_room = 8;

struct user_notices_record {
    std::vector<user_notice_record> posted;
    struct {
        notice_kind kind;
        const char* text;
    } fallbacks[fallback_room];
    size_t fallback_count = 0;
    int depth = 0;  // scopes open
    user_notice_presenter_fn presenter = nullptr;
    user_notice_told_fn told = nullptr;
};

user_notices_record notices;

void post_fallback(notice_kind kind, const char* fallback) noexcept {
    if (notices.fallback_count < fallback_room) {
        notices.fallbacks[notices.fallback_count++] = {kind, fallback ? fallback : ""};
    }
}

// Takes what is posted and shows it; work that arrives through a box posts
// and shows its own, so the loop ends when nothing new is left.
void show_posted(void* owner) noexcept {
    for (;;) {
        std::vector<user_notice_record> taken = take_user_notices();
        if (taken.empty()) {
            return;
        }
        for (const user_notice_record& notice : taken) {
            try {
                // A box the system could not show told nothing: its
                // records stay for the next start to tell.
                if (notices.presenter && notices.presenter(owner, notice)) {
                    user_notice_was_told(notice);
                }
            } catch (...) {
                // Memory ran out while the box was made: the next one may fit.
            }
        }
    }
}

}  // namespace

void post_user_notice(notice_kind kind, const std::string& text, const char* fallback) noexcept {
    try {
        notices.posted.push_back({kind, text});
    } catch (...) {
        post_fallback(kind, fallback);
    }
}

void post_user_notice(notice_kind kind, const char* text) noexcept {
    try {
        notices.posted.push_back({kind, text ? text : ""});
    } catch (...) {
        post_fallback(kind, text);
    }
}

void post_user_notice_until_told(notice_kind kind, const std::string& text, const std::string& told_marks,
                                 const char* fallback) noexcept {
    try {
        notices.posted.push_back({kind, text, told_marks});
    } catch (...) {
        post_fallback(kind, fallback);
    }
}

void set_user_notice_told_handler(user_notice_told_fn handler) {
    notices.told = handler;
}

void user_notice_was_told(const user_notice_record& notice) noexcept {
    if (!notice.told_marks.empty() && notices.told) {
        try {
            notices.told(notice.told_marks);
        } catch (...) {
            // The marks stay: the next start tells once more.
        }
    }
}

void set_user_notice_presenter(user_notice_presenter_fn presenter) {
    notices.presenter = presenter;
}

notice_scope_record::notice_scope_record(void* owner) noexcept : owner(owner) {
    ++notices.depth;
}

notice_scope_record::~notice_scope_record() {
    // The box comes after the scope is closed: a call that arrives through
    // its message loop is an outermost call of its own.
    if (--notices.depth == 0) {
        show_posted(owner);
    }
}

std::vector<user_notice_record> take_user_notices() noexcept {
    std::vector<user_notice_record> taken;
    taken.swap(notices.posted);
    // A fallback text is shown as it stands; making its record may fail too.
    try {
        for (size_t i = 0; i < notices.fallback_count; ++i) {
            taken.push_back({notices.fallbacks[i].kind, notices.fallbacks[i].text});
        }
        notices.fallback_count = 0;
    } catch (...) {
    }
    return taken;
}
