// The plug-in's warnings about the alias file, as the user sees them: each
// a box of its own, titled "Aliases", with no owner, the warning icon and
// OK alone.
#pragma once

#include <string>
#include <vector>

#include "host/message_box_watcher.h"

// The texts of the boxes seen since the last call, in order; every box must
// be such a warning.
std::vector<std::string> warning_boxes(message_box_watcher& watcher);
