// AssetItemManager: the catalogue of media items behind GetAssetItemManager.
#pragma once

#include "AssetItem/ILAssetItemManager.h"

#include "QelThread/QelRWLock.h"

#include <functional>
#include <mutex>
#include <memory>
#include <typeindex>
#include <vector>

namespace Velmora {

class AssetItem;

// Items in order of insertion, one reference each, guarded with the id counter by a re-entrant
// reader/writer lock. The conversion manager is created on first use and owned.
class AssetItemManager final : public ILAssetItemManager {
public:
    AssetItemManager();
    AssetItemManager(const AssetItemManager&) = delete;
    AssetItemManager& operator=(const AssetItemManager&) = delete;

    void Release() override;
    std::shared_ptr<ILAssetItem> RegisterVideoWithFormat(const LFile& file,
                                                         const LMediaFormat& format) override;
    std::shared_ptr<ILAssetItem> RegisterVideo(const LFile& file) override;
    std::shared_ptr<ILAssetItem> RegisterAudioWithFormat(const LFile& file,
                                                         const LMediaFormat& format) override;
    std::shared_ptr<ILAssetItem> RegisterAudio(const LFile& file) override;
    std::shared_ptr<ILAssetItem> RegisterPictureWithFormat(const LFile& file,
                                                           const LMediaFormat& format) override;
    std::shared_ptr<ILAssetItem> RegisterPicture(const LFile& file) override;
    void AddItem(const std::shared_ptr<ILAssetItem>& item) override;
    std::shared_ptr<ILAssetItem> FindItem(unsigned long id) override;
    void RemoveItem(unsigned long id) override;
    void RemoveItems(ILAssetItemList list) override;
    void RemoveUnusedItems() override;
    void Synchronize() override;
    void CancelConversions() override;
    std::vector<std::shared_ptr<ILAssetItem>> GetItems() override;
    ILFormatShifterManager* GetFormatShifterManager() override;
    void RecomputeTimes() override;

    // The first source record of `path` that a listed item of class `kind` holds, in the order of
    // the list; empty when none. Each such item is asked under the catalogue's lock.
    std::shared_ptr<ILAssetItemInfo> FindSourceRecord(std::type_index kind, const LString& path);

protected:
    ~AssetItemManager() override;

private:
    enum class Check { MediaFile, None };
    using ItemMaker = std::function<std::shared_ptr<AssetItem>(unsigned long id)>;

    std::shared_ptr<ILAssetItem> registerItem(const LFile& file, Check check, bool removesSessionFolder,
                                              const ItemMaker& make);
    static std::shared_ptr<ILAssetItem> withFormat(std::shared_ptr<ILAssetItem> item,
                                                   const LMediaFormat& format);
    unsigned long chooseId();
    void listItem(std::shared_ptr<ILAssetItem> item);
    void unlistItem(size_t index);
    // Takes the first item with `id` out of the list; the caller drops it after releasing the lock.
    std::shared_ptr<ILAssetItem> takeItem(unsigned long id);

    std::mutex m_managerMutex; // guards the creation of the conversion manager
    ILFormatShifterManager* m_formatShifterManager = nullptr;
    std::vector<std::shared_ptr<ILAssetItem>> m_items;
    // Beside m_items, entry for entry: the item as this library's item (null for another kind of
    // item) and its class.
    struct Listed {
        AssetItem* item;
        std::type_index kind;
    };
    std::vector<Listed> m_listed;
    QelRWLock m_lock;
    unsigned long m_nextId = 1;
    // At least every listed item's id (removals leave it as it is): ids above it are free.
    unsigned long m_highestId = 0;
};

} // namespace Velmora
