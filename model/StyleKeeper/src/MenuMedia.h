// MenuMedia: registers the theme's pictures, music and movies with the media catalogue for the menus.
#pragma once

#include <memory>

namespace Velmora {

class ILAssetItem;
class ILAssetItemManager;
class LString;

namespace MenuMedia {

// The process's media catalogue; null when it cannot be had (already released or not made).
ILAssetItemManager* FindCatalogue();

// The file registered as an item of that kind; empty for an empty path, a missing file (never made
// here: an LFile of a missing path would create it), a refused file or an item of another kind.
std::shared_ptr<ILAssetItem> RegisterPicture(ILAssetItemManager& catalogue, const LString& path);
std::shared_ptr<ILAssetItem> RegisterAudio(ILAssetItemManager& catalogue, const LString& path);
std::shared_ptr<ILAssetItem> RegisterVideo(ILAssetItemManager& catalogue, const LString& path);

} // namespace MenuMedia
} // namespace Velmora
