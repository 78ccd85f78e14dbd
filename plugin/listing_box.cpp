#include <windows.h>

#include "plugin/alias_plugin.h"

void show_alias_listing(const char* text) {
    MessageBoxA(nullptr, text, "Aliases", MB_OK | MB_ICONINFORMATION);
}
