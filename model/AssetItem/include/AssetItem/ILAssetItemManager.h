// ILAssetItemManager: the process's one catalogue of media items, reached through GetAssetItemManager.
#pragma once

#include "AssetItemInterface/AssetItemExport.h"
#include "AssetItem/ILAssetItemList.h"

#include <memory>
#include <vector>

namespace Velmora {

class ILAssetItem;
class ILFormatShifterManager;
class LFile;
struct LMediaFormat;

// Holds one reference to every item it registered or was given, in order of insertion, and gives
// each registered item an id not carried by any item in it (ids start at 1 and never go back). It
// owns the process's conversion manager. Every operation but Release and GetFormatShifterManager
// holds the catalogue's re-entrant lock; an operation that also locks items takes the catalogue's
// lock first, then the item's, never the other way round.
class ASSETITEM_API ILAssetItemManager {
public:
    // Destroys the catalogue (and its conversion manager); GetAssetItemManager then throws.
    virtual void Release() = 0;
    // RegisterVideo, then gives the item `format` as its known format. Empty when refused.
    virtual std::shared_ptr<ILAssetItem> RegisterVideoWithFormat(const LFile& file,
                                                                 const LMediaFormat& format) = 0;
    // A new movie item for `file`; empty when the file's first bytes are not media the engine knows
    // (a file that cannot be read is accepted). The file is not analysed here.
    virtual std::shared_ptr<ILAssetItem> RegisterVideo(const LFile& file) = 0;
    virtual std::shared_ptr<ILAssetItem> RegisterAudioWithFormat(const LFile& file,
                                                                 const LMediaFormat& format) = 0;
    // As RegisterVideo; a ".pcm" file is accepted without being read.
    virtual std::shared_ptr<ILAssetItem> RegisterAudio(const LFile& file) = 0;
    virtual std::shared_ptr<ILAssetItem> RegisterPictureWithFormat(const LFile& file,
                                                                   const LMediaFormat& format) = 0;
    // A new picture item; pictures are not checked.
    virtual std::shared_ptr<ILAssetItem> RegisterPicture(const LFile& file) = 0;
    // Appends `item` as it is (its id is not checked).
    virtual void AddItem(const std::shared_ptr<ILAssetItem>& item) = 0;
    // The first item with `id`, or empty.
    virtual std::shared_ptr<ILAssetItem> FindItem(unsigned long id) = 0;
    // Drops the catalogue's reference to the first item with `id`; nothing for an unknown id.
    virtual void RemoveItem(unsigned long id) = 0;
    virtual void RemoveItems(ILAssetItemList list) = 0;
    // Drops every item that nobody but the catalogue holds.
    virtual void RemoveUnusedItems() = 0;
    // Returns once no other thread is inside a catalogue operation.
    virtual void Synchronize() = 0;
    // Cancels every conversion when the conversion manager exists; never creates it.
    virtual void CancelConversions() = 0;
    // A snapshot of the catalogue in order: later registrations and removals do not change it.
    virtual std::vector<std::shared_ptr<ILAssetItem>> GetItems() = 0;
    // The conversion manager, created on first use; null when it cannot be created (the next call
    // tries again). The catalogue keeps ownership.
    virtual ILFormatShifterManager* GetFormatShifterManager() = 0;
    // RecomputeTimes of every item, in order.
    virtual void RecomputeTimes() = 0;

protected:
    virtual ~ILAssetItemManager();
};

// The catalogue, created on the first call. Throws SingletonHasDestroyedException
// ("ILAssetItemManager::GetAssetItemManager") once it was released, and after a first call whose
// allocation failed (that call returns null). Safe to call from several threads.
ASSETITEM_API ILAssetItemManager* GetAssetItemManager();

} // namespace Velmora
