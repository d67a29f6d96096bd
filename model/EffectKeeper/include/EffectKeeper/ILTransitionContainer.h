// ILTransitionContainer: a catalogue of the effect plug-ins of one category.
#pragma once

#include "EffectKeeper/EffectKeeperExport.h"

#include <cstddef>

namespace Velmora {

class ILTransitionData;

// Owns its entries (one per plug-in library, in the order found) and destroys them with itself. Made
// by ILEffectKeeper::GetTransitionContainer, owned by the caller, released before the manager. Not
// changed after it is made; one thread at a time.
class EFFECTKEEPER_API ILTransitionContainer {
public:
    virtual void Release() = 0;
    // The category it was built for, also when it is empty.
    virtual int GetCategory() const = 0;
    // The address of the first entry pointer, and one past the last.
    virtual void Begin(ILTransitionData**& first) = 0;
    virtual void Begin(ILTransitionData* const*& first) const = 0;
    virtual void End(ILTransitionData**& last) = 0;
    virtual void End(ILTransitionData* const*& last) const = 0;
    virtual size_t GetCount() const = 0;

protected:
    virtual ~ILTransitionContainer();
};

} // namespace Velmora
