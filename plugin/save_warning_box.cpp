// The box that tells the user what became of the alias file: a save that
// failed, a version kept aside, a file that could not be read. It has no
// owner, since it comes from a command as well as from the page.
#include <windows.h>

#include "plugin/save_warning_box.h"

void show_save_warning(const char* text) {
    MessageBoxA(nullptr, text, "Aliases", MB_OK | MB_ICONWARNING);
}
