/*
 * Plays the host to the reliability DLL, turning step records into the calls, messages and file
 * moves a host or its user would make. load_variant has to come first: it resets the shared
 * stand_in_host record and looks up the DLL's exported functions, through which the table queries
 * go. run_step then carries out one step at a time, and the checks compare the DLL's table with
 * the registrations stand_in_host has collected. free_variant ends the cycle, clears the pointers
 * into the DLL and returns the count of live blocks, after which load_variant may run again.
 */
#include "tests/windows/reliability_fixture.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>

#include "host/prefs_window.h"
#include "prefs/alias_page_ids.h"
#include "tests/windows/kept_aside_files.h"
#include "tests/windows/prefs_page_driver.h"

namespace {

const char* const command_names[] = {"/addalias", "/delalias", "/edalias", "/listalias"};

// Separates the plug-in's own commands from aliases among the host's registrations. The match is
// exact and heeds case, so "/addalias2" counts as an alias.
bool is_command_record(const alias_record* record) {
    for (const char* name : command_names) {
        if (std::strcmp(record->name, name) == 0) {
            return true;
        }
    }
    return false;
}

// A crash ends the test program at once, instead of waiting in a debugger.
LONG WINAPI end_on_crash(EXCEPTION_POINTERS* crash) {
    std::fprintf(stderr, "crash: exception 0x%08lx at %p\n", crash->ExceptionRecord->ExceptionCode,
                 crash->ExceptionRecord->ExceptionAddress);
    // TerminateProcess skips the C runtime's exit work, so the message is flushed by hand first.
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
    // Not reached in practice, since the process has just ended itself; the signature needs a
    // value.
    return EXCEPTION_EXECUTE_HANDLER;
}

// Installed as the program starts.
const LPTOP_LEVEL_EXCEPTION_FILTER crash_filter_before = SetUnhandledExceptionFilter(&end_on_crash);

std::string variant_path() {
    // Swaps the file name and keeps the directory: in "C:\t\x.dll" the last backslash is at 4, so
    // 5 characters stay and the result is "C:\t\aliases_reliability.dll". With no backslash, npos
    // + 1 wraps to 0 and the bare file name is left.
    std::string program = plugin_path_beside_program();
    return program.substr(0, program.find_last_of('\\') + 1) + "aliases_reliability.dll";
}

}  // namespace

// Loads no DLL: a test calls load_variant itself, so it can put files in the directory first and
// load more than once.
void reliability_plugin_test::SetUp() {
    directory = fresh_test_directory();
}

void reliability_plugin_test::TearDown() {
    // Catches a test that ended early, on a failed assertion for instance, with the DLL still
    // loaded.
    if (stand_in_host.module) {
        free_variant();
    }
}

// A failed ASSERT returns from this function only; the calling test goes on unless it checks for
// the failure.
void reliability_plugin_test::load_variant() {
    stand_in_host = stand_in_host_record{};
    ASSERT_TRUE(load_plugin_module(variant_path().c_str())) << variant_path();
    // The detour through void* keeps compilers from warning about a cast between unrelated
    // function pointer types.
    auto watch_allocations = reinterpret_cast<watch_allocations_fn>(reinterpret_cast<void*>(
        GetProcAddress(stand_in_host.module, "reliability_watch_allocations")));
    table_records_ = reinterpret_cast<table_records_fn>(
        reinterpret_cast<void*>(GetProcAddress(stand_in_host.module, "reliability_table_records")));
    alias_file_path_ = reinterpret_cast<alias_file_path_fn>(
        reinterpret_cast<void*>(GetProcAddress(stand_in_host.module, "reliability_alias_file_path")));
    ASSERT_NE(watch_allocations, nullptr);
    ASSERT_NE(alias_file_path_, nullptr);
    ASSERT_NE(table_records_, nullptr);
    // Counting starts from zero for each load. The record belongs to the fixture, not to the DLL,
    // because free_variant reads it after the module is gone.
    watch = allocation_watch_record{};
    // A callback kept from an earlier load would point into a module that has been freed.
    kept_callback = nullptr;
    watch_allocations(&watch);

}

// Sends stop and unload even if the test has already done so, so the plug-in must bear both twice.
// The live count is read last, once the module and the window are gone, so that whatever they
// release on the way out isn't counted as a leak.
int reliability_plugin_test::free_variant() {
    send_event("stop");
    send_event("unload");
    EXPECT_TRUE(stand_in_host.commands.empty()) << "the host holds no record after stop";
    free_plugin_module();
    // These pointers lead into the module just freed; null makes a late use fail at once.
    table_records_ = nullptr;
    alias_file_path_ = nullptr;
    kept_callback = nullptr;
    // Unload took the page; the host's window goes after it.
    if (preferences) {
        DestroyWindow(preferences);
        preferences = nullptr;
    }
    EXPECT_EQ(watch.overflow, 0);
    return watch.live;
}

static int load_without_callback(const std::string& directory) {
    stand_in_host.data_directory = directory;
    // The record ends in a description of variable room, so its size is the offset of that field
    // plus the room. The 0xCC fill gives fields not set below a nonzero value, so that a plug-in
    // relying on one isn't helped by a chance null.
    stand_in_host.load_record.assign(offsetof(plugin_info_record, plugin_description) + host_description_room,
                                     0xCC);
    plugin_info_record* record = host_load_record();
    record->data_directory = stand_in_host.data_directory.c_str();
    record->second_string = stand_in_host.second_string.c_str();
    record->third_string = stand_in_host.third_string.c_str();
    record->host_callback = nullptr;
    return send_event("load", record);
}

static int load_without_strings() {
    // The zero fill is what makes the three string pointers null; only the callback is set
    // afterwards.
    stand_in_host.load_record.assign(offsetof(plugin_info_record, plugin_description) + host_description_room, 0);
    host_load_record()->host_callback = &serve_request;
    return send_event("load", host_load_record());
}

// Through the callback the host kept, or, while it kept none, the first
// registered command's.
static int request_through(alias_callback_fn kept, const char* request, alias_request_record* record) {
    if (kept) {
        return kept(nullptr, nullptr, request, record);
    }
    return send_alias_request(request, record);
}

static int list_rows() {
    // Asks the list control itself, so the count is of rows shown, not of records in the table.
    return static_cast<int>(SendMessageA(page_list(), LVM_GETITEMCOUNT, 0, 0));
}

int reliability_plugin_test::run_step(const host_step_record& step) {
    std::vector<char> text(host_text_buffer_size, '\0');
    // Starts with null pointers; the request cases below fill in just what they need, and the
    // field they leave out is the null under test.
    alias_request_record request{};
    switch (step.action) {
    case host_action::load:
        return send_load(directory);
    case host_action::load_null_record:
        return send_event("load", nullptr);
    case host_action::load_null_strings:
        return load_without_strings();
    case host_action::load_null_callback:
        return load_without_callback(directory);
    case host_action::start:
        return send_event("start");
    case host_action::stop:
        return send_event("stop");
    case host_action::unload:
        return send_event("unload");
    case host_action::event:
        return send_event(step.text.c_str());
    case host_action::null_event:
        return send_event(nullptr);
    case host_action::line:
        return send_line(step.text).answer;
    case host_action::keep_callback:
        // With nothing registered, an earlier kept callback stays as it is.
        if (!stand_in_host.commands.empty()) {
            kept_callback = stand_in_host.commands.front().record->callback;
        }
        return 0;
    case host_action::kept_request:
        // Copies at most size - 1 characters, so the buffer's last byte stays zero and the text is
        // terminated however long the line is.
        step.expansion.copy(text.data(), text.size() - 1);
        request.command_name = step.text.c_str();
        request.text = text.data();
        return request_through(kept_callback, "edit_aliasRequest", &request);
    case host_action::request_null_record:
        return request_through(kept_callback, "edit_aliasRequest", nullptr);
    case host_action::request_null_command:
        request.text = text.data();
        return request_through(kept_callback, "edit_aliasRequest", &request);
    case host_action::request_null_text:
        request.command_name = "/addalias";
        return request_through(kept_callback, "edit_aliasRequest", &request);
    case host_action::request_null_name:
        request.command_name = "/brb";
        request.text = text.data();
        return request_through(kept_callback, nullptr, &request);
    case host_action::open_page:
        // A window that is already open just gets "prefsShow" again; otherwise one is created and
        // the step answers 0 itself.
        if (preferences) {
            return send_prefs_event("prefsShow", 1, preferences, prefs_page_x, prefs_page_y);
        }
        preferences = open_preferences_window();
        return 0;
    case host_action::hide_page:
        return send_prefs_event("prefsShow", 0, preferences, prefs_page_x, prefs_page_y);
    case host_action::destroy_page:
        return send_prefs_event("prefsAction", 2, preferences, prefs_page_x, prefs_page_y);
    case host_action::close_page:
        if (preferences) {
            close_preferences_window(preferences);
            // Cleared so that free_variant doesn't destroy the same window again and a later
            // open_page makes a new one.
            preferences = nullptr;
        }
        return 0;
    case host_action::prefs_null_record:
        return send_event(step.text.c_str(), nullptr);
    case host_action::prefs_null_page_name:
        return send_prefs_event(step.text.c_str(), step.number, preferences, prefs_page_x, prefs_page_y, nullptr);
    case host_action::page_add:
        // Without a page the step does nothing, so sequences can list page use after the page may
        // have gone.
        if (page_window()) {
            fill_boxes(step.text, step.expansion);
            press(IDC_ADD);
        }
        return 0;
    case host_action::page_remove:
        if (page_window()) {
            // A row past the end isn't clicked, but Remove is still pressed: on an empty list row
            // 0 fails 0 < 0, which tries the button with no row to remove.
            if (step.number < list_rows()) {
                click_row(step.number);
            }
            press(IDC_REMOVE);
        }
        return 0;
    case host_action::page_clear:
        if (page_window()) {
            press(IDC_CLEAR);
        }
        return 0;
    case host_action::bar_alias_file:
        MoveFileA(alias_file().c_str(), (alias_file() + ".barred").c_str());
        // A directory of the same name can't be opened as a file, so reads and writes of alias.txt
        // fail until the unbar step.
        CreateDirectoryA(alias_file().c_str(), nullptr);
        return 0;
    case host_action::unbar_alias_file:
        // The directory has to go first, because MoveFileA doesn't replace an existing target.
        RemoveDirectoryA(alias_file().c_str());
        MoveFileA((alias_file() + ".barred").c_str(), alias_file().c_str());
        return 0;
    }
    return 0;
}

std::vector<const alias_record*> reliability_plugin_test::table_records() const {
    // A negative count means there is no table and gives an empty list, the same as a table
    // without records; table_exists tells the two apart. The pointers are the DLL's own records,
    // so don't hold them across a step that may change the table.
    std::vector<const alias_record*> records(1024);
    int count = table_records_(records.data(), static_cast<int>(records.size()));
    records.resize(count < 0 ? 0 : static_cast<size_t>(count));
    return records;
}

bool reliability_plugin_test::table_exists() const {
    // No buffer and room for 0 records: just the sign of the answer is wanted.
    return table_records_(nullptr, 0) >= 0;
}

bool reliability_plugin_test::has_alias_file() const {
    return *alias_file_path_() != '\0';
}

std::vector<const alias_record*> reliability_plugin_test::registered_alias_records() const {
    std::vector<const alias_record*> records;
    for (const registered_command_record& command : stand_in_host.commands) {
        if (!is_command_record(command.record)) {
            records.push_back(command.record);
        }
    }
    return records;
}

void reliability_plugin_test::expect_host_agrees_with_table() const {
    // Compares pointers, not texts: the host must hold the very records of the table, and an equal
    // copy would fail. Without a table, the host may hold no alias at all.
    EXPECT_EQ(registered_alias_records(), table_records());
    for (const std::string& fault : stand_in_host.faults) {
        ADD_FAILURE() << "host saw: " << fault;
    }
}

// Works from the records in memory and reads nothing from disk, so tests can compare it with the
// bytes of alias.txt to see whether a save took place.
std::string reliability_plugin_test::file_of_table() const {
    alias_list aliases;
    for (const alias_record* record : table_records()) {
        aliases.emplace_back(record->name, record->expansion);
    }
    return alias_file_of(aliases);
}

std::set<std::string> reliability_plugin_test::names_on_disk() const {
    std::set<std::string> files = files_beside_alias_file(directory);
    files.insert(alias_file());
    std::set<std::string> names;
    for (const std::string& path : files) {
        // rfind at position 0 tests for a prefix: "alias.txt.unread1" is read, while
        // "alias.txt.barred" is passed over. A name found in several files counts once.
        if (path == alias_file() || path.rfind(alias_file() + ".unread", 0) == 0) {
            std::set<std::string> more = alias_names_in(read_file_bytes(path));
            names.insert(more.begin(), more.end());
        }
    }
    return names;
}
