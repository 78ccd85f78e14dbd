// A test program that hangs says where, then ends: after its deadline
// (ALIASES_HANG_SECONDS, 60 s unless the test sets another, well inside
// CTest's timeout) a thread of its own prints every thread's stack and every
// window the program has open, and ends the process with exit code 3.
#pragma once

// Starts the watch; called once, first thing in main.
void start_hang_report();
