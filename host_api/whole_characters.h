// Texts in the host's code page as a box shows them: made of whole
// characters, so that nothing after a quoted name is taken into it.
#pragma once

#include <string>

// True when text, walked character by character (host_requests.h), ends in
// a lead byte with no byte after it: half a double-byte character.
bool ends_in_lone_lead_byte(const std::string& text);

// The text as a box quotes it. A lone lead byte at its end would take the
// byte after the quote (the space before "confirm", a tab) for its second
// one, or be dropped when it ends the box; one inside it, before a byte no
// character ends with (a space, a tab: an older alias.txt's "/s<0x81> z"),
// would take that byte with it. Each is written "<0x81>" instead.
std::string whole_characters_text(const std::string& text);
