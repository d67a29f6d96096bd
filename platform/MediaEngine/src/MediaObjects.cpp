// Out-of-line destructors of the media-object interfaces, so that their type information lives here.
#include "MediaObjects.h"

#include "MediaEngine/TSkeldaMediaObjectManager.h"

namespace Velmora {

// Refuses channel selection by default, and packs a selection into a single atomic word for
// implementations that keep one: the store validates before it writes, and the loads take that
// word apart.
IQivMediaObject::~IQivMediaObject() = default;
IQivMpegObject::~IQivMpegObject() = default;

int32_t IQivMediaObject::SelectChannels(uint32_t, uint32_t, int) {
    return QIV_E_UNSUPPORTED;
}

bool IQivMediaObject::GetChannelSelection(uint32_t&, uint32_t&) const {
    return false;
}

int IQivMediaObject::GetChannelSelectionMode() const {
    return QIV_CHANNELS_BY_NAME;
}

int32_t StoreChannelSelection(std::atomic<uint64_t>& selection, uint32_t count, uint32_t channelMask, int mode) {
    // A count above 24 bits would run into the mode byte; a refused call keeps the earlier
    // selection.
    if (count == 0 || count > 0xFFFFFF || channelMask == 0 ||
        (mode != QIV_CHANNELS_BY_NAME && mode != QIV_CHANNELS_TO_EVERY_OUTPUT)) {
        return QIV_E_INVALIDARG;
    }
    // Count 6 with mask 0x3F fills the low 56 bits as 0x0000060000003F.
    selection.store((uint64_t(mode) << 56) | (uint64_t{count} << 32) | channelMask);
    return QIV_S_OK;
}

int LoadChannelSelectionMode(const std::atomic<uint64_t>& selection) {
    return static_cast<int>(selection.load() >> 56);
}

bool LoadChannelSelection(const std::atomic<uint64_t>& selection, uint32_t& count, uint32_t& channelMask) {
    const uint64_t value = selection.load();
    // A stored word is never 0, since its count and mask are nonzero; the outputs stay untouched
    // here.
    if (value == 0) {
        return false;
    }
    count = static_cast<uint32_t>(value >> 32) & 0xFFFFFF;
    channelMask = static_cast<uint32_t>(value);
    return true;
}

} // namespace Velmora
