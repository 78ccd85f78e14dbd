// The box that tells the user what became of the alias file.
#pragma once

// Shows what the alias store tells about the alias file, in a warning box.
void show_save_warning(const char* text);
