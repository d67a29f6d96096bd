// Registration of theme files with the media catalogue.
#include "MenuMedia.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItem/ILAssetItemAudio.h"
#include "AssetItem/ILAssetItemManager.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "AssetItem/ILAssetItemVideo.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFileUtility.h"
#include "CoreKit/LString.h"

namespace Velmora::MenuMedia {

namespace {

// Turns a theme file into a catalogue item of a demanded kind. The three public functions each
// pass their catalogue call and expected interface to this template, which checks the path,
// registers the file and then tests the result's type. Each failure it detects gives an empty
// pointer, so callers need only one check.
template <typename Kind, typename Registration>
std::shared_ptr<ILAssetItem> registerAs(const LString& path, Registration registration) {
    if (path.IsEmpty() || !LFileUtility::IsFileExist(path)) {
        return {};
    }
    std::shared_ptr<ILAssetItem> item = registration(LFile(path, 0));
    // The cast is only a test; the item goes back as the base type. A null item fails it too.
    if (std::dynamic_pointer_cast<Kind>(item) == nullptr) {
        return {};
    }
    return item;
}

} // namespace

ILAssetItemManager* FindCatalogue() {
    // Only the destroyed-singleton exception becomes null; others reach the caller.
    try {
        return GetAssetItemManager();
    } catch (const SingletonHasDestroyedException&) {
        return nullptr;
    }
}

std::shared_ptr<ILAssetItem> RegisterPicture(ILAssetItemManager& catalogue, const LString& path) {
    return registerAs<ILAssetItemPicture>(path,
                                          [&](const LFile& file) { return catalogue.RegisterPicture(file); });
}

std::shared_ptr<ILAssetItem> RegisterAudio(ILAssetItemManager& catalogue, const LString& path) {
    return registerAs<ILAssetItemAudio>(path,
                                        [&](const LFile& file) { return catalogue.RegisterAudio(file); });
}

std::shared_ptr<ILAssetItem> RegisterVideo(ILAssetItemManager& catalogue, const LString& path) {
    return registerAs<ILAssetItemVideo>(path,
                                        [&](const LFile& file) { return catalogue.RegisterVideo(file); });
}

} // namespace Velmora::MenuMedia
