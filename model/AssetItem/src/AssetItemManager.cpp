// AssetItemManager: registration and ids, lookups and removal, the conversion manager, and the
// process-wide accessor.
#include "AssetItemManager.h"

#include "AsSessionFolderDestructor.h"
#include "AssetItemAudio.h"
#include "AssetItemCollaborators.h"
#include "AssetItemPicture.h"
#include "AssetItemVideo.h"
#include "FreeId.h"
#include "MediaAcceptance.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "FormatShifter/ILFormatShifterManager.h"
#include "QelThread/QelTransaction.h"

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <new>
#include <typeinfo>

namespace Velmora {
namespace {

// Keeps the process-wide catalogue of media items, made on first request and never again once
// released. Registration chooses an id under the catalogue's lock, builds the item and gives it
// its file outside that lock, then locks again to list it. Lookups, removals and time updates work
// on the same list under the lock. The vectors m_items and m_listed must stay equal in length and
// order. Where another lock is needed as well, the catalogue's is taken first.
enum class CatalogueState { NotCreated, Alive, Gone };

std::mutex g_catalogueMutex;
CatalogueState g_catalogueState = CatalogueState::NotCreated;
AssetItemManager* g_catalogue = nullptr;

} // namespace

// When the first allocation fails, that call returns null and later calls throw, because the state
// is already Gone.
ILAssetItemManager* GetAssetItemManager() {
    std::lock_guard<std::mutex> guard(g_catalogueMutex);
    if (g_catalogueState == CatalogueState::Gone) {
        throw SingletonHasDestroyedException("ILAssetItemManager::GetAssetItemManager");
    }
    if (g_catalogueState == CatalogueState::NotCreated) {
        g_catalogue = new (std::nothrow) AssetItemManager;
        // A failed first allocation is final: the catalogue is never made again.
        g_catalogueState = g_catalogue ? CatalogueState::Alive : CatalogueState::Gone;
    }
    return g_catalogue;
}

AssetItemManager::AssetItemManager() = default;

AssetItemManager::~AssetItemManager() {
    if (m_formatShifterManager != nullptr) {
        m_formatShifterManager->Release();
        m_formatShifterManager = nullptr;
    }
}

// The state turns to Gone before the delete, so a later request throws instead of getting a dying
// catalogue. The delete stays outside the braces because the mutex is not recursive: teardown code
// that asked for the catalogue would lock it twice.
void AssetItemManager::Release() {
    {
        std::lock_guard<std::mutex> guard(g_catalogueMutex);
        if (g_catalogue == this) {
            g_catalogue = nullptr;
            g_catalogueState = CatalogueState::Gone;
        }
    }
    delete this;
}

std::shared_ptr<ILAssetItem> AssetItemManager::withFormat(std::shared_ptr<ILAssetItem> item,
                                                          const LMediaFormat& format) {
    // A refused registration arrives here as null and is passed on without a format.
    if (item) {
        item->SetFormat(format);
    }
    return item;
}

std::shared_ptr<ILAssetItem> AssetItemManager::RegisterVideoWithFormat(const LFile& file,
                                                                       const LMediaFormat& format) {
    return withFormat(RegisterVideo(file), format);
}

std::shared_ptr<ILAssetItem> AssetItemManager::RegisterVideo(const LFile& file) {
    return registerItem(file, Check::MediaFile, true,
                        [](unsigned long id) { return std::make_shared<AssetItemVideo>(id); });
}

std::shared_ptr<ILAssetItem> AssetItemManager::RegisterAudioWithFormat(const LFile& file,
                                                                       const LMediaFormat& format) {
    return withFormat(RegisterAudio(file), format);
}

std::shared_ptr<ILAssetItem> AssetItemManager::RegisterAudio(const LFile& file) {
    return registerItem(file, Check::MediaFile, true,
                        [](unsigned long id) { return std::make_shared<AssetItemAudio>(id); });
}

std::shared_ptr<ILAssetItem> AssetItemManager::RegisterPictureWithFormat(const LFile& file,
                                                                         const LMediaFormat& format) {
    return withFormat(RegisterPicture(file), format);
}

std::shared_ptr<ILAssetItem> AssetItemManager::RegisterPicture(const LFile& file) {
    return registerItem(file, Check::None, false,
                        [](unsigned long id) { return std::make_shared<AssetItemPicture>(id); });
}

std::shared_ptr<ILAssetItem> AssetItemManager::registerItem(const LFile& file, Check check,
                                                            bool removesSessionFolder,
                                                            const ItemMaker& make) {
    if (check == Check::MediaFile && !IsAcceptedMediaFile(file.GetPathName())) {
        return nullptr;
    }
    unsigned long id = 0;
    {
        // Choosing an id advances the counter, so the id is taken although the item is not listed
        // yet, and a registration running at the same time gets another.
        QelTransaction transaction(&m_lock, QelLockExclusive);
        id = chooseId();
    }
    std::shared_ptr<AssetItem> item = make(id);
    if (removesSessionFolder) {
        // The file is not changed through a const copy; the action lives on the shared record.
        LFile shared(file);
        shared.SetDestructAction(new AsSessionFolderDestructor);
    }
    // The file is set before the item is listed, so a lookup cannot find a newly registered item
    // that still lacks its file.
    item->SetFile(file);
    std::shared_ptr<ILAssetItem> result = item;
    QelTransaction transaction(&m_lock, QelLockExclusive);
    listItem(result);
    return result;
}

// Needs the exclusive lock. The search through m_items is skipped while the counter is above every
// listed id: with m_highestId 3 and m_nextId 4, 4 is returned at once. If AddItem then lists an
// item with id 9, m_nextId 5 is not above 9 and a search from 5 is made.
unsigned long AssetItemManager::chooseId() {
    if (m_nextId <= m_highestId) {
        m_nextId = FirstFreeId(m_nextId, m_items);
    }
    return m_nextId++;
}

void AssetItemManager::listItem(std::shared_ptr<ILAssetItem> item) {
    AssetItem* own = nullptr;
    if (item) {
        m_highestId = std::max(m_highestId, item->GetID());
        own = dynamic_cast<AssetItem*>(item.get());
    }
    // Null and foreign items still get an entry, with typeid(void) as their class, so that an
    // index means the same item in both vectors.
    m_listed.push_back(
        Listed{own, own != nullptr ? std::type_index(typeid(*own)) : std::type_index(typeid(void))});
    m_items.push_back(std::move(item));
}

void AssetItemManager::unlistItem(size_t index) {
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
    m_listed.erase(m_listed.begin() + static_cast<std::ptrdiff_t>(index));
}

std::shared_ptr<ILAssetItemInfo> AssetItemManager::FindSourceRecord(std::type_index kind,
                                                                    const LString& path) {
    QelTransaction transaction(&m_lock, QelLockExclusive);
    // The class must match exactly, and the tests run from cheap to costly: HasPath takes the
    // item's lock, so it comes last.
    for (const Listed& listed : m_listed) {
        // An item without records has no source record to give: it is passed without its lock.
        if (listed.item == nullptr || listed.kind != kind || !listed.item->HoldsRecords() ||
            !listed.item->HasPath(path)) {
            continue;
        }
        if (std::shared_ptr<ILAssetItemInfo> source = listed.item->FindSourceRecord(path)) {
            return source;
        }
    }
    return nullptr;
}

void AssetItemManager::AddItem(const std::shared_ptr<ILAssetItem>& item) {
    QelTransaction transaction(&m_lock, QelLockExclusive);
    listItem(item);
}

std::shared_ptr<ILAssetItem> AssetItemManager::FindItem(unsigned long id) {
    QelTransaction transaction(&m_lock, QelLockExclusive);
    for (const std::shared_ptr<ILAssetItem>& item : m_items) {
        if (item->GetID() == id) {
            return item;
        }
    }
    return nullptr;
}

std::shared_ptr<ILAssetItem> AssetItemManager::takeItem(unsigned long id) {
    for (size_t index = 0; index < m_items.size(); ++index) {
        if (m_items[index]->GetID() == id) {
            // Moved out before the entry is erased, so the erase does not destroy the item while
            // the lock is held.
            std::shared_ptr<ILAssetItem> taken = std::move(m_items[index]);
            unlistItem(index);
            return taken;
        }
    }
    return nullptr;
}

void AssetItemManager::RemoveItem(unsigned long id) {
    // Declared before the transaction, so an item whose last reference this was is destroyed (and
    // its file's teardown runs) after the lock is given back.
    std::shared_ptr<ILAssetItem> removed;
    QelTransaction transaction(&m_lock, QelLockExclusive);
    removed = takeItem(id);
}

void AssetItemManager::RemoveItems(ILAssetItemList list) {
    std::vector<std::shared_ptr<ILAssetItem>> removed;
    QelTransaction transaction(&m_lock, QelLockExclusive);
    for (const std::shared_ptr<ILAssetItem>& item : list.items) {
        if (item) {
            removed.push_back(takeItem(item->GetID()));
        }
    }
}

void AssetItemManager::RemoveUnusedItems() {
    std::vector<std::shared_ptr<ILAssetItem>> removed;
    QelTransaction transaction(&m_lock, QelLockExclusive);
    // One pass: the kept entries move up in their order.
    size_t kept = 0;
    for (size_t index = 0; index < m_items.size(); ++index) {
        // A count of 1 means the list holds the sole reference. With A used, B unused and C used,
        // A stays at 0, B goes to removed, C moves to 1, and kept ends at 2.
        if (m_items[index].use_count() == 1) {
            removed.push_back(std::move(m_items[index]));
        } else {
            if (kept != index) {
                m_items[kept] = std::move(m_items[index]);
                m_listed[kept] = m_listed[index];
            }
            ++kept;
        }
    }
    m_items.resize(kept);
    // Erased rather than resized because Listed has no default constructor, its type_index lacking
    // one.
    m_listed.erase(m_listed.begin() + static_cast<std::ptrdiff_t>(kept), m_listed.end());
}

void AssetItemManager::Synchronize() {
    // Taking the exclusive lock and giving it back waits until other threads have left the
    // catalogue's locked sections; a thread that already holds the lock passes straight through.
    QelTransaction transaction(&m_lock, QelLockExclusive);
}

void AssetItemManager::CancelConversions() {
    QelTransaction transaction(&m_lock, QelLockExclusive);
    // The manager mutex is taken inside the catalogue's lock; GetFormatShifterManager takes the
    // mutex alone, so it cannot reverse that order. Without a manager there is nothing to cancel,
    // and none is made.
    std::lock_guard<std::mutex> guard(m_managerMutex);
    if (m_formatShifterManager != nullptr) {
        m_formatShifterManager->CancelAll();
    }
}

std::vector<std::shared_ptr<ILAssetItem>> AssetItemManager::GetItems() {
    QelTransaction transaction(&m_lock, QelLockExclusive);
    // The copy's references raise the use counts, so RemoveUnusedItems keeps these items for as
    // long as the copy exists.
    return m_items;
}

ILFormatShifterManager* AssetItemManager::GetFormatShifterManager() {
    // Two first callers at once must not make two managers (two worker pools).
    std::lock_guard<std::mutex> guard(m_managerMutex);
    if (m_formatShifterManager == nullptr) {
        FormatShifterManagerFactory factory = CurrentFormatShifterManagerFactory();
        // A null from the factory is not remembered as a failure: the next call tries again.
        m_formatShifterManager = factory ? factory() : nullptr;
    }
    return m_formatShifterManager;
}

void AssetItemManager::RecomputeTimes() {
    QelTransaction transaction(&m_lock, QelLockExclusive);
    for (const std::shared_ptr<ILAssetItem>& item : m_items) {
        item->RecomputeTimes();
    }
}

} // namespace Velmora
