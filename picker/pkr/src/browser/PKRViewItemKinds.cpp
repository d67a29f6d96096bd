// The file, title and folder view items, the picture decode behind them and the property texts.
#include "browser/PKRViewItemKinds.h"

#include "browser/PKRDiskCache.h"
#include "controls/PKRBitmaps.h"
#include "controls/PKRResourceScope.h"
#include "sources/PKRContentsManager.h"
#include "sources/PKRPath.h"
#include "sources/PKRText.h"
#include "sources/PKRUrl.h"

#include "MediaEngine/TImageSkelda.h"
#include "Resources/ResourceModule.h"
#include "Shell/Shell.h"
#include "TBaseU/TAlphaBlend.h"
#include "TBaseU/TEffectImage.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TImageBMP.h"
#include "TBaseU/TImageGenerator.h"
#include "TBaseU/TResource.h"
#include "os/DateFormat.h"
#include "os/Text.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace Velmora {

namespace {

// Movie types are left out on purpose: the generator is first asked for these stills alone, and a
// movie has to pass TImageSkelda::IsSupported before a source is made for it.
constexpr uint32_t kThumbnailStillTypes =
    TImageTypePNG | TImageTypeGIF | TImageTypeTIFF | TImageTypeJPEG | TImageTypeBMP;
constexpr size_t kThumbnailSniffBytes = 1024;

// The first bytes of a file (at most kThumbnailSniffBytes); empty when it cannot be read.
std::vector<uint8_t> ThumbnailFileHead(const std::string& native) {
    std::vector<uint8_t> head(kThumbnailSniffBytes);
    FILE* file = std::fopen(native.c_str(), "rb");
    if (file == nullptr) {
        return {};
    }
    // Shrinks the buffer to what was really read: a 300-byte file gives 300 bytes. An empty file
    // or a failed read gives an empty vector, which the caller treats like a file that cannot be
    // opened.
    head.resize(std::fread(head.data(), 1, head.size(), file));
    std::fclose(file);
    return head;
}

// `width` x `height` fitted into the box keeping the ratio, each side at least 1.
void ThumbnailFitIntoBox(int width, int height, int boxWidth, int boxHeight, int& outWidth, int& outHeight) {
    // Cleared first, so input that has no ratio comes back as 0 x 0, which PKRLoadImageFile takes
    // as a failure. The test below also keeps zero out of both divisions.
    outWidth = 0;
    outHeight = 0;
    if (height == 0 || boxHeight == 0 || width == 0) {
        return;
    }
    const double ratio = static_cast<double>(width) / height;
    // The side that is relatively longer fills the box and the other follows from the ratio. In a
    // 72 x 72 box, 1600 x 1200 (ratio 1.33) becomes 72 x 54 and 1200 x 1600 (0.75) becomes 54 x
    // 72. Only the ratio counts, so a 36 x 36 picture is enlarged to 72 x 72.
    if (ratio > static_cast<double>(boxWidth) / boxHeight) {
        outWidth = boxWidth;
        outHeight = static_cast<int>(std::lround(boxWidth / ratio));
    } else {
        outWidth = static_cast<int>(std::lround(ratio * boxHeight));
        outHeight = boxHeight;
    }
    // A very flat or narrow picture would round down to nothing: 1000 x 5 in a 72 box gives 72 /
    // 200 = 0.36, so height 0, raised here to 1.
    outWidth = outWidth < 2 ? 1 : outWidth;
    outHeight = outHeight < 2 ? 1 : outHeight;
}

} // namespace

// Picks a decoder from the file's first bytes, not from its extension, then decodes, fits and
// flattens to 24 bits. Each failing step returns null and the unique_ptrs free what was made so
// far, so callers need to handle only null or a finished picture.
std::unique_ptr<TImage> PKRLoadImageFile(const char16_t* path, int boxWidth, int boxHeight) {
    std::string native;
    if (path == nullptr || boxWidth <= 0 || boxHeight <= 0 || !PKRToNativePath(PKRView(path), native)) {
        return nullptr;
    }
    const std::vector<uint8_t> head = ThumbnailFileHead(native);
    if (head.empty()) {
        return nullptr;
    }
    // Stills through TBaseU's codecs; movies through the media engine, whose known-data gate decides.
    std::unique_ptr<TImage> source(
        TImageGenerator::CreateInstance(head.data(), head.size(), kThumbnailStillTypes));
    if (!source && TImageSkelda::IsSupported(head.data(), head.size())) {
        source.reset(TImageGenerator::CreateInstance(head.data(), head.size(), TImageTypeMovie));
    }
    if (!source) {
        return nullptr;
    }
    // Read from the chosen source, since only a movie gets the extra SetSetting call, and that
    // call has to wait until Open has succeeded.
    const bool movie = (source->GetTypeFlags() & TImageTypeMovieMask) != 0;
    source->SetNoHandleMode(1);
    const std::u16string nativePath = Os::Utf8ToUtf16(native);
    if (source->Open(nativePath.c_str(), 1, -1, 0) < 0) {
        return nullptr;
    }
    if (movie) {
        source->SetSetting(0);
    }
    // At the box size first (a reduced decode), the whole picture only when that is refused.
    if (source->GetPreview(boxWidth, boxHeight) < 0 && source->GetImage(0) < 0) {
        return nullptr;
    }
    // The file is closed as soon as the pixels are decoded; everything below works on the picture
    // in memory, so IsValid is asked after the close.
    source->Close();
    if (!source->IsValid()) {
        return nullptr;
    }
    int width = 0;
    int height = 0;
    // Fitted from the size that was actually decoded, because the picture may come from either
    // GetPreview or GetImage and neither is assumed to match the box exactly.
    ThumbnailFitIntoBox(source->GetWidth(), source->GetHeight(), boxWidth, boxHeight, width, height);
    if (width == 0 || height == 0) {
        return nullptr;
    }
    auto picture = std::make_unique<TImage>();
    const uint32_t type = source->GetImageType();
    // Only a 32-bit PNG or GIF is blended. A 32-bit picture of another type, such as a BMP, takes
    // the other branch, where ConvertDepth reduces it to 24 bits without blending.
    if (source->GetBitCount() == 32 && (type == TImageTypePNG || type == TImageTypeGIF)) {
        // A picture with alpha is laid on white.
        TImage scaled;
        if (!scaled.Create(width, height, 32) || !TEffectImage::Resize(&scaled, source.get()) ||
            !picture->Create(width, height, 24)) {
            return nullptr;
        }
        // The white has to be in place before the blend, because BltAlpha mixes the scaled picture
        // with what the target already holds. The scaled copy stays 32-bit so that its alpha
        // survives until then.
        std::fill(picture->GetBits(), picture->GetBits() + picture->GetSize(), uint8_t{0xFF});
        TAlphaBlend::BltAlpha(picture.get(), 0, 0, width, height, &scaled, 0, 0);
    } else {
        // Two steps for a smoother result: twice the size, made 24-bit, then the size itself.
        if (source->GetBitCount() != 24 && (!TEffectImage::Resize(source.get(), 2 * width, 2 * height) ||
                                            !TEffectImage::ConvertDepth(source.get(), 24))) {
            return nullptr;
        }
        if (!TEffectImage::Resize(source.get(), width, height)) {
            return nullptr;
        }
        picture->TakePicture(*source);
    }
    picture->SetNoHandleMode(1);
    return picture;
}

// The ids come in pairs, the plain picture first and the locked one right after it: class "100"
// gives 172, or 173 when locked, and an unknown class gives 176 or 177. Class "503" has a single
// picture, so it returns 178 before the lock is looked at.
int PKRStockPictureId(const char16_t* classCode, const char16_t* url, bool locked) {
    const std::u16string_view code = PKRView(classCode);
    int id = 176;
    if (code == u"300") {
        id = PKRGetSourceKind(url) == PKRSourceKindRecorder ? 170 : 174;
    } else if (code == u"100") {
        id = 172;
    } else if (code == u"503") {
        return 178;
    }
    return locked ? id + 1 : id;
}

// The thumbnail file wins over the location when both exist. The text belongs to the property
// set's read, so copy it before reading another text.
const char16_t* PKRDisplayPathOf(const PKRPropertySet& properties) {
    if (properties.Exists(PKRPropertyId::ThumbnailFile)) {
        return properties.GetValueAsText(PKRPropertyId::ThumbnailFile);
    }
    return properties.Exists(PKRPropertyId::Location) ? properties.GetValueAsText(PKRPropertyId::Location)
                                                      : nullptr;
}

// --- PKRFileViewItem ---

PKRFileViewItem::PKRFileViewItem(const char16_t* path, PKRPropertySet* properties, HWND window,
                                 PKRDiskCache* cache, bool useDiskCache)
    : PKRViewItem(path, properties, window, cache) {
    SetUsesDiskCache(useDiskCache);
}

bool PKRFileViewItem::SetStockPicture(int id) {
    // A stock picture is no thumbnail of the file: it is neither read from nor written to the cache.
    SetUsesDiskCache(false);
    // Bitmaps 170 to 178 of pkrRes; the picture keeps no device context of its own.
    std::unique_ptr<TImage> picture = PKRLoadBitmap(static_cast<UINT>(id), PKRGetResourceModule());
    if (picture) {
        picture->SetNoHandleMode(1);
    }
    SetSmallImage(std::move(picture));
    return GetImage() != nullptr;
}

std::unique_ptr<TImage> PKRFileViewItem::DecodeUntilStopped(const char16_t* path, int width, int height) {
    // One decode at a time per item: a call made while another is still waiting returns null at
    // once, which callers see as a failed decode.
    if (loading_ || path == nullptr) {
        return nullptr;
    }
    loading_ = true;
    // The loader owns what it works on, so it may outlive this item when it is abandoned.
    struct Loader {
        std::mutex lock;
        std::condition_variable done;
        bool finished = false;
        std::unique_ptr<TImage> picture;
    };
    auto loader = std::make_shared<Loader>();
    // The thread gets its own reference to the loader and its own copy of the path, since the
    // caller's pointer may be gone before an abandoned decode ends.
    std::thread([loader, file = std::u16string(path), width, height] {
        // Decoded before the lock is taken. Holding the lock during the decode would keep the
        // waiting side from waking to check whether the worker is stopping.
        std::unique_ptr<TImage> picture = PKRLoadImageFile(file.c_str(), width, height);
        std::lock_guard<std::mutex> guard(loader->lock);
        loader->picture = std::move(picture);
        loader->finished = true;
        loader->done.notify_all();
    }).detach();
    PKRDiskCache* cache = GetDiskCache();
    std::unique_lock<std::mutex> guard(loader->lock);
    // The predicate covers a decode that finishes before the wait begins as well as spurious
    // wake-ups. The lock is released while waiting, so the thread can deliver its result. Without
    // a cache there is no stop to check and the loop runs until the decode ends.
    while (!loader->done.wait_for(guard, std::chrono::milliseconds(100), [&] { return loader->finished; })) {
        // The media engine is linked in, so a decode has no time limit of its own; only the
        // worker's end gives it up.
        if (cache != nullptr && cache->Worker().IsStopping()) {
            break;
        }
    }
    loading_ = false;
    // The lock is still held here, so the picture is not read while the thread writes it. After
    // giving up, the thread holds the last reference and its late picture is freed along with the
    // loader.
    return loader->finished ? std::move(loader->picture) : nullptr;
}

// A failed decode leaves the current small picture alone, so the answer tells whether the item has
// a picture, not whether this decode worked.
bool PKRFileViewItem::LoadImageWithTimeout(const char16_t* path) {
    if (std::unique_ptr<TImage> picture = DecodeUntilStopped(path, boxWidth_, boxHeight_)) {
        SetSmallImage(std::move(picture));
    }
    return GetImage() != nullptr;
}

bool PKRFileViewItem::MakeImage() {
    // Once per item (a failed file is not tried again on every draw), until ReleaseThumbnail drops
    // the picture and so asks for a new one.
    if (imageStarted_ && startedAtRelease_ == GetReleaseCount()) {
        return false;
    }
    imageStarted_ = true;
    startedAtRelease_ = GetReleaseCount();
    PKRPropertySet* properties = GetProperties();
    if (properties == nullptr) {
        return false;
    }
    const char16_t* classCode = properties->GetValueAsText(PKRPropertyId::ClassCode);
    const char16_t* url = GetContentsUrl();
    const char16_t* local = GetSourcePath();
    // The steps run in order of priority, and each later one first checks that there is still no
    // picture. A locked item that got its stock picture is therefore not decoded at all.
    if (properties->GetBool(PKRPropertyId::Locked)) {
        SetStockPicture(PKRStockPictureId(classCode, url, true));
    }
    if (!GetImage() && PKRView(classCode) == u"503") {
        SetStockPicture(178);
    }
    const int kind = PKRGetSourceKind(url);
    // Items of a media server or a DVD may have no file of their own, so when there is no local
    // one the contents manager is asked for a thumbnail file.
    if (!GetImage() && (kind == PKRSourceKindMediaServer || kind == PKRSourceKindDvd)) {
        if (local != nullptr && PKRIsFile(local)) {
            LoadImageWithTimeout(local);
        } else {
            std::u16string copy;
            PKRContentsManager* manager = PKRContentsManager::GetInstance();
            bool answered = manager->GetProperty(&copy, PKRPropertyId::ThumbnailFile, url);
            if (!copy.empty()) {
                // The manager can name a file that is not there yet. Only then is it asked again,
                // at most three times with 30 ms before each, so about 90 ms are added at worst.
                // An empty answer is not waited for.
                for (int retry = 0; retry < 3 && (!answered || !PKRIsFile(copy.c_str())); ++retry) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(30));
                    answered = manager->GetProperty(&copy, PKRPropertyId::ThumbnailFile, url);
                }
            }
            if (answered && !copy.empty() && PKRIsFile(copy.c_str()) && !LoadImageWithTimeout(copy.c_str())) {
                // A DVD thumbnail that exists but does not decode gives 174 whatever the class
                // code. Without such a file the choice below follows the class, so "100" gives
                // 172.
                if (kind == PKRSourceKindDvd) {
                    SetStockPicture(174);
                }
            }
        }
        if (!GetImage()) {
            SetStockPicture(PKRStockPictureId(classCode, url, false));
        }
    } else if (!GetImage() && (local == nullptr || !PKRIsFile(local))) {
        SetStockPicture(PKRStockPictureId(classCode, url, false));
    }
    // Reached without a picture mainly for an ordinary file that exists on disk; this is its
    // normal decode.
    if (!GetImage() && local != nullptr) {
        LoadImageWithTimeout(local);
    }
    // The shell's thumbnail and the file-type icon come last; this system has neither (null).
    if (!GetImage()) {
        if (TImage* shell = ExtractShellThumbnail(local)) {
            SetSmallImage(std::unique_ptr<TImage>(shell));
        } else if (TImage* icon = MakeIconImage(local, nullptr)) {
            SetSmallImage(std::unique_ptr<TImage>(icon));
            properties->SetBool(PKRPropertyId::HasThumbnail, true);
            SetUsesDiskCache(false);
        }
    }
    return GetImage() != nullptr;
}

void PKRFileViewItem::MakeLargeImage() {
    SetLargeInProgress(true);
    if (RequestedLargeHeight() == 0) {
        return;
    }
    std::unique_ptr<TImage> picture =
        DecodeUntilStopped(GetSourcePath(), RequestedLargeWidth(), RequestedLargeHeight());
    // Cleared before the result is looked at, so that a failed decode does not leave the item
    // marked as busy.
    SetLargeInProgress(false);
    if (!picture) {
        // Messages are posted only while the item is registered; otherwise the result is just
        // stored or dropped.
        if (IsRegistered()) {
            Post(kPKRThumbnailFailed);
        }
        return;
    }
    SetLargeImage(std::move(picture));
    // The large picture is ready whichever way it was decoded: the view redraws on 3026 alone.
    if (IsRegistered()) {
        Post(kPKRThumbnailReady);
    }
}

// --- PKRFolderViewItem ---

PKRFolderViewItem::PKRFolderViewItem(const char16_t* path, PKRPropertySet* properties, HWND window,
                                     PKRDiskCache* cache)
    : PKRViewItem(path, properties, window, cache) {
    // A drive's root gets no picture from MakeImage either, so there is nothing to cache for it.
    if (PKRIsDriveRootPath(path)) {
        SetUsesDiskCache(false);
    }
}

// Passes the owner on to the children present at this moment; one added later has to be given its
// owner separately.
void PKRFolderViewItem::SetOwner(intptr_t owner) {
    PKRViewItem::SetOwner(owner);
    for (size_t i = 0; i < children_.GetCount(); ++i) {
        children_.At(i)->SetOwner(owner);
    }
}

bool PKRFolderViewItem::MakeImage() {
    // Unlike a file item, a repeated call answers whether there is a picture, and there is one
    // attempt per item: no release count starts a new one.
    if (imageStarted_ || GetImage()) {
        return GetImage() != nullptr;
    }
    imageStarted_ = true;
    const char16_t* path = GetSourcePath();
    if (PKRIsDriveRootPath(path)) {
        return false;
    }
    // Both calls hand back a raw pointer that this method must own; SetSmallImage below takes it
    // over.
    TImage* picture = ExtractShellIcon(path, nullptr);
    if (picture == nullptr) {
        picture = MakeIconImage(path, nullptr);
    }
    if (picture == nullptr) {
        return false;
    }
    SetSmallImage(std::unique_ptr<TImage>(picture));
    GetProperties()->SetBool(PKRPropertyId::HasThumbnail, true);
    SetUsesDiskCache(false);
    return true;
}

// --- Property texts ---

bool PKRFormatPropertyText(int32_t id, const PKRPropertySet& properties, std::u16string& out) {
    int32_t type = 0;
    int32_t size = 0;
    const void* data = nullptr;
    // This read serves to find the type and to detect a missing value; the text itself comes from
    // the typed getters below.
    if (!properties.GetValue(id, type, size, data)) {
        return false;
    }
    switch (type) {
    case PKRPropertyInt:
        out = PKRFormat(u"%d", properties.GetInt(id));
        break;
    case PKRPropertyFloat:
    case PKRPropertyString:
    case PKRPropertyStringList:
        out = PKRView(properties.GetValueAsText(id));
        break;
    case PKRPropertyFileTime:
        // A time that is not shown still ends in true with `out` untouched, so a caller reusing
        // one string has to clear it before each call.
        if (const Os::FileTime* time = properties.GetFileTime(id);
            time != nullptr && time->dwLowDateTime != 0 && time->dwHighDateTime != 0) {
            if (std::u16string text = PKRFileTimeText(*time); !text.empty()) {
                out = std::move(text);
            }
        }
        break;
    case PKRPropertyInt64: {
        const int64_t value = properties.GetInt64(id);
        if (id == PKRPropertyId::SizeBytes) {
            char16_t buffer[256] = {};
            if (StrFormatByteSizeW(value, buffer, 256) != nullptr) {
                out = buffer;
            }
        } else if (id == PKRPropertyId::BitRate && value > 999) {
            char16_t format[256] = {};
            const bool mega = value > 999999;
            HMODULE module = PKRGetResourceModule();
            if (module && LoadStringW(module, mega ? 10046 : 10045, format, 256) > 0) {
                out = PKRFormat(format, static_cast<double>(value) * (mega ? 0.000001 : 0.001));
            }
        } else if (id == PKRPropertyId::BitRate) {
            // Only values up to 999 arrive here, negative ones included; the low 32 bits keep the
            // sign, so -1 prints as "-1".
            out = PKRFormat(u"%d", static_cast<int32_t>(value & 0xFFFFFFFF));
        } else {
            out = PKRFormat(u"%I64d", value);
        }
        break;
    }
    default:
        break;
    }
    return true;
}

} // namespace Velmora
