// BurnDiscClipInfo: one clip of an HD data disc, the ordered clip list of a distribution and the
// per-disc set of such lists.
#pragma once

#include "BurnDiscThumbnailInfo.h"
#include "BurnDiscUnitInfo.h"


#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"
#include "Utility/LGuid.h"
#include "Utility/LVideoTime.h"
#include "Utility/LVideoTimeSpan.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>

namespace Velmora {

class ILStructCut;
class ILStructCutList;
class ILStructMediaUnit;

// A clip owns a clone of its media unit (with its own picture and sound items), so spans set on the
// clip's items never reach the project or another clip. Copying clones the unit again. Throws
// OutOfMemoryException ("BurnDiscClipInfo::cloneUnit") when a unit cannot be cloned. Not thread-safe.
class BurnDiscClipInfo {
public:
    // Copies the key, clones `mediaUnit`, takes the names and the thumbnail position from the cut
    // list and the cut, and the media id and span from the unit's picture item.
    BurnDiscClipInfo(const BurnDiscUnitInfo& unit, ILStructCutList& cutList, ILStructCut& cut,
                     ILStructMediaUnit& mediaUnit);
    BurnDiscClipInfo(const BurnDiscClipInfo& other);
    BurnDiscClipInfo& operator=(const BurnDiscClipInfo& other);
    virtual ~BurnDiscClipInfo();

    const BurnDiscUnitInfo& GetUnit() const { return m_unit; }
    BurnDiscUnitInfo& GetUnit() { return m_unit; }
    // The clip's own media unit; never null.
    ILStructMediaUnit* GetMediaUnit() const { return m_mediaUnit.get(); }
    const LString& GetTitleName() const { return m_titleName; }
    const LString& GetCutName() const { return m_cutName; }
    const LVideoTime& GetThumbnailPosition() const { return m_thumbnailPosition; }
    const BurnDiscThumbnailInfo& GetThumbnail() const { return m_thumbnail; }
    int32_t GetMediaId() const { return m_mediaId; }
    const LFile& GetOutputFile() const { return m_outputFile; }
    const LVideoTimeSpan& GetSpan() const { return m_span; }

    void SetThumbnailPosition(const LVideoTime& position) { m_thumbnailPosition = position; }
    void SetThumbnail(const BurnDiscThumbnailInfo& thumbnail) { m_thumbnail = thumbnail; }
    void SetMediaId(int32_t id) { m_mediaId = id; }
    void SetOutputFile(const LFile& file) { m_outputFile = file; }
    void SetSpan(const LVideoTimeSpan& span) { m_span = span; }

private:
    static std::unique_ptr<ILStructMediaUnit> cloneUnit(ILStructMediaUnit& unit);

    BurnDiscUnitInfo m_unit;
    std::unique_ptr<ILStructMediaUnit> m_mediaUnit;
    LString m_titleName;
    LString m_cutName;
    LVideoTime m_thumbnailPosition;
    BurnDiscThumbnailInfo m_thumbnail;
    int32_t m_mediaId = 0;
    LFile m_outputFile;
    LVideoTimeSpan m_span;
};

// The clips of one distribution in playing order, with the distribution's identity. Elements keep
// their place while others are inserted or removed. Copying copies every clip. Not thread-safe.
class BurnDiscClipInfoList {
public:
    using Elements = std::list<BurnDiscClipInfo>;
    using iterator = Elements::iterator;
    using const_iterator = Elements::const_iterator;

    BurnDiscClipInfoList() = default;
    BurnDiscClipInfoList(const BurnDiscClipInfoList& other) = default;
    BurnDiscClipInfoList& operator=(const BurnDiscClipInfoList& other) = default;
    virtual ~BurnDiscClipInfoList();

    void Append(const BurnDiscClipInfo& clip) { m_clips.push_back(clip); }
    // Inserts a copy before `position` and returns the new element.
    iterator InsertBefore(iterator position, const BurnDiscClipInfo& clip) { return m_clips.insert(position, clip); }
    // Removes the element and returns the one after it.
    iterator Remove(iterator position) { return m_clips.erase(position); }
    void Clear() { m_clips.clear(); }
    size_t GetSize() const { return m_clips.size(); }
    bool IsEmpty() const { return m_clips.empty(); }
    iterator begin() { return m_clips.begin(); }
    iterator end() { return m_clips.end(); }
    const_iterator begin() const { return m_clips.begin(); }
    const_iterator end() const { return m_clips.end(); }
    // The first clip whose unit equals `unit`, or end().
    iterator Find(const BurnDiscUnitInfo& unit);
    const_iterator Find(const BurnDiscUnitInfo& unit) const;

    const LGuid& GetDistributionId() const { return m_distributionId; }
    uint32_t GetDiscIndex() const { return m_discIndex; }
    const LString& GetProjectTitle() const { return m_projectTitle; }
    const LString& GetAppName() const { return m_appName; }
    const LString& GetAppVersion() const { return m_appVersion; }
    void SetDistributionId(const LGuid& id) { m_distributionId = id; }
    void SetDiscIndex(uint32_t index) { m_discIndex = index; }
    void SetProjectTitle(const LString& title) { m_projectTitle = title; }
    void SetAppName(const LString& name) { m_appName = name; }
    void SetAppVersion(const LString& version) { m_appVersion = version; }

private:
    Elements m_clips;
    LGuid m_distributionId;
    uint32_t m_discIndex = 0;
    LString m_projectTitle;
    LString m_appName;
    LString m_appVersion;
};

// The clip lists of a filter stage by disc index, ascending.
class BurnDiscClipInfoSet {
public:
    BurnDiscClipInfoSet() = default;
    virtual ~BurnDiscClipInfoSet();
    // The stored list of `discIndex`, or null.
    BurnDiscClipInfoList* Find(uint32_t discIndex);
    // Stores (replacing) the list of `discIndex` and returns the stored copy.
    BurnDiscClipInfoList* Store(uint32_t discIndex, const BurnDiscClipInfoList& list);
    size_t GetSize() const { return m_lists.size(); }

private:
    std::map<uint32_t, BurnDiscClipInfoList> m_lists;
};

} // namespace Velmora
