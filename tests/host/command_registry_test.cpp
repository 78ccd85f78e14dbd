// The stand-in hosts' registry: order of registration kept through any
// unregistrations, each record held once, and lookups that still find every
// record after the table has grown and its holes have been closed.
#include "host/command_registry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<alias_record> records(size_t count) {
    return std::vector<alias_record>(count);
}

std::vector<const alias_record*> walk(const command_registry<const alias_record*>& registry) {
    return {registry.begin(), registry.end()};
}

TEST(command_registry, keeps_the_order_of_registration_through_removals_and_new_additions) {
    auto held = records(6);
    command_registry<const alias_record*> registry;
    for (int i : {0, 1, 2, 3}) {
        ASSERT_TRUE(registry.add(&held[i]));
    }
    ASSERT_TRUE(registry.remove(&held[1]));
    ASSERT_TRUE(registry.add(&held[4]));
    ASSERT_TRUE(registry.remove(&held[0]));
    EXPECT_EQ(walk(registry), (std::vector<const alias_record*>{&held[2], &held[3], &held[4]}));
    ASSERT_TRUE(registry.add(&held[1])) << "a record unregistered may come back, at the end";
    EXPECT_EQ(walk(registry), (std::vector<const alias_record*>{&held[2], &held[3], &held[4], &held[1]}));
    EXPECT_EQ(registry.size(), 4u);
    EXPECT_EQ(registry.front(), &held[2]);
    EXPECT_EQ(registry[3], &held[1]);
}

// Registered again before any walk: its old entry is a hole, the new one last.
TEST(command_registry, a_record_registered_again_before_a_walk_comes_once_at_the_end) {
    auto held = records(3);
    command_registry<const alias_record*> registry;
    for (const alias_record& record : held) {
        ASSERT_TRUE(registry.add(&record));
    }
    ASSERT_TRUE(registry.remove(&held[0]));
    ASSERT_TRUE(registry.add(&held[0]));
    EXPECT_FALSE(registry.add(&held[0]));
    EXPECT_EQ(walk(registry), (std::vector<const alias_record*>{&held[1], &held[2], &held[0]}));
    ASSERT_TRUE(registry.remove(&held[0]));
    EXPECT_EQ(walk(registry), (std::vector<const alias_record*>{&held[1], &held[2]}));
}

TEST(command_registry, refuses_a_second_registration_and_an_unknown_removal) {
    auto held = records(2);
    command_registry<const alias_record*> registry;
    ASSERT_TRUE(registry.add(&held[0]));
    EXPECT_FALSE(registry.add(&held[0]));
    EXPECT_FALSE(registry.remove(&held[1]));
    EXPECT_TRUE(registry.remove(&held[0]));
    EXPECT_FALSE(registry.remove(&held[0])) << "removed once only";
    EXPECT_TRUE(registry.empty());
    EXPECT_EQ(registry.begin(), registry.end());
}

// Many records, most removed in an order unlike their registration's, with
// walks (which close the holes) and additions in between: whatever the table
// went through, it holds exactly the records not removed, in order.
TEST(command_registry, holds_exactly_the_live_records_after_growth_holes_and_walks) {
    const size_t count = 20000;
    auto held = records(count);
    command_registry<const alias_record*> registry;
    for (size_t i = 0; i < count; ++i) {
        ASSERT_TRUE(registry.add(&held[i]));
        if (i % 1000 == 999) {
            ASSERT_EQ(walk(registry).size(), i + 1);
        }
    }
    std::vector<bool> removed(count, false);
    for (size_t i = 0; i < count; i += 3) {
        ASSERT_TRUE(registry.remove(&held[count - 1 - i]));
        removed[count - 1 - i] = true;
        if (i % 999 == 0) {
            walk(registry);
        }
    }
    std::vector<const alias_record*> expected;
    for (size_t i = 0; i < count; ++i) {
        EXPECT_EQ(registry.holds(&held[i]), !removed[i]) << i;
        if (!removed[i]) {
            expected.push_back(&held[i]);
        }
    }
    EXPECT_EQ(walk(registry), expected);
    EXPECT_EQ(registry.size(), expected.size());
    registry.clear();
    EXPECT_TRUE(registry.empty());
    EXPECT_FALSE(registry.holds(&held[1]));
    EXPECT_TRUE(registry.add(&held[1]));
}

// The set alone, as the benchmarks' host keeps it: sized before, grown
// past its size, with removed slots taken again.
TEST(record_set, holds_what_was_added_and_not_removed_past_its_first_size) {
    auto held = records(5000);
    record_set set;
    set.reset(100);
    for (const alias_record& record : held) {
        ASSERT_TRUE(set.add(&record));
    }
    for (size_t i = 0; i < held.size(); i += 2) {
        ASSERT_TRUE(set.remove(&held[i]));
    }
    for (size_t i = 0; i < held.size(); i += 4) {
        ASSERT_TRUE(set.add(&held[i])) << "a removed record may come back";
    }
    for (size_t i = 0; i < held.size(); ++i) {
        EXPECT_EQ(set.holds(&held[i]), i % 2 == 1 || i % 4 == 0) << i;
    }
    EXPECT_EQ(set.size(), held.size() / 2 + held.size() / 4);
    EXPECT_FALSE(set.add(&held[1]));
    set.reset(10);
    EXPECT_EQ(set.size(), 0u);
    EXPECT_FALSE(set.holds(&held[1]));
}

}  // namespace
