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

#include <mutex>
#include <new>

namespace Velmora {
namespace {

enum class CatalogueState { NotCreated, Alive, Gone };

std::mutex g_catalogueMutex;
CatalogueState g_catalogueState = CatalogueState::NotCreated;
AssetItemManager* g_catalogue = nullptr;

} // namespace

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
        QelTransaction transaction(&m_lock, QelLockExclusive);
        id = chooseId();
    }
    std::shared_ptr<AssetItem> item = make(id);
    if (removesSessionFolder) {
        // The file is not changed through a const copy; the action lives on the shared record.
        LFile shared(file);
        shared.SetDestructAction(new AsSessionFolderDestructor);
    }
    item->SetFile(file);
    std::shared_ptr<ILAssetItem> result = item;
    QelTransaction transaction(&m_lock, QelLockExclusive);
    m_items.push_back(result);
    return result;
}

unsigned long AssetItemManager::chooseId() {
    m_nextId = FirstFreeId(m_nextId, m_items);
    return m_nextId++;
}

void AssetItemManager::AddItem(const std::shared_ptr<ILAssetItem>& item) {
    QelTransaction transaction(&m_lock, QelLockExclusive);
    m_items.push_back(item);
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
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if ((*it)->GetID() == id) {
            std::shared_ptr<ILAssetItem> taken = std::move(*it);
            m_items.erase(it);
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
    for (auto it = m_items.begin(); it != m_items.end();) {
        if (it->use_count() == 1) {
            removed.push_back(std::move(*it));
            it = m_items.erase(it);
        } else {
            ++it;
        }
    }
}

void AssetItemManager::Synchronize() {
    QelTransaction transaction(&m_lock, QelLockExclusive);
}

void AssetItemManager::CancelConversions() {
    QelTransaction transaction(&m_lock, QelLockExclusive);
    std::lock_guard<std::mutex> guard(m_managerMutex);
    if (m_formatShifterManager != nullptr) {
        m_formatShifterManager->CancelAll();
    }
}

std::vector<std::shared_ptr<ILAssetItem>> AssetItemManager::GetItems() {
    QelTransaction transaction(&m_lock, QelLockExclusive);
    return m_items;
}

ILFormatShifterManager* AssetItemManager::GetFormatShifterManager() {
    // Two first callers at once must not make two managers (two worker pools).
    std::lock_guard<std::mutex> guard(m_managerMutex);
    if (m_formatShifterManager == nullptr) {
        FormatShifterManagerFactory factory = CurrentFormatShifterManagerFactory();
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
