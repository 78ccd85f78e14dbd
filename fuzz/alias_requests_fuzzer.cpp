// The request handler driven by any lines, against a table loaded from any
// alias.txt, behind a host that keeps the registrations. After every call
// the table, the host's registrations and alias.txt agree, the answer says
// what became of the host's buffer, and a restart brings the table back.
//
// Input: one byte n, then n bytes of alias.txt, then requests, one a line:
// a selector byte and the text the host hands over.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "aliases/alias_file.h"
#include "aliases/alias_file_format.h"
#include "aliases/alias_store.h"
#include "aliases/alias_table.h"
#include "aliases/user_notices.h"
#include "commands/alias_listing.h"
#include "commands/alias_request_handler.h"
#include "commands/command_records.h"
#include "fuzz/fuzz_support.h"

namespace {

const char data_directory[] = "memory/";
const char alias_file[] = "memory/alias.txt";
// The host's buffer holds what its message editor can.
constexpr size_t host_buffer_size = 32767;

struct session_record {
    std::vector<const alias_record*> commands;  // the management commands as registered
    int saves_at_start = 0;
};

session_record session;

void start() {
    fuzz_check(start_alias_store(data_directory, &alias_callback), "a start");
    size_t before = registry_host.registered.size();
    register_command_records();
    session.commands.assign(registry_host.registered.begin() + static_cast<long>(before), registry_host.registered.end());
    fuzz_check(session.commands.size() == 4, "four management commands");
    session.saves_at_start = memory_disk().saves;
}

// The stop, then the unload's letting go of what the client holds.
void stop() {
    clear_aliases();
    unregister_command_records();
    fuzz_check(registry_host.registered.empty(), "stop unregisters everything");
    release_held_alias_files();
}

bool present(void*, const user_notice_record& notice) {
    if (notice.kind == notice_kind::listing) {
        fuzz_check(!format_alias_listing(40).empty(), "a listing to show");
    }
    return true;
}

// The table, the host and the file agree; once a save has happened the file
// holds exactly the table.
void check_agreement() {
    check_host_holds_table(session.commands);
    const std::string& on_disk = memory_disk().files[alias_file];
    fuzz_check(file_pairs(on_disk) == table_pairs(), "alias.txt holds the table");
    if (memory_disk().saves > session.saves_at_start) {
        fuzz_check(on_disk == alias_file_of(table_pairs(), starts_with_byte_order_mark(on_disk)),
                   "alias.txt is the table's save");
    }
}

// The command the host names, from the selector byte.
std::string command_name(unsigned char selector, const std::string& text) {
    static const char* const fixed[] = {"/addalias", "/delalias", "/edalias", "/listalias", "/ADDALIAS"};
    unsigned choice = selector % 8u;
    if (choice < 5) {
        return fixed[choice];
    }
    if (choice == 5 && alias_count() > 0) {
        return alias_at((selector / 8u) % alias_count())->name;  // an alias of the table
    }
    return text.substr(0, text.find(' '));  // the first word, as typed
}

void send(unsigned char selector, const std::string& text) {
    std::string name = command_name(selector, text);
    const char* request = (selector & 0x80) ? "EDIT_aliasRequest" : "edit_aliasRequest";
    if ((selector % 8u) == 7) {
        request = "edit_aliasFree";
    }
    // The buffer on the heap, at its exact size, so that a write past it is caught.
    size_t size = std::max(host_buffer_size, text.size() + 1);
    char* buffer = static_cast<char*>(std::malloc(size));
    std::memset(buffer, 0, size);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    alias_request_record record{};
    record.command_name = name.c_str();
    record.text = buffer;

    const alias_record* alias = find_alias(name.c_str());
    std::string expansion = alias ? alias->expansion : "";
    bool management = is_command_name(name.c_str());
    bool is_request = std::strcmp(request, "edit_aliasFree") != 0;
    int answer = alias_callback(nullptr, nullptr, request, &record);

    if (answer == 0) {
        fuzz_check(is_request && !management && alias, "0 only for an alias");
        fuzz_check(expansion == buffer, "0: the buffer holds the expansion");
    } else {
        fuzz_check(answer == 1, "the answer is 0 or 1");
        fuzz_check(text == buffer, "1: the buffer is left as it was");
        fuzz_check(management || !is_request || !alias || expansion.size() > expansion_copy_limit,
                   "1 for an alias only when its expansion is too long");
    }
    std::free(buffer);
}

void restart() {
    alias_list before = table_pairs();
    stop();
    start();
    fuzz_check(table_pairs() == before, "a restart brings the table back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    install_fuzz_host();
    install_memory_disk();
    set_user_notice_presenter(&present);
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t file_size = input.empty() ? 0 : std::min<size_t>(static_cast<unsigned char>(input[0]), input.size() - 1);
    memory_disk().files[alias_file] = input.substr(input.empty() ? 0 : 1, file_size);
    start();
    check_agreement();

    size_t at = 1 + file_size;
    while (at < input.size()) {
        size_t end = input.find('\n', at);
        end = end == std::string::npos ? input.size() : end;
        std::string request = input.substr(at, end - at);
        at = end + 1;
        if (request.empty()) {
            restart();
        } else {
            // The host's line is a C string.
            std::string text = request.substr(1);
            text = text.substr(0, text.find('\0'));
            send(static_cast<unsigned char>(request[0]), text);
        }
        check_agreement();
    }
    stop();
    set_user_notice_presenter(nullptr);
    return 0;
}
