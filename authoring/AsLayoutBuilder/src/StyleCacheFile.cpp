// StyleCacheFile: bounded reading and writing of the style cache records.
#include "StyleCacheFile.h"

#include "CoreKit/Exceptions.h"

#include <cstring>
#include <string>

namespace Velmora {
namespace {

// Converts style cache records to and from a flat byte buffer. Parsing moves one cursor through
// the buffer, and each read checks the remaining bytes before it advances, so a failed read leaves
// the cursor where it was. Writing appends the same fields in the same order, so a change to one
// side needs the matching change in the other.
class Reader {
public:
    Reader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}

    bool U32(uint32_t& value) {
        // The cursor never passes the size, so this unsigned subtraction cannot wrap, whereas
        // adding 4 to the cursor could.
        if (size_ - at_ < 4) {
            return false;
        }
        value = static_cast<uint32_t>(bytes_[at_]) | static_cast<uint32_t>(bytes_[at_ + 1]) << 8 |
                static_cast<uint32_t>(bytes_[at_ + 2]) << 16 | static_cast<uint32_t>(bytes_[at_ + 3]) << 24;
        at_ += 4;
        return true;
    }
    bool F64(double& value) {
        if (size_ - at_ < 8) {
            return false;
        }
        uint64_t bits = 0;
        // Starts at the highest byte because each shift pushes earlier bytes upwards; the byte at
        // the cursor ends up lowest.
        for (int i = 7; i >= 0; --i) {
            bits = bits << 8 | bytes_[at_ + static_cast<size_t>(i)];
        }
        std::memcpy(&value, &bits, sizeof value);
        at_ += 8;
        return true;
    }
    // The bytes up to the next NUL, which is passed; false when no NUL comes before the end.
    bool Text(std::string& text) {
        const void* end = size_ > at_ ? std::memchr(bytes_ + at_, 0, size_ - at_) : nullptr;
        if (end == nullptr) {
            return false;
        }
        const size_t length = static_cast<size_t>(static_cast<const uint8_t*>(end) - (bytes_ + at_));
        text.assign(reinterpret_cast<const char*>(bytes_ + at_), length);
        // Steps over the NUL too: "ab" starting at 4 has length 2 and leaves the cursor at 7. An
        // empty text still advances by one.
        at_ += length + 1;
        return true;
    }

private:
    const uint8_t* bytes_;
    size_t size_;
    size_t at_ = 0;
};

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

void PutF64(std::vector<uint8_t>& out, double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    }
}

} // namespace

bool StyleCacheFile::Parse(const uint8_t* bytes, size_t size, std::vector<StyleCacheRecord>& records) {
    records.clear();
    if (bytes == nullptr) {
        return false;
    }
    Reader reader(bytes, size);
    uint32_t count = 0;
    if (!reader.U32(count)) {
        return false;
    }
    std::string text;
    // The count comes from the file, so nothing is reserved from it; an oversized count ends at
    // the first read that fails.
    for (uint32_t i = 0; i < count; ++i) {
        StyleCacheRecord record;
        // The || chain reads left to right, which must stay the stored field order.
        if (!reader.Text(text) || !reader.U32(record.first) || !reader.U32(record.last) ||
            !reader.F64(record.updated)) {
            records.clear();
            return false;
        }
        try {
            record.path.SetMBCSString(text.c_str());
        } catch (const SystemApiErrorException&) {
            records.clear();
            return false;
        }
        records.push_back(std::move(record));
    }
    return true;
}

std::vector<uint8_t> StyleCacheFile::Serialize(const std::vector<StyleCacheRecord>& records) {
    std::vector<uint8_t> out;
    PutU32(out, static_cast<uint32_t>(records.size()));
    for (const StyleCacheRecord& record : records) {
        const char* text = record.path.GetMBCSString();
        const size_t length = std::strlen(text);
        out.insert(out.end(), text, text + length);
        // Text() finds the end of the path by this byte. A path of two bytes makes a record of 2 +
        // 1 + 4 + 4 + 8 = 19 bytes.
        out.push_back(0);
        PutU32(out, record.first);
        PutU32(out, record.last);
        PutF64(out, record.updated);
    }
    return out;
}

} // namespace Velmora
