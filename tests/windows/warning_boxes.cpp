#include "tests/windows/warning_boxes.h"

#include <gtest/gtest.h>

std::vector<std::string> warning_boxes(message_box_watcher& watcher) {
    std::vector<std::string> texts;
    for (const seen_message_box_record& box : watcher.take()) {
        EXPECT_EQ(box.title, "Aliases") << box.text;
        // Owned by the window the user is in: the page's (its top-level
        // window), the host's active one, or none when no window is active.
        EXPECT_TRUE(!box.owner || IsWindow(box.owner)) << box.text;
        EXPECT_EQ(box.icon, LoadIconA(nullptr, IDI_WARNING)) << box.text;
        texts.push_back(box.text);
    }
    return texts;
}
