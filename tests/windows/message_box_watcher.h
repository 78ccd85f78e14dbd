// A message box blocks the thread that shows it: the watcher, on a thread of
// its own, finds each box, records its title and text, and presses OK.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct seen_message_box_record {
    std::string title;
    std::string text;
    HWND owner;
};

class message_box_watcher {
public:
    message_box_watcher();
    ~message_box_watcher();
    // The boxes seen so far, and forgets them.
    std::vector<seen_message_box_record> take();

private:
    void watch();
    std::atomic<bool> running_{true};
    std::mutex mutex_;
    std::vector<seen_message_box_record> seen_;
    std::thread thread_;
};
