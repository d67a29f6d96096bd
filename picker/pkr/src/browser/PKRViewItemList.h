// The item list behind one folder view (PKRViewItemList): it fills itself with view items from the
// contents manager, re-reads the folder and reports what appeared and vanished, and sorts the list
// view's rows (containers first, then by one property compared by its type, in a stable merge sort).
#pragma once

#include "browser/PKRViewItem.h"
#include "browser/PKRViewItemKinds.h"

#include "UiRuntime/Handles.h"
#include "os/Win32Records.h"
#include "os/Win32Types.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <vector>

namespace Velmora {

class PKRDiskCache;
class COleDataObject;
class COleDataSource;

// The items-changed message posted to the list view (wParam 1: sort; lParam 1: taken as it is, no
// Refresh first).
constexpr uint32_t kPKRItemsChanged = 2180;
// The sort kind the list sorts by (any other leaves the rows as they are).
constexpr int kPKRSortByProperty = 8;

// Whether item `a` sorts before item `b`: the greater kind code first, then property `id` by its type
// (32-bit and 64-bit numbers signed, FILETIMEs unsigned, texts natural or, with `plainStrings`,
// ignoring case ordinally). Items lacking the property, or holding it in other types, are equivalent.
bool PKRViewItemLess(const PKRViewItem* a, const PKRViewItem* b, int32_t id, bool plainStrings);

// Sorts [first, last] (both inclusive; `last` before `first` walks the range backwards, giving the
// descending order) by PKRViewItemLess on `itemOf(row)`, stably: runs of 32 by insertion, then merges
// through one buffer of the range's length. Never reads outside the range, whatever the comparison
// answers. 1 when sorted (or empty), 0 for a sort kind other than 8 (nothing moves).
template <class Row, class ItemOf>
int PKRSortRows(Row* first, Row* last, int sortKind, int32_t id, bool plainStrings, ItemOf itemOf) {
    if (sortKind != kPKRSortByProperty) {
        return 0;
    }
    if (first == nullptr || last == nullptr) {
        return 1;
    }
    const bool backwards = last < first;
    const size_t count = static_cast<size_t>((backwards ? first - last : last - first) + 1);
    std::vector<Row> rows(count);
    for (size_t i = 0; i < count; ++i) {
        rows[i] =
            backwards ? *(first - static_cast<std::ptrdiff_t>(i)) : *(first + static_cast<std::ptrdiff_t>(i));
    }
    auto less = [&](const Row& a, const Row& b) {
        return PKRViewItemLess(itemOf(a), itemOf(b), id, plainStrings);
    };
    constexpr size_t kRun = 32;
    for (size_t start = 0; start < count; start += kRun) {
        const size_t end = std::min(count, start + kRun);
        for (size_t i = start + 1; i < end; ++i) {
            Row moving = rows[i];
            size_t at = i;
            for (; at > start && less(moving, rows[at - 1]); --at) {
                rows[at] = rows[at - 1];
            }
            rows[at] = moving;
        }
    }
    std::vector<Row> buffer(count);
    for (size_t width = kRun; width < count; width *= 2) {
        for (size_t start = 0; start < count; start += 2 * width) {
            const size_t middle = std::min(count, start + width);
            const size_t end = std::min(count, start + 2 * width);
            size_t left = start;
            size_t right = middle;
            size_t out = start;
            while (left < middle && right < end) {
                buffer[out++] = less(rows[right], rows[left]) ? rows[right++] : rows[left++];
            }
            while (left < middle) {
                buffer[out++] = rows[left++];
            }
            while (right < end) {
                buffer[out++] = rows[right++];
            }
        }
        rows.swap(buffer);
    }
    for (size_t i = 0; i < count; ++i) {
        (backwards ? *(first - static_cast<std::ptrdiff_t>(i)) : *(first + static_cast<std::ptrdiff_t>(i))) =
            rows[i];
    }
    return 1;
}

// Made by the selection window for one folder URL and owned by the list view. Enumerate runs on the
// thread that attaches the list; Stop from any thread; Refresh and the take operations on the list
// view's thread (the added and removed arrays have a lock of their own).
class PKRViewItemList {
public:
    explicit PKRViewItemList(const char16_t* url);
    PKRViewItemList(const PKRViewItemList&) = delete;
    PKRViewItemList& operator=(const PKRViewItemList&) = delete;
    virtual ~PKRViewItemList();

    // Makes one item per child the manager lists (files, and folders when the manager offers
    // containers), registers each with `cache` and posts 2180 (1, 1) to `window`. 1 when done, 0 for
    // an empty URL or a cancelled run.
    virtual int Enumerate(HWND window, PKRDiskCache* cache);
    // Hand the items added or removed since the last take to `out` (which takes a reference on each);
    // true when any was handed over.
    virtual bool TakeAddedItems(PKRViewItemArray& out);
    virtual bool TakeRemovedItems(PKRViewItemArray& out);
    // Re-reads the folder: a child whose URL, size and modification time are unchanged keeps its item;
    // any other is added, and old items not found again (or changed) are removed.
    virtual void Refresh();
    // Sets the cancel flag and waits for a running enumeration. 1.
    virtual int Stop();
    virtual int IsEnumerationComplete() const { return enumerationComplete_.load(); }
    // For file URLs and the explorer's URLs of folders the folder's own name, or the drive ("D:\") for
    // a drive's root.
    virtual const char16_t* GetFolderText() const {
        return folderText_.empty() ? nullptr : folderText_.c_str();
    }
    const std::u16string& GetUrl() const { return url_; }

    // The list view's rows, first to last (ascending) or last to first (descending); here rows are
    // the items themselves (a row type sorts through PKRSortRows with its own accessor).
    virtual int SortAscending(PKRViewItem** first, PKRViewItem** last, int sortKind, int32_t id,
                              int plainStrings);
    virtual int SortDescending(PKRViewItem** last, PKRViewItem** first, int sortKind, int32_t id,
                               int plainStrings);

    // Drag and drop (the list view's thread). BeginDrag offers `items` as the drag-and-drop policy
    // allows (explorer, camera and recorded-TV files as paths; network, recorder and DVD items as
    // URLs): it drags nothing under policy 0, or when any item is locked or not allowed; else the
    // drop effect (copy only).
    virtual DWORD BeginDrag(PKRViewItemArray* items, PKRViewItemArray* all, COleDataSource* source, UINT format);
    // Caches on `source` what BeginDrag offers; false when the drag may not start.
    bool FillDragData(PKRViewItemArray* items, PKRViewItemArray* all, COleDataSource* source);
    // Copies (1) or moves (2) the dropped files into the list's folder through the shell (a copy of a
    // file into the folder that holds it is renamed). Sets `*handled` to 0; 0.
    virtual int DropFiles(COleDataObject* data, DWORD effect, DWORD effect2, POINT point, int* handled);
    // 0 onto its own folder or where the list has no folder, 2 from the same drive, 1 from another;
    // Shift moves, Ctrl copies (Ctrl winning).
    virtual DWORD GetDropEffect(COleDataObject* data, DWORD keys, POINT point);
    // The clipboard holds files or a picture.
    virtual bool CanPaste();
    // Drops the clipboard's files (moved when they were cut, the clipboard then emptied).
    virtual void Paste(int unused);
    // The folder drops go to: the path of the list's URL (the explorer source's), ending in ''; empty
    // when the URL has none.
    std::u16string DropFolder() const;

    // Every item of the view, in creation order (the list view's thread).
    const PKRViewItemArray& AllItems() const { return allItems_; }
    std::vector<std::u16string>& NamesToSelect() { return namesToSelect_; }

private:
    PKRViewItem* MakeItem(PKRPropertySet* properties, bool fromRefresh);
    void AddItem(PKRViewItem* item);

    std::atomic<int> cancelled_{0};
    HWND window_{};
    PKRDiskCache* cache_ = nullptr;
    std::atomic<int> done_{0};
    std::atomic<int> running_{0};
    std::mutex changesLock_; // the added and removed arrays
    std::mutex refreshLock_; // held for the whole of Refresh
    PKRViewItemArray added_;
    PKRViewItemArray removed_;
    std::u16string folderText_;
    PKRViewItemArray allItems_;
    std::vector<std::u16string> namesToSelect_;
    std::atomic<int> enumerationComplete_{0};
    std::u16string url_;
    bool useDiskCache_ = true;
};

} // namespace Velmora
