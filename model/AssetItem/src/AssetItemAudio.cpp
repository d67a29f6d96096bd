// AssetItemAudio: the audio item's analysis and registration.
#include "AssetItemAudio.h"

#include "AudioAnalysis.h"

#include "AssetItem/ILAssetItemManager.h"
#include "Utility/LAudioFormat.h"

namespace Velmora {

// Supplies the two steps AssetItem leaves to each kind: the analysis is handed the item's span
// along with its file, and registering another file goes through the catalogue's RegisterAudio.
AssetItemAudio::~AssetItemAudio() = default;

std::unique_ptr<LMediaFormat> AssetItemAudio::AnalyzeSource() {
    return AnalyzeAudioFile(m_file, m_span);
}

std::shared_ptr<ILAssetItem> AssetItemAudio::RegisterSameKind(ILAssetItemManager& catalogue,
                                                              const LFile& file) {
    return catalogue.RegisterAudio(file);
}

} // namespace Velmora
