// Thumbnail requests and their hand-over to the owner's window.
#include "ReelcraftPages/AssetItemObserver.h"

#include "AssetItem/ILAssetItemManager.h"
#include "AssetItemInterface/ILAssetItem.h"
#include "DiscLayout/ILStructCut.h"
#include "FormatShifter/LExtractCommandResult.h"
#include "TBaseU/TImage.h"
#include "UiRuntime/Window.h"
#include "Utility/LMediaFormat.h"
#include "Utility/LVideoTime.h"

#include <exception>

namespace Velmora {

AssetItemObserver::AssetItemObserver(HWND target, LPARAM cookie) : m_target(target), m_cookie(cookie) {}

AssetItemObserver::~AssetItemObserver() {
    if (m_item && m_unregister) {
        try {
            if (ILAssetItemManager* catalogue = GetAssetItemManager()) {
                catalogue->RemoveItem(m_item->GetID());
            }
        } catch (const std::exception&) {
            // The catalogue is gone already: nothing is left to unregister from.
        }
    }
    m_item.reset();
    delete m_image.exchange(nullptr);
}

long AssetItemObserver::AddRef() {
    return m_refs.fetch_add(1) + 1;
}

long AssetItemObserver::Release() {
    const long count = m_refs.fetch_sub(1) - 1;
    if (count == 0) {
        delete this;
    }
    return count;
}

void AssetItemObserver::SetAssetItem(const std::shared_ptr<ILAssetItem>& item, bool unregister) {
    m_item = item;
    m_unregister = unregister;
}

TImage* AssetItemObserver::RequestExtract(const LMediaFormat& format, const LVideoTime& position) {
    if (!m_item) {
        return nullptr;
    }
    AddRef();
    return m_item->RequestImage(format, position, this);
}

void AssetItemObserver::update(QelObservable&, void* record) {
    const auto* result = static_cast<LCommandResult*>(record);
    const auto* extraction = dynamic_cast<const LExtractCommandResult*>(result);
    // An extraction cancelled while it ran is answered by its converter's own abort report, which is
    // no extraction report: it ends the request as well, without a picture (ignored, it kept the
    // observer and its item for good).
    const bool aborted = result != nullptr && result->GetResult() == COMMAND_RESULT_ABORTED;
    if ((extraction == nullptr && !aborted) || m_delivered.exchange(true)) {
        return;
    }
    bool withImage = false;
    if (std::shared_ptr<TImage> image = extraction ? extraction->GetExtractImage() : nullptr) {
        // The report's picture may be shared with other holders: the observer keeps a copy of its own.
        delete m_image.exchange(new TImage(*image));
        withImage = true;
    }
    OnDelivered(withImage);
    {
        std::lock_guard lock(m_postLock);
        if (const HWND target = m_target.load()) {
            AddRef();
            if (!PostMessageW(target, Reelcraft::WM_THUMBNAIL_READY, reinterpret_cast<WPARAM>(this),
                              m_cookie)) {
                Release();
            }
        }
    }
    // The request's reference: the observer may be gone after this.
    Release();
}

void AssetItemObserver::ClearTargetWindow() {
    std::lock_guard lock(m_postLock);
    m_target.store(HWND{});
}

void AssetItemObserver::OnDelivered(bool) {}

AssetItemObserverForCut::AssetItemObserverForCut(HWND target, LPARAM cookie)
    : AssetItemObserver(target, cookie) {}

AssetItemObserverForCut::~AssetItemObserverForCut() {
    if (ILStructCut* cut = m_cut.exchange(nullptr)) {
        cut->CancelIndexThumbnail(this);
    }
}

void AssetItemObserverForCut::RequestCutExtract(ILStructCut* cut) {
    if (cut == nullptr) {
        return;
    }
    m_cut.store(cut);
    AddRef();
    cut->GetIndexThumbnailAsync(this);
}

void AssetItemObserverForCut::OnDelivered(bool withImage) {
    if (!withImage) {
        return;
    }
    if (ILStructCut* cut = m_cut.exchange(nullptr)) {
        cut->CancelIndexThumbnail(this);
    }
}

void PendingObserverSet::Add(AssetItemObserver* observer) {
    if (observer != nullptr && m_observers.insert(observer).second) {
        observer->AddRef();
    }
}

void PendingObserverSet::Remove(AssetItemObserver* observer) {
    if (m_observers.erase(observer) != 0) {
        observer->ClearTargetWindow();
        observer->Release();
    }
}

void PendingObserverSet::ReleaseAll() {
    std::set<AssetItemObserver*> observers;
    observers.swap(m_observers);
    for (AssetItemObserver* observer : observers) {
        observer->ClearTargetWindow();
        observer->Release();
    }
}

void PendingObserverSet::ReleaseAll(HWND window) {
    ReleaseAll();
    if (window == HWND{}) {
        return;
    }
    MSG posted{};
    while (PeekMessageW(&posted, window, Reelcraft::WM_THUMBNAIL_READY, Reelcraft::WM_THUMBNAIL_READY,
                        PM_REMOVE)) {
        if (auto* observer = reinterpret_cast<AssetItemObserver*>(posted.wParam)) {
            observer->Release();
        }
    }
}

} // namespace Velmora
