// LTextFileReader: UTF-16 text files that begin with a byte-order mark.
#include "CoreKit/LTextFileReader.h"

#include <fcntl.h>

namespace Velmora {

// Reads little-endian UTF-16 units after checking the leading mark. Open consumes the first unit,
// so later reads start behind the mark; a first unit of 0, which Getc also returns at the end, is
// accepted, so an empty file opens.
bool LTextFileReader::Open(const char16_t* path) {
    if (!openPath(path, O_RDONLY)) {
        return false;
    }
    uint16_t first = Getc();
    if (first != UTF16_BOM && first != 0) {
        Close();
        return false;
    }
    return true;
}

uint16_t LTextFileReader::Getc() {
    unsigned char pair[2];
    if (readBytes(pair, 2) != 2) {
        return 0;
    }
    return static_cast<uint16_t>(pair[0] | (pair[1] << 8));
}

bool LTextFileReader::Gets(LString& line) {
    return readUtf16Line(line);
}

bool LTextFileReader::Read(unsigned long bytes, unsigned char* buffer) {
    return readBytes(buffer, bytes) == bytes;
}

} // namespace Velmora
