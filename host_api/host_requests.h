// The plug-in's one line to the host: host_callback, taken at "load", and
// the requests sent through it.
#pragma once

#include "host_api/host_interface.h"

// Null until "load" and again after "unload".
extern host_callback_fn host_callback;

// Sends a request with the plug-in's GUID. Returns the host's answer, or 0
// without sending anything while there is no host_callback.
int send_request(const char* request, void* record);

// True when the two strings are equal once ASCII A-Z are folded to a-z; no
// other byte is folded. A null string equals nothing.
bool ascii_equal_ignoring_case(const char* a, const char* b);
