/*
 * Picks a wait from two step tables by the count of failed tries and takes it off the caller's
 * budget. It doesn't sleep: the caller waits, then tries again.
 */
#include "platform/file_wait.h"

#include <cstddef>

static const uint32_t short_waits_ms[] = {0, 1, 10, 20, 40};
static const uint32_t long_waits_ms[] = {80, 150, 200, 250, 250};

constexpr size_t short_wait_count = sizeof short_waits_ms / sizeof short_waits_ms[0];
constexpr size_t long_wait_count = sizeof long_waits_ms / sizeof long_waits_ms[0];

int next_file_wait(file_wait_budget_record& budget, file_hold_kind kind, unsigned tries) {
    if (kind == file_hold_kind::none || tries == 0 || budget.milliseconds_left == 0) {
        return -1;
    }
    size_t step = tries - 1;
    uint32_t wait = 0;
    if (step < short_wait_count) {
        wait = short_waits_ms[step];
    } else if (kind == file_hold_kind::opened_unshared && step - short_wait_count < long_wait_count) {
        wait = long_waits_ms[step - short_wait_count];
    } else {
        return -1;
    }
    // With 70 ms to spend, the waits are 0, 1, 10, 20 and 39: the fifth step asks for 40.
    if (wait > budget.milliseconds_left) {
        wait = budget.milliseconds_left;
    }
    budget.milliseconds_left -= wait;
    return static_cast<int>(wait);
}
