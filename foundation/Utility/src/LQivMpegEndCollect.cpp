#include "Utility/LQivMpegEndCollect.h"

#include "CoreKit/LString.h"
#include "os/Path.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Velmora {

namespace {

constexpr size_t kTailBytes = 1048576;
constexpr uint8_t kProgramEndCode[] = {0x00, 0x00, 0x01, 0xB9};
constexpr uint8_t kPackStartCode[] = {0x00, 0x00, 0x01, 0xBA};
constexpr uint8_t kSequenceHeaderCode[] = {0x00, 0x00, 0x01, 0xB3};

// The pack written from byte 13 of the last pack with a sequence header: no pack stuffing, a video
// packet carrying the sequence end code, a padding packet filling the pack to 2048 bytes, then the
// program end code.
constexpr size_t kPackTailOffset = 13;
constexpr size_t kPackTailBytes = 2039;

std::vector<uint8_t> PackTail() {
    std::vector<uint8_t> tail;
    tail.reserve(kPackTailBytes);
    tail.push_back(0x00);
    const uint8_t video[] = {0x00, 0x00, 0x01, 0xE0, 0x00, 0x07, 0x80, 0x00, 0x00, 0x00, 0x00, 0x01, 0xB7};
    tail.insert(tail.end(), std::begin(video), std::end(video));
    const uint8_t padding[] = {0x00, 0x00, 0x01, 0xBE, 0x07, 0xDF};
    tail.insert(tail.end(), std::begin(padding), std::end(padding));
    tail.insert(tail.end(), 2015, 0xFF);
    tail.insert(tail.end(), std::begin(kProgramEndCode), std::end(kProgramEndCode));
    return tail;
}

// An opened file and the last MiB of it.
struct Tail {
    int handle = -1;
    int64_t size = 0;
    int64_t start = 0; // file position of the buffer's first byte
    std::vector<uint8_t> bytes;

    ~Tail() {
        if (handle >= 0) {
            ::close(handle);
        }
    }
    bool EndsWithEndCode() const {
        return bytes.size() >= 4 && std::memcmp(bytes.data() + bytes.size() - 4, kProgramEndCode, 4) == 0;
    }
};

bool WriteAll(int handle, const uint8_t* data, size_t length, int64_t position) {
    while (length > 0) {
        const ssize_t put = ::pwrite(handle, data, length, position);
        if (put <= 0) {
            return false;
        }
        data += put;
        length -= static_cast<size_t>(put);
        position += put;
    }
    return true;
}

// The length of the pack header or packet at `p` (a start code there), or 0 when the bytes there
// start neither; `end` bounds what may be read.
size_t UnitLength(const uint8_t* p, const uint8_t* end) {
    const size_t left = static_cast<size_t>(end - p);
    if (left < 4 || p[0] != 0 || p[1] != 0 || p[2] != 1) {
        return 0;
    }
    const uint8_t id = p[3];
    if (id == 0xBA) {
        if (left < 5) {
            return 0;
        }
        if ((p[4] & 0xC0) == 0x40) { // MPEG-2: 14 bytes and the stuffing
            return left < 14 ? 0 : 14 + (p[13] & 0x07);
        }
        if ((p[4] & 0xF0) == 0x20) { // MPEG-1
            return 12;
        }
        return 0;
    }
    if (id >= 0xBB) { // system header and every packet: a 16-bit length follows the start code
        if (left < 6) {
            return 0;
        }
        return 6 + ((static_cast<size_t>(p[4]) << 8) | p[5]);
    }
    return 0;
}

// The first program end code that the pack structure of `buffer` reaches: walking from a pack start,
// header by packet, until an end code or the end of the buffer. A walk that meets bytes that start no
// unit (its pack start code was payload, or the stream is damaged there) starts again from the next
// pack start code. Payload bytes that look like an end code are never taken for one.
const uint8_t* FindEndCodeAtBoundary(const uint8_t* buffer, size_t length) {
    const uint8_t* end = buffer + length;
    const uint8_t* candidate = buffer;
    for (;;) {
        candidate = std::search(candidate, end, std::begin(kPackStartCode), std::end(kPackStartCode));
        if (candidate == end) {
            return nullptr;
        }
        const uint8_t* p = candidate;
        for (;;) {
            if (end - p >= 4 && std::memcmp(p, kProgramEndCode, 4) == 0) {
                return p;
            }
            if (p == end) {
                return nullptr; // the packs run to the end of the tail without an end code
            }
            const size_t unit = UnitLength(p, end);
            if (unit == 0) {
                break;
            }
            if (unit > static_cast<size_t>(end - p)) {
                return nullptr; // the last unit is cut short by the end of the file
            }
            p += unit;
        }
        ++candidate;
    }
}

} // namespace

int64_t LQivMpegEndCollect::fileSeek(int handle, int64_t distance, int method) {
    const off_t position = ::lseek(handle, static_cast<off_t>(distance), method);
    return position < 0 ? -1 : static_cast<int64_t>(position);
}

const uint8_t* LQivMpegEndCollect::findProgramEndCode(const uint8_t* buffer, size_t length, size_t& remaining) {
    const uint8_t* found = findStartCode(buffer, length, kProgramEndCode, sizeof kProgramEndCode, false);
    remaining = found ? length - static_cast<size_t>(found - buffer) : 0;
    return found;
}

const uint8_t* LQivMpegEndCollect::findStartCode(const uint8_t* buffer, size_t length, const uint8_t* pattern,
                                                 size_t patternLength, bool last) {
    if (buffer == nullptr || patternLength == 0 || length < patternLength) {
        return nullptr;
    }
    const uint8_t* end = buffer + length;
    const uint8_t* found =
        last ? std::find_end(buffer, end, pattern, pattern + patternLength)
             : std::search(buffer, end, pattern, pattern + patternLength);
    return found == end ? nullptr : found;
}

namespace {

// Opens the file for reading and writing and reads its last MiB; 0, or the failure code.
int ReadTail(const LString& path, Tail& tail, int64_t (*seek)(int, int64_t, int)) {
    tail.handle = ::open(Os::ToNativePath(path.Text()).c_str(), O_RDWR | O_CLOEXEC);
    if (tail.handle < 0) {
        return -2;
    }
    tail.size = seek(tail.handle, 0, SEEK_END);
    if (tail.size < 0) {
        return -999;
    }
    const size_t length = static_cast<size_t>(std::min<int64_t>(tail.size, kTailBytes));
    tail.start = tail.size - static_cast<int64_t>(length);
    try {
        tail.bytes.resize(length);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    size_t got = 0;
    while (got < length) {
        const ssize_t read = ::pread(tail.handle, tail.bytes.data() + got, length - got,
                                     static_cast<off_t>(tail.start + static_cast<int64_t>(got)));
        if (read <= 0) {
            return -4;
        }
        got += static_cast<size_t>(read);
    }
    return 0;
}

} // namespace

int LQivMpegEndCollect::cutAfterEndCode(const LString& path) {
    Tail tail;
    if (const int failed = ReadTail(path, tail, &fileSeek); failed != 0) {
        return failed;
    }
    if (tail.EndsWithEndCode()) {
        return 1;
    }
    const uint8_t* found = FindEndCodeAtBoundary(tail.bytes.data(), tail.bytes.size());
    if (found == nullptr) {
        return -3;
    }
    const int64_t cut = tail.start + (found - tail.bytes.data()) + 4;
    return ::ftruncate(tail.handle, static_cast<off_t>(cut)) == 0 ? 0 : -5;
}

int LQivMpegEndCollect::appendEndCode(const LString& path) {
    Tail tail;
    if (const int failed = ReadTail(path, tail, &fileSeek); failed != 0) {
        return failed;
    }
    if (tail.EndsWithEndCode()) {
        return 1;
    }
    const uint8_t* buffer = tail.bytes.data();
    size_t window = tail.bytes.size();
    const uint8_t* pack = findStartCode(buffer, window, kPackStartCode, sizeof kPackStartCode, true);
    if (pack == nullptr) {
        return -3;
    }
    while (pack != nullptr) {
        const size_t packOffset = static_cast<size_t>(pack - buffer);
        // A pack cut short before the byte the repair writes from has no room for a sequence header
        // after its header (the bytes that look like one are the header's own); writing there would
        // leave a gap of zeros in place of the header's missing bytes.
        const bool roomForRepair = packOffset + kPackTailOffset <= tail.bytes.size();
        if (roomForRepair && findStartCode(pack, window - packOffset, kSequenceHeaderCode,
                                           sizeof kSequenceHeaderCode, false)) {
            break;
        }
        window = packOffset;
        pack = findStartCode(buffer, window, kPackStartCode, sizeof kPackStartCode, true);
    }
    if (pack == nullptr) {
        // No pack of the tail holds a sequence header: the file stays as it is.
        return ::ftruncate(tail.handle, static_cast<off_t>(tail.size)) == 0 ? 0 : -5;
    }
    const int64_t writeAt = tail.start + (pack - buffer) + static_cast<int64_t>(kPackTailOffset);
    const std::vector<uint8_t> packTail = PackTail();
    const int64_t newEnd = writeAt + static_cast<int64_t>(packTail.size());
    if (WriteAll(tail.handle, packTail.data(), packTail.size(), writeAt) &&
        ::ftruncate(tail.handle, static_cast<off_t>(newEnd)) == 0) {
        return 0;
    }
    // The repair did not go through: put back the tail as it was read, at its old length.
    const size_t keptOffset = static_cast<size_t>(writeAt - tail.start);
    const bool restored = WriteAll(tail.handle, buffer + keptOffset, tail.bytes.size() - keptOffset, writeAt) &&
                          ::ftruncate(tail.handle, static_cast<off_t>(tail.size)) == 0;
    (void)restored;
    return -999;
}

int LQivMpegEndCollect::DoCollect(const LString& path) {
    if (path.GetLength() == 0) {
        return -2;
    }
    const int cut = cutAfterEndCode(path);
    if (cut != -3) {
        return cut;
    }
    return appendEndCode(path);
}

} // namespace Velmora
