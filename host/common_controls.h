// Which common controls the stand-in host runs with. Most hosts on current
// Windows carry a manifest that asks for version 6 of the common controls,
// and every window they make, the plug-in's page among them, gets those
// controls; a host without one gets version 5. The stand-in host runs either
// way: version 6 comes from an activation context made from
// common_controls_6.manifest, which lies beside the program.
#pragma once

#include <windows.h>

struct common_controls_record {
    HANDLE context = INVALID_HANDLE_VALUE;
    ULONG_PTR cookie = 0;
};

// Makes the activation context and activates it on this thread, so that the
// modules loaded and the windows created from now on use version 6. False
// when the manifest is missing or Windows refuses it; nothing changes then.
bool activate_common_controls_6(common_controls_record& controls);

// Deactivates and releases what activate_common_controls_6 made.
void deactivate_common_controls(common_controls_record& controls);

// The major version of the common controls that this thread's windows get
// now: 6 while an active context sends comctl32.dll to the side-by-side
// version 6, 5 otherwise.
int common_controls_version();

// The comctl32.dll that this thread's context names, loaded.
HMODULE common_controls_module();

// The version the environment asks for: ALIASES_COMMON_CONTROLS=6 asks for 6,
// anything else for 5 (the tests run both ways).
int common_controls_version_asked();
