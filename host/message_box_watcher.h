// A message box blocks the thread that shows it: the watcher, on a thread of
// its own, finds each box of this process, records its title and text (and
// hands them to on_box, when given), and presses OK; a question box (Yes
// and No) gets the answer set by answer_questions, by default its default
// button, as Enter presses it. Tests use it, and
// alias_host.exe where no one can see the boxes.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct seen_message_box_record {
    std::string title;
    std::string text;
    HWND owner;
    HICON icon;  // the icon it shows, null for none
    RECT frame;      // the box on the screen
    RECT ok_button;  // its OK button on the screen
    int default_button;  // the id that Enter presses: IDOK, IDYES, ...
};

// True for a message box of any thread: a dialog with the box's text control.
bool is_message_box(HWND window);
// What the box shows, read from its window.
seen_message_box_record read_message_box(HWND box);

class message_box_watcher {
public:
    explicit message_box_watcher(std::function<void(const seen_message_box_record&)> on_box = {});
    ~message_box_watcher();
    // The boxes seen so far, and forgets them.
    std::vector<seen_message_box_record> take();
    // The button a box with a Yes button is answered with: IDYES, IDNO,
    // or 0 for its default button.
    void answer_questions(int button) { question_answer_ = button; }

private:
    void watch();
    std::function<void(const seen_message_box_record&)> on_box_;
    std::atomic<bool> running_{true};
    std::atomic<int> question_answer_{0};
    std::mutex mutex_;
    std::vector<seen_message_box_record> seen_;
    std::thread thread_;
};
