// The start and stop sequences: the order in which the subsystems come up
// and go down, and what the host sees of it.
#include <windows.h>

#include "aliases/alias_file.h"
#include "aliases/user_notices.h"
#include "aliases/alias_store.h"
#include "aliases/alias_store_life.h"
#include "aliases/alias_table.h"
#include "commands/alias_listing.h"
#include "commands/alias_request_handler.h"
#include "commands/command_records.h"
#include "plugin/alias_plugin.h"
#include "plugin/notice_boxes.h"
#include "plugin/start_stop.h"
#include "host_api/host_requests.h"
#include "prefs/page_rows.h"
#include "prefs/prefs_hosting.h"

int HOST_CALL broadcast_callback() {
    return 0;
}

static int send_broadcast_request(const char* request, int broadcast_id, void* callback) {
    broadcast_record record = {sizeof(broadcast_record), broadcast_id, callback, 0};
    return send_request(request, &record);
}

void on_start() {
    // Without host_callback nothing could be registered, and a second start
    // would register everything twice.
    if (!host_callback) {
        return;
    }
    unsigned start = begin_alias_store_start();
    if (start == 0) {
        return;
    }
    // Each request is a call out, from which a stop (and a new start) may
    // come: the start goes on only while it stands.
    declare_page();
    if (!alias_store_start_stands(start)) {
        return;
    }
    int broadcast_id = send_broadcast_request("messageBroadcastEnable", 0, reinterpret_cast<void*>(&broadcast_callback));
    if (!alias_store_start_stands(start)) {
        // The stop could not disable what was not enabled yet.
        send_broadcast_request("messageBroadcastDisable", broadcast_id, nullptr);
        return;
    }
    alias_plugin.broadcast_id = broadcast_id;
    alias_plugin.broadcast_enabled = true;
    // Before the read: a file that cannot be read is told once the start is done.
    set_user_notice_presenter(&present_user_notice);
    // Names are compared in the host's code page, whose double-byte
    // characters keep their second byte as it is.
    set_lead_bytes([](unsigned char byte) { return IsDBCSLeadByteEx(CP_ACP, byte) != FALSE; });
    // An open page drops each record that went before the store releases it.
    watch_alias_table(&page_alias_table_changed);
    if (!create_alias_table(&alias_callback) || !load_aliases(start, alias_plugin.data_directory)) {
        return;
    }
    register_command_records();
    // A page left open across "stop" lists the new table.
    refresh_page_list();
}

void on_stop() {
    if (!begin_alias_store_stop()) {
        return;
    }
    // A stop from inside the start's first requests finds nothing enabled yet.
    if (alias_plugin.broadcast_enabled) {
        alias_plugin.broadcast_enabled = false;
        send_broadcast_request("messageBroadcastDisable", alias_plugin.broadcast_id, nullptr);
    }
    alias_plugin.broadcast_id = -1;
    // One change of the store: a file the start could not read gets one
    // more try, and so does a change the last save could not keep; then
    // the host lets go of every alias.
    clear_aliases();
    unregister_command_records();
    // An open page lists nothing and changes nothing until the next start.
    refresh_page_list();
    finish_unload_after_stop();
}

bool alias_store_started() {
    alias_store_life life = alias_store_life_now();
    return life == alias_store_life::starting || life == alias_store_life::running;
}
