// ILHdDiscMediaInfo: which project clip went into which file of an HD data disc.
#pragma once

#include "Utility/ILHdDiscMediaKey.h"
#include "Utility/UtilityExport.h"

namespace Velmora {

// A pair of keys: the clip key (the project clip: its name, in and out times, number) and the file
// key (the disc file: its name, the span the clip occupies in it in frames, its number). Made by
// Create, destroyed by deleting it through this interface. One thread at a time.
class UTILITY_API ILHdDiscMediaInfo {
public:
    // A new info with two empty keys, owned by the caller; null when memory runs out. Throws
    // IllegalStateException while no video system is chosen.
    static ILHdDiscMediaInfo* Create();

    // Copy the given key's name, span and id into the held key.
    virtual void SetClipKey(const ILHdDiscMediaKey& key) = 0;
    virtual void SetFileKey(const ILHdDiscMediaKey& key) = 0;
    virtual const ILHdDiscMediaKey& GetClipKey() const = 0;
    virtual const ILHdDiscMediaKey& GetFileKey() const = 0;
    virtual ~ILHdDiscMediaInfo();
};

} // namespace Velmora
