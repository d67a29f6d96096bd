// The thumbnail item behind one cell of the picker's list views (PKRViewItem), the vector of items the
// lists keep (PKRViewItemArray) and the thumbnail cache file each item reads and writes: "Qave", the
// 32-bit offset of the JPEG data (8 as written) and a JPEG of the thumbnail, valid while its
// modification time equals the source file's.
#pragma once

#include "os/SystemTime.h"
#include "os/Win32Records.h"
#include "sources/PKRPropertySet.h"

#include "UiRuntime/Handles.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TImage;

namespace Velmora {

class PKRDiskCache;

// Posted (never sent) to the item's window: wParam the item's index in the disk cache, lParam its
// owner tag.
constexpr uint32_t kPKRThumbnailReady = 3026;  // WM_USER + 2002
constexpr uint32_t kPKRThumbnailFailed = 3027; // WM_USER + 2003

// The thumbnail cache file's magic and the offset its JPEG data is written at.
constexpr char kPKRCacheFileMagic[4] = {'Q', 'a', 'v', 'e'};
constexpr uint32_t kPKRCacheFileDataOffset = 8;

// The JPEG stream of a cache file's bytes: the data from the stored offset to the end. False for a
// wrong magic or an offset outside 8 <= offset < size (a file that is not ours or is damaged).
bool PKRCacheFileJpeg(const uint8_t* bytes, size_t size, const uint8_t*& jpeg, size_t& jpegSize);

// `width` x `height` fitted into `box` keeping the aspect ratio (letterboxed, centred), the divisions
// dropping their fractions. Empty for a zero side.
RECT PKRFitRect(const RECT& box, int width, int height);

// Reference counted; the lists' arrays, the disk cache's table and queued jobs each hold a
// reference. Draw calls, ReleaseThumbnail and RequestLargeImage run on the window thread;
// MakeThumbnail, MakeLargeImage, LoadFromDiskCache and WriteDiskCache on the disk cache's worker. The
// window thread reads a picture only after its ready message arrived.
class PKRViewItem {
public:
    // `sourcePath` (the file the thumbnail is made from and whose cache file is used) is copied;
    // `properties` passes to the item (a new set is made when null; an empty -3 is added when it has
    // none). A null path leaves the path null and the set as given.
    PKRViewItem(const char16_t* sourcePath, PKRPropertySet* properties, HWND window, PKRDiskCache* cache);
    PKRViewItem(const PKRViewItem&) = delete;
    PKRViewItem& operator=(const PKRViewItem&) = delete;
    virtual ~PKRViewItem();

    // The kind code the lists sort by.
    virtual uint32_t GetKind() const = 0;
    // Writes the small picture's cache file (the "WrkDskCas" job).
    virtual void WriteDiskCache();
    // Draws into `target` within `cell` (with `fill`, over the whole cell); `drawn` gets the rectangle
    // drawn. Queues the picture when there is none yet; 1 when drawn.
    virtual int DrawToImage(TImage* target, const RECT& cell, RECT* drawn, int reserved, int fill);
    // The same onto a device context, letterboxed with halftone stretching; 1 when drawn.
    virtual int Draw(HDC dc, const RECT& cell, RECT* drawn);
    // The letterboxed rectangle of the small picture in `cell`; 0 (empty) without one.
    virtual int GetFitRect(const RECT& cell, RECT* out) const;
    // The "MkDIB" job: the cache file, else MakeImage; posts ready or failed.
    virtual void MakeThumbnail();
    virtual void SetOwner(intptr_t owner);
    virtual bool IsValidItem() const { return true; }
    // 1 when that size is the one already asked for; else queues "MkSecondDIB" and answers 0.
    virtual int RequestLargeImage(int width, int height);
    // The "MkSecondDIB" job; the base only marks the large picture as in progress.
    virtual void MakeLargeImage();
    // Reads the cache file into the small picture; 1 when loaded.
    virtual int LoadFromDiskCache();
    // Makes the small picture from the source; true when the item has one.
    virtual bool MakeImage() = 0;

    long AddRef();
    // The last outside reference asks the disk cache to drop its own, which deletes the item.
    long Release();
    long GetRefCount() const { return refCount_.load(); }

    // Moves the item's queued requests to the front of the worker's list.
    void Prioritize();
    // Drops both pictures and the queued requests; the next draw queues a new request.
    void ReleaseThumbnail();
    // How often ReleaseThumbnail ran: a kind makes its picture once per release.
    uint32_t GetReleaseCount() const { return releaseCount_.load(); }

    TImage* GetImage() const { return smallImage_.get(); }
    TImage* GetLargeImage() const { return largeImage_.get(); }
    uint8_t* GetBits() const;
    const char16_t* GetSourcePath() const { return sourcePath_ ? sourcePath_->c_str() : nullptr; }
    const char16_t* GetContentsUrl() const;
    const char16_t* GetCaption() const;
    const Os::FileTime* GetItemTime() const;
    PKRPropertySet* GetProperties() const { return properties_.get(); }

    int GetCacheIndex() const { return cacheIndex_.load(); }
    void SetCacheIndex(int index) { cacheIndex_.store(index); }
    PKRDiskCache* GetDiskCache() const { return cache_; }
    HWND GetWindow() const { return window_; }
    // The window its ready messages go to; set on the window thread before the item is drawn.
    void SetWindow(HWND window) { window_ = window; }
    // The size of the last large picture asked for (0 x 0 before any).
    int RequestedLargeWidth() const { return largeWidth_; }
    int RequestedLargeHeight() const { return largeHeight_; }
    intptr_t GetOwner() const { return owner_; }
    bool IsRequestPending() const { return requestPending_; }
    bool WasCacheRead() const { return cacheRead_; }
    bool UsesDiskCache() const { return diskCacheAllowed_; }
    void SetUsesDiskCache(bool allowed) { diskCacheAllowed_ = allowed; }

    // The file's icon, the shell's thumbnail and the shell's icon of `path` as new pictures, or null.
    // This system has no shell namespace to give them, so they answer null.
    static TImage* MakeIconImage(const char16_t* path, const SIZE* fit);
    static TImage* ExtractShellThumbnail(const char16_t* path);
    static TImage* ExtractShellIcon(const char16_t* path, const SIZE* fit);

protected:
    // Whether the disk cache still holds this item at its index.
    bool IsRegistered() const;
    void Post(uint32_t message) const;
    void SetSmallImage(std::unique_ptr<TImage> image);
    void SetLargeImage(std::unique_ptr<TImage> image);
    void SetLargeInProgress(bool value) { largeInProgress_ = value; }

private:
    // Queues the request of a draw that found no picture; false when one was asked already.
    void QueueIfNeeded(const RECT& cell);

    std::atomic<long> refCount_{0};
    std::atomic<uint32_t> releaseCount_{0};
    HWND window_;
    std::atomic<int> cacheIndex_{-1};
    PKRDiskCache* cache_;
    intptr_t owner_ = 0;
    RECT lastCell_{};
    std::unique_ptr<TImage> smallImage_;
    // Set on the worker and read on the window thread.
    std::atomic<bool> requestPending_{false};
    std::atomic<bool> cacheRead_{false};
    std::atomic<bool> diskCacheAllowed_{true};
    std::unique_ptr<TImage> largeImage_;
    int largeWidth_ = 0;
    int largeHeight_ = 0;
    std::atomic<bool> largeInProgress_{false};
    std::unique_ptr<PKRPropertySet> properties_;
    std::unique_ptr<std::u16string> sourcePath_;
};

// A vector of items holding one reference on each, and a remembered current item (no reference),
// cleared when that item leaves.
class PKRViewItemArray {
public:
    PKRViewItemArray() = default;
    PKRViewItemArray(const PKRViewItemArray&) = delete;
    PKRViewItemArray& operator=(const PKRViewItemArray&) = delete;
    virtual ~PKRViewItemArray();
    virtual bool IsArray() const { return true; }

    // Takes a reference and appends; a null item is ignored.
    void Add(PKRViewItem* item);
    // Throws std::out_of_range "invalid vector<T> subscript" for an index not below the count.
    PKRViewItem* At(size_t index) const;
    size_t GetCount() const { return items_.size(); }
    // Releases the element and closes the gap; ignored out of range.
    void Erase(size_t index);
    void Clear();
    PKRViewItem* GetCurrent() const { return current_; }
    void SetCurrent(PKRViewItem* item) { current_ = item; }

private:
    std::vector<PKRViewItem*> items_;
    PKRViewItem* current_ = nullptr;
};

} // namespace Velmora
