#include "aliases/alias_store_life.h"

namespace {

alias_store_life life = alias_store_life::not_started;
// Counts the starts, so that a start outlived by a stop and a new start
// knows it no longer stands.
unsigned starts = 0;

}  // namespace

alias_store_life alias_store_life_now() {
    return life;
}

unsigned begin_alias_store_start() {
    if (life != alias_store_life::not_started && life != alias_store_life::stopped) {
        return 0;
    }
    life = alias_store_life::starting;
    if (++starts == 0) {
        ++starts;  // 0 says "no start"
    }
    return starts;
}

bool alias_store_start_stands(unsigned start) {
    return start != 0 && start == starts && (life == alias_store_life::starting || life == alias_store_life::running);
}

void alias_store_now_running(unsigned start) {
    if (alias_store_start_stands(start)) {
        life = alias_store_life::running;
    }
}

unsigned alias_store_current_start() {
    return starts;
}

bool begin_alias_store_stop() {
    if (life != alias_store_life::starting && life != alias_store_life::running) {
        return false;
    }
    life = alias_store_life::stopping;
    return true;
}

void alias_store_now_stopped() {
    life = alias_store_life::stopped;
}
