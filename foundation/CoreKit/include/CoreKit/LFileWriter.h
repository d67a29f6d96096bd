// LFileWriter: creates, empties, extends and sizes files.
#pragma once

#include "CoreKit/CoreKitExport.h"
#include "CoreKit/LFileHandler.h"

#include <cstdint>

namespace Velmora {

class LFile;

// See LFileHandler. Opening never goes through a symbolic link in the file's place, and a read-only
// file (the owner's write bit clear) is never opened for writing, whoever runs.
class COREKIT_API LFileWriter : public LFileHandler {
public:
    // Creates the file or empties an existing one.
    bool Open(const char16_t* path) override;
    bool Open(const LFile& file);
    // Creates the file when missing, never empties it; the position is the start of the file.
    bool AppendOpen(const char16_t* path);
    bool AppendOpen(const LFile& file);
    // False when closed; a failed write closes the file.
    bool Write(const void* data, unsigned long bytes);
    // Cuts or extends the file to `size` and moves to its start.
    bool SetSize(int64_t size);

private:
    bool openForWriting(const char16_t* path, int flags);
};

} // namespace Velmora
