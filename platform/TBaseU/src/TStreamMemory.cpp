// The memory stream and the stream's number and text forms.
#include "TBaseU/TStreamMemory.h"

#include <algorithm>
#include <cstring>

bool TStream::ReadInt32(int32_t& value) {
    uint8_t b[4];
    if (Read(b, 4) != 4) {
        return false;
    }
    value = static_cast<int32_t>(uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 |
                                 uint32_t{b[3]} << 24);
    return true;
}

bool TStream::WriteInt32(int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                          static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    return Write(b, 4) == 4;
}

bool TStream::WriteStringWithLength(const std::u16string& text) {
    if (text.size() > 0x7FFFFFFF || !WriteInt32(static_cast<int32_t>(text.size()))) {
        return false;
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t c : text) {
        bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    return Write(bytes.data(), bytes.size()) == static_cast<int64_t>(bytes.size());
}

bool TStream::ReadString(std::u16string& text, int32_t maxUnits) {
    text.clear();
    const int64_t start = GetPosition();
    int32_t length = 0;
    const auto fail = [&] {
        text.clear();
        Seek(start, SeekBegin);
        return false;
    };
    if (!ReadInt32(length) || length < 0 || length > maxUnits) {
        return fail();
    }
    const int64_t size = GetSize();
    if (size >= 0 && size - GetPosition() < int64_t{length} * 2) {
        return fail();
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(length) * 2);
    if (Read(bytes.data(), bytes.size()) != static_cast<int64_t>(bytes.size())) {
        return fail();
    }
    text.resize(static_cast<size_t>(length));
    for (size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    }
    return true;
}

TStreamMemory::TStreamMemory(const void* data, size_t size) {
    if (data != nullptr && size > 0) {
        const auto* begin = static_cast<const uint8_t*>(data);
        bytes_.assign(begin, begin + size);
    }
}

int TStreamMemory::Open(const char16_t*, int) {
    return 0;
}

int TStreamMemory::Seek(int64_t offset, int origin) {
    const int64_t base = origin == SeekCurrent ? position_ : origin == SeekEnd ? GetSize() : 0;
    if (origin < SeekBegin || origin > SeekEnd || offset < -base || offset > GetSize() - base) {
        return 0;
    }
    position_ = base + offset;
    return 1;
}

int64_t TStreamMemory::Read(void* buffer, size_t length) {
    if (buffer == nullptr && length > 0) {
        return -1;
    }
    const size_t count = std::min(length, bytes_.size() - static_cast<size_t>(position_));
    if (count > 0) {
        std::memcpy(buffer, bytes_.data() + position_, count);
    }
    position_ += static_cast<int64_t>(count);
    return static_cast<int64_t>(count);
}

int64_t TStreamMemory::Write(const void* buffer, size_t length) {
    if (buffer == nullptr && length > 0) {
        return -1;
    }
    const size_t end = static_cast<size_t>(position_) + length;
    if (end > bytes_.size()) {
        bytes_.resize(end);
    }
    if (length > 0) {
        std::memcpy(bytes_.data() + position_, buffer, length);
    }
    position_ = static_cast<int64_t>(end);
    return static_cast<int64_t>(length);
}
