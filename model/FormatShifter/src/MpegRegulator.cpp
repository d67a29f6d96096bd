// MpegRegulator: which items need regulating, and the request that copies the source's packets.
#include "MpegRegulator.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItemInterface/ILAssetItemInfo.h"

#include "Utility/LVideoFormat.h"
#include "Utility/LVideoSystemSetting.h"

namespace Velmora {

namespace {
// Accepts a conversion only when the target asks for quick regulation and the item's own codec
// agrees. The base class calls for a request, which is built from the target format, the source's
// media object and the PAL setting.
constexpr int kQuickRegulationNeeded = 1; // LMpegConversionState::CONVERSION_QUICK_NEEDED
} // namespace

MpegRegulator::MpegRegulator() = default;

MpegRegulator::MpegRegulator(const MpegRegulator& prototype) : QivRenderShifter(prototype) {}

MpegRegulator::~MpegRegulator() = default;

IFormatShifter* MpegRegulator::Clone() const {
    return new MpegRegulator(*this);
}

bool MpegRegulator::CanConvert(const std::shared_ptr<ILAssetItem>& item, const LMediaFormat& target) {
    const auto* video = dynamic_cast<const LVideoFormat*>(&target);
    // The pointer cast gives null for a target of another type, so such a target is refused rather
    // than throwing.
    if (!item || !video || video->mediaKind != LMediaFormat::MK_VIDEO ||
        video->conversionState != kQuickRegulationNeeded) {
        return false;
    }
    const std::shared_ptr<ILAssetItemInfo> info = item->GetSourceInfo();
    const LMediaFormat* own = info ? info->GetFormat() : nullptr;
    // An item without source info or format is refused here too.
    return own && own->codec == LVideoFormat::VC_MPEG2_PS;
}

bool MpegRegulator::MakeRequest(const IQivMediaObject& media, MovieRenderTarget& target) {
    const auto* format = dynamic_cast<const LVideoFormat*>(GetTargetFormat());
    // Without a video target the call fails before the request is touched.
    if (!format) {
        return false;
    }
    BuildRegulatorRenderRequest(*format, media, LVideoSystemSetting::IsVideoSystemPal(), target);
    return true;
}

} // namespace Velmora
