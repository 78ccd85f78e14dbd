// Creating and destroying a dialog of the plug-in's, with the host told of
// each ("dialogAdd", "dialogRemove").
#pragma once

#include <windows.h>

// Creates the dialog of template_id as a child of parent and announces it to
// the host, even when creation failed. Returns the window the host's record
// holds after "dialogAdd".
HWND add_dialog(HINSTANCE instance, int template_id, HWND parent, DLGPROC procedure);

// Tells the host while the window still exists, then destroys it.
void remove_dialog(HWND window);
