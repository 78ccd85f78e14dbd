#include "plugin/alias_plugin.h"

#include <cstdlib>
#include <cstring>

#include "aliases/alias_file.h"
#include "aliases/alias_store_life.h"
#include "host_api/host_requests.h"
#include "plugin/identity.h"
#include "plugin/start_stop.h"
#include "prefs/prefs_hosting.h"

alias_plugin_record alias_plugin;

// A copy the plug-in owns; null for a null string (taken as absent) or when
// memory runs out.
static char* copy_string(const char* text) {
    if (!text) {
        return nullptr;
    }
    size_t size = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(std::malloc(size));
    if (copy) {
        std::memcpy(copy, text, size);
    }
    return copy;
}

static void release_string(char*& text) {
    std::free(text);
    // Null here lets a later load or unload release the same field again without a double free.
    text = nullptr;
}

static void release_strings() {
    release_string(alias_plugin.data_directory);
    release_string(alias_plugin.second_string);
    release_string(alias_plugin.third_string);
}

void on_load(plugin_info_record* record) {
    if (!record) {
        return;
    }
    write_identity(record);
    release_strings();
    alias_plugin.data_directory = copy_string(record->data_directory);
    alias_plugin.second_string = copy_string(record->second_string);
    alias_plugin.third_string = copy_string(record->third_string);
    host_callback = record->host_callback;
}

// The unload's own part: the copies, the page and host_callback go.
static void let_go_of_host() {
    alias_plugin.unload_when_stopped = false;
    release_strings();
    remove_page();
    // What this client still holds is left for the next start to tell or
    // recover: a host that unloads the plug-in goes on running.
    release_held_alias_files();
    host_callback = nullptr;
}

void on_unload() {
    if (alias_store_started()) {
        on_stop();
    }
    if (alias_store_life_now() == alias_store_life::stopping) {
        // From inside the stop's own requests: the stop lets go of the
        // rest through the host's function, then the unload is done.
        alias_plugin.unload_when_stopped = true;
        return;
    }
    let_go_of_host();
}

void finish_unload_after_stop() {
    if (alias_plugin.unload_when_stopped) {
        let_go_of_host();
    }
}
