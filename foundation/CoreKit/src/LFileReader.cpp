// LFileReader: bytes, UTF-16 lines and ANSI lines.
#include "CoreKit/LFileReader.h"

#include "CoreKit/LString.h"

#include <fcntl.h>
#include <string>
#include <sys/stat.h>

namespace Velmora {

bool LFileReader::Open(const char16_t* path) {
    return openPath(path, O_RDONLY);
}

bool LFileReader::ShareOpen(const char16_t* path) {
    return openPath(path, O_RDONLY);
}

unsigned long LFileReader::Read(void* buffer, unsigned long bytes) {
    return readBytes(buffer, bytes);
}

bool LFileReader::ReadTextLine(LString& line) {
    return readUtf16Line(line);
}

bool LFileReader::ReadAsciiTextLine(LString& line) {
    if (!IsOpen()) {
        return false;
    }
    line.Erase();
    std::string bytes;
    bool ended = false;
    for (unsigned reads = 0; reads < MAX_LINE_CHARACTOR; ++reads) {
        char byte = 0;
        if (readBytes(&byte, 1) != 1) {
            ended = true;
            break;
        }
        if (byte == '\n') {
            ended = true;
            break;
        }
        if (byte != '\r') {
            bytes.push_back(byte);
        }
    }
    // A line that filled the buffer without its line feed is skipped; the rest follows as pieces.
    if (!ended) {
        return false;
    }
    // A NUL ends the text, as it does in the run time's conversion.
    try {
        line.SetMBCSString(bytes.c_str());
    } catch (...) {
        line.Erase(); // the code page cannot be used: nothing here throws
    }
    return !line.IsEmpty();
}

int64_t LFileReader::GetFileSize() {
    struct stat info {};
    if (!IsOpen() || fstat(m_handle, &info) != 0) {
        return -1;
    }
    return static_cast<int64_t>(info.st_size);
}

} // namespace Velmora
