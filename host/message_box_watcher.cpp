#include "host/message_box_watcher.h"

static BOOL CALLBACK skip_window(HWND, LPARAM) {
    return FALSE;
}

message_box_watcher::message_box_watcher(std::function<void(const seen_message_box_record&)> on_box)
    : on_box_(std::move(on_box)) {
    // The first window call of a process makes Wine load its display driver.
    // Made here, on the creating thread, it cannot meet the watcher's thread
    // halfway while this thread holds the loader lock (a LoadLibrary that
    // starts the common controls): each would wait for the other for ever.
    EnumWindows(skip_window, 0);
    thread_ = std::thread([this] { watch(); });
}

message_box_watcher::~message_box_watcher() {
    running_ = false;
    thread_.join();
}

std::vector<seen_message_box_record> message_box_watcher::take() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<seen_message_box_record> seen;
    seen.swap(seen_);
    return seen;
}

bool is_message_box(HWND window) {
    char class_name[16] = {};
    GetClassNameA(window, class_name, sizeof class_name);
    return std::string(class_name) == "#32770" && IsWindowVisible(window) && GetDlgItem(window, 0xFFFF);
}

seen_message_box_record read_message_box(HWND box) {
    seen_message_box_record seen{};
    char text[4096] = {};
    GetWindowTextA(box, text, sizeof text);
    seen.title = text;
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    seen.text = text;
    seen.owner = GetWindow(box, GW_OWNER);
    // The icon's control: 20 on Windows, 1088 under Wine.
    seen.icon = nullptr;
    for (int icon_id : {20, 1088}) {
        if (HWND icon = GetDlgItem(box, icon_id)) {
            seen.icon = reinterpret_cast<HICON>(SendMessageA(icon, STM_GETICON, 0, 0));
            break;
        }
    }
    GetWindowRect(box, &seen.frame);
    GetWindowRect(GetDlgItem(box, IDOK), &seen.ok_button);
    // The button drawn as the default one, which Enter presses.
    seen.default_button = IDOK;
    for (int id : {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO}) {
        HWND button = GetDlgItem(box, id);
        if (button && (GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
            seen.default_button = id;
            break;
        }
    }
    return seen;
}

static BOOL CALLBACK find_box(HWND window, LPARAM found) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId()) {
        return TRUE;
    }
    if (is_message_box(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

void message_box_watcher::watch() {
    while (running_) {
        HWND box = nullptr;
        EnumWindows(find_box, reinterpret_cast<LPARAM>(&box));
        if (!box) {
            Sleep(10);
            continue;
        }
        seen_message_box_record seen = read_message_box(box);
        if (on_box_) {
            on_box_(seen);
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            seen_.push_back(seen);
        }
        int button = IDOK;
        if (GetDlgItem(box, IDYES)) {
            button = question_answer_ ? question_answer_.load() : seen.default_button;
        }
        SendMessageA(box, WM_COMMAND, button, 0);
        // Wait until it has gone, so that it is not seen twice.
        for (int i = 0; i < 500 && IsWindow(box) && IsWindowVisible(box); ++i) {
            Sleep(5);
        }
    }
}
