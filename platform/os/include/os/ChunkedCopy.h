// A file copy in blocks that reports its progress and can be cancelled.
#pragma once

#include "os/OsExport.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string_view>

namespace Velmora::Os {

// Called after each block with the bytes copied so far and the source's size; answering false stops
// the copy as a cancel does.
using ChunkedCopyProgress = std::function<bool(uint64_t copiedBytes, uint64_t totalBytes)>;

// The block size of CopyFileInBlocks.
inline constexpr size_t kChunkedCopyBlockBytes = 1048576;

// Copies the bytes of the regular file `source` to the new file `target`, 1 MiB at a time. The target
// is created exclusively (O_CREAT | O_EXCL | O_NOFOLLOW, mode 0666 less the umask): an existing target,
// a link included, gives EEXIST and is left alone. `progress` (may be empty) runs on the calling thread
// after every block and once for an empty file. `cancel` (may be null) is read before every block; a
// set flag or a false progress answer gives ECANCELED. A full disk gives ENOSPC. On every failure after
// the target was created it is removed again. Answers 0 or the errno value.
OS_API int CopyFileInBlocks(std::u16string_view source, std::u16string_view target,
                            const ChunkedCopyProgress& progress, const std::atomic<bool>* cancel);

// Where CopyFileInBlocks puts each block: the system's writer, or one installed in its place (a writer
// that finds the disk full after so many bytes). Called from the copying threads.
class OS_API BlockWriter {
public:
    virtual ~BlockWriter();
    // Writes all `length` bytes of `data` to the open `descriptor`, whose file holds `writtenBytes` bytes
    // of the copy before them. Answers 0 or the errno value (ENOSPC for a full disk).
    virtual int Write(int descriptor, const char* data, size_t length, uint64_t writtenBytes) = 0;
};

// The system's writer: write(2) until every byte is out, again after EINTR; a write that takes nothing
// is ENOSPC.
OS_API BlockWriter& SystemBlockWriter();

// Installs `writer` (not owned, outliving its installation) for every copy of the process from now on;
// nullptr returns to the system's writer.
OS_API void SetBlockWriter(BlockWriter* writer);

} // namespace Velmora::Os
