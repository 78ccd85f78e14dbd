// The copy of the alias file's writer: a string's bytes into the chunk
// that goes to the disk. Under Wine a call of strlen and memcpy per string
// costs more than copying a whole alias, so copy_text_until_nul goes a word
// at a time; copy_text_until_nul_plain is the same thing through strlen and
// memcpy, the reference a fuzz target holds it to.
#pragma once

#include <cstddef>

// Copies the bytes of text before its NUL into to, at most room of them.
// Returns how many it copied: the whole text when they fit.
size_t copy_text_until_nul(char* to, size_t room, const char* text);
size_t copy_text_until_nul_plain(char* to, size_t room, const char* text);
