// Opening a menu's background and bringing it to a frame.
#include "TransitionFramework/MenuBackground.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "Utility/LVideoTimeSpan.h"

namespace Velmora {

namespace {

// Opens the first item of a menu's background list as an image source and brings a source to a
// wanted frame. OpenMenuBackground returns early with what it has filled in so far when the list
// or its first item is empty, and its opened flag tells whether the source can be used.
constexpr int kPreviewWidth = 640;
constexpr int kPreviewHeight = 480;

} // namespace

MenuBackground OpenMenuBackground(const MenuInformation& menu,
                                  const std::function<std::unique_ptr<TImage>(const char16_t*)>& make) {
    MenuBackground background;
    const AssetItemListEx list = menu.GetBackgroundList();
    if (list.IsEmpty()) {
        return background;
    }
    const AssetItemPtrEx& first = list[0];
    background.orientation = first.orientation;
    if (!first.item) {
        return background;
    }
    const LVideoTimeSpan& span = first.item->GetSpan();
    background.inPoint = span.GetInPoint();
    background.outPoint = span.GetOutPoint();
    // This local keeps the characters alive for the make and Open calls below.
    const LString path = first.item->GetPathName();
    background.path = path.GetString();
    background.generator = make(path.GetString());
    background.opened = background.generator && background.generator->Open(path.GetString(), 1, -1, 0) >= 0;
    if (background.opened && (background.generator->GetImageType() & TImageTypeMovieMask) != 0) {
        background.generator->SetSetting(0);
    }
    return background;
}

bool IsStillSource(const TImage& source) {
    return (source.GetImageType() & TImageTypeStillMask) != 0;
}

bool SeekSource(TImage& source, int64_t index) {
    uint32_t current = 0;
    // A source that reports no frame counts as being on frame 0, so asking for 0 loads nothing if
    // its picture is already valid.
    if (!source.FindUInt32(u"current_frame", &current)) {
        current = 0;
    }
    if (current != static_cast<uint32_t>(index) || !source.IsValid()) {
        LVideoTime time;
        time.SetFrameIndex(index);
        // A still tries the preview first; a negative result, or a source that is not a still,
        // leads to GetImage.
        const bool previewed = IsStillSource(source) && source.GetPreview(kPreviewWidth, kPreviewHeight) >= 0;
        if (!previewed) {
            source.GetImage(static_cast<uint32_t>(time.GetMilliSec()));
        }
    }
    return source.IsValid();
}

} // namespace Velmora
