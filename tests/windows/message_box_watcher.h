// The watcher moved to the stand-in host, which uses it too.
#pragma once

#include "host/message_box_watcher.h"
