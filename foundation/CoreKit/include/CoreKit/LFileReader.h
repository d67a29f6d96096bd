// LFileReader: reads bytes, UTF-16 lines and ANSI lines from a file.
#pragma once

#include "CoreKit/CoreKitExport.h"
#include "CoreKit/LFileHandler.h"

#include <cstdint>

namespace Velmora {

class LString;

// See LFileHandler. Paths are POSIX paths; a symbolic link is followed.
class COREKIT_API LFileReader : public LFileHandler {
public:
    // Opens an existing file for reading, closing any file held first.
    bool Open(const char16_t* path) override;
    // The same (Linux has no share modes to ask for).
    bool ShareOpen(const char16_t* path);
    unsigned long Read(void* buffer, unsigned long bytes);
    // A UTF-16 little-endian line; a byte-order mark is returned as a character. False for an empty
    // line and at the end; a last line without a line feed is returned.
    bool ReadTextLine(LString& line);
    // A line of the ANSI code page ended by a line feed, carriage returns dropped; a last line without
    // a line feed is returned. A line longer than MAX_LINE_CHARACTOR bytes is skipped in pieces of that
    // size, each reading as false. False for an empty line and at the end.
    bool ReadAsciiTextLine(LString& line);
    // -1 when closed.
    int64_t GetFileSize();

private:
    static const unsigned MAX_LINE_CHARACTOR = 1024;
};

} // namespace Velmora
