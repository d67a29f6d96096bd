// The clip list filters: distribution over discs (with splitting), merging pieces of one file, and
// mapping a disc's clips into its written video files.
#pragma once

#include "BurnDiscClipInfo.h"
#include "BurnDiscThumbnailInfo.h"
#include "BurnDiscUnitInfo.h"


#include <cstdint>
#include <optional>

namespace Velmora {

class BurnEstimateLogicalInfo;

// Decides which clips of the project list go on one disc. Borrows the logical info. Measurement
// failures of the byte-position service pass through. Not thread-safe.
class BurnDiscEstimateFilter {
public:
    // The disc is closed when less than this is left.
    static constexpr uint64_t kSmallestUsefulRest = 10485760;
    // Each part of a split clip lasts at least this long; shorter clips than the second are not split.
    static constexpr int64_t kShortestPartMs = 15000;
    static constexpr int64_t kShortestSplittableMs = 30000;

    // The budget is the capacity less the disc's other files (sector-rounded); 0 when those take
    // the whole capacity or more.
    BurnDiscEstimateFilter(const BurnEstimateLogicalInfo* logical, uint32_t discIndex, uint64_t capacity);
    virtual ~BurnDiscEstimateFilter();

    uint64_t GetBudget() const { return m_budget; }
    // Fills `output` with copies of the clips placed on the disc, starting at the first clip not
    // below `start`; may split the last clip in the project list. Whether any clip was placed.
    bool Distribute(BurnDiscClipInfoList& output, BurnDiscClipInfoList& project, const BurnDiscUnitInfo& start);

private:
    using Position = BurnDiscClipInfoList::iterator;
    struct Stretch {
        Position end;
        uint32_t count = 0;
    };

    uint64_t thumbnailAllowance() const;
    Position FindStart(BurnDiscClipInfoList& list, const BurnDiscUnitInfo& start) const;
    Stretch FindRunEnd(BurnDiscClipInfoList& list, Position first) const;
    uint64_t GetRunSize(Position first, Position end) const;
    Stretch FindFit(Position first, Position runEnd, uint64_t budget) const;
    bool SplitClip(BurnDiscClipInfoList& list, Position& position, uint64_t budget) const;

    const BurnEstimateLogicalInfo* m_logical;
    uint64_t m_budget;
};

// Merges consecutive pieces of one source file into one clip.
class BurnDiscRelocateFilter {
public:
    BurnDiscRelocateFilter() = default;
    virtual ~BurnDiscRelocateFilter();
    bool Merge(BurnDiscClipInfoList& output, const BurnDiscClipInfoList& input) const;
};

// Places each clip of a disc into the video file written for it and attaches its thumbnail.
class BurnDiscConvertedFilter {
public:
    BurnDiscConvertedFilter() = default;
    virtual ~BurnDiscConvertedFilter();
    bool MapToOutputFiles(BurnDiscClipInfoList& output, const BurnDiscClipInfoList& estimated,
                          const BurnDiscThumbnailInfoList& thumbnails, const BurnDiscClipInfoList& relocated) const;
};

// The element whose range holds `unit`: each range runs from its element's unit to the next
// element's (the highest unit after the last), end exclusive.
const BurnDiscClipInfo* FindCovering(const BurnDiscClipInfoList& list, const BurnDiscUnitInfo& unit);
const BurnDiscThumbnailInfo* FindCovering(const BurnDiscThumbnailInfoList& list,
                                                              const BurnDiscUnitInfo& unit);

} // namespace Velmora
