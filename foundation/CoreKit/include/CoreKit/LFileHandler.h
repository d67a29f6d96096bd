// LFileHandler: the base of the file readers and writers, owning one open file.
#pragma once

#include "CoreKit/CoreKitExport.h"

#include <cstdint>

namespace Velmora {

class LString;

// Owns one file descriptor (-1 when closed), closed by Close and the destructor. Not copied or
// assigned. Nothing here throws: results are booleans and counts. Used by one thread at a time.
class COREKIT_API LFileHandler {
public:
    LFileHandler();
    LFileHandler(const LFileHandler&) = delete;
    LFileHandler& operator=(const LFileHandler&) = delete;
    virtual ~LFileHandler();
    virtual bool Open(const char16_t* path) = 0;

    void Close();
    // Moves to `offset` from the start of the file; false when closed or the move fails.
    bool Seek(uint32_t offset);
    bool Seek(int64_t offset);

protected:
    bool IsOpen() const { return m_handle >= 0; }
    // Opens `path` with the open(2) flags, closing any file held first; false (and closed) on failure.
    bool openPath(const char16_t* path, int flags);
    // What read(2) gave, 0 at the end, on failure or when closed.
    unsigned long readBytes(void* buffer, unsigned long bytes);
    // The next UTF-16 line: a unit 0 or a line feed ends it, carriage returns are skipped; true when
    // the line is not empty (an empty line reads as the end of the file does).
    bool readUtf16Line(LString& line);

    int m_handle;
};

} // namespace Velmora
