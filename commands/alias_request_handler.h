// The plug-in's answer to the user's slash commands: the management commands
// "/addalias", "/delalias" and "/edalias", and the expansion of every alias.
#pragma once

#include <cstddef>

#include "host_api/host_interface.h"

// The longest expansion copied into the host's text buffer, its NUL not
// counted: the copy writes at most 32,767 bytes in all. The record carries
// no size, so the plug-in relies on what any line of the host can hold: the
// host's message editor is an edit control, whose standard limit is 32,767
// characters, so the buffer that carries a typed line has at least 32,767
// bytes. A longer expansion is not sent: a box names the alias, its length
// and this limit, the answer is 1 and the line is left as typed. The
// preferences page stores longer ones whole; they are kept, not sent.
constexpr size_t expansion_copy_limit = 32766;

// Named in every alias_record. Answers 0 when text now holds an alias's
// expansion, 1 otherwise. Never throws.
int HOST_CALL alias_callback(void* first, void* second, const char* request, void* record);

// The work of alias_callback, for one "edit_aliasRequest" or any other
// request. What the user is to be told (a refused command, an expansion too
// long to send) is posted (user_notices.h), for the caller's scope to show.
int handle_alias_request(const char* request, alias_request_record* record);
