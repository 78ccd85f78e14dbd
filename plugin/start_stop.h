// The start and stop sequences, and the plug-in's answer to broadcasts.
#pragma once

#include "host_api/host_interface.h"

// Announces the page, enables broadcasts, loads the alias table and registers
// the management commands. Ignored before "load" and while started.
void on_start();
// Disables broadcasts, releases the aliases and the management commands.
// Ignored while not started.
void on_stop();

// Answers every broadcast message with 0.
int HOST_CALL broadcast_callback();
