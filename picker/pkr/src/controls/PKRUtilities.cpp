/*
 * Moves rectangles in halving steps, reads and writes a file through a memory mapping, and
 * advances a folder search. A mapped file starts with no position after Open, and Read gives
 * nothing until SetPosition has set one. Write copies into the mapping while the bytes fit and
 * otherwise closes, writes through a descriptor and opens the file again, so the view's address
 * can change.
 */
#include "controls/PKRUtilities.h"

#include "sources/PKRPath.h"

#include "os/Text.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace Velmora {

namespace {

// A distance of 7 is covered in moves of 3, 2, 1 and 1. The answer is the size of the move without
// its sign, so edges moving in opposite directions cannot cancel out in Step's sum, and 0 means
// the edge has arrived.
int Move(int32_t& edge, int32_t target) {
    const int32_t distance = target - edge;
    const int32_t move = distance >= 2 || distance <= -2 ? distance / 2 : distance;
    edge += move;
    return move < 0 ? -move : move;
}

std::string NativePath(const std::u16string& path) {
    if (!path.empty() && path.front() == u'/') {
        return Os::Utf16ToUtf8(path);
    }
    std::string native;
    return PKRToNativePath(path, native) ? native : std::string();
}

bool Has(const std::u16string& mode, char16_t c) {
    return mode.find(c) != std::u16string::npos;
}

} // namespace

int PKRHalvingRectStepper::Step(RECT& current, const RECT& target) {
    RECT next = current;
    const int moved = Move(next.left, target.left) + Move(next.top, target.top) +
                      Move(next.right, target.right) + Move(next.bottom, target.bottom);
    if (moved != 0) {
        current = next;
    }
    return moved;
}

PKRMappedFile::~PKRMappedFile() {
    Close();
}

bool PKRMappedFile::Open(const char16_t* path, const char16_t* mode) {
    if (!path || !mode) {
        return false;
    }
    Unmap();
    m_path = path;
    m_mode = mode;
    // Path and mode stay even when the mapping fails below. That lets GetSize still ask for the
    // size, and lets Write put the first bytes into an empty file that could not be mapped.
    m_hasPath = true;
    m_sizeRead = false;
    m_hasPosition = false;
    m_position = 0;
    const bool read = Has(m_mode, u'r');
    const bool write = Has(m_mode, u'w');
    const std::string native = NativePath(m_path);
    if (native.empty() || (!read && !write)) {
        return false;
    }
    // A writable mapping needs read access too.
    m_file = ::open(native.c_str(), write ? O_RDWR | O_CREAT | O_CLOEXEC : O_RDONLY | O_CLOEXEC, 0644);
    if (m_file < 0) {
        return false;
    }
    struct stat status {};
    // mmap refuses a length of 0, so an empty file ends here, though with "w" it has been created
    // by now.
    if (::fstat(m_file, &status) != 0 || status.st_size <= 0) {
        ::close(m_file);
        m_file = -1;
        return false;
    }
    void* view = ::mmap(nullptr, static_cast<size_t>(status.st_size),
                        write ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, m_file, 0);
    if (view == MAP_FAILED) {
        ::close(m_file);
        m_file = -1;
        return false;
    }
    m_view = static_cast<unsigned char*>(view);
    m_viewSize = static_cast<size_t>(status.st_size);
    // The caller sets the position.
    return true;
}

int64_t PKRMappedFile::GetSize() {
    if (!m_hasPath) {
        return -1;
    }
    if (!m_sizeRead) {
        struct stat status {};
        const std::string native = NativePath(m_path);
        m_size = !native.empty() && ::stat(native.c_str(), &status) == 0
                     ? static_cast<int64_t>(status.st_size)
                     : -1;
        // A failed query is not remembered, so the next call asks again.
        m_sizeRead = m_size >= 0;
    }
    return m_size;
}

int64_t PKRMappedFile::SetPosition(int64_t offset) {
    if (!m_view || offset < 0) {
        return -1;
    }
    // An offset beyond the end is accepted: Read then answers a negative count, and Write extends
    // the file up to it.
    m_position = offset;
    m_hasPosition = true;
    return offset;
}

int64_t PKRMappedFile::Read(int64_t count, void* buffer) {
    if (!m_hasPath || !m_view || !m_hasPosition || !buffer) {
        return 0;
    }
    const int64_t size = GetSize();
    if (size < 0) {
        return 0;
    }
    // Never past the mapped bytes, even should the file have grown since.
    const int64_t end = size < static_cast<int64_t>(m_viewSize) ? size : static_cast<int64_t>(m_viewSize);
    // With 100 bytes mapped and the position at 90, a request for 20 is cut to 10. At position 120
    // the count becomes -20, which is returned with the position unmoved.
    if (count > end - m_position) {
        count = end - m_position;
    }
    if (count <= 0) {
        return count;
    }
    std::memcpy(buffer, m_view + m_position, static_cast<size_t>(count));
    m_position += count;
    return count;
}

int64_t PKRMappedFile::Write(int64_t count, const void* buffer) {
    if (!Has(m_mode, u'w') || count < 0 || (count > 0 && !buffer)) {
        return -1;
    }
    const int64_t offset = m_view && m_hasPosition ? m_position : 0;
    // The comparison is strict: in a 100-byte view at position 90, 9 bytes are copied in place and
    // 9 is returned, while 10 bytes take the path through the file and return 0.
    if (m_view && m_hasPosition && offset + count < static_cast<int64_t>(m_viewSize)) {
        std::memcpy(m_view + offset, buffer, static_cast<size_t>(count));
        m_position += count;
        return count;
    }
    // Past the end: close, write through the file, map again.
    const std::u16string path = m_path;
    // Copied like the path, because Close clears both members and the reopening below needs them.
    const std::u16string mode = m_mode;
    Close();
    const std::string native = NativePath(path);
    bool written = false;
    const int file = native.empty() ? -1 : ::open(native.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (file >= 0) {
        const auto* bytes = static_cast<const unsigned char*>(buffer);
        int64_t done = 0;
        while (done < count) {
            // pwrite may take fewer bytes than asked, so the loop continues from what has been
            // written.
            const ssize_t step =
                ::pwrite(file, bytes + done, static_cast<size_t>(count - done), offset + done);
            if (step <= 0) {
                break;
            }
            done += step;
        }
        written = done == count;
        ::close(file);
    }
    if (Open(path.c_str(), mode.c_str())) {
        m_position = offset + count;
        m_hasPosition = true;
    }
    return written ? 0 : -1;
}

// Leaves path and mode alone, so Open can drop an earlier mapping before it records the new file.
void PKRMappedFile::Unmap() {
    if (m_view) {
        ::munmap(m_view, m_viewSize);
        m_view = nullptr;
        m_viewSize = 0;
    }
    if (m_file >= 0) {
        ::close(m_file);
        m_file = -1;
    }
}

int PKRMappedFile::Close() {
    Unmap();
    m_sizeRead = false;
    m_size = -1;
    m_path.clear();
    m_mode.clear();
    m_hasPath = false;
    m_hasPosition = false;
    m_position = 0;
    return 1;
}

int PKRFindNextFile(HANDLE search, WIN32_FIND_DATAW* data) {
    for (;;) {
        if (const BOOL found = FindNextFileW(search, data)) {
            return found;
        }
        if (GetLastError() != ERROR_MORE_DATA) {
            return 0;
        }
    }
}

} // namespace Velmora
