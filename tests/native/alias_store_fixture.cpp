#include "tests/native/alias_store_fixture.h"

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

void alias_store_test::SetUp() {
    install_registry_host();
    char pattern[] = "/tmp/alias-store-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory = std::string(pattern) + "/";
}

void alias_store_test::TearDown() {
    stop();
    set_file_ops(nullptr);
    host_callback = nullptr;
    EXPECT_TRUE(registry_host.registered.empty()) << "every alias was unregistered";
    EXPECT_TRUE(registry_host.faults.empty()) << registry_host.faults.front();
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
    for (const alias_record* record : registry_host.registered) {
        aliases.emplace_back(record->name, record->expansion);
    }
    return aliases;
}
