// Fuzzes the line readers: UTF-16 lines, ANSI lines and byte-order-mark text files over any bytes.
#include "CoreKit/LFileReader.h"
#include "CoreKit/LString.h"
#include "CoreKit/LTextFileReader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The input as a file in memory, named through /proc so the readers open it by path.
class MemoryFile {
public:
    MemoryFile(const uint8_t* data, size_t size) : fd_(memfd_create("lines", MFD_CLOEXEC)) {
        if (fd_ >= 0 && write(fd_, data, size) != static_cast<ssize_t>(size)) {
            close(fd_);
            fd_ = -1;
        }
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    ~MemoryFile() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    std::u16string Path() const {
        std::string path = "/proc/self/fd/" + std::to_string(fd_);
        return std::u16string(path.begin(), path.end());
    }
    bool IsOpen() const { return fd_ >= 0; }

private:
    int fd_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 8192) {
        return 0; // one read per byte: keep the runs fast
    }
    MemoryFile file(data, size);
    if (!file.IsOpen()) {
        return 0;
    }
    std::u16string path = file.Path();
    Velmora::LString line;
    for (int kind = 0; kind < 2; ++kind) {
        Velmora::LFileReader reader;
        if (!reader.Open(path.c_str())) {
            return 0;
        }
        // An empty line reads as the end does, so read as many lines as there could be.
        for (size_t calls = 0; calls <= size; ++calls) {
            kind == 0 ? reader.ReadTextLine(line) : reader.ReadAsciiTextLine(line);
        }
    }
    Velmora::LTextFileReader text;
    if (text.Open(path.c_str())) {
        while (text.Gets(line)) {
        }
    }
    return 0;
}
