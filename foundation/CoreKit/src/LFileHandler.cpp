// LFileHandler: the owned descriptor, seeking and the UTF-16 line reading the readers share.
#include "CoreKit/LFileHandler.h"

#include "CoreKit/LString.h"
#include "os/Path.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Velmora {

// Owns one file descriptor, with -1 standing for closed, and provides seeking, byte reading and
// UTF-16 line reading on it. Opening closes the earlier descriptor first, so a failed open leaves
// the handler closed. Reads and seeks share the descriptor's position, and line reading advances
// it two bytes at a time.
LFileHandler::LFileHandler() : m_handle(-1) {}

LFileHandler::~LFileHandler() {
    Close();
}

void LFileHandler::Close() {
    if (m_handle >= 0) {
        close(m_handle);
    }
    m_handle = -1;
}

bool LFileHandler::Seek(uint32_t offset) {
    return Seek(static_cast<int64_t>(offset));
}

bool LFileHandler::Seek(int64_t offset) {
    return IsOpen() && lseek(m_handle, offset, SEEK_SET) >= 0;
}

bool LFileHandler::openPath(const char16_t* path, int flags) {
    Close();
    if (!path) {
        return false;
    }
    std::string native = Os::ToNativePath(path);
    m_handle = open(native.c_str(), flags | O_CLOEXEC, 0666);
    struct stat info{};
    // A folder opens for reading here, but it is not a file.
    if (m_handle >= 0 && (fstat(m_handle, &info) != 0 || S_ISDIR(info.st_mode))) {
        Close();
    }
    return m_handle >= 0;
}

// Returns 0 at the end of the file, when closed and on an error alike. A read interrupted by a
// signal is repeated.
unsigned long LFileHandler::readBytes(void* buffer, unsigned long bytes) {
    if (!IsOpen()) {
        return 0;
    }
    for (;;) {
        ssize_t got = read(m_handle, buffer, bytes);
        if (got >= 0) {
            return static_cast<unsigned long>(got);
        }
        if (errno != EINTR) {
            return 0;
        }
    }
}

bool LFileHandler::readUtf16Line(LString& line) {
    if (!IsOpen()) {
        return false;
    }
    line.Erase();
    for (;;) {
        unsigned char pair[2];
        if (readBytes(pair, 2) != 2) {
            break;
        }
        // The low byte comes first: the bytes 0x41 0x00 make the letter A.
        char16_t unit = static_cast<char16_t>(pair[0] | (pair[1] << 8));
        if (unit == 0 || unit == u'\n') {
            break;
        }
        // Carriage returns are dropped wherever they stand, so CR LF ends a line just as LF does.
        if (unit != u'\r') {
            line.AppendCharactor(unit);
        }
    }
    return !line.IsEmpty();
}

} // namespace Velmora
