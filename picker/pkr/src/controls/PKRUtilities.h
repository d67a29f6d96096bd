// Small services of the picker library: the rectangle stepper that moves a rectangle towards a target
// in halving steps, and PKRMappedFile, a file read and written through a memory mapping with a
// position (the thumbnail cache's folder map), and one step of a folder search (the disc import's).
#pragma once

#include "os/Win32Find.h"
#include "os/Win32Records.h"

#include <cstdint>
#include <string>

namespace Velmora {

class PKRRectStepper {
public:
    virtual ~PKRRectStepper() = default;
    virtual uint32_t GetKind() const = 0;
    // Moves `current` towards `target`; answers the sum of the edges' moves (0: they are equal).
    virtual int Step(RECT& current, const RECT& target) = 0;
};

// Each edge moves half the way (towards zero), the last pixel at once. Kind "NORM".
class PKRHalvingRectStepper : public PKRRectStepper {
public:
    static constexpr uint32_t kKind = 0x4E4F524D;
    uint32_t GetKind() const override { return kKind; }
    int Step(RECT& current, const RECT& target) override;
};

// The next entry of `search` into `data` (FindNextFileW), asking again while the system answers
// ERROR_MORE_DATA; non-zero with an entry, 0 at the end or on any other failure (the last error says).
int PKRFindNextFile(HANDLE search, WIN32_FIND_DATAW* data);

class PKRMappedFile {
public:
    PKRMappedFile() = default;
    ~PKRMappedFile();
    PKRMappedFile(const PKRMappedFile&) = delete;
    PKRMappedFile& operator=(const PKRMappedFile&) = delete;

    // `path` in the picker's form ("C:\...") or a POSIX path; `mode` holds "r" and/or "w" ("w"
    // creates a missing file). True when the whole file is mapped; an empty file cannot be.
    bool Open(const char16_t* path, const char16_t* mode);
    // The size when opened; -1 without a path or when it cannot be read.
    int64_t GetSize();
    // Answers the offset, -1 when nothing is mapped or for a negative offset.
    int64_t SetPosition(int64_t offset);
    // Answers the bytes read, cut to those left (0 or less: nothing left).
    int64_t Read(int64_t count, void* buffer);
    // In place when the bytes end before the end of the file: answers the count. Otherwise the file is
    // extended and mapped again: answers 0 (-1 when the write fails). -1, changing nothing, for a
    // file opened without "w".
    int64_t Write(int64_t count, const void* buffer);
    int Close();

private:
    void Unmap();

    int64_t m_size = -1;
    bool m_sizeRead = false;
    std::u16string m_path;
    std::u16string m_mode;
    bool m_hasPath = false;
    unsigned char* m_view = nullptr;
    size_t m_viewSize = 0;
    int64_t m_position = 0;
    bool m_hasPosition = false;
    int m_file = -1;
};

} // namespace Velmora
