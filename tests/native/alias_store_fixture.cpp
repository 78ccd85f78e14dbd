/*
 * Gives each test a temporary data directory of its own, the registry host, and a presenter that
 * collects notices in a list. Starting and stopping run the store on that directory; the table,
 * the host's registrations and the file can then be read back and compared. The notice list
 * outlives a single test, so both setup and teardown empty it.
 */
#include "tests/native/alias_store_fixture.h"

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "aliases/alias_file.h"
#include "aliases/alias_store.h"
#include "aliases/alias_table.h"
#include "host_api/host_requests.h"

int HOST_CALL test_alias_callback(void*, void*, const char*, void*) {
    return 1;
}

namespace {

std::vector<user_notice_record> shown_notices;

bool record_notice(void*, const user_notice_record& notice) {
    shown_notices.push_back(notice);
    return true;
}

}  // namespace

// Drains both the presented and the still posted notices, presented ones first. Those of another
// kind are dropped too, so a later call can't ask for them.
std::vector<std::string> alias_store_test::take_told(notice_kind kind) {
    std::vector<user_notice_record> all;
    all.swap(shown_notices);
    for (user_notice_record& posted : take_user_notices()) {
        user_notice_was_told(posted);  // read here: as good as shown
        all.push_back(posted);
    }
    std::vector<std::string> texts;
    for (const user_notice_record& notice : all) {
        if (notice.kind == kind) {
            texts.push_back(notice.text);
        }
    }
    return texts;
}

void alias_store_test::SetUp() {
    install_registry_host();
    take_told();
    set_user_notice_presenter(&record_notice);
    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/alias-store-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory = std::string(pattern) + "/";
}

void alias_store_test::TearDown() {
    // Comes before the host callback is cleared and the registrations are checked.
    stop();
    set_file_ops(nullptr);
    set_user_notice_presenter(nullptr);
    take_user_notices();
    shown_notices.clear();
    host_callback = nullptr;
    EXPECT_TRUE(registry_host.registered.empty()) << "every alias was unregistered";
    // The message is evaluated only on failure, so front() never meets an empty list.
    EXPECT_TRUE(registry_host.faults.empty()) << registry_host.faults.front();
    std::string command = "rm -rf '" + directory + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

void alias_store_test::start(alias_callback_fn callback) {
    ASSERT_TRUE(start_alias_store(directory.c_str(), callback));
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
    for (const alias_record* record : registry_host.registered) {
        aliases.emplace_back(record->name, record->expansion);
    }
    return aliases;
}

bool alias_store_test::file_lags_table() const {
    std::string bytes = read_file_bytes(alias_file());
    const std::string mark = "\xef\xbb\xbf";
    // compare clamps to the file's length, so one shorter than three bytes just doesn't match.
    if (bytes.compare(0, mark.size(), mark) == 0) {
        bytes.erase(0, mark.size());
    }
    return aliases_in(bytes) != table();
}

std::vector<std::string> alias_store_test::files_in_directory() const {
    std::vector<std::string> names;
    if (DIR* listing = opendir(directory.c_str())) {
        while (const dirent* entry = readdir(listing)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        closedir(listing);
    }
    // readdir promises no order.
    std::sort(names.begin(), names.end());
    return names;
}
