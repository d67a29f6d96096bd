// Named shared memory (Win32's named page-file mappings) in the per-user namespace.
#pragma once

#include "os/OsExport.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace Velmora::Os {

class SharedSegment;

// A named block of memory shared by the user's processes. It exists while any handle to it is open
// anywhere and goes with the last one (also when processes die). "Global\" and "Local\" prefixes name
// the same per-user namespace; another user can neither open nor supply it. One thread at a time.
class OS_API NamedMapping {
public:
    NamedMapping();
    NamedMapping(const NamedMapping&) = delete;
    NamedMapping& operator=(const NamedMapping&) = delete;
    ~NamedMapping();

    // CreateFileMapping: opens the mapping, making `sizeBytes` zero bytes when none is open (`existed`
    // false); an existing mapping keeps its own size. False on an empty or overlong name, size 0, or
    // failure.
    bool Create(std::u16string_view name, size_t sizeBytes, bool& existed);
    // OpenFileMapping: false when no handle to `name` is open anywhere.
    bool Open(std::u16string_view name);
    void Close();

    bool IsOpen() const;
    // The mapped view (MapViewOfFile of the whole mapping); valid until Close.
    void* Data() const;
    size_t Size() const;

private:
    std::unique_ptr<SharedSegment> segment_;
};

} // namespace Velmora::Os
