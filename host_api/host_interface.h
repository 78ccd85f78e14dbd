// The boundary with the host application: the records that cross it, the
// functions on either side, and the plug-in's GUID. Every record is a plain
// struct whose 32-bit layout is checked below; no Windows header is needed,
// so the alias store and the commands build natively too.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#define HOST_CALL __cdecl
#else
#define HOST_CALL
#endif

// The host's function: GUID, request name, record owned by the plug-in.
typedef int(HOST_CALL* host_callback_fn)(const char* guid, const char* request, void* record);

// The function named in every alias_record; only the request name and the
// record are read.
typedef int(HOST_CALL* alias_callback_fn)(void* first, void* second, const char* request,
                                          void* record);

// A window handle as the host passes it (HWND on Windows).
typedef void* window_handle;

extern const char plugin_guid_text[];  // "7A1E5C02-94D8-4b3f-A6E1-5D20C8F47B19"

// Passed with "load"; the host owns it.
struct plugin_info_record {
    uint32_t host_word;
    const char* data_directory;
    const char* second_string;
    const char* third_string;
    host_callback_fn host_callback;
    char plugin_guid[128];
    char plugin_name[256];
    char plugin_author[256];
    char version_text[64];
    char plugin_description[1];  // the host sets its room
};

// "messageBroadcastEnable" and "messageBroadcastDisable".
struct broadcast_record {
    int32_t record_size;
    int32_t broadcast_id;
    void* message_callback;
    int32_t reserved;
};

// One registered command: a user's alias or a management command. The host
// holds its address from "editAliasRegister" to "editAliasUnregister".
struct alias_record {
    uint32_t reserved_0;
    uint32_t reserved_4;
    char* name;
    alias_callback_fn callback;
    uint32_t reserved_16;
    uint32_t reserved_20;
    char* expansion;
};

// Passed with "edit_aliasRequest".
struct alias_request_record {
    uint32_t host_words[2];
    const char* command_name;
    char* text;
};

// "prefsInitialize".
struct prefs_init_record {
    int32_t record_size;
    int32_t code;
    const char* page_name;
    uint32_t reserved;
};

// "prefsShow" and "prefsAction"; the host owns it.
struct prefs_page_record {
    uint32_t host_word_0;
    int32_t code;
    const char* page_name;
    uint32_t host_word_12;
    window_handle parent_window;
    int32_t x;
    int32_t y;
    uint32_t host_word_28;
    char title[128];
    char description[1024];
    uint32_t reserved;
};

// "dialogAdd" and "dialogRemove".
struct dialog_record {
    int32_t record_size;
    window_handle window;
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(offsetof(plugin_info_record, data_directory) == 4);
static_assert(offsetof(plugin_info_record, host_callback) == 16);
static_assert(offsetof(plugin_info_record, plugin_guid) == 20);
static_assert(offsetof(plugin_info_record, plugin_name) == 148);
static_assert(offsetof(plugin_info_record, plugin_author) == 404);
static_assert(offsetof(plugin_info_record, version_text) == 660);
static_assert(offsetof(plugin_info_record, plugin_description) == 724);
static_assert(sizeof(broadcast_record) == 16);
static_assert(sizeof(alias_record) == 28);
static_assert(offsetof(alias_record, name) == 8);
static_assert(offsetof(alias_record, callback) == 12);
static_assert(offsetof(alias_record, expansion) == 24);
static_assert(sizeof(alias_request_record) == 16);
static_assert(offsetof(alias_request_record, command_name) == 8);
static_assert(offsetof(alias_request_record, text) == 12);
static_assert(sizeof(prefs_init_record) == 16);
static_assert(offsetof(prefs_page_record, parent_window) == 16);
static_assert(offsetof(prefs_page_record, x) == 20);
static_assert(offsetof(prefs_page_record, title) == 32);
static_assert(offsetof(prefs_page_record, description) == 160);
static_assert(offsetof(prefs_page_record, reserved) == 1184);
static_assert(sizeof(prefs_page_record) == 1188);
static_assert(sizeof(dialog_record) == 8);
#endif
