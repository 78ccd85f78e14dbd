// The plug-in's one line to the host: host_callback, taken at "load", and
// the requests sent through it; and the one way names are compared.
#pragma once

#include "host_api/host_interface.h"

// Null until "load" and again after "unload".
extern host_callback_fn host_callback;

// Sends a request with the plug-in's GUID. Returns the host's answer, or 0
// without sending anything while there is no host_callback.
int send_request(const char* request, void* record);
// The same through a host_callback taken before a call out: what must reach
// the host after an "unload" from inside that call out (a record the host
// took in while the plug-in was stopped) still does.
int send_request_through(host_callback_fn via, const char* request, void* record);

// Which bytes begin a double-byte character in the code page the host's
// texts are in (the Windows ANSI code page). The shell learns it at start;
// until then, and where the test says no byte does, every byte is a
// character of its own.
void set_lead_bytes(bool (*is_lead_byte)(unsigned char byte));
bool is_lead_byte(unsigned char byte);

// ASCII A-Z to a-z, every other byte as it is: the fold of a letter. (The
// name hash's loop keeps its own one-comparison form, which its compiled
// loop runs fastest.)
inline unsigned char fold_ascii_letter(unsigned char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

// Walks a name byte by byte: ASCII A-Z fold to a-z, except the second byte
// of a double-byte character, which stays as it is; no other byte is
// folded. Both the comparison and the index by name fold with this.
struct name_fold_record {
    bool trail_next = false;  // the next byte ends a double-byte character
};
unsigned char fold_name_byte(name_fold_record& fold, unsigned char byte);

// True when the two strings are equal byte for byte once folded so. A null
// string equals nothing.
bool ascii_equal_ignoring_case(const char* a, const char* b);
