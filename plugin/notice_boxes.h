// The boxes that show what the plug-in posted for the user (user_notices.h).
#pragma once

#include "aliases/user_notices.h"

// Shows one notice in a box owned by owner, or, for a null owner, by the
// window the user is in (the host's active window). False when the box could
// not be shown.
bool present_user_notice(void* owner, const user_notice_record& notice);
