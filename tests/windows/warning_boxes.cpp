#include "tests/windows/warning_boxes.h"

#include <gtest/gtest.h>

std::vector<std::string> warning_boxes(message_box_watcher& watcher) {
    std::vector<std::string> texts;
    for (const seen_message_box_record& box : watcher.take()) {
        EXPECT_EQ(box.title, "Aliases") << box.text;
        EXPECT_EQ(box.owner, nullptr) << box.text;
        EXPECT_EQ(box.icon, LoadIconA(nullptr, IDI_WARNING)) << box.text;
        texts.push_back(box.text);
    }
    return texts;
}
