// The plug-in's identity, as it is written into the host's record at "load".
#pragma once

#include "host_api/host_interface.h"

// Writes GUID, name, author, version and description, and no other byte.
void write_identity(plugin_info_record* record);
