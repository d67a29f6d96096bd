// ILHdDiscMediaKey: one key of an HD data disc's media record: a name, a time span and an id.
#pragma once

#include "Utility/UtilityExport.h"

#include <cstdint>

namespace Velmora {

class LString;
class LVideoTimeSpan;

// Made by Create, destroyed by deleting it through this interface. One thread at a time.
class UTILITY_API ILHdDiscMediaKey {
public:
    // A new key with an empty name, a span with both points at 0 ms and id 0, owned by the caller;
    // null when memory runs out. Throws IllegalStateException while no video system is chosen.
    static ILHdDiscMediaKey* Create();

    virtual void SetName(const LString& name) = 0;
    virtual void SetTimeSpan(const LVideoTimeSpan& span) = 0;
    virtual void SetId(uint32_t id) = 0;
    virtual const LString& GetName() const = 0;
    virtual const LVideoTimeSpan& GetTimeSpan() const = 0;
    virtual uint32_t GetId() const = 0;
    virtual ~ILHdDiscMediaKey();
};

} // namespace Velmora
