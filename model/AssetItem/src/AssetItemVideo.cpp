// AssetItemVideo: the movie analysis through the media probe.
#include "AssetItemVideo.h"

#include "AssetItemCollaborators.h"
#include "MediaAcceptance.h"
#include "ReleaseOnExit.h"

#include "AssetItem/ILAssetItemManager.h"
#include "AssetProbe/ILAssetProbe.h"
#include "Utility/LVideoFormat.h"

namespace Velmora {

// Analyses a movie by passing its path through the known-data gate and then to a probe from the
// current factory, whose format is copied for the caller; a refusal at any step returns null.
AssetItemVideo::~AssetItemVideo() = default;

std::unique_ptr<LMediaFormat> AssetItemVideo::AnalyzeSource() {
    const LString& path = m_file.GetPathName();
    if (!IsAcceptedMediaFile(path)) {
        return nullptr;
    }
    AssetProbeFactory factory = CurrentAssetProbeFactory();
    ILAssetProbe* probe = factory ? factory() : nullptr;
    if (probe == nullptr) {
        return nullptr;
    }
    // Built only after the null test, because its destructor calls Release unconditionally; it
    // also covers the early return below.
    const ReleaseOnExit<ILAssetProbe> release(probe);
    if (!probe->Analyze(path.Text().c_str())) {
        return nullptr;
    }
    // Copied while the probe is still held, since the reference from GetFormat is not to be used
    // after Release.
    auto format = std::make_unique<LVideoFormat>(dynamic_cast<const LVideoFormat&>(probe->GetFormat()));
    if (IsSpanUnset()) {
        m_span = LVideoTimeSpan(LVideoTime(0), LVideoTime(format->duration.GetMilliSec()));
    }
    return format;
}

std::shared_ptr<ILAssetItem> AssetItemVideo::RegisterSameKind(ILAssetItemManager& catalogue,
                                                              const LFile& file) {
    return catalogue.RegisterVideo(file);
}

} // namespace Velmora
