// The page's refusals: posted as they are found, shown in a box "Error" over
// the page once the action is done (user_notices.h).
#pragma once

#include <string>

#include "aliases/user_notices.h"

inline void tell_page_refusal(const std::string& text) {
    post_user_notice(notice_kind::page_error, text, "Error");
}
