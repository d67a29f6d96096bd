// TStreamMemory: a TStream over a byte buffer in memory (the UI property values are kept in one).
#pragma once

#include "TBaseU/TStream.h"

#include <vector>

class TBASEU_API TStreamMemory : public TStream {
public:
    TStreamMemory() = default;
    // A stream that reads (and may overwrite and extend) a copy of `size` bytes.
    TStreamMemory(const void* data, size_t size);

    // Memory streams are always open; a path means nothing here (0).
    int Open(const char16_t* path, int mode) override;
    void Close() override {}
    bool IsOpen() const override { return true; }
    int64_t GetSize() const override { return static_cast<int64_t>(bytes_.size()); }
    int64_t GetPosition() const override { return position_; }
    // A position from 0 to the size; nonzero on success.
    int Seek(int64_t offset, int origin) override;
    int64_t Read(void* buffer, size_t length) override;
    int64_t Write(const void* buffer, size_t length) override;

    const std::vector<uint8_t>& GetBytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    int64_t position_ = 0;
};
