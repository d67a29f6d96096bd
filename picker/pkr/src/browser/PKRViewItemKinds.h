// The concrete view items of the picker's lists: files (PKRFileViewItem), DVD titles
// (PKRTitleViewItem) and folders (PKRFolderViewItem); the picture decode behind them (stills through
// TBaseU's codecs, movies through the media engine's picture source), the stock pictures of pkrRes and
// the text a property value shows in the views (PKRFormatPropertyText).
#pragma once

#include "browser/PKRViewItem.h"
#include "sources/PKRVolumeDate.h"

#include <cstdint>
#include <memory>
#include <string>

class TImage;

namespace Velmora {

// Kind codes (the list sorts containers first by them).
constexpr uint32_t kPKRFileItemKind = 0x1001;
constexpr uint32_t kPKRTitleItemKind = 0x1008;
constexpr uint32_t kPKRFolderItemKind = 0x10001;

// The picture of the file at `path` (the picker's form) fitted into `boxWidth` x `boxHeight`,
// 24 bits: decoded at the box size (the first picture of a movie), made 24-bit in two steps, a
// picture with alpha laid on white. Null when nothing decodes it.
std::unique_ptr<TImage> PKRLoadImageFile(const char16_t* path, int boxWidth, int boxHeight);

// The stock picture of an item by its class code and URL: the first set (`locked`) or the default one.
int PKRStockPictureId(const char16_t* classCode, const char16_t* url, bool locked);

class PKRFileViewItem : public PKRViewItem {
public:
    static constexpr int kBoxSize = 72;

    // Takes `properties`; the display path is property 0x8F000003 when present, else 500.
    PKRFileViewItem(const char16_t* path, PKRPropertySet* properties, HWND window, PKRDiskCache* cache,
                    bool useDiskCache);
    uint32_t GetKind() const override { return kPKRFileItemKind; }
    void MakeLargeImage() override;
    bool MakeImage() override;

protected:
    // Decodes on a thread of its own, waiting in 100 ms steps; a decode that does not come back
    // before the worker stops is left to end on its own, owning its inputs, and its result dropped.
    bool LoadImageWithTimeout(const char16_t* path);
    // The decode itself, fitted into `width` x `height`; null when it failed or was given up.
    std::unique_ptr<TImage> DecodeUntilStopped(const char16_t* path, int width, int height);

private:
    bool SetStockPicture(int id);

    bool imageStarted_ = false;
    uint32_t startedAtRelease_ = 0;
    bool loading_ = false;
    int boxWidth_ = kBoxSize;
    int boxHeight_ = kBoxSize;
};

class PKRTitleViewItem : public PKRFileViewItem {
public:
    using PKRFileViewItem::PKRFileViewItem;
    uint32_t GetKind() const override { return kPKRTitleItemKind; }
};

class PKRFolderViewItem : public PKRViewItem {
public:
    PKRFolderViewItem(const char16_t* path, PKRPropertySet* properties, HWND window, PKRDiskCache* cache);
    uint32_t GetKind() const override { return kPKRFolderItemKind; }
    void SetOwner(intptr_t owner) override;
    bool MakeImage() override;
    PKRViewItemArray& Children() { return children_; }

private:
    PKRViewItemArray children_;
    bool imageStarted_ = false;
};

// PKRFileTimeText (the user's short date and time of a FILETIME) is in sources/PKRVolumeDate.h.

// The display path of a child: property 0x8F000003 when present, else 500; null without either.
const char16_t* PKRDisplayPathOf(const PKRPropertySet& properties);

// The text of property `id` of `properties` as the views show it; false when the set has no value
// for the id (a FILETIME of zero leaves `out` unchanged and answers true).
bool PKRFormatPropertyText(int32_t id, const PKRPropertySet& properties, std::u16string& out);

} // namespace Velmora
