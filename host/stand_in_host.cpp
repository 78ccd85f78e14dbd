/*
 * Plays the host's side of the plug-in protocol, with all its state in the one global
 * stand_in_host. After load_plugin_module, send_load hands the plug-in a record holding
 * serve_request, and the plug-in calls back through it. Each such call is copied if wanted,
 * answered by answer_request and then traced and logged; breaches of the protocol are collected in
 * faults rather than stopping the run. Registered commands are kept with the plug-in's own
 * records, whose callbacks send_line and send_alias_request call. Events need a loaded module,
 * since they go straight through its plugin_main pointer.
 */
#include "host/stand_in_host.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <string_view>

#include "host_api/host_requests.h"

stand_in_host_record stand_in_host;

bool load_plugin_module(const char* dll_path) {
    // Commands are found by name as the plug-in finds its aliases, in the
    // code page the host's texts are in.
    set_lead_bytes([](unsigned char byte) { return IsDBCSLeadByteEx(CP_ACP, byte) != FALSE; });
    stand_in_host.module = LoadLibraryA(dll_path);
    if (!stand_in_host.module) {
        return false;
    }
    stand_in_host.plugin_main = reinterpret_cast<plugin_main_fn>(
        reinterpret_cast<void*>(GetProcAddress(stand_in_host.module, "plugin_main")));
    stand_in_host.plugin_version = reinterpret_cast<plugin_version_fn>(
        reinterpret_cast<void*>(GetProcAddress(stand_in_host.module, "plugin_version")));
    // When an export is missing the module stays loaded, and free_plugin_module still releases it.
    return stand_in_host.plugin_main && stand_in_host.plugin_version;
}

// Can be called with nothing loaded or twice in a row, since the handle is null then. It resets
// only the module and its two functions; the commands, logs and faults are left to the caller.
void free_plugin_module() {
    if (stand_in_host.module) {
        FreeLibrary(stand_in_host.module);
    }
    stand_in_host.module = nullptr;
    stand_in_host.plugin_main = nullptr;
    stand_in_host.plugin_version = nullptr;
}

std::string file_beside_program(const std::string& name) {
    char path[MAX_PATH];
    DWORD size = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string program(path, size);
    return program.substr(0, program.find_last_of("\\/") + 1) + name;
}

std::string plugin_path_beside_program() {
    return file_beside_program("aliases.dll");
}

int send_event(const char* event, void* record) {
    return stand_in_host.plugin_main(event, record);
}

// A view of the bytes in load_record, which have no size until send_load has run.
plugin_info_record* host_load_record() {
    return reinterpret_cast<plugin_info_record*>(stand_in_host.load_record.data());
}

int send_load(const std::string& data_directory, host_callback_fn callback) {
    stand_in_host.data_directory = data_directory;
    // The room is counted from where plugin_description starts, so the description gets
    // host_description_room bytes whatever length the struct declares. The 0xCC fill makes a field
    // that nobody wrote stand out from a zero.
    stand_in_host.load_record.assign(offsetof(plugin_info_record, plugin_description) +
                                         host_description_room,
                                     0xCC);
    plugin_info_record* record = host_load_record();
    // The pointers go to strings kept in stand_in_host, so they stay valid after this call
    // returns; data_directory is assigned above, before its address is taken.
    record->data_directory = stand_in_host.data_directory.c_str();
    record->second_string = stand_in_host.second_string.c_str();
    record->third_string = stand_in_host.third_string.c_str();
    record->host_callback = callback ? callback : &serve_request;
    return send_event("load", record);
}

prefs_page_record* host_prefs_record() {
    return reinterpret_cast<prefs_page_record*>(stand_in_host.prefs_record.data());
}

// Each call refills the same record, so what the plug-in wrote for one event must be read before
// the next. The event is logged before it is sent, which means the log already holds it while the
// plug-in answers. A null page name is logged as an empty one.
int send_prefs_event(const char* event, int code, window_handle parent, int x, int y, const char* page_name) {
    stand_in_host.prefs_record.assign(host_prefs_record_room, 0xCC);
    stand_in_host.prefs_page_name = page_name ? page_name : "";
    prefs_page_record* record = host_prefs_record();
    record->code = code;
    record->page_name = page_name ? stand_in_host.prefs_page_name.c_str() : nullptr;
    record->parent_window = parent;
    record->x = x;
    record->y = y;
    stand_in_host.prefs_events.push_back({event, code, stand_in_host.prefs_page_name, parent, x, y});
    return send_event(event, record);
}

// Tells how many bytes logged_request may copy for a request. An unknown request gives 0, so none
// of its record is read.
static size_t record_size_of(std::string_view request) {
    if (request == "editAliasRegister" || request == "editAliasUnregister") {
        return sizeof(alias_record);
    }
    if (request == "messageBroadcastEnable" || request == "messageBroadcastDisable") {
        return sizeof(broadcast_record);
    }
    if (request == "prefsInitialize") {
        return sizeof(prefs_init_record);
    }
    if (request == "dialogAdd" || request == "dialogRemove") {
        return sizeof(dialog_record);
    }
    return 0;
}

static void fault(const std::string& what) {
    stand_in_host.faults.push_back(what);
}

// Every row of the page's list, read as the host's own drawing would
// (each cell's text comes from the page, which reads its record).
static void read_every_row(HWND page) {
    HWND list = FindWindowExA(page, nullptr, "SysListView32", nullptr);
    if (!list) {
        return;
    }
    int rows = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) {
        char text[512] = "";
        LVITEMA item = {};
        item.iSubItem = 0;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
        // A row past the page's records (its count waits for a refresh) is empty.
        bool known = text[0] == '\0';
        for (const std::string& name : stand_in_host.names_given) {
            // GetItemText cuts at 511 characters and a terminator, so only the first 511
            // characters of each name are compared. A name of 600 characters still matches its cut
            // text.
            known = known || name.compare(0, sizeof text - 1, text) == 0;
        }
        if (!known) {
            fault(std::string("a row read inside a registration names no alias: ") + text);
        }
    }
}

// What a host that handles its window messages inside a registration does.
static void handle_window_messages() {
    ++stand_in_host.messages_handled_in_registrations;
    HWND page = static_cast<HWND>(stand_in_host.page_window);
    if (page && IsWindow(page)) {
        // RDW_UPDATENOW paints before the call returns, so the page draws in the middle of the
        // registration and not at some later message.
        RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        read_every_row(page);
    }
    MSG message;
    // The null window takes every message of this thread, so window code, the plug-in's included,
    // can run again before the request under way has been answered.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

static int register_command(alias_record* record) {
    // The registry's key is the record's address, not its name. The test comes before the refusal,
    // so a double registration is noted even by a host that refuses.
    if (stand_in_host.commands.holds(record)) {
        fault(std::string("registered twice: ") + record->name);
        return 0;
    }
    if (stand_in_host.refuse_registrations) {
        return 0;
    }
    stand_in_host.commands.add({record->name, record});
    if (stand_in_host.handle_messages_in_registrations) {
        // The name must be in the list before the messages are handled, or a row that already
        // shows the new alias would be taken for a fault.
        stand_in_host.names_given.push_back(record->name);
        handle_window_messages();
    }
    return 1;
}

static int unregister_command(alias_record* record) {
    // The record is out of the registry before the messages are handled, so code that runs there
    // finds the command gone.
    if (stand_in_host.commands.remove(record)) {
        if (stand_in_host.handle_messages_in_registrations) {
            handle_window_messages();
        }
        return 1;
    }
    // While registrations are refused, the record may be one that was turned down, so its absence
    // is not counted as a fault; the answer is still 0.
    if (!stand_in_host.refuse_registrations) {
        fault("unregistered without registration");
    }
    return 0;
}

static int disable_broadcast(int id) {
    for (auto it = stand_in_host.broadcast_ids.begin(); it != stand_in_host.broadcast_ids.end(); ++it) {
        if (*it == id) {
            // Erasing invalidates the iterator, so the function returns at once instead of going
            // on with the loop.
            stand_in_host.broadcast_ids.erase(it);
            return 1;
        }
    }
    fault("broadcast disabled that was not enabled: " + std::to_string(id));
    return 0;
}

// Casts the record by the request's name alone and needs it non-null, which serve_request sees to.
// An answer of 0 means refused or unknown.
static int answer_request(std::string_view request, void* record) {
    if (request == "editAliasRegister") {
        return register_command(static_cast<alias_record*>(record));
    }
    if (request == "editAliasUnregister") {
        return unregister_command(static_cast<alias_record*>(record));
    }
    if (request == "messageBroadcastEnable") {
        // The answer is the id itself, which the plug-in passes back to disable it: the first is
        // 41, the next 42, and none is used again after a disable.
        int id = stand_in_host.next_broadcast_id++;
        stand_in_host.broadcast_ids.push_back(id);
        return id;
    }
    if (request == "messageBroadcastDisable") {
        return disable_broadcast(static_cast<broadcast_record*>(record)->broadcast_id);
    }
    if (request == "dialogAdd") {
        stand_in_host.page_window = static_cast<dialog_record*>(record)->window;
        return 1;
    }
    if (request == "dialogRemove") {
        window_handle window = static_cast<dialog_record*>(record)->window;
        // Both checks only note a fault. The page is forgotten and the answer is 1 in any case, so
        // no later call works with a window that has been taken back.
        if (window != stand_in_host.page_window) {
            fault("dialogRemove for a window that was not added");
        }
        if (!IsWindow(static_cast<HWND>(window))) {
            fault("dialogRemove after the window was destroyed");
        }
        stand_in_host.page_window = nullptr;
        return 1;
    }
    if (request == "prefsInitialize") {
        return 1;
    }
    fault("unknown request: " + std::string(request));
    return 0;
}

static void trace_request(const host_request_log_record& entry) {
    std::printf("request %s", entry.request.c_str());
    // An alias request prints its name and expansion even when both are empty; other requests
    // print them only if there is a name.
    if (!entry.name.empty() || entry.request.rfind("editAlias", 0) == 0) {
        std::printf(" name=\"%s\" expansion=\"%s\"", entry.name.c_str(), entry.expansion.c_str());
    }
    if (!entry.page_name.empty()) {
        std::printf(" page=\"%s\"", entry.page_name.c_str());
    }
    std::printf(" record=");
    for (unsigned char byte : entry.bytes) {
        std::printf("%02x", byte);
    }
    std::printf(" answer=%d\n", entry.answer);
    // Flushed after each request, so the lines so far are out even if the program ends abruptly.
    std::fflush(stdout);
}

// The log's copy of a request: its strings, and its record's bytes as they are now.
static host_request_log_record logged_request(const char* guid, std::string_view request, void* record) {
    host_request_log_record entry{};
    entry.guid = guid ? guid : "";
    entry.request = std::string(request);
    entry.record = record;
    size_t size = record_size_of(request);
    if (record && size > 0) {
        auto* bytes = static_cast<const unsigned char*>(record);
        entry.bytes.assign(bytes, bytes + size);
    }
    // The size stands for both alias requests here, which needs alias_record to differ in size
    // from the other records.
    if (record && size == sizeof(alias_record)) {
        auto* alias = static_cast<const alias_record*>(record);
        entry.name = alias->name ? alias->name : "";
        entry.expansion = alias->expansion ? alias->expansion : "";
    }
    if (record && request == "prefsInitialize") {
        auto* init = static_cast<const prefs_init_record*>(record);
        entry.page_name = init->page_name ? init->page_name : "";
    }
    return entry;
}

// A wrong GUID is noted but the request is served all the same; a null record is noted and
// answered 0.
int HOST_CALL serve_request(const char* guid, const char* request, void* record) {
    std::string_view name = request ? request : "";
    if (!guid || std::strcmp(guid, plugin_guid_text) != 0) {
        fault("wrong guid with " + std::string(name));
    }
    // A long run of a program that neither traces nor reads the log copies nothing.
    bool kept = stand_in_host.trace || stand_in_host.log_requests;
    host_request_log_record entry{};
    if (kept) {
        // Copied before answering, so the log shows the record as the plug-in passed it and not as
        // it may be afterwards.
        entry = logged_request(guid, name, record);
    }
    int answer = record ? answer_request(name, record) : 0;
    if (!record) {
        fault("null record with " + std::string(name));
    }
    entry.answer = answer;
    if (stand_in_host.trace) {
        trace_request(entry);
    }
    if (stand_in_host.log_requests) {
        // Comes last, as the move empties the entry that trace_request prints. An entry is added
        // only after its answer, so a request made while another is being answered is logged ahead
        // of it.
        stand_in_host.requests.push_back(std::move(entry));
    }
    return answer;
}

// Searches by the name copied at registration, so a later change to the plug-in's record does not
// alter what is found.
const registered_command_record* find_command(const std::string& name) {
    for (const registered_command_record& command : stand_in_host.commands) {
        if (ascii_equal_ignoring_case(command.name.c_str(), name.c_str())) {
            return &command;
        }
    }
    return nullptr;
}

sent_line_record send_line(const std::string& line) {
    // An unmatched line is returned as it came, since the host sends it unchanged. The command
    // word ends at the first space: "/a b c" looks up "/a", and a line without a space is looked
    // up whole.
    sent_line_record result{false, 1, line};
    const registered_command_record* command = find_command(line.substr(0, line.find(' ')));
    if (!command) {
        return result;
    }
    // The host's buffer holds the typed line and has room for what its
    // message editor can hold.
    std::vector<char> buffer(std::max(host_text_buffer_size, line.size() + 1), '\0');
    std::memcpy(buffer.data(), line.c_str(), line.size() + 1);
    alias_request_record request{};
    // The callback gets a copy of the name, which stays valid even if the command is unregistered
    // during the call.
    std::string command_name = command->name;
    request.command_name = command_name.c_str();
    request.text = buffer.data();
    result.to_plugin = true;
    result.answer = command->record->callback(nullptr, nullptr, "edit_aliasRequest", &request);
    // An answer of 0 lets the line go out, as the plug-in left it in the buffer; with any other
    // answer nothing is sent.
    result.sent = result.answer == 0 ? std::string(buffer.data()) : std::string();
    return result;
}

int send_alias_request(const char* request, alias_request_record* record) {
    // With no command registered there is no callback to ask, and -1 says so.
    if (stand_in_host.commands.empty()) {
        return -1;
    }
    return stand_in_host.commands.front().record->callback(nullptr, nullptr, request, record);
}

std::vector<std::string> request_names() {
    std::vector<std::string> names;
    for (const host_request_log_record& entry : stand_in_host.requests) {
        names.push_back(entry.request);
    }
    return names;
}

// Empties only the log of requests; commands, faults and the events sent stay as they are.
void clear_requests() {
    stand_in_host.requests.clear();
}
