// VideoTimelineLists: the burning plan's video timelines (which units are rendered together into
// which format) and where each unit lies inside its timeline's output.
#pragma once

#include "AssetItemConversionList.h"

#include "Utility/LVideoFormat.h"
#include "Utility/LVideoTimeSpan.h"

#include <map>
#include <memory>
#include <vector>

namespace Velmora {

class ILAssetItem;
class ILStructMediaUnitList;

// One timeline to render: copies of the units, rendered one after the other, the output format and,
// once rendered, the output item.
class TimelineOutputInfo {
public:
    // Takes over `units` (released with the info).
    TimelineOutputInfo(ILStructMediaUnitList* units, const LVideoFormat& format);
    ~TimelineOutputInfo();
    TimelineOutputInfo(const TimelineOutputInfo&) = delete;
    TimelineOutputInfo& operator=(const TimelineOutputInfo&) = delete;

    ILStructMediaUnitList& GetMediaUnitList() const { return *m_units; }
    const LVideoFormat& GetOutputFormat() const { return *m_format; }
    const std::shared_ptr<ILAssetItem>& GetOutputItem() const { return m_output; }
    void SetOutputItem(std::shared_ptr<ILAssetItem> item) { m_output = std::move(item); }

private:
    ILStructMediaUnitList* m_units;
    std::unique_ptr<LVideoFormat> m_format;
    std::shared_ptr<ILAssetItem> m_output;
};

// The timelines of a burning run, in the order they were planned.
class VideoTimelineConvertInfoList {
public:
    // Takes over `units`; OutOfMemoryException "VideoTimelineConvertInfoList::AddInfo" when the
    // entry cannot be made (`units` is then released) or `units` is null.
    TimelineOutputInfo& AddInfo(ILStructMediaUnitList* units, const LVideoFormat& format);
    // ArrayIndexOutOfBoundsException "VideoTimelineConvertInfoList::GetTimelineOutputInfo" past the end.
    TimelineOutputInfo& GetTimelineOutputInfo(unsigned index);
    unsigned GetCount() const { return static_cast<unsigned>(m_infos.size()); }
    void Clear() { m_infos.clear(); }

private:
    std::vector<std::unique_ptr<TimelineOutputInfo>> m_infos;
};

// For each unit copy inside a timeline (by the id of its video item): the timeline's output format,
// the unit's frames inside the output and the id of the unit's own video item.
class VideoTimelineAssetItemInfoList {
public:
    // The first entry for an id wins.
    void Add(unsigned long id, const LVideoFormat& format, const LVideoTimeSpan& span, unsigned long sourceId);
    // The conversion entry of the output item for the unit `id`: that span, a clone of the format;
    // `sourceId` receives the unit's own item id. NoSuchElementException
    // "VideoTimelineAssetItemInfoList::GetAssetItemConversionInfo" for an unknown id.
    AssetItemConversionInfo GetAssetItemConversionInfo(unsigned long id, std::shared_ptr<ILAssetItem> output,
                                                       unsigned long& sourceId) const;
    unsigned GetCount() const { return static_cast<unsigned>(m_entries.size()); }
    void Clear() { m_entries.clear(); }

private:
    struct Entry {
        LVideoFormat format;
        LVideoTimeSpan span;
        unsigned long sourceId;
    };
    std::map<unsigned long, Entry> m_entries;
};

} // namespace Velmora
