// The medium under the capsule store: what it does beside the capsules' own files. The store asks it
// at each call; without one installed (as on every machine) it is sound. Tests install one that fails
// a call or reads slowly (tools/TestSupport/CapsuleStoreDoubles).
#pragma once

#include <cstdint>

namespace Velmora {

class CapsuleStoreMedium {
public:
    virtual ~CapsuleStoreMedium() = default;
    // False: the store's operation of slot `slot` (7 open, 9 read data, 12 title, 13 data size, ...)
    // on capsule `id` answers E_FAIL.
    virtual bool Answers(uint32_t id, int slot) = 0;
    // False: a data read of capsule `id` from byte `position` answers not ok.
    virtual bool Reads(uint32_t id, uint64_t position) = 0;
    // After `count` bytes of capsule `id` were read: a slow medium takes its time here.
    virtual void Read(uint32_t id, uint32_t count) = 0;
};

// The module's entry that installs a medium for the process (not owned; null: none):
// void VelmoraSetCapsuleStoreMedium(CapsuleStoreMedium*).
inline constexpr const char* kSetCapsuleStoreMediumEntry = "VelmoraSetCapsuleStoreMedium";
using SetCapsuleStoreMediumFunction = void (*)(CapsuleStoreMedium*);

} // namespace Velmora
