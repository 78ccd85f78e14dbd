// The stand-in host's preferences window, hosting the plug-in's "Aliases"
// page as the host application would.
#pragma once

// Opens the window, runs its message loop and returns once the user has
// closed it (the page is hidden and destroyed by then).
void run_preferences_window();
