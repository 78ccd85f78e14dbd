// "/listalias" with more aliases than a small screen can show: the box stays
// within the work area, OK button and all, and says what it left out. Run
// on a screen of 800x600 (tests/windows/small_screen.sh).
#include <windows.h>

#include <sstream>

#include "host/message_box_watcher.h"
#include "tests/windows/plugin_fixture.h"

namespace {


class listing_screen : public plugin_test {
protected:
    void SetUp() override {
        plugin_test::SetUp();
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work_area, 0);
        ASSERT_LE(work_area.bottom - work_area.top, 600) << "not the small screen";
    }

    // Writes the aliases to alias.txt, starts and sends "/listalias"; the box it showed.
    seen_message_box_record listing_of(const alias_list& aliases) {
        write_file_bytes(alias_file(), alias_file_of(aliases));
        load_and_start();
        message_box_watcher watcher;
        EXPECT_EQ(send_line("/listalias").answer, 1);
        std::vector<seen_message_box_record> boxes = watcher.take();
        EXPECT_EQ(boxes.size(), 1u);
        return boxes.empty() ? seen_message_box_record{} : boxes[0];
    }

    void expect_on_the_screen(const RECT& rect, const char* what) {
        EXPECT_GE(rect.top, work_area.top) << what;
        EXPECT_LE(rect.bottom, work_area.bottom) << what;
        EXPECT_GE(rect.left, work_area.left) << what;
        EXPECT_LE(rect.right, work_area.right) << what;
        EXPECT_LT(rect.top, rect.bottom) << what;
    }

    RECT work_area = {};
};

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Short ones, and sentences long enough to be cut and to wrap in a box.
alias_list many_aliases(int count) {
    alias_list aliases;
    for (int i = 0; i < count; ++i) {
        std::string expansion = i % 3 ? "be right back " + std::to_string(i)
                                      : "a longer sentence of many words that a message box wraps, number " +
                                            std::to_string(i);
        aliases.emplace_back("/a" + std::to_string(i), expansion);
    }
    return aliases;
}

TEST_F(listing_screen, a_long_listing_stops_where_the_screen_ends_and_says_how_many_more) {
    const alias_list aliases = many_aliases(150);
    seen_message_box_record box = listing_of(aliases);
    expect_on_the_screen(box.frame, "the box");
    expect_on_the_screen(box.ok_button, "its OK button");
    std::vector<std::string> lines = lines_of(box.text);
    ASSERT_GE(lines.size(), 10u) << "a screen of 600 pixels shows more than a few lines";
    size_t shown = lines.size() - 1;
    for (size_t i = 0; i < shown; ++i) {
        std::string whole = aliases[i].first + "\t" + aliases[i].second;
        EXPECT_EQ(lines[i], whole.size() <= 100 ? whole : whole.substr(0, 97) + "...") << i;
    }
    EXPECT_EQ(lines.back(), "... and " + std::to_string(aliases.size() - shown) +
                                " more: every alias is on the Aliases page in Preferences.");
}

TEST_F(listing_screen, a_listing_that_fits_is_shown_whole) {
    const alias_list aliases = many_aliases(12);
    seen_message_box_record box = listing_of(aliases);
    expect_on_the_screen(box.frame, "the box");
    std::vector<std::string> lines = lines_of(box.text);
    ASSERT_EQ(lines.size(), aliases.size());
    EXPECT_EQ(lines.back(), aliases.back().first + "\t" + aliases.back().second);
}

}  // namespace
