// TStreamFile: a TStream over a file.
#pragma once

#include "TBaseU/TBaseUExport.h"
#include "TBaseU/TStream.h"

// Closes its file when destroyed.
class TBASEU_API TStreamFile : public TStream {
public:
    TStreamFile() = default;
    ~TStreamFile() override;

    int Open(const char16_t* path, int mode) override;
    void Close() override;
    bool IsOpen() const override { return m_fd >= 0; }
    int64_t GetSize() const override;
    int64_t GetPosition() const override;
    int Seek(int64_t offset, int origin) override;
    int64_t Read(void* buffer, size_t length) override;
    int64_t Write(const void* buffer, size_t length) override;

private:
    // Any negative value means no open file; zero is a valid descriptor, which is why IsOpen tests
    // for >= 0. Whatever closes the file has to put a negative value back here.
    int m_fd = -1;
};
