// Thumbnail requests: a reference-counted observer of one picture request, which carries the picture
// from the producing thread to its owner's window as WM_THUMBNAIL_READY (1525: wParam the observer,
// lParam the cookie; the message holds one reference, which its handler releases), and the owner's
// set of outstanding requests.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "QelThread/QelObserver.h"
#include "UiRuntime/Handles.h"
#include "os/Win32Types.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>

class TImage;

namespace Velmora {

class ILAssetItem;
class ILStructCut;
class LVideoTime;
struct LMediaFormat;

namespace Reelcraft {
inline constexpr UINT WM_THUMBNAIL_READY = 1525;
} // namespace Reelcraft

// Lives from its creation (count 0) until its last reference goes: the owner's set, the outstanding
// request and an unhandled message each hold one. `update` runs on the producing thread; everything
// else on the owner's thread.
class RLQPAGES_API AssetItemObserver : public QelObserver {
public:
    AssetItemObserver(HWND target, LPARAM cookie);
    AssetItemObserver(const AssetItemObserver&) = delete;
    AssetItemObserver& operator=(const AssetItemObserver&) = delete;

    long AddRef();
    // Destroys the observer when the count reaches 0; answers the new count.
    long Release();
    long GetRefCount() const { return m_refs.load(); }

    // Holds `item` (dropping the one held before, which is not unregistered); with `unregister` the
    // item leaves the catalogue when this observer is destroyed.
    void SetAssetItem(const std::shared_ptr<ILAssetItem>& item, bool unregister = false);
    // Adds the request's reference and asks the item for the picture with this observer as the
    // result observer; what the item answers. Without an item nothing is asked (null).
    TImage* RequestExtract(const LMediaFormat& format, const LVideoTime& position);
    // Later results are not posted: once this returns, no report of this observer is posted again
    // (a report being posted meanwhile is in the window's queue first).
    void ClearTargetWindow();
    HWND GetTargetWindow() const { return m_target.load(); }
    LPARAM GetCookie() const { return m_cookie; }
    bool IsDelivered() const { return m_delivered.load(); }
    // The delivered picture, still the observer's.
    TImage* GetImage() const { return m_image.load(); }
    // The delivered picture, now the caller's (null when there is none or it was taken).
    TImage* TakeImage() { return m_image.exchange(nullptr); }

    // The first extraction report, or the first report of an abort of any kind, delivers (an
    // extraction's picture kept, 1525 posted while a target window is set) and drops the request's
    // reference; everything else is ignored.
    void update(QelObservable& observable, void* record) override;

protected:
    ~AssetItemObserver() override;
    // After a delivery with a picture, on the producing thread.
    virtual void OnDelivered(bool withImage);

private:
    std::atomic<long> m_refs{0};
    std::shared_ptr<ILAssetItem> m_item;
    bool m_unregister = false;
    std::atomic<HWND> m_target;
    std::mutex m_postLock; // a report's post against the target's clearing
    std::atomic<TImage*> m_image{nullptr};
    std::atomic<bool> m_delivered{false};
    LPARAM m_cookie;
};

// The picture of a chapter: asked of the cut, which keeps the extracted thumbnail.
class RLQPAGES_API AssetItemObserverForCut : public AssetItemObserver {
public:
    AssetItemObserverForCut(HWND target, LPARAM cookie);
    // Keeps the cut (not owned), adds the request's reference and asks the cut for its thumbnail.
    void RequestCutExtract(ILStructCut* cut);
    ILStructCut* GetCut() const { return m_cut.load(); }

protected:
    ~AssetItemObserverForCut() override;
    // A picture came: stops listening to the cut and forgets it.
    void OnDelivered(bool withImage) override;

private:
    std::atomic<ILStructCut*> m_cut{nullptr};
};

// A window's outstanding requests; each entry holds one reference.
class RLQPAGES_API PendingObserverSet {
public:
    PendingObserverSet() = default;
    PendingObserverSet(const PendingObserverSet&) = delete;
    PendingObserverSet& operator=(const PendingObserverSet&) = delete;
    ~PendingObserverSet() { ReleaseAll(); }

    // A new entry adds a reference; one already there nothing.
    void Add(AssetItemObserver* observer);
    // When present: erased, detached from the window and released.
    void Remove(AssetItemObserver* observer);
    // Every entry detached from the window and released; the set is then empty.
    void ReleaseAll();
    // The same, and the reports already posted to `window` and not yet handled are taken from its
    // queue and their references let go: for a window about to be destroyed, whose queue goes with it.
    void ReleaseAll(HWND window);
    bool Contains(AssetItemObserver* observer) const { return m_observers.count(observer) != 0; }
    size_t Size() const { return m_observers.size(); }

private:
    std::set<AssetItemObserver*> m_observers;
};

} // namespace Velmora
