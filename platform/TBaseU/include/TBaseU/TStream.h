// TStream: the library's byte stream interface.
#pragma once

#include "TBaseU/TBaseUExport.h"

#include <cstddef>
#include <cstdint>
#include <string>

// A sequential stream with a position. Failures are return values; nothing throws. One thread at a time.
class TBASEU_API TStream {
public:
    enum : int { ModeRead = 1, ModeCreate = 2 };
    enum : int { SeekBegin = 0, SeekCurrent = 1, SeekEnd = 2 };

    TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;
    virtual ~TStream();

    // Opens `path`: ModeRead for reading, ModeCreate to create (or truncate) for writing. Nonzero on
    // success.
    virtual int Open(const char16_t* path, int mode) = 0;
    // Open(path, ModeRead).
    int OpenRead(const char16_t* path) { return Open(path, ModeRead); }
    // Open(path, ModeCreate).
    int OpenWrite(const char16_t* path) { return Open(path, ModeCreate); }
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // The size in bytes, -1 when not open.
    virtual int64_t GetSize() const = 0;
    virtual int64_t GetPosition() const = 0;
    // Moves to `offset` from `origin`; nonzero on success.
    virtual int Seek(int64_t offset, int origin) = 0;
    // Reads up to `length` bytes; the count read (0 at the end, -1 on error).
    virtual int64_t Read(void* buffer, size_t length) = 0;
    // Writes `length` bytes; the count written (-1 on error).
    virtual int64_t Write(const void* buffer, size_t length) = 0;

    // Seek(offset, SeekBegin).
    int SeekFromBegin(int64_t offset) { return Seek(offset, SeekBegin); }
    // A 32-bit little-endian number; false at the end or on error.
    bool ReadInt32(int32_t& value);
    bool WriteInt32(int32_t value);
    // A text as its length in UTF-16 units (ReadInt32's form), then the units little-endian.
    bool WriteStringWithLength(const std::u16string& text);
    // A text of WriteStringWithLength's form; false (text empty, position restored) for a negative
    // length, one beyond `maxUnits` or one the stream does not hold whole.
    bool ReadString(std::u16string& text, int32_t maxUnits = 1 << 20);
};
