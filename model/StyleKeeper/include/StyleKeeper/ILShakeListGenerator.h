// ILShakeListGenerator: picks the random clips of a movie-shake opening.
#pragma once

#include "StyleKeeper/StyleKeeperExport.h"

#include "AssetItem/ILAssetItemList.h"

namespace Velmora {

class LVideoTime;

// The theme manager owns one (drawn from the structure's stills and movie units); callers borrow it.
// One thread at a time.
class STYLEKEEPER_API ILShakeListGenerator {
public:
    virtual ~ILShakeListGenerator();
    // Fills `list` with `count` clips (fewer when a position finds no unit) and returns it.
    virtual ILAssetItemList MakeShakeList(ILAssetItemList& list, LVideoTime& duration, unsigned count) = 0;

protected:
    ILShakeListGenerator() = default;
    ILShakeListGenerator(const ILShakeListGenerator&) = default;
    ILShakeListGenerator& operator=(const ILShakeListGenerator&) = default;
};

} // namespace Velmora
