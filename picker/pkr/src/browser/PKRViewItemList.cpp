// The item list of one folder view: enumeration, refresh, the take operations and the sort order.
#include "browser/PKRViewItemList.h"

#include "browser/PKRDiskCache.h"
#include "sources/PKRContentsManager.h"
#include "sources/PKREnvironment.h"
#include "sources/PKRPath.h"
#include "sources/PKRText.h"
#include "sources/PKRUrl.h"

#include "UiRuntime/Messages.h"
#include "os/Text.h"

#include <chrono>
#include <cstring>
#include <map>
#include <thread>

namespace Velmora {

namespace {

// The unsigned 32-bit halves of a FILETIME or int64 value.
uint32_t SortHighWord(uint64_t value) {
    return static_cast<uint32_t>(value >> 32);
}

uint32_t SortLowWord(uint64_t value) {
    return static_cast<uint32_t>(value & 0xFFFFFFFFu);
}

bool SameItemTimes(const Os::FileTime* a, const Os::FileTime* b) {
    // A time missing on either side counts as equal.
    return a == nullptr || b == nullptr ||
           (a->dwLowDateTime == b->dwLowDateTime && a->dwHighDateTime == b->dwHighDateTime);
}

// Asked by both Enumerate and Refresh, so that the two agree on whether folders belong in the
// list.
bool ListOffersContainers(PKRContentsManager* manager) {
    return manager->GetSelectionType() == 1;
}

} // namespace

bool PKRViewItemLess(const PKRViewItem* a, const PKRViewItem* b, int32_t id, bool plainStrings) {
    // With the kind codes in use, folders (0x10001) come before titles (0x1008) and titles before
    // files (0x1001), whatever property is sorted by.
    if (a->GetKind() != b->GetKind()) {
        return a->GetKind() > b->GetKind();
    }
    const PKRPropertySet* left = a->GetProperties();
    const PKRPropertySet* right = b->GetProperties();
    int32_t leftType = 0;
    int32_t rightType = 0;
    int32_t leftSize = 0;
    int32_t rightSize = 0;
    const void* leftData = nullptr;
    const void* rightData = nullptr;
    // False in both directions makes the two equivalent, but this is not transitive: 5 and 3 each
    // equal an item without the value, yet 3 sorts before 5. Standard sorts require a consistent
    // order, so use this comparison with PKRSortRows, which stays inside its range regardless.
    if (left == nullptr || right == nullptr || !left->GetValue(id, leftType, leftSize, leftData) ||
        !right->GetValue(id, rightType, rightSize, rightData) || leftType != rightType) {
        return false;
    }
    switch (leftType) {
    case PKRPropertyInt:
        return left->GetInt(id) < right->GetInt(id);
    case PKRPropertyFloat: {
        float l = 0;
        float r = 0;
        // The sizes are checked because the copies below read exactly that many bytes from the raw
        // data.
        if (leftSize != sizeof l || rightSize != sizeof r) {
            return false;
        }
        std::memcpy(&l, leftData, sizeof l);
        std::memcpy(&r, rightData, sizeof r);
        return l < r;
    }
    case PKRPropertyString:
    case PKRPropertyStringList: {
        const char16_t* l = left->GetValueAsText(id);
        const std::u16string lt(PKRView(l)); // the buffer of a thread is shared by both reads
        const char16_t* r = right->GetValueAsText(id);
        // With plainStrings "file10" comes before "file2", since the characters are compared one
        // by one and '1' is less than '2'; the logical comparison is there to order such names by
        // number.
        return plainStrings ? Os::CompareNoCase(lt, PKRView(r)) < 0 : PKRCompareLogical(lt.c_str(), r) < 0;
    }
    case PKRPropertyFileTime: {
        const Os::FileTime* l = left->GetFileTime(id);
        const Os::FileTime* r = right->GetFileTime(id);
        if (l == nullptr || r == nullptr) {
            return false;
        }
        return l->dwHighDateTime != r->dwHighDateTime ? l->dwHighDateTime < r->dwHighDateTime
                                                      : l->dwLowDateTime < r->dwLowDateTime;
    }
    case PKRPropertyInt64: {
        const uint64_t l = static_cast<uint64_t>(left->GetInt64(id));
        const uint64_t r = static_cast<uint64_t>(right->GetInt64(id));
        // The high half is compared signed and the low half unsigned, which together give signed
        // 64-bit order. -1 has the high half 0xFFFFFFFF, read as -1, and so sorts below 0; -2 and
        // -1 share that half and are decided by 0xFFFFFFFE < 0xFFFFFFFF.
        if (SortHighWord(l) != SortHighWord(r)) {
            return static_cast<int32_t>(SortHighWord(l)) < static_cast<int32_t>(SortHighWord(r));
        }
        return SortLowWord(l) < SortLowWord(r);
    }
    default:
        return false;
    }
}

// Only works out the folder's display text; no children are read until Enumerate. Each early
// return leaves the text empty, and GetFolderText then answers null.
PKRViewItemList::PKRViewItemList(const char16_t* url) : url_(PKRView(url)) {
    std::u16string path;
    switch (PKRGetSourceKind(url)) {
    case PKRSourceKindFile:
        PKRUrlToPath(path, url);
        break;
    case PKRSourceKindExplorer:
        // A folder of the shell's namespace, through the explorer source (the namespace's own folders
        // have no path, and no text).
        if (!PKRContentsManager::GetInstance()->ExplorerUrlToPath(&path, url)) {
            return;
        }
        break;
    default:
        return;
    }
    // "D:\Music\" loses its last backslash so that the name taken below is "Music". A drive's root
    // keeps it, because "D:\" is itself the text to show.
    if (!PKRIsDriveRootPath(path.c_str())) {
        std::u16string trimmed;
        PKRRemoveTrailingBackslash(trimmed, path.c_str());
        path = trimmed;
    }
    if (PKRIsDriveRootPath(path.c_str())) {
        PKRGetFolderOfPath(folderText_, path.c_str());
    } else {
        PKRGetFileName(folderText_, path.c_str());
    }
}

PKRViewItemList::~PKRViewItemList() {
    // An enumeration on another thread uses this object's members, so it has to be stopped before
    // they are destroyed.
    Stop();
}

int PKRViewItemList::Stop() {
    // Enumerate does not reset this flag: once stopped, a later run adds no items and returns 0.
    cancelled_.store(1);
    // An enumeration on another thread ends at its next child.
    while (running_.load() != 0 && done_.load() == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 1;
}

// The new item takes over `properties`, which is why callers pass a released pointer and do not
// touch the set afterwards.
PKRViewItem* PKRViewItemList::MakeItem(PKRPropertySet* properties, bool fromRefresh) {
    const char16_t* classCode = properties->GetValueAsText(PKRPropertyId::ClassCode);
    const char16_t* path = PKRDisplayPathOf(*properties);
    std::u16string url(PKRView(properties->GetValueAsText(PKRPropertyId::ContentsUrl)));
    const std::u16string display(PKRView(path));
    if (PKRIsItemClassCode(classCode)) {
        // Title items are made only during a refresh; Enumerate makes a file item for a DVD URL
        // too.
        if (fromRefresh && PKRGetSourceKind(url.c_str()) == PKRSourceKindDvd) {
            return new PKRTitleViewItem(display.c_str(), properties, window_, cache_, useDiskCache_);
        }
        return new PKRFileViewItem(display.c_str(), properties, window_, cache_, useDiskCache_);
    }
    return new PKRFolderViewItem(display.c_str(), properties, window_, cache_);
}

// Call with changesLock_ held, as both callers do. The owner and the cache registration are set
// before the item enters the arrays, so whoever takes it from added_ gets it complete.
void PKRViewItemList::AddItem(PKRViewItem* item) {
    item->SetOwner(reinterpret_cast<intptr_t>(this));
    if (cache_ != nullptr) {
        cache_->RegisterItem(item);
    }
    allItems_.Add(item);
    added_.Add(item);
}

int PKRViewItemList::Enumerate(HWND window, PKRDiskCache* cache) {
    // Stored before anything else because MakeItem and AddItem read them, and a later Refresh
    // relies on the same values.
    window_ = window;
    cache_ = cache;
    // Returns before running_ is set, so Stop has nothing to wait for.
    if (url_.empty()) {
        return 0;
    }
    running_.store(1);
    PKRContentsManager* manager = PKRContentsManager::GetInstance();
    std::list<std::u16string> children;
    if (manager->GetChildren(&children, url_.c_str(), false)) {
        const bool containers = ListOffersContainers(manager);
        for (const std::u16string& child : children) {
            if (cancelled_.load() != 0) {
                break;
            }
            auto properties = std::make_unique<PKRPropertySet>();
            if (!manager->GetPropertySet(properties.get(), child.c_str())) {
                continue;
            }
            if (!properties->Exists(PKRPropertyId::ContentsUrl)) {
                // Refresh matches old and new children by this property, so a set that lacks it
                // gets the URL it was asked with.
                properties->SetString(PKRPropertyId::ContentsUrl, child);
            }
            const char16_t* classCode = properties->GetValueAsText(PKRPropertyId::ClassCode);
            const bool located = properties->Exists(PKRPropertyId::Location);
            // A file needs an item class, the filter's consent and a location. A folder needs a
            // folder class, a location and a manager that offers containers, but is not put to the
            // filter here.
            const bool item = PKRIsItemClassCode(classCode) &&
                              manager->GetFilterSet()->CanMakeThumbnail(child.c_str(), *properties) &&
                              located;
            const bool folder = !item && containers && PKRIsFolderClassCode(classCode) && located;
            if (!item && !folder) {
                continue;
            }
            PKRViewItem* made = MakeItem(properties.release(), false);
            // Locked for the adding alone; the slow property reads stay outside, so TakeAddedItems
            // can collect items while the enumeration is still going on.
            std::lock_guard<std::mutex> guard(changesLock_);
            AddItem(made);
        }
        enumerationComplete_.store(1);
    }
    const bool finished = cancelled_.load() == 0;
    // A cancelled run posts nothing, so the view is not told about a partial list. An empty folder
    // does count as finished and is reported.
    if (finished) {
        done_.store(1);
        if (window_) {
            PostMessageW(window_, kPKRItemsChanged, 1, 1);
        }
    }
    running_.store(0);
    return finished ? 1 : 0;
}

void PKRViewItemList::Refresh() {
    enumerationComplete_.store(0);
    PKRContentsManager* manager = PKRContentsManager::GetInstance();
    std::list<std::u16string> children;
    // When the folder cannot be listed, the present items stay as they are instead of all being
    // taken for vanished.
    if (!manager->GetChildren(&children, url_.c_str(), false)) {
        enumerationComplete_.store(1);
        return;
    }
    const bool containers = ListOffersContainers(manager);
    std::vector<std::unique_ptr<PKRPropertySet>> kept;
    for (const std::u16string& child : children) {
        auto properties = std::make_unique<PKRPropertySet>();
        // Set before the query, so that the manager finds the request in the set it fills.
        properties->SetBool(PKRPropertyId::MergeRequest, true);
        if (!manager->GetPropertySet(properties.get(), child.c_str())) {
            continue;
        }
        if (!properties->Exists(PKRPropertyId::ContentsUrl)) {
            properties->SetString(PKRPropertyId::ContentsUrl, child);
        }
        const char16_t* classCode = properties->GetValueAsText(PKRPropertyId::ClassCode);
        // Differs from Enumerate: class codes ending in 4 count as containers as well, folders
        // must also pass the filter, and no location is required.
        const bool shape =
            PKRIsItemClassCode(classCode) ||
            (containers && (PKRIsFolderClassCode(classCode) || PKRIsClassCodeEnding4(classCode)));
        if (shape && manager->GetFilterSet()->CanMakeThumbnail(child.c_str(), *properties)) {
            kept.push_back(std::move(properties));
        }
    }
    // The manager has answered for every child by now; the lock covers the comparison and the
    // update of the arrays.
    std::lock_guard<std::mutex> refreshGuard(refreshLock_);
    // A multimap, so two items with the same URL keep an entry each and one child uses up one of
    // them. Items without a URL are not entered and so cannot be removed below.
    std::multimap<std::u16string, PKRViewItem*> existing;
    for (size_t i = 0; i < allItems_.GetCount(); ++i) {
        PKRViewItem* item = allItems_.At(i);
        if (const char16_t* url = item->GetContentsUrl()) {
            existing.emplace(url, item);
        }
    }
    for (std::unique_ptr<PKRPropertySet>& properties : kept) {
        const std::u16string url(PKRView(properties->GetValueAsText(PKRPropertyId::ContentsUrl)));
        auto match = existing.find(url);
        if (match != existing.end()) {
            const PKRPropertySet* old = match->second->GetProperties();
            // An unchanged item is struck from the map and thereby survives. If the size went from
            // 100 to 120, the entry stays: a new item is added here and the old one is removed by
            // the loop below.
            if (old != nullptr &&
                old->GetInt64(PKRPropertyId::SizeBytes) == properties->GetInt64(PKRPropertyId::SizeBytes) &&
                SameItemTimes(old->GetFileTime(PKRPropertyId::ModificationTime),
                              properties->GetFileTime(PKRPropertyId::ModificationTime))) {
                existing.erase(match);
                continue;
            }
        }
        PKRViewItem* made = MakeItem(properties.release(), true);
        std::lock_guard<std::mutex> guard(changesLock_);
        AddItem(made);
    }
    // What is left vanished or changed: it leaves the view.
    for (const auto& entry : existing) {
        std::lock_guard<std::mutex> guard(changesLock_);
        // Added to removed_ before it is erased from allItems_, so that a reference to the item
        // remains until the view has taken it.
        removed_.Add(entry.second);
        for (size_t i = 0; i < allItems_.GetCount(); ++i) {
            if (allItems_.At(i) == entry.second) {
                allItems_.Erase(i);
                break;
            }
        }
    }
    enumerationComplete_.store(1);
}

// The items go to `out` before added_ is cleared, so each one is referenced throughout. One that
// appeared and vanished between two takes is in both arrays; a caller should handle the added ones
// first, then the removed ones.
bool PKRViewItemList::TakeAddedItems(PKRViewItemArray& out) {
    std::lock_guard<std::mutex> guard(changesLock_);
    const bool any = added_.GetCount() != 0;
    for (size_t i = 0; i < added_.GetCount(); ++i) {
        out.Add(added_.At(i));
    }
    added_.Clear();
    return any;
}

// Works like TakeAddedItems and under the same lock; the item is already gone from allItems_ when
// it is handed over here.
bool PKRViewItemList::TakeRemovedItems(PKRViewItemArray& out) {
    std::lock_guard<std::mutex> guard(changesLock_);
    const bool any = removed_.GetCount() != 0;
    for (size_t i = 0; i < removed_.GetCount(); ++i) {
        out.Add(removed_.At(i));
    }
    removed_.Clear();
    return any;
}

// The rows are the items themselves, so the accessor returns its argument unchanged.
int PKRViewItemList::SortAscending(PKRViewItem** first, PKRViewItem** last, int sortKind, int32_t id,
                                   int plainStrings) {
    return PKRSortRows(first, last, sortKind, id, plainStrings != 0, [](PKRViewItem* item) { return item; });
}

int PKRViewItemList::SortDescending(PKRViewItem** last, PKRViewItem** first, int sortKind, int32_t id,
                                    int plainStrings) {
    // The order is reversed by passing the last row first: the range is read and written
    // backwards, so the smallest row lands at the end. This turns the kind order round as well,
    // putting folders below files, while equal rows keep their order on screen.
    return PKRSortRows(last, first, sortKind, id, plainStrings != 0, [](PKRViewItem* item) { return item; });
}

} // namespace Velmora
