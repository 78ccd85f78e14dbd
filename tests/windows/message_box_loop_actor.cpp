#include "tests/windows/message_box_loop_actor.h"

#include <algorithm>
#include <string>

namespace {

// The one actor of the thread: a hook and a timer procedure carry no context.
message_box_loop_actor* actor = nullptr;

bool is_message_box_dialog(HWND window) {
    char class_name[16] = {};
    GetClassNameA(window, class_name, sizeof class_name);
    return std::string(class_name) == "#32770" && GetDlgItem(window, 0xFFFF);
}

}  // namespace

message_box_loop_actor::message_box_loop_actor(std::function<void(const seen_message_box_record&)> inside_box)
    : inside_box_(std::move(inside_box)) {
    actor = this;
    hook_ = SetWindowsHookExA(WH_CBT, &on_window_event, nullptr, GetCurrentThreadId());
}

message_box_loop_actor::~message_box_loop_actor() {
    UnhookWindowsHookEx(hook_);
    actor = nullptr;
}

std::vector<seen_message_box_record> message_box_loop_actor::take() {
    std::vector<seen_message_box_record> taken;
    taken.swap(seen_);
    return taken;
}

// A box is being activated as it is shown: a timer of the thread fires
// once the box's own loop runs, which dispatches it. (A hook on every
// message sent would slow the page's work inside the box many times over.)
LRESULT CALLBACK message_box_loop_actor::on_window_event(int code, WPARAM wparam, LPARAM lparam) {
    HWND window = reinterpret_cast<HWND>(wparam);
    if (code == HCBT_ACTIVATE && actor && is_message_box_dialog(window) &&
        std::find(actor->opening_.begin(), actor->opening_.end(), window) == actor->opening_.end()) {
        actor->opening_.push_back(window);
        SetTimer(nullptr, 0, 0, &on_timer);
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

void CALLBACK message_box_loop_actor::on_timer(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    if (!actor || actor->opening_.empty()) {
        return;
    }
    HWND box = actor->opening_.back();
    actor->opening_.pop_back();
    if (IsWindow(box)) {
        actor->act_in(box);
    }
}

void message_box_loop_actor::act_in(HWND box) {
    seen_message_box_record seen = read_message_box(box);
    seen_.push_back(seen);
    if (!acted_) {
        acted_ = true;
        if (inside_box_) {
            inside_box_(seen);
        }
    }
    // OK ends the box's loop once this timer procedure returns.
    SendMessageA(box, WM_COMMAND, IDOK, 0);
}
