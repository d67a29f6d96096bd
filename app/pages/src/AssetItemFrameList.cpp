// The frames of a list of media items.
#include "ReelcraftPages/AssetItemFrameList.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "CoreKit/LString.h"
#include "FormatShifter/LImageGeneratorWrapper.h"
#include "TBaseU/TImage.h"
#include "Utility/LVideoTimeSpan.h"

#include <exception>
#include <algorithm>

namespace Velmora {

// Maps a frame number onto a list of media items played end to end and renders that frame as a
// picture. GetFrameImage asks FindItemAtFrame for the item and the time inside it, then renders
// through one generator that stays open while the same item is asked for. The returned picture is
// that generator: it belongs to this object and dies with the next SetItems or a change of item.
AssetItemFrameList::AssetItemFrameList() = default;
AssetItemFrameList::~AssetItemFrameList() = default;

void AssetItemFrameList::SetItems(const std::vector<std::shared_ptr<ILAssetItem>>& list) {
    items = list;
    // The open generator and its index belong to the old list: the same index may now mean another
    // item.
    m_generator.reset();
    m_generatorItem = -1;
    m_generatorFrame = -1;
}

std::shared_ptr<ILAssetItem> AssetItemFrameList::FindItemAtFrame(int64_t frame, LVideoTime& localTime,
                                                                 int& itemIndex) const {
    localTime.SetFrameIndex(0);
    itemIndex = 0;
    if (items.empty()) {
        return nullptr;
    }
    // The first pass takes each item's length off `frame`, the second looks up the wrapped rest.
    // With items of 100 and 50 frames, frame 160 leaves 10, found as frame 10 of item 0; frame -1
    // becomes 149, frame 49 of item 1.
    for (int pass = 0; pass < 2; ++pass) {
        int64_t total = 0;
        for (size_t j = 0; j < items.size(); ++j) {
            // An empty slot takes up no frames but keeps its index, so itemIndex still fits
            // `items`.
            if (!items[j]) {
                continue;
            }
            const LVideoTimeSpan& span = items[j]->GetSpan();
            const int64_t duration = span.GetDuration().GetFrameIndex();
            if (frame >= 0 && frame < duration) {
                localTime.SetFrameIndex(span.GetInFrame() + frame);
                itemIndex = static_cast<int>(j);
                return items[j];
            }
            total += duration;
            frame -= duration;
        }
        // Without any length the modulo below would divide by zero; the first item at frame 0 is
        // the answer then.
        if (total <= 0) {
            break;
        }
        // Beyond the end: round the total length once more.
        frame = (frame + total) % total;
        if (frame < 0) {
            frame += total;
        }
    }
    return items.front();
}

TImage* AssetItemFrameList::GetFrameImage(int frameNumber, bool& changed) {
    changed = false;
    LVideoTime local;
    int index = 0;
    std::shared_ptr<ILAssetItem> item;
    try {
        // Frame numbers count from 1 here, so 0 wraps to the last frame.
        item = FindItemAtFrame(static_cast<int64_t>(frameNumber) - 1, local, index);
    } catch (const std::exception&) {
        return nullptr;
    }
    if (!item) {
        return nullptr;
    }
    if (m_generator && m_generatorItem != index) {
        m_generator.reset();
    }
    if (!m_generator) {
        const std::u16string path = item->GetPathName().GetString();
        m_generator.reset(LImageGeneratorWrapper::CreateInstance(path.c_str()));
        if (m_generator && m_generator->Open(path.c_str(), 1, -1, 0) < 0) {
            m_generator.reset();
        }
        if (!m_generator) {
            return nullptr;
        }
        if ((m_generator->GetImageType() & LImageGeneratorWrapper::kMovieTypes) != 0) {
            m_generator->SetSetting(0);
        }
        m_generatorItem = index;
        m_generatorFrame = -1;
    }
    // The generator keeps the picture of the frame it rendered last: the same frame is not rendered again.
    const int64_t wanted = local.GetFrameIndex();
    if (!m_generator->IsValid() || m_generatorFrame != wanted) {
        // A negative time would turn into a huge one in the unsigned cast, hence the floor of 0.
        if (m_generator->GetImage(static_cast<uint32_t>(std::max<long long>(local.GetMilliSec(), 0))) < 0 ||
            !m_generator->IsValid()) {
            // Forgetting the frame makes the next call render again, even for the same number.
            m_generatorFrame = -1;
            return nullptr;
        }
        m_generatorFrame = wanted;
        changed = true;
    }
    return m_generator.get();
}

} // namespace Velmora
