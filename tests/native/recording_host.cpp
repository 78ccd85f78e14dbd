/*
 * Plays the host for the tests and gives them a fixture around the alias table. SetUp makes
 * record_request the host's callback; it logs each request and keeps a list of the registered
 * records, which registered() turns into texts to compare with table(). A record registered twice
 * or unregistered while unknown is noted as a fault, and TearDown checks for faults after it has
 * cleared the table.
 */
#include "tests/native/recording_host.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "aliases/alias_file.h"
#include "aliases/alias_store.h"
#include "aliases/alias_table.h"
#include "host_api/host_requests.h"

recording_host_record recording_host;

int HOST_CALL record_request(const char* guid, const char* request, void* record) {
    EXPECT_STREQ(guid, "7A1E5C02-94D8-4b3f-A6E1-5D20C8F47B19");
    recorded_request_record entry{request, record, "", ""};
    auto* alias = static_cast<const alias_record*>(record);
    auto& registered = recording_host.registered;
    std::string what = request;
    if (what == "editAliasRegister" || what == "editAliasUnregister") {
        // The texts are copied now, as the record may be released once it is unregistered. Only
        // the two alias requests read through the pointer.
        entry.name = alias->name;
        entry.expansion = alias->expansion;
        auto at = std::find(registered.begin(), registered.end(), alias);
        if (what == "editAliasRegister") {
            if (at != registered.end()) {
                recording_host.faults.push_back("registered twice: " + entry.name);
            }
            registered.push_back(alias);
        } else if (at == registered.end()) {
            recording_host.faults.push_back("unregistered unknown: " + entry.name);
        } else {
            registered.erase(at);
        }
    }
    recording_host.requests.push_back(entry);
    return 1;
}

int HOST_CALL test_alias_callback(void*, void*, const char*, void*) {
    return 1;
}

std::string read_file_bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return "<missing>";
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void write_file_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

void alias_store_test::SetUp() {
    recording_host = recording_host_record{};
    host_callback = &record_request;
    // mkdtemp writes the name it picks over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/alias-store-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory = std::string(pattern) + "/";
}

void alias_store_test::TearDown() {
    // Comes first, while the host's callback and the file operations are still as the test left
    // them, so the unregistrations are recorded before the checks below.
    stop();
    set_file_ops(nullptr);
    host_callback = nullptr;
    EXPECT_TRUE(recording_host.registered.empty()) << "every alias was unregistered";
    // The message is evaluated only when the check fails, so front is not called on an empty list.
    EXPECT_TRUE(recording_host.faults.empty()) << recording_host.faults.front();
    std::string command = "rm -rf '" + directory + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

void alias_store_test::start(alias_callback_fn callback) {
    ASSERT_TRUE(create_alias_table(callback));
    load_aliases(directory.c_str());
}

void alias_store_test::stop() {
    clear_aliases();
}

alias_list alias_store_test::table() const {
    alias_list aliases;
    for (size_t i = 0; i < alias_count(); ++i) {
        aliases.emplace_back(alias_at(i)->name, alias_at(i)->expansion);
    }
    return aliases;
}

alias_list alias_store_test::registered() const {
    alias_list aliases;
    for (const alias_record* record : recording_host.registered) {
        aliases.emplace_back(record->name, record->expansion);
    }
    return aliases;
}
