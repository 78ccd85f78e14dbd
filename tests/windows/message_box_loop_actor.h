// Acts from inside a message box's own message loop, on the thread that
// shows it, as a user does who sends a command or clicks the page while a
// box is open. The first box this thread shows runs inside_box once it is
// on the screen; then it, and every box after it (those the action brings
// included), is recorded and closed with OK. The message-box watcher, by
// contrast, presses OK from a thread of its own.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <vector>

#include "host/message_box_watcher.h"

class message_box_loop_actor {
public:
    explicit message_box_loop_actor(std::function<void(const seen_message_box_record&)> inside_box);
    ~message_box_loop_actor();
    message_box_loop_actor(const message_box_loop_actor&) = delete;
    message_box_loop_actor& operator=(const message_box_loop_actor&) = delete;

    // The boxes seen so far, in the order they opened, and forgets them.
    std::vector<seen_message_box_record> take();
    // True once the action has run.
    bool acted() const { return acted_; }

private:
    static LRESULT CALLBACK on_window_event(int code, WPARAM wparam, LPARAM lparam);
    static void CALLBACK on_timer(HWND, UINT, UINT_PTR timer, DWORD);
    void watch_for_box(HWND window);
    void act_in(HWND box);

    std::function<void(const seen_message_box_record&)> inside_box_;
    bool acted_ = false;
    HHOOK hook_ = nullptr;
    std::map<UINT_PTR, HWND> waiting_;  // dialogs made, by the timer that looks at them
    std::vector<seen_message_box_record> seen_;
};
