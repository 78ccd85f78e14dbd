// The start and stop sequences: the order in which the subsystems come up
// and go down, and what the host sees of it.
#include <windows.h>

#include "aliases/alias_file.h"
#include "aliases/user_notices.h"
#include "aliases/alias_store.h"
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
    if (!host_callback || alias_plugin.started) {
        return;
    }
    alias_plugin.started = true;
    declare_page();
    alias_plugin.broadcast_id = send_broadcast_request(
        "messageBroadcastEnable", 0, reinterpret_cast<void*>(&broadcast_callback));
    // Before the read: a file that cannot be read is told once the start is done.
    set_user_notice_presenter(&present_user_notice);
    // Names are compared in the host's code page, whose double-byte
    // characters keep their second byte as it is.
    set_lead_bytes([](unsigned char byte) { return IsDBCSLeadByteEx(CP_ACP, byte) != FALSE; });
    // An open page drops each record that went before the store releases it.
    watch_alias_table(&page_alias_table_changed);
    if (create_alias_table(&alias_callback)) {
        load_aliases(alias_plugin.data_directory);
    }
    register_command_records();
    // A page left open across "stop" lists the new table.
    refresh_page_list();
}

void on_stop() {
    if (!alias_plugin.started) {
        return;
    }
    send_broadcast_request("messageBroadcastDisable", alias_plugin.broadcast_id, nullptr);
    alias_plugin.broadcast_id = -1;
    // One change of the store: a file the start could not read gets one
    // more try, and so does a change the last save could not keep; then
    // every alias goes.
    clear_aliases();
    unregister_command_records();
    alias_plugin.started = false;
    // An open page lists nothing and changes nothing until the next start.
    refresh_page_list();
}
