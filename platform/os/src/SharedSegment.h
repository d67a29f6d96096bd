// A named shared-memory segment (shm_open) that lives while any handle to it is open.
#pragma once

#include "NamedObjectSpace.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace Velmora::Os {

class SharedSegment {
public:
    using Initialise = std::function<bool(void* data, size_t sizeBytes)>;

    SharedSegment() = default;
    SharedSegment(const SharedSegment&) = delete;
    SharedSegment& operator=(const SharedSegment&) = delete;
    ~SharedSegment();

    // Opens the segment `name` of `kind`, creating it with `sizeBytes` zero bytes when no handle is
    // open anywhere (`existed` false); `initialise` then runs on it before any other process can see
    // it. An existing segment keeps its size. Refuses a segment that another user made.
    bool Create(std::u16string_view name, const char* kind, size_t sizeBytes, const Initialise& initialise,
                bool& existed);
    // Opens an existing segment; false when no handle is open anywhere.
    bool Open(std::u16string_view name, const char* kind);
    // Unmaps; the last handle anywhere removes the segment.
    void Close();

    bool IsOpen() const { return data_ != nullptr; }
    void* Data() const { return data_; }
    size_t Size() const { return size_; }

private:
    bool Attach(std::u16string_view name, const char* kind, bool create, size_t sizeBytes,
                const Initialise& initialise, bool& existed);
    bool MapNew(size_t sizeBytes, const Initialise& initialise);
    bool MapExisting();

    Presence presence_;
    std::string shmName_;
    void* data_ = nullptr;
    size_t size_ = 0;
};

} // namespace Velmora::Os
