// BurnDiscDataHolder: what the disc-file writers ask of the burn routine's data.
#pragma once


#include <cstdint>

namespace Velmora {

class BurnDiscClipInfoList;

// Gives the clip list of a disc (its clips with output files and thumbnails, the project title and the
// application's name and version). Borrowed by the writers; called on the burn thread.
class BurnDiscDataHolder {
public:
    virtual ~BurnDiscDataHolder() = default;
    // The clip list of disc `discIndex` (0-based), or null when the distribution has no such disc.
    virtual const BurnDiscClipInfoList* FindClipList(uint32_t discIndex) const = 0;
};

} // namespace Velmora
