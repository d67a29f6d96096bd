// LFileWriter: create-always and open-always writing, sizing; never through a link, never a read-only file.
#include "CoreKit/LFileWriter.h"

#include "CoreKit/LFile.h"
#include "os/File.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Velmora {

bool LFileWriter::openForWriting(const char16_t* path, int flags) {
    Close();
    Os::FileInfo info;
    // Root may write any file; our rule refuses a read-only one all the same.
    if (!path || (Os::GetFileInfo(path, info) == 0 && info.readOnly && !info.isFolder)) {
        return false;
    }
    return openPath(path, O_WRONLY | O_CREAT | O_NOFOLLOW | flags);
}

bool LFileWriter::Open(const char16_t* path) {
    return openForWriting(path, O_TRUNC);
}

bool LFileWriter::Open(const LFile& file) {
    return Open(file.GetPathName().GetString());
}

bool LFileWriter::AppendOpen(const char16_t* path) {
    return openForWriting(path, 0);
}

bool LFileWriter::AppendOpen(const LFile& file) {
    return AppendOpen(file.GetPathName().GetString());
}

bool LFileWriter::Write(const void* data, unsigned long bytes) {
    if (!IsOpen()) {
        return false;
    }
    const char* next = static_cast<const char*>(data);
    while (bytes > 0) {
        ssize_t written = write(m_handle, next, bytes);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            Close();
            return false;
        }
        next += written;
        bytes -= static_cast<unsigned long>(written);
    }
    return true;
}

bool LFileWriter::SetSize(int64_t size) {
    return IsOpen() && ftruncate(m_handle, size) == 0 && lseek(m_handle, 0, SEEK_SET) == 0;
}

} // namespace Velmora
