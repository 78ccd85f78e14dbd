#include "prefs/typed_name.h"

#include "host_api/host_requests.h"

// The text's bytes against the name's from its start, each walked from its
// own first byte, so that the second byte of a double-byte character is
// compared as it is in both.
static bool begins_with(const char* name, const std::string& typed) {
    name_fold_record name_fold, typed_fold;
    for (unsigned char byte : typed) {
        if (!*name || fold_name_byte(name_fold, static_cast<unsigned char>(*name)) != fold_name_byte(typed_fold, byte)) {
            return false;
        }
        ++name;
    }
    return true;
}

bool name_begins_with_typed(const char* name, const std::string& typed) {
    if (!name || typed.empty()) {
        return false;
    }
    return begins_with(name, typed) || (name[0] == '/' && begins_with(name + 1, typed));
}
