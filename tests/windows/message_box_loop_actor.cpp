#include "tests/windows/message_box_loop_actor.h"

#include <string>

namespace {

// The one actor of the thread: a hook and a timer procedure carry no context.
message_box_loop_actor* actor = nullptr;

bool is_dialog(HWND window) {
    char class_name[16] = {};
    GetClassNameA(window, class_name, sizeof class_name);
    return std::string(class_name) == "#32770";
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

// A dialog is made: a timer of the thread fires once a loop dispatches it,
// the box's own for a message box. Each window is made once, so that no
// box is seen twice, however often it is activated again. (A hook on every
// message sent would slow the page's work inside the box many times over.)
LRESULT CALLBACK message_box_loop_actor::on_window_event(int code, WPARAM wparam, LPARAM lparam) {
    HWND window = reinterpret_cast<HWND>(wparam);
    if (code == HCBT_CREATEWND && actor && is_dialog(window)) {
        actor->watch_for_box(window);
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

void message_box_loop_actor::watch_for_box(HWND window) {
    UINT_PTR timer = SetTimer(nullptr, 0, 0, &on_timer);
    if (timer) {
        waiting_[timer] = window;
    }
}

void CALLBACK message_box_loop_actor::on_timer(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    if (!actor) {
        return;
    }
    auto waiting = actor->waiting_.find(timer);
    if (waiting == actor->waiting_.end()) {
        return;
    }
    HWND window = waiting->second;
    actor->waiting_.erase(waiting);
    // A page is a dialog too, but a child window.
    if (!IsWindow(window) || (GetWindowLongA(window, GWL_STYLE) & WS_CHILD)) {
        return;
    }
    if (is_message_box(window)) {
        actor->act_in(window);
    } else if (GetDlgItem(window, 0xFFFF) && !IsWindowVisible(window)) {
        // A box not shown yet: looked at again at the next dispatch.
        actor->watch_for_box(window);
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
