// Win32-style files for the filters: CreateFile's access, dispositions and flags over a POSIX
// descriptor, reads, writes, seeks and truncation that set the calling thread's last error as Win32
// sets it, and the error numbers the filters report.
#pragma once

#include "FilterGraph/FilterGraphExport.h"
#include "os/Win32Find.h"
#include "os/Win32Types.h"

#include <cstdint>
#include <string>

namespace Velmora {

// Error numbers beside those of os/Win32Types.h.
constexpr DWORD ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr DWORD ERROR_WRITE_FAULT = 29;
constexpr DWORD ERROR_READ_FAULT = 30;
constexpr DWORD ERROR_GEN_FAILURE = 31;
constexpr DWORD ERROR_SHARING_VIOLATION = 32;
constexpr DWORD ERROR_HANDLE_EOF = 38;
constexpr DWORD ERROR_FILE_EXISTS = 80;
constexpr DWORD ERROR_DISK_FULL = 112;
constexpr DWORD ERROR_NEGATIVE_SEEK = 131;
constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;
constexpr DWORD FILE_ATTRIBUTE_NOT_CONTENT_INDEXED = 0x2000;
constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000;
constexpr DWORD FILE_FLAG_NO_BUFFERING = 0x20000000;
constexpr DWORD FILE_FLAG_WRITE_THROUGH = 0x80000000;
constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;

// The Win32 error number of an errno value (ENOSPC: ERROR_DISK_FULL, ENOENT: ERROR_FILE_NOT_FOUND, ...).
FILTERGRAPH_API DWORD Win32ErrorFromErrno(int error);

// One open file, closed by Close or the destructor. Every failing call answers false and sets the
// calling thread's last error (GetLastError). Used by one thread at a time.
class FILTERGRAPH_API Win32File {
public:
    Win32File() = default;
    Win32File(const Win32File&) = delete;
    Win32File& operator=(const Win32File&) = delete;
    ~Win32File();

    // Opens `path` as CreateFileW does with `access` (GENERIC_READ, GENERIC_WRITE), `disposition`
    // and `flags`; a missing folder is ERROR_PATH_NOT_FOUND, a missing file ERROR_FILE_NOT_FOUND.
    // CREATE_ALWAYS and OPEN_ALWAYS leave ERROR_ALREADY_EXISTS as the last error when the file was
    // there. Writing to a file whose owner write bit is clear is refused (ERROR_ACCESS_DENIED), as for
    // a read-only file on Win32, whoever runs. POSIX files have no share modes: `share` is accepted and
    // not enforced. FILE_FLAG_NO_BUFFERING asks for O_DIRECT and falls back to buffered writes where
    // the file system refuses it (DirectIo tells which), or refuses a write (a length or an address
    // that is not a multiple of its block size). A file already open is closed first.
    bool Create(const std::u16string& path, DWORD access, DWORD share, DWORD disposition, DWORD flags);
    bool IsOpen() const { return m_fd >= 0; }
    // Writes every byte (short writes are continued); `written` gets what was written.
    bool Write(const void* data, DWORD length, DWORD* written);
    // Reads up to `length` bytes; fewer (or 0) at the end of the file is success.
    bool Read(void* data, DWORD length, DWORD* got);
    // SetFilePointerEx: moves from FILE_BEGIN, FILE_CURRENT or FILE_END; `position` (may be null) gets
    // the new position.
    bool Seek(int64_t distance, int64_t* position, DWORD method);
    // The current position, or -1.
    int64_t Tell() const;
    // Cuts or extends the file at the current position.
    bool SetEndOfFile();
    bool Close();
    bool DirectIo() const { return m_direct; }
    int Descriptor() const { return m_fd; }

private:
    int m_fd = -1;
    bool m_direct = false;
};

} // namespace Velmora
