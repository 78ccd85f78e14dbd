// The start and stop sequences, and the plug-in's answer to broadcasts.
#pragma once

#include "host_api/host_interface.h"

// Announces the page, enables broadcasts, loads the alias table and registers
// the management commands. Ignored before "load" and while started. A stop
// from inside any of its requests ends it there, and what it enabled after
// the stop is disabled again.
void on_start();
// Disables broadcasts, releases the aliases and the management commands.
// Ignored while not started, and inside a stop's own requests.
void on_stop();
// Between a start and its stop.
bool alias_store_started();

// Answers every broadcast message with 0.
int HOST_CALL broadcast_callback();
