// LVideoFormat: copying and comparing movie format records.
#include "Utility/LVideoFormat.h"

#include "MediaFormatKind.h"

#include <tuple>

namespace Velmora {

namespace {

// Supplies the video-specific part of a format record, with this tie of references as the list of
// fields that IsEqual hands to Detail::IsEqualKind. A new field must be added here to take part in
// that comparison; codec is not in the list.
auto VideoFields(const LVideoFormat& f) {
    return std::tie(f.videoSystem, f.scanCode, f.bitRate, f.bitRateMode, f.maxBitRate, f.width, f.height,
                    f.aspectX, f.aspectY, f.frameRate, f.conversionState, f.reencode, f.spare2,
                    f.closedCaptions, f.transportStreamKind);
}

} // namespace

LVideoFormat::LVideoFormat(int codecValue, int videoSystemValue)
    : LMediaFormat(MK_VIDEO), videoSystem(videoSystemValue) {
    codec = codecValue;
}

LVideoFormat::~LVideoFormat() = default;

LMediaFormat* LVideoFormat::Clone() const {
    return Detail::CloneFormat(*this);
}

bool LVideoFormat::IsEqual(const LMediaFormat* other) const {
    return Detail::IsEqualKind(*this, other, VideoFields);
}

} // namespace Velmora
