// Appending to the suite's UTF-16LE text files, which carry the byte-order mark once, at the start.
#pragma once

#include "CoreKit/LFileWriter.h"

namespace Velmora {

class LFile;
class LString;

namespace Detail {

// Opens `file` for appending and moves to its end; an empty file gets the mark FF FE first. False
// (and `writer` closed) when the file cannot be opened or the mark cannot be written.
bool OpenForAppendWithBom(LFileWriter& writer, const LFile& file);

// Writes the text as UTF-16LE; false when the write failed.
bool WriteUtf16(LFileWriter& writer, const LString& text);

} // namespace Detail
} // namespace Velmora
