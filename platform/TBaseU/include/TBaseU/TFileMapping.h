// TFileMapping: a read-only memory mapping of a file.
#pragma once

#include "TBaseU/TBaseUExport.h"

#include <cstddef>
#include <cstdint>

// Create opens the file; Lock maps a range of it; Unlock unmaps; Release (and the destructor) closes
// everything. One thread at a time.
class TBASEU_API TFileMapping {
public:
    TFileMapping() = default;
    TFileMapping(const TFileMapping&) = delete;
    TFileMapping& operator=(const TFileMapping&) = delete;
    ~TFileMapping();

    // Opens `path` for mapping. `access` 1 is read-only (the only access offered); `flags` 0. Nonzero on
    // success; 0 when the file cannot be opened or is not a regular file.
    int Create(const char16_t* path, int access, int flags);
    // The file's size in bytes (0 before Create).
    int64_t GetSize() const { return m_size; }
    // Maps `length` bytes from `offset` (0 = to the end) and returns the first; null when nothing can be
    // mapped (an empty file, a range past the end). A previous Lock is unmapped first.
    const uint8_t* Lock(int64_t offset, int64_t length);
    void Unlock();
    void Release();

private:
    int m_fd = -1;
    int64_t m_size = 0;
    void* m_view = nullptr;
    size_t m_viewLength = 0;
    size_t m_viewSkip = 0;
};
