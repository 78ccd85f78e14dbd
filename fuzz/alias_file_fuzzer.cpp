// Any bytes as alias.txt: the start reads them, a save writes the table, a
// second start reads that back. The second table must be the first, the
// second save must write the bytes of the first, the host must hold what
// the table holds, and the first table must be what the format's reader
// finds in the bytes.
#include <cstddef>
#include <cstdint>

#include "aliases/alias_file.h"
#include "aliases/alias_file_format.h"
#include "tests/support/alias_file_oracle.h"
#include "aliases/alias_store.h"
#include "aliases/alias_table.h"
#include "commands/alias_request_handler.h"
#include "fuzz/fuzz_support.h"

namespace {

const char data_directory[] = "memory/";
const char alias_file[] = "memory/alias.txt";

alias_list start_and_read() {
    fuzz_check(start_alias_store(data_directory, &alias_callback), "a start");
    check_host_holds_table();
    return table_pairs();
}

// The stop, then the unload: what the client still holds is let go of, as
// a host's unload does (the records no box named yet stay on the disk).
void stop() {
    clear_aliases();
    fuzz_check(registry_host.registered.empty(), "stop unregisters every alias");
    release_held_alias_files();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    install_fuzz_host();
    install_memory_disk();
    const std::string input(reinterpret_cast<const char*>(data), size);
    memory_disk().files[alias_file] = input;

    alias_list first = start_and_read();
    fuzz_check(first == file_pairs(input), "the table holds the pairs of the file");
    fuzz_check(memory_disk().files[alias_file] == input, "a start does not write the file");
    fuzz_check(save_aliases(), "the first save");
    const std::string saved = memory_disk().files[alias_file];
    fuzz_check(saved == alias_file_of(first, starts_with_byte_order_mark(input)), "the save writes the table");
    if (!alias_file_reads_back_whole(input)) {
        fuzz_check(memory_disk().files["memory/alias.txt.unread"] == input,
                   "a file the table does not write back is kept aside");
    }
    stop();

    fuzz_check(start_and_read() == first, "the second read gives the first table");
    fuzz_check(save_aliases(), "the second save");
    fuzz_check(memory_disk().files[alias_file] == saved, "the second save writes the first one's bytes");
    stop();
    return 0;
}
