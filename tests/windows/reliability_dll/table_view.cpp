// The variant's view of its alias table and alias file, so that a test can
// hold the table against the records the host was told about.
#include "aliases/alias_file.h"
#include "aliases/alias_table.h"
#include "tests/windows/reliability_dll/reliability_controls.h"

extern "C" __declspec(dllexport) int HOST_CALL reliability_table_records(const alias_record** records,
                                                                        int room) {
    if (!alias_table_exists()) {
        return -1;
    }
    int count = static_cast<int>(alias_count());
    for (int i = 0; i < count && i < room; ++i) {
        records[i] = alias_at(static_cast<size_t>(i));
    }
    return count;
}

extern "C" __declspec(dllexport) const char* HOST_CALL reliability_alias_file_path() {
    return alias_file_path().c_str();
}
