// The line rule of the effect names files, which GetName and the built-in entry's name share.
#pragma once

#include <cstdio>

namespace Velmora::NamesFile {

// A line of a names file: at most 255 characters and the terminator.
constexpr int LINE_BYTES = 256;

// Reads `file`'s lines (each cut at its line end) up to the first whose leading number, read as atoi
// reads it, is `id`. True when there is one; `name` is then the text after the line's first white-space
// character (one character skipped), or null when the line has none.
bool FindLine(std::FILE* file, int id, char (&line)[LINE_BYTES], const char*& name);

} // namespace Velmora::NamesFile
