// VideoTimelineLists: timeline entries and unit positions of the burning plan.
#include "VideoTimelineLists.h"

#include "CoreKit/Exceptions.h"
#include "DiscLayout/ILStructMediaUnitList.h"

#include <new>

namespace Velmora {

// Keeps the plan of a burning run as two separate stores. One is an ordered list of timelines,
// each owning its media units, its own copy of the output format and later the rendered item. The
// other is a map from a unit copy's item id to its place inside that output. The plan is filled
// first; after a timeline has been rendered, its output item is passed to the map's lookup, which
// turns it into one conversion entry per unit.
TimelineOutputInfo::TimelineOutputInfo(ILStructMediaUnitList* units, const LVideoFormat& format)
    : m_units(units), m_format(std::make_unique<LVideoFormat>(format)) {}

TimelineOutputInfo::~TimelineOutputInfo() {
    if (m_units != nullptr) {
        m_units->Release();
    }
}

TimelineOutputInfo& VideoTimelineConvertInfoList::AddInfo(ILStructMediaUnitList* units, const LVideoFormat& format) {
    static const char* const kWhere = "VideoTimelineConvertInfoList::AddInfo";
    if (units == nullptr) {
        throw OutOfMemoryException(kWhere);
    }
    try {
        m_infos.push_back(std::make_unique<TimelineOutputInfo>(units, format));
    } catch (const std::bad_alloc&) {
        units->Release();
        throw OutOfMemoryException(kWhere);
    }
    // The entry lives on the heap, so this reference stays good while later calls grow the vector;
    // Clear ends it.
    return *m_infos.back();
}

TimelineOutputInfo& VideoTimelineConvertInfoList::GetTimelineOutputInfo(unsigned index) {
    if (index >= m_infos.size()) {
        throw ArrayIndexOutOfBoundsException("VideoTimelineConvertInfoList::GetTimelineOutputInfo");
    }
    return *m_infos[index];
}

void VideoTimelineAssetItemInfoList::Add(unsigned long id, const LVideoFormat& format, const LVideoTimeSpan& span,
                                         unsigned long sourceId) {
    m_entries.emplace(id, Entry{format, span, sourceId});
}

AssetItemConversionInfo VideoTimelineAssetItemInfoList::GetAssetItemConversionInfo(unsigned long id,
                                                                                   std::shared_ptr<ILAssetItem> output,
                                                                                   unsigned long& sourceId) const {
    // An unknown id throws before `sourceId` is written, so the caller's variable then keeps its
    // old value.
    const auto found = m_entries.find(id);
    if (found == m_entries.end()) {
        throw NoSuchElementException("VideoTimelineAssetItemInfoList::GetAssetItemConversionInfo");
    }
    sourceId = found->second.sourceId;
    return AssetItemConversionInfo(std::move(output), AssetItemConversionInfo::KIND_MOVIE, &found->second.format,
                                   found->second.span);
}

} // namespace Velmora
