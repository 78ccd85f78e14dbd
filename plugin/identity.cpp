#include <cstring>

#include "plugin/identity.h"

// Copies text and its NUL, nothing past it: the host keeps the rest of each field.
static void write_field(char* field, const char* text) {
    std::memcpy(field, text, std::strlen(text) + 1);
}

void write_identity(plugin_info_record* record) {
    write_field(record->plugin_guid, plugin_guid_text);
    write_field(record->plugin_name, "Aliases");
    write_field(record->version_text, "0.5");
    write_field(record->plugin_author, "Quennick");
    write_field(record->plugin_description, "Plugin for Varn style Aliases");
}
