// LTextFileReader: reads UTF-16 text files that begin with a byte-order mark.
#pragma once

#include "CoreKit/CoreKitExport.h"
#include "CoreKit/LFileHandler.h"

#include <cstdint>

namespace Velmora {

class LString;

// See LFileHandler.
class COREKIT_API LTextFileReader : public LFileHandler {
public:
    static const uint16_t UTF16_BOM = 0xFEFF;

    // Opens the file and reads its first unit, which must be the byte-order mark (or nothing: an
    // empty file); otherwise the file is closed and false returned.
    bool Open(const char16_t* path) override;
    // The next little-endian unit; 0 when closed, at the end, or when only one byte is left.
    uint16_t Getc();
    // As LFileReader::ReadTextLine.
    bool Gets(LString& line);
    // True only when exactly `bytes` bytes were read.
    bool Read(unsigned long bytes, unsigned char* buffer);
};

} // namespace Velmora
