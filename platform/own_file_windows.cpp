#include "platform/own_file.h"

#include <windows.h>

#include <string_view>

namespace {

// The name the system gives an open handle (NtQueryObject's
// ObjectNameInformation): a UNICODE_STRING and its characters.
struct object_name_record {
    USHORT length;  // in bytes
    USHORT maximum_length;
    const WCHAR* buffer;
};
typedef LONG(WINAPI* query_object_fn)(HANDLE, int, void*, ULONG, ULONG*);
constexpr int object_name_information = 1;
// NtQueryInformationFile's FileBasicInformation: four times, then the
// attributes. GetFileInformationByHandle asks for the volume too, which
// under Wine costs half a millisecond a call.
typedef LONG(WINAPI* query_file_fn)(HANDLE, void* status, void* information, ULONG size, int information_class);
constexpr int file_basic_information = 4;
struct file_basic_record {
    LARGE_INTEGER times[4];
    ULONG attributes;
};

// 0 until asked, then 1 under Wine, 2 on Windows.
int wine_answer = 0;
query_object_fn query_object = nullptr;
query_file_fn query_file = nullptr;

// Room for the longest name the system gives (32,767 characters).
alignas(8) char name_room[65536 + sizeof(object_name_record)];
// The folder last asked about, as given, and the path its handle reached:
// asked again whenever a file's path does not match it. In rooms of their
// own, so that the check allocates nothing: a save that runs out of memory
// after moving alias.txt out of the way must still be able to move it back.
constexpr size_t folder_room = MAX_PATH * 4;
char folder_asked[folder_room];
size_t folder_asked_size = 0;
WCHAR folder_reached[32768];
size_t folder_reached_size = 0;
// A file's reached path, kept while the folder is asked again.
WCHAR file_reached[32768];

}  // namespace

template <typename function>
static function ntdll_function(HMODULE ntdll, const char* name) {
    return ntdll ? reinterpret_cast<function>(reinterpret_cast<void*>(GetProcAddress(ntdll, name))) : nullptr;
}

// Wine says so through an export of its own ntdll.
static bool under_wine() {
    if (wine_answer == 0) {
        HMODULE ntdll = GetModuleHandleA("ntdll.dll");
        bool wine = ntdll && GetProcAddress(ntdll, "wine_get_version");
        query_object = ntdll_function<query_object_fn>(ntdll, "NtQueryObject");
        query_file = ntdll_function<query_file_fn>(ntdll, "NtQueryInformationFile");
        wine_answer = wine ? 1 : 2;
    }
    return wine_answer == 1;
}

// The open file's attributes; false when the system cannot say.
static bool handle_attributes(HANDLE file, DWORD* attributes) {
    under_wine();
    if (query_file) {
        file_basic_record basic;
        ULONG_PTR status[2];
        if (query_file(file, status, &basic, sizeof basic, file_basic_information) != 0) {
            return false;
        }
        *attributes = basic.attributes;
        return true;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info)) {
        return false;
    }
    *attributes = info.dwFileAttributes;
    return true;
}

// The path the handle really reached, as the system names it, in
// name_room; false when it cannot say.
static bool reached_path(HANDLE handle, std::wstring_view* path) {
    ULONG got = 0;
    if (!query_object || query_object(handle, object_name_information, name_room, sizeof name_room, &got) != 0) {
        return false;
    }
    const auto* name = reinterpret_cast<const object_name_record*>(name_room);
    *path = std::wstring_view(name->buffer, name->length / sizeof(WCHAR));
    return true;
}

static WCHAR fold(WCHAR c) {
    return c >= L'A' && c <= L'Z' ? static_cast<WCHAR>(c - L'A' + L'a') : c;
}

// The path the folder's own handle reaches, with its separator.
static bool ask_folder(std::string_view folder) {
    if (folder.size() >= folder_room) {
        return false;
    }
    char path[folder_room];
    folder.copy(path, folder.size());
    path[folder.size()] = '\0';
    HANDLE directory = CreateFileA(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (directory == INVALID_HANDLE_VALUE) {
        return false;
    }
    std::wstring_view reached;
    bool known = reached_path(directory, &reached);
    CloseHandle(directory);
    if (!known || reached.size() + 1 >= sizeof folder_reached / sizeof folder_reached[0]) {
        return false;
    }
    folder.copy(folder_asked, folder.size());
    folder_asked_size = folder.size();
    reached.copy(folder_reached, reached.size());
    folder_reached_size = reached.size();
    if (folder_reached_size == 0 || folder_reached[folder_reached_size - 1] != L'\\') {
        folder_reached[folder_reached_size++] = L'\\';
    }
    return true;
}

// Whether file_path is the folder's path followed by name (the letter case
// as the disk has it).
static bool is_folder_and_name(std::wstring_view file_path, std::wstring_view name) {
    std::wstring_view folder(folder_reached, folder_reached_size);
    if (file_path.size() != folder.size() + name.size()) {
        return false;
    }
    for (size_t i = 0; i < file_path.size(); ++i) {
        WCHAR expected = i < folder.size() ? folder[i] : name[i - folder.size()];
        if (fold(expected) != fold(file_path[i])) {
            return false;
        }
    }
    return true;
}

// Under Wine a Unix link is opened as the file it leads to, with that
// file's attributes; only the name the system gives the handle is the
// link's target. A file of its own is reached at the folder's own path
// followed by its name.
static bool reached_directly(HANDLE file, const char* path) {
    const char* name = path;
    for (const char* at = path; *at; ++at) {
        if (*at == '\\' || *at == '/') {
            name = at + 1;
        }
    }
    std::string_view folder(path, static_cast<size_t>(name - path));
    if (folder.empty()) {
        folder = ".";
    }
    WCHAR wide_name[MAX_PATH * 2];
    int wide_size = MultiByteToWideChar(CP_ACP, 0, name, -1, wide_name, sizeof wide_name / sizeof wide_name[0]);
    if (wide_size <= 0) {
        return false;  // not known, so left alone
    }
    std::wstring_view name_view(wide_name, static_cast<size_t>(wide_size - 1));
    std::wstring_view file_path;
    if (!reached_path(file, &file_path)) {
        return false;
    }
    // The folder's path is asked once and kept; asked again when it does
    // not match, since the folder may have moved meanwhile.
    if (folder == std::string_view(folder_asked, folder_asked_size) && is_folder_and_name(file_path, name_view)) {
        return true;
    }
    if (file_path.size() >= sizeof file_reached / sizeof file_reached[0]) {
        return false;
    }
    file_path.copy(file_reached, file_path.size());
    std::wstring_view reached_file(file_reached, file_path.size());
    return ask_folder(folder) && is_folder_and_name(reached_file, name_view);
}

// The one decision: a plain file, no reparse point (a link or a junction
// opened as itself), and under Wine reached at its own path.
static bool own_file_handle(HANDLE file, const char* path) {
    DWORD attributes = 0;
    if (!handle_attributes(file, &attributes) ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
        return false;
    }
    return !under_wine() || reached_directly(file, path);
}

// Under Wine a link that leads nowhere cannot be opened or seen in a
// listing; only a name that cannot be made shows it. A folder made there
// for a moment, and removed at once, is what a reader would least mistake
// for alias.txt.
static bool name_taken_unseen(const char* path) {
    if (!CreateDirectoryA(path, nullptr)) {
        return GetLastError() == ERROR_ALREADY_EXISTS || GetLastError() == ERROR_FILE_EXISTS;
    }
    RemoveDirectoryA(path);
    return false;
}

own_file_look look_at_own_file(const char* path) {
    // Attributes alone: no share mode refuses it, and no other program's
    // open is refused while it is held.
    HANDLE file = CreateFileA(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? own_file_look::missing
                                                                               : own_file_look::other;
    }
    DWORD attributes = 0;
    own_file_look look = own_file_look::other;
    if (own_file_handle(file, path)) {
        look = own_file_look::own_file;
    } else if (handle_attributes(file, &attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
               !(attributes & FILE_ATTRIBUTE_REPARSE_POINT) && (!under_wine() || reached_directly(file, path))) {
        look = own_file_look::folder;
    }
    CloseHandle(file);
    return look;
}

bool name_free_at(const char* path) {
    if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) {
        return false;
    }
    DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
        return false;
    }
    return !(under_wine() && name_taken_unseen(path));
}

bool may_touch_name(const char* path, touch_kind touch) {
    own_file_look look = look_at_own_file(path);
    bool may = look == own_file_look::own_file || (touch == touch_kind::moved && look == own_file_look::folder) ||
               (touch == touch_kind::replaced && look == own_file_look::missing && name_free_at(path));
    if (!may) {
        DWORD code = look == own_file_look::missing && touch != touch_kind::replaced ? ERROR_FILE_NOT_FOUND
                                                                                   : not_own_file_code;
        set_file_ops_last_error(code);
        SetLastError(code);
    }
    return may;
}

// Read access shared for delete alone: a live holder (create_new_file's
// handle, which shares delete alone) refuses it, and while it is held no
// other claim or read is let in. The link itself is opened, never what it
// leads to.
file_claim_outcome claim_own_file(const char* path, void** file) {
    *file = nullptr;
    HANDLE claimed = CreateFileA(path, GENERIC_READ, FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (claimed == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        set_file_ops_last_error(error);
        if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) {
            return file_claim_outcome::held;
        }
        return error == ERROR_FILE_NOT_FOUND ? file_claim_outcome::missing : file_claim_outcome::not_own;
    }
    if (!own_file_handle(claimed, path)) {
        CloseHandle(claimed);
        set_file_ops_last_error(not_own_file_code);
        return file_claim_outcome::not_own;
    }
    *file = claimed;
    return file_claim_outcome::claimed;
}

bool read_claimed_own_file(void* file, char* into, size_t room, size_t* got) {
    DWORD read_now = 0;
    if (!ReadFile(static_cast<HANDLE>(file), into, static_cast<DWORD>(room > 0x40000000 ? 0x40000000 : room),
                  &read_now, nullptr)) {
        set_file_ops_last_error(GetLastError());
        return false;
    }
    *got = read_now;
    return true;
}

// Asked once: it never changes, and each save names two files with it.
uint64_t own_process_start_time() {
    static uint64_t start_time = 0;
    FILETIME created, exited, kernel, user;
    if (start_time == 0 && GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) {
        start_time = (static_cast<uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
    }
    return start_time;
}
