// The thumbnail item, its cache file and the item array.
#include "browser/PKRViewItem.h"

#include "browser/PKRDiskCache.h"
#include "sources/PKRPath.h"

#include "TBaseU/TEffectImage.h"
#include "TBaseU/TFileMapping.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TImageJPEG.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Messages.h"
#include "os/File.h"
#include "os/Text.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <stdexcept>
#include <thread>

namespace Velmora {

namespace {

// Turns a picker path into the native UTF-16 form the file calls take. A path that cannot be
// converted gives an empty string, which LoadFromDiskCache and WriteDiskCache test before they
// touch the cache file.
std::u16string ViewItemNative(std::u16string_view path) {
    std::string native;
    return PKRToNativePath(path, native) ? Os::Utf8ToUtf16(native) : std::u16string();
}

} // namespace

bool PKRCacheFileJpeg(const uint8_t* bytes, size_t size, const uint8_t*& jpeg, size_t& jpegSize) {
    // The size test must come before the compare: it guarantees that the four magic bytes and the
    // four offset bytes read below exist.
    if (bytes == nullptr || size < kPKRCacheFileDataOffset ||
        std::memcmp(bytes, kPKRCacheFileMagic, sizeof kPKRCacheFileMagic) != 0) {
        return false;
    }
    // The offset is stored low byte first and put together byte by byte, so neither alignment nor
    // host byte order matters: 08 00 00 00 gives 8.
    const uint32_t offset = static_cast<uint32_t>(bytes[4]) | (static_cast<uint32_t>(bytes[5]) << 8) |
                            (static_cast<uint32_t>(bytes[6]) << 16) | (static_cast<uint32_t>(bytes[7]) << 24);
    // An offset into the header or past the end would read the header as JPEG or beyond the file.
    if (offset < kPKRCacheFileDataOffset || offset >= size) {
        return false;
    }
    // The outputs are written only on success and point into the caller's bytes, so the caller
    // must keep its buffer or mapping alive while it uses them. At least one byte of data is left,
    // since the offset is below the size.
    jpeg = bytes + offset;
    jpegSize = size - offset;
    return true;
}

RECT PKRFitRect(const RECT& box, int width, int height) {
    RECT out{};
    if (width <= 0 || height <= 0) {
        return out;
    }
    // The products below are formed in 64 bits, so large pictures and boxes do not overflow.
    const int64_t w = width;
    const int64_t h = height;
    const int64_t cellWidth = box.right - box.left;
    const int64_t cellHeight = box.bottom - box.top;
    // Cross-multiplying compares the aspect ratios without a division. A 100 x 100 picture in a
    // 200 x 100 box gives 10000 < 20000, so the height limits it: width 100, left 50, right 150. A
    // 200 x 100 picture in a 100 x 100 box takes the other branch: height 50, top 25, bottom 75.
    if (cellHeight * w < cellWidth * h) {
        const int64_t fitWidth = cellHeight * w / h;
        out.left = static_cast<int32_t>((box.right - w * cellHeight / h - box.left) / 2);
        out.right = out.left + static_cast<int32_t>(fitWidth);
        out.bottom = static_cast<int32_t>(cellHeight);
    } else {
        const int64_t fitHeight = cellWidth * h / w;
        out.top = static_cast<int32_t>((box.bottom - cellWidth * h / w - box.top) / 2);
        out.bottom = out.top + static_cast<int32_t>(fitHeight);
        out.right = static_cast<int32_t>(cellWidth);
    }
    // Up to here the rectangle is relative to the box's corner; this moves it to where the box
    // really lies.
    out.left += box.left;
    out.right += box.left;
    out.top += box.top;
    out.bottom += box.top;
    return out;
}

// --- PKRViewItem ---

PKRViewItem::PKRViewItem(const char16_t* sourcePath, PKRPropertySet* properties, HWND window,
                         PKRDiskCache* cache)
    : window_(window), cache_(cache), properties_(properties) {
    if (sourcePath == nullptr) {
        return;
    }
    sourcePath_ = std::make_unique<std::u16string>(sourcePath);
    if (!properties_) {
        properties_ = std::make_unique<PKRPropertySet>();
    }
    if (properties_->GetValueAsText(PKRPropertyId::Title) == nullptr) {
        properties_->SetString(PKRPropertyId::Title, u"");
    }
}

// Defined here because the header only forward-declares TImage, and the unique_ptr members need
// the complete type to delete their pictures.
PKRViewItem::~PKRViewItem() = default;

long PKRViewItem::AddRef() {
    return ++refCount_;
}

long PKRViewItem::Release() {
    // The count is kept in a local because the item may be gone once UnregisterItem returns: the
    // cache's own Release takes the count from 1 to 0 inside that call and deletes the item. No
    // member may be touched after it.
    const long count = --refCount_;
    if (count == 1) {
        // Only the disk cache's reference can be left: it lets go, which deletes the item.
        const int index = cacheIndex_.load();
        // An index of -1 means the item was never registered. The remaining reference then belongs
        // to an ordinary holder and the item stays alive until that one is released.
        if (cache_ != nullptr && index >= 0) {
            cache_->UnregisterItem(index);
        }
        return count;
    }
    if (count <= 0) {
        delete this;
        return 0;
    }
    return count;
}

// The cache is asked about the index together with this pointer, so an index alone does not count
// as proof of registration.
bool PKRViewItem::IsRegistered() const {
    return cache_ != nullptr && cache_->HoldsItem(cacheIndex_.load(), this);
}

// Can be called on the worker. The message carries the index and owner tag, not the item's
// pointer, and takes no reference for the time it waits in the queue. Without a window it is
// dropped.
void PKRViewItem::Post(uint32_t message) const {
    if (window_) {
        PostMessageW(window_, message, static_cast<WPARAM>(cacheIndex_.load()), static_cast<LPARAM>(owner_));
    }
}

void PKRViewItem::SetSmallImage(std::unique_ptr<TImage> image) {
    if (image) {
        image->SetNoHandleMode(1);
    }
    smallImage_ = std::move(image);
}

void PKRViewItem::SetLargeImage(std::unique_ptr<TImage> image) {
    if (image) {
        image->SetNoHandleMode(1);
    }
    largeImage_ = std::move(image);
}

uint8_t* PKRViewItem::GetBits() const {
    return smallImage_ ? smallImage_->GetBits() : nullptr;
}

const char16_t* PKRViewItem::GetContentsUrl() const {
    return properties_ ? properties_->GetValueAsText(PKRPropertyId::ContentsUrl) : nullptr;
}

const char16_t* PKRViewItem::GetCaption() const {
    return properties_ ? properties_->GetValueAsText(PKRPropertyId::Title) : nullptr;
}

const Os::FileTime* PKRViewItem::GetItemTime() const {
    return properties_ ? properties_->GetFileTime(PKRPropertyId::CreationTime) : nullptr;
}

void PKRViewItem::SetOwner(intptr_t owner) {
    owner_ = owner;
}

void PKRViewItem::QueueIfNeeded(const RECT& cell) {
    // A cell is redrawn many times before its picture arrives, and the first flag keeps each
    // redraw from queuing another job. Both flags stay set until ReleaseThumbnail clears them, so
    // a failed picture is not requested again on every paint either.
    if (requestPending_ || cacheRead_) {
        return;
    }
    lastCell_ = cell;
    if (cache_ != nullptr) {
        cache_->QueueMakeThumbnail(cacheIndex_.load());
    }
    requestPending_ = true;
}

int PKRViewItem::GetFitRect(const RECT& cell, RECT* out) const {
    if (out == nullptr) {
        return 0;
    }
    *out = RECT{};
    if (!smallImage_ || !smallImage_->IsValid()) {
        return 0;
    }
    *out = PKRFitRect(cell, smallImage_->GetWidth(), smallImage_->GetHeight());
    return 1;
}

int PKRViewItem::Draw(HDC dc, const RECT& cell, RECT* drawn) {
    if (drawn != nullptr) {
        *drawn = RECT{};
    }
    // The missing picture is requested even when there is no device context. The caller gets 0 now
    // and can draw once kPKRThumbnailReady has arrived.
    if (!smallImage_) {
        QueueIfNeeded(cell);
        return 0;
    }
    if (!dc) {
        return 0;
    }
    // The large picture wins here whatever the cell's size, whereas DrawToImage weighs the cell
    // against the small one.
    const TImage* image = largeImage_ ? largeImage_.get() : smallImage_.get();
    if (image->GetWidth() == 0 || image->GetHeight() == 0) {
        return 0;
    }
    const RECT fit = PKRFitRect(cell, image->GetWidth(), image->GetHeight());
    // The stretch mode belongs to the caller's device context, so the old one is remembered and
    // put back after drawing.
    const int previous = SetStretchBltMode(dc, HALFTONE);
    image->Stretch(dc, fit.left, fit.top, fit.right - fit.left, fit.bottom - fit.top, SRCCOPY);
    SetStretchBltMode(dc, previous);
    if (drawn != nullptr) {
        *drawn = fit;
    }
    return 1;
}

int PKRViewItem::DrawToImage(TImage* target, const RECT& cell, RECT* drawn, int /*reserved*/, int fill) {
    if (drawn != nullptr) {
        *drawn = RECT{};
    }
    if (!smallImage_) {
        QueueIfNeeded(cell);
        return 0;
    }
    if (target == nullptr) {
        return 0;
    }
    const TImage* image = smallImage_.get();
    const int cellWidth = cell.right - cell.left;
    const int cellHeight = cell.bottom - cell.top;
    // The small picture serves until the cell reaches one and a half times its size in either
    // direction. With a 128 x 96 picture the limits are 192 and 144: a 160 x 120 cell uses the
    // small picture, a 200 x 150 cell the large one if it exists.
    if (largeImage_ && !(cellWidth < image->GetWidth() * 3 / 2 && cellHeight < image->GetHeight() * 3 / 2)) {
        image = largeImage_.get();
    }
    if (image->GetWidth() == 0 || image->GetHeight() == 0) {
        return 0;
    }
    const RECT out = fill ? cell : PKRFitRect(cell, image->GetWidth(), image->GetHeight());
    if (HDC dc = target->GetDC()) {
        image->Stretch(dc, out.left, out.top, out.right - out.left, out.bottom - out.top, SRCCOPY);
    }
    if (drawn != nullptr) {
        *drawn = out;
    }
    return 1;
}

void PKRViewItem::MakeThumbnail() {
    const char16_t* source = GetSourcePath();
    // The tests run left to right, so the cache file is opened only after the directory has
    // reported one. If loading fails, control falls through to MakeImage and the picture is made
    // from the source.
    if (source != nullptr && diskCacheAllowed_ && cache_ != nullptr &&
        cache_->Directory().HasCacheFile(source) != 0 && LoadFromDiskCache() != 0) {
        Post(kPKRThumbnailReady);
    } else if (MakeImage()) {
        // Making the picture can take long enough for the item to be dropped meanwhile, so
        // registration is checked after MakeImage and not before. An unregistered item neither
        // posts nor queues a write.
        if (IsRegistered()) {
            Post(kPKRThumbnailReady);
            // The write is a job of its own, queued after the ready message, so the window does
            // not wait for the JPEG to be encoded.
            cache_->QueueWriteDiskCache(cacheIndex_.load());
        }
    } else if (IsRegistered()) {
        Post(kPKRThumbnailFailed);
    }
    std::this_thread::yield();
}

int PKRViewItem::LoadFromDiskCache() {
    // An existing small picture is never replaced here, because the window thread may already be
    // drawing it.
    if (cacheRead_ || smallImage_ || cache_ == nullptr || !sourcePath_) {
        return 0;
    }
    std::u16string name;
    if (cache_->Directory().GetCacheFileName(name, sourcePath_->c_str(), false) == 0) {
        return 0;
    }
    // The JPEG pointer found below points into this mapping, which therefore has to stay alive
    // until decoding is finished.
    TFileMapping mapping;
    const std::u16string native = ViewItemNative(name);
    if (native.empty() || mapping.Create(native.c_str(), 1, 0) == 0) {
        return 0;
    }
    // An empty file cannot be mapped; like a foreign one it is no cache file of ours.
    const uint8_t* bytes = mapping.Lock(0, 0);
    const uint8_t* jpeg = nullptr;
    size_t jpegSize = 0;
    if (bytes == nullptr ||
        !PKRCacheFileJpeg(bytes, static_cast<size_t>(mapping.GetSize()), jpeg, jpegSize)) {
        // The view is released before the file is removed, so the file is no longer mapped when it
        // is deleted. Removing it also clears the way for WriteDiskCache, which skips a source
        // that already has a cache file.
        mapping.Release();
        cache_->Directory().RemoveCacheFile(sourcePath_->c_str());
        return 0;
    }
    // Set before decoding, so a file with a good header is tried once per release whether or not
    // its JPEG decodes.
    cacheRead_ = true;
    auto decoded = std::make_unique<TImageJPEG>();
    decoded->SetNoHandleMode(1);
    // A preview of 128 x 128 is tried first and the full image only when that fails; negative
    // results mean failure.
    if (decoded->Load(jpeg, 4, jpegSize) < 0 ||
        (decoded->GetPreview(128, 128) < 0 && decoded->GetImage(0) < 0) || !decoded->IsValid()) {
        return 0;
    }
    if (decoded->GetBitCount() != 24 && !TEffectImage::ConvertDepth(decoded.get(), 24)) {
        return 0;
    }
    // The item keeps a plain TImage, not the decoder, which goes away with this call.
    auto picture = std::make_unique<TImage>();
    picture->TakePicture(*decoded);
    SetSmallImage(std::move(picture));
    return 1;
}

void PKRViewItem::WriteDiskCache() {
    // The job runs some time after it was queued, so the picture may have been released by then. A
    // cache file that already exists is left alone.
    if (!diskCacheAllowed_ || !smallImage_ || !smallImage_->IsValid() || cache_ == nullptr || !sourcePath_ ||
        cache_->Directory().HasCacheFile(sourcePath_->c_str()) != 0) {
        return;
    }
    std::u16string name;
    if (cache_->Directory().GetCacheFileName(name, sourcePath_->c_str(), true) == 0) {
        return;
    }
    std::vector<uint8_t> jpeg;
    if (!TImageJPEG().Encode(*smallImage_, jpeg) || jpeg.empty()) {
        return;
    }
    // The vector starts as the eight header bytes, magic then offset, and the JPEG is appended:
    // 5000 bytes of JPEG make a file of 5008.
    std::vector<uint8_t> file(kPKRCacheFileDataOffset);
    std::memcpy(file.data(), kPKRCacheFileMagic, sizeof kPKRCacheFileMagic);
    const uint32_t offset = kPKRCacheFileDataOffset;
    for (int i = 0; i < 4; ++i) {
        file[4 + static_cast<size_t>(i)] = static_cast<uint8_t>(offset >> (8 * i));
    }
    file.insert(file.end(), jpeg.begin(), jpeg.end());
    // Written whole under a new name and renamed, so a reader never maps half a file.
    const std::u16string native = ViewItemNative(name);
    if (native.empty() || Os::SaveFileAtomically(native, file.data(), file.size()) != 0) {
        return;
    }
    // The source's modification time makes the file valid; without it the file stays stale.
    Os::FileInfo source;
    if (Os::GetFileInfo(ViewItemNative(*sourcePath_), source) != 0) {
        return;
    }
    // The times are set after the rename, so until then the file counts as stale. Nanoseconds are
    // copied too, because validity depends on the two times being equal.
    const struct timespec times[2] = {
        {source.modifiedSeconds, static_cast<long>(source.modifiedNanoseconds)},
        {source.modifiedSeconds, static_cast<long>(source.modifiedNanoseconds)}};
    ::utimensat(AT_FDCWD, Os::Utf16ToUtf8(native).c_str(), times, 0);
}

int PKRViewItem::RequestLargeImage(int width, int height) {
    // The answer 1 says only that this size was already asked for, not that the picture is ready.
    // A different size replaces the remembered one and queues a new job.
    if (width == largeWidth_ && height == largeHeight_) {
        return 1;
    }
    largeWidth_ = width;
    largeHeight_ = height;
    if (cache_ != nullptr) {
        cache_->QueueMakeLargeImage(cacheIndex_.load());
    }
    return 0;
}

void PKRViewItem::MakeLargeImage() {
    largeInProgress_ = true;
}

void PKRViewItem::Prioritize() {
    if (cache_ != nullptr) {
        cache_->PrioritizeItem(cacheIndex_.load());
    }
}

void PKRViewItem::ReleaseThumbnail() {
    ++releaseCount_;
    smallImage_.reset();
    largeImage_.reset();
    // Clearing these flags lets the next draw queue a request and LoadFromDiskCache read the file
    // again. Zeroing the large size does the same for RequestLargeImage, which would otherwise
    // answer 1 for the old size.
    cacheRead_ = false;
    requestPending_ = false;
    largeWidth_ = 0;
    largeHeight_ = 0;
    if (cache_ != nullptr) {
        cache_->CancelItemJobs(cacheIndex_.load());
    }
    if (properties_) {
        // FillDragData passes over locked items and then refuses the whole drag, so a lock left
        // behind would outlast the picture.
        properties_->Remove(PKRPropertyId::Locked);
    }
}

TImage* PKRViewItem::MakeIconImage(const char16_t*, const SIZE*) {
    return nullptr;
}

TImage* PKRViewItem::ExtractShellThumbnail(const char16_t*) {
    return nullptr;
}

TImage* PKRViewItem::ExtractShellIcon(const char16_t*, const SIZE*) {
    return nullptr;
}

// --- PKRViewItemArray ---

PKRViewItemArray::~PKRViewItemArray() {
    Clear();
}

void PKRViewItemArray::Add(PKRViewItem* item) {
    if (item == nullptr) {
        return;
    }
    // Each entry holds its own reference, so an item added twice is counted twice and must be
    // erased twice.
    item->AddRef();
    items_.push_back(item);
}

PKRViewItem* PKRViewItemArray::At(size_t index) const {
    if (index >= items_.size()) {
        throw std::out_of_range("invalid vector<T> subscript");
    }
    return items_[index];
}

void PKRViewItemArray::Erase(size_t index) {
    if (index >= items_.size()) {
        return;
    }
    PKRViewItem* item = items_[index];
    // The entry leaves the vector and the current item is cleared before Release, which may delete
    // the item; no stale pointer to it stays in this slot.
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    if (item == current_) {
        current_ = nullptr;
    }
    item->Release();
}

void PKRViewItemArray::Clear() {
    std::vector<PKRViewItem*> items;
    // The entries are moved to a local vector first, so code that runs during a Release and looks
    // at this array finds it already empty.
    items.swap(items_);
    current_ = nullptr;
    for (PKRViewItem* item : items) {
        item->Release();
    }
}

} // namespace Velmora
