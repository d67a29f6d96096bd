// ByteSource: random-access reads of a file's bytes, from the file itself or from memory.
#pragma once

#include "CoreKit/LString.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Velmora {

// The analysers read through this, so the same parsing serves files and in-memory data. A read
// returns the bytes it could get: fewer than asked at the end of the data or on an input error.
// One thread at a time.
class ByteSource {
public:
    virtual ~ByteSource();
    virtual uint64_t Size() const = 0;
    virtual size_t ReadAt(uint64_t offset, void* buffer, size_t length) const = 0;

    // ReadAt that succeeds only when all `length` bytes were read.
    bool ReadExactly(uint64_t offset, void* buffer, size_t length) const;
};

// A regular file opened read-only; closed by the destructor.
class FileByteSource final : public ByteSource {
public:
    FileByteSource() = default;
    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;
    ~FileByteSource() override;

    // False when the path cannot be opened or names no regular file.
    bool Open(const LString& path);
    uint64_t Size() const override { return m_size; }
    size_t ReadAt(uint64_t offset, void* buffer, size_t length) const override;

private:
    int m_fd = -1;
    uint64_t m_size = 0;
};

// Bytes that the caller keeps alive while the source is used.
class MemoryByteSource final : public ByteSource {
public:
    MemoryByteSource(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint64_t Size() const override { return m_size; }
    size_t ReadAt(uint64_t offset, void* buffer, size_t length) const override;

private:
    const uint8_t* m_data;
    size_t m_size;
};

// Unsigned integers of the byte orders the file formats use.
inline uint32_t LittleEndian16(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0] | (bytes[1] << 8));
}

inline uint32_t LittleEndian32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

inline uint32_t BigEndian32(const uint8_t* bytes) {
    return (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
           (static_cast<uint32_t>(bytes[2]) << 8) | static_cast<uint32_t>(bytes[3]);
}

} // namespace Velmora
