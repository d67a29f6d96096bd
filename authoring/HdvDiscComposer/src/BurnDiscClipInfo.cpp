// BurnDiscClipInfo: building and copying clips, finding them in lists, the per-disc sets.
#include "BurnDiscClipInfo.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "CoreKit/Exceptions.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructMediaUnit.h"

namespace Velmora {

// Builds, copies and looks up the clips of a disc, with each clip holding its own clone of a media
// unit. Construction, copying and assignment all obtain that clone here, where a null result
// becomes an exception, so a finished clip has a unit. Lists find clips by comparing unit keys,
// and the set keeps one list copy per disc index.
std::unique_ptr<ILStructMediaUnit> BurnDiscClipInfo::cloneUnit(ILStructMediaUnit& unit) {
    std::unique_ptr<ILStructMediaUnit> clone(unit.Clone());
    if (!clone) {
        throw OutOfMemoryException("BurnDiscClipInfo::cloneUnit");
    }
    return clone;
}

// The cut list, cut and media unit are only read during construction and no reference to them is
// kept. Without a picture item the media id stays 0 and the span keeps its default.
BurnDiscClipInfo::BurnDiscClipInfo(const BurnDiscUnitInfo& unit, ILStructCutList& cutList, ILStructCut& cut,
                                   ILStructMediaUnit& mediaUnit)
    : m_unit(unit), m_mediaUnit(cloneUnit(mediaUnit)), m_titleName(cutList.GetCutListName()),
      m_cutName(cut.GetCaptionTitle()), m_thumbnailPosition(cut.GetThumbnailIndexTime()) {
    // The id names the project's own item; the span is the same in the clone.
    if (std::shared_ptr<ILAssetItem> picture = mediaUnit.GetMediaItem()) {
        m_mediaId = static_cast<int32_t>(picture->GetID());
        m_span = picture->GetSpan();
    }
}

// The media id and span are copied as fields, not read again from the new clone, so values changed
// through the setters survive the copy.
BurnDiscClipInfo::BurnDiscClipInfo(const BurnDiscClipInfo& other)
    : m_unit(other.m_unit), m_mediaUnit(cloneUnit(*other.m_mediaUnit)), m_titleName(other.m_titleName),
      m_cutName(other.m_cutName), m_thumbnailPosition(other.m_thumbnailPosition),
      m_thumbnail(other.m_thumbnail), m_mediaId(other.m_mediaId), m_outputFile(other.m_outputFile),
      m_span(other.m_span) {}

BurnDiscClipInfo& BurnDiscClipInfo::operator=(const BurnDiscClipInfo& other) {
    if (this != &other) {
        // Cloning comes first because it can throw; at that point no field of this clip has been
        // changed.
        std::unique_ptr<ILStructMediaUnit> unit = cloneUnit(*other.m_mediaUnit);
        m_unit = other.m_unit;
        m_mediaUnit = std::move(unit);
        m_titleName = other.m_titleName;
        m_cutName = other.m_cutName;
        m_thumbnailPosition = other.m_thumbnailPosition;
        m_thumbnail = other.m_thumbnail;
        m_mediaId = other.m_mediaId;
        m_outputFile = other.m_outputFile;
        m_span = other.m_span;
    }
    return *this;
}

BurnDiscClipInfo::~BurnDiscClipInfo() = default;

BurnDiscClipInfoList::~BurnDiscClipInfoList() = default;

BurnDiscClipInfoList::iterator BurnDiscClipInfoList::Find(const BurnDiscUnitInfo& unit) {
    for (auto it = m_clips.begin(); it != m_clips.end(); ++it) {
        if (it->GetUnit().IsEqual(unit)) {
            return it;
        }
    }
    return m_clips.end();
}

BurnDiscClipInfoList::const_iterator BurnDiscClipInfoList::Find(const BurnDiscUnitInfo& unit) const {
    // The other overload only compares keys, so casting const away modifies nothing, and its
    // iterator converts to the const kind.
    return const_cast<BurnDiscClipInfoList*>(this)->Find(unit);
}

BurnDiscClipInfoSet::~BurnDiscClipInfoSet() = default;

BurnDiscClipInfoList* BurnDiscClipInfoSet::Find(uint32_t discIndex) {
    auto it = m_lists.find(discIndex);
    // Looking up with find, not with the index operator, keeps a miss from adding an empty list to
    // the set.
    return it == m_lists.end() ? nullptr : &it->second;
}

BurnDiscClipInfoList* BurnDiscClipInfoSet::Store(uint32_t discIndex, const BurnDiscClipInfoList& list) {
    // Creates an empty list on first use, then overwrites it in place. Map elements do not move,
    // so pointers returned earlier stay valid when other discs are added, and one for this disc
    // sees the new content.
    BurnDiscClipInfoList& stored = m_lists[discIndex];
    stored = list;
    return &stored;
}

} // namespace Velmora
