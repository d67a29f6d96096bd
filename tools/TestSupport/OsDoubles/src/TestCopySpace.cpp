// The disk that fills up: a block writer that refuses what passes the room, and writes the rest as
// the system's writer does.
#include "OsDoubles/TestCopySpace.h"

#include "os/ChunkedCopy.h"

#include <atomic>
#include <cerrno>
#include <limits>

namespace Velmora::Os {
namespace {

class LimitedSpaceWriter : public BlockWriter {
public:
    int Write(int descriptor, const char* data, size_t length, uint64_t writtenBytes) override {
        if (writtenBytes + length > room.load()) {
            return ENOSPC;
        }
        return SystemBlockWriter().Write(descriptor, data, length, writtenBytes);
    }
    std::atomic<uint64_t> room{std::numeric_limits<uint64_t>::max()};
};

} // namespace

void SetTestChunkedCopySpace(uint64_t bytes) {
    static LimitedSpaceWriter* writer = new LimitedSpaceWriter(); // never destroyed: a copy may run at exit
    writer->room.store(bytes);
    SetBlockWriter(bytes == std::numeric_limits<uint64_t>::max() ? nullptr : writer);
}

} // namespace Velmora::Os
