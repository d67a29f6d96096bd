// The clip list filters: distribution, merging and mapping into output files.
#include "BurnDiscFilters.h"

#include "BurnDiscClipInfoManipulator.h"
#include "BurnEstimateLogicalInfo.h"

#include <algorithm>
#include <iterator>

namespace Velmora {

namespace {

// SetFrameIndex works on an existing time, so this builds one for use inside an expression.
// LVideoTime(n) takes milliseconds instead, as in SplitClip, and the two must not be mixed up.
LVideoTime atFrame(int64_t frame) {
    LVideoTime time;
    time.SetFrameIndex(frame);
    return time;
}

// Measuring reads a clip through its own media unit and never changes the clip.
BurnDiscClipInfoManipulator measure(const BurnDiscClipInfo& clip) {
    return BurnDiscClipInfoManipulator(const_cast<BurnDiscClipInfo*>(&clip));
}

// A linear scan that needs the list in ascending unit order. A unit below the first element gives
// null, and where two neighbours have equal units the first has an empty range, so the later one
// is found. The result points into the list and lasts only as long as that element.
template <class List, class Element>
const Element* findCovering(const List& list, const BurnDiscUnitInfo& unit) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        auto next = std::next(it);
        const BurnDiscUnitInfo& upper = next == list.end() ? BurnDiscUnitInfo::HighestUnit() : next->GetUnit();
        if (it->GetUnit().IsLessOrEqual(unit) && unit.IsLess(upper)) {
            return &*it;
        }
    }
    return nullptr;
}

} // namespace

// The logical info is read at once, so it must not be null. Rounding comes after the subtraction,
// so the budget does not exceed the free space: capacity 100 with 120 taken by others gives 0
// before rounding, not a huge unsigned number.
BurnDiscEstimateFilter::BurnDiscEstimateFilter(const BurnEstimateLogicalInfo* logical, uint32_t discIndex,
                                               uint64_t capacity)
    : m_logical(logical), m_budget(0) {
    const uint64_t others = logical->GetTotalLimitSize(discIndex, false);
    // Other files that take the whole medium leave no room for video (not a wrapped huge budget).
    const uint64_t free = capacity > others ? capacity - others : 0;
    m_budget = logical->RoundDown(free);
}

BurnDiscEstimateFilter::~BurnDiscEstimateFilter() = default;

uint64_t BurnDiscEstimateFilter::thumbnailAllowance() const {
    return m_logical->GetThumbnailLimitSize(false);
}

// Gives the list's end when every clip lies below the start unit; Distribute then places nothing
// and returns false.
BurnDiscEstimateFilter::Position BurnDiscEstimateFilter::FindStart(BurnDiscClipInfoList& list,
                                                                   const BurnDiscUnitInfo& start) const {
    return std::find_if(list.begin(), list.end(),
                        [&](const BurnDiscClipInfo& clip) { return start.IsLessOrEqual(clip.GetUnit()); });
}

// A run is a stretch of neighbouring clips from one source path where each begins at the very
// frame on which the one before it ended. Frames 0-100 and 100-250 of one file form a run; a third
// clip from 300 ends it. The clip at `first` belongs to the run without a test.
BurnDiscEstimateFilter::Stretch BurnDiscEstimateFilter::FindRunEnd(BurnDiscClipInfoList& list, Position first) const {
    Stretch run{first, 0};
    if (first == list.end()) {
        return run;
    }
    BurnDiscClipInfoManipulator previous = measure(*first);
    run.end = std::next(first);
    run.count = 1;
    while (run.end != list.end()) {
        BurnDiscClipInfoManipulator next = measure(*run.end);
        if (next.GetSourcePath() != previous.GetSourcePath() || next.GetInFrame() != previous.GetOutFrame()) {
            break;
        }
        previous = next;
        ++run.end;
        ++run.count;
    }
    return run;
}

// The margin is added once to the sum of the spans, and only when the stretch does not cover its
// file from the first frame to the last. Only the first in frame and the last out frame are
// tested, so the stretch must be contiguous, as FindRunEnd makes it.
uint64_t BurnDiscEstimateFilter::GetRunSize(Position first, Position end) const {
    if (first == end) {
        return 0;
    }
    uint64_t spans = 0;
    uint64_t count = 0;
    int64_t lastOut = 0;
    for (Position it = first; it != end; ++it) {
        const BurnDiscClipInfoManipulator m = measure(*it);
        spans += m.GetSpanSize();
        lastOut = m.GetOutFrame();
        ++count;
    }
    const BurnDiscClipInfoManipulator head = measure(*first);
    const uint64_t thumbnails = count * thumbnailAllowance();
    const bool wholeFile = head.GetInFrame() == 0 && lastOut == head.GetMediaFrames();
    return (wholeFile ? spans : m_logical->AddMargin(spans, false)) + thumbnails;
}

// Counts how many leading clips of a run fit, by raw span size. With a budget of 100, an allowance
// of 5 and spans 40, 40 and 30, the first leaves 60, the second needs 45 and leaves 20, and the
// third needs 40 and stops the search at two. A clip's own thumbnail is not in its test;
// GetRunSize counts it afterwards.
BurnDiscEstimateFilter::Stretch BurnDiscEstimateFilter::FindFit(Position first, Position runEnd,
                                                                uint64_t budget) const {
    Stretch fit{first, 0};
    for (; fit.end != runEnd; ++fit.end) {
        const uint64_t span = measure(*fit.end).GetSpanSize();
        if (budget < span + fit.count * thumbnailAllowance()) {
            return fit;
        }
        budget -= span;
        ++fit.count;
    }
    return fit;
}

// Replaces the clip at `position` by two parts and moves `position` to the first. On false both
// the list and the position are as before.
bool BurnDiscEstimateFilter::SplitClip(BurnDiscClipInfoList& list, Position& position, uint64_t budget) const {
    if (position == list.end()) {
        return false;
    }
    const BurnDiscClipInfoManipulator m = measure(*position);
    const int64_t shortestPart = LVideoTime(kShortestPartMs).GetFrameIndex();
    // A clip of an empty file has no frame size to divide by: it is never split.
    if (m.GetFrameSize() == 0 || shortestPart <= 0) {
        return false;
    }
    if (budget < m.GetFrameSize() * static_cast<uint64_t>(shortestPart) ||
        m.GetSpanMilliSec() < kShortestSplittableMs) {
        return false;
    }
    // The cut goes as far as the budget allows but leaves the shortest part for the tail. If that
    // part is 450 frames, a 3000-frame clip with room for 2800 is cut after 2550. The inner limit
    // to INT64_MAX keeps the cast from turning negative.
    const uint64_t allowed = budget / m.GetFrameSize();
    const int64_t length = std::min<int64_t>(static_cast<int64_t>(std::min<uint64_t>(allowed, INT64_MAX)),
                                             m.GetSpanFrames() - shortestPart);
    const int64_t cutFrame = m.GetInFrame() + length;
    const LVideoTime cut = atFrame(cutFrame);

    // Both parts are prepared as copies because SetSpan measures again and may throw; the list is
    // then still unchanged.
    BurnDiscClipInfo first(*position);
    BurnDiscClipInfo second(*position);
    const LVideoTimeSpan head(m.GetInPosition(), cut);
    const LVideoTimeSpan tail(cut, m.GetOutPosition());
    BurnDiscClipInfoManipulator firstView(&first);
    firstView.SetSpan(head);
    firstView.SetSoundSpan(head);
    BurnDiscClipInfoManipulator secondView(&second);
    secondView.SetSpan(tail);
    secondView.SetSoundSpan(tail);

    const LVideoTime& thumbnail = position->GetThumbnailPosition();
    if (thumbnail.GetFrameIndex() < cutFrame) {
        // Position 0 makes BurnDiscThumbnailFilter::MakeThumbnails take the part's own in point.
        second.SetThumbnailPosition(atFrame(0));
    } else {
        first.SetThumbnailPosition(atFrame(0));
        second.SetThumbnailPosition(thumbnail - cut);
    }
    second.GetUnit().SetPartNumber(position->GetUnit().GetPartNumber() + 1);

    // Inserting the second part first gives the first part a place to go before. The original is
    // removed last, since it marks the insertion point and `thumbnail` refers into it.
    Position secondAt = list.InsertBefore(position, second);
    Position firstAt = list.InsertBefore(secondAt, first);
    list.Remove(position);
    position = firstAt;
    return true;
}

// Runs are placed whole while they fit, then as many clips of a run as fit, and at last perhaps
// one part of a split clip. Leaving margin and thumbnails aside, 50,000,000 bytes left and a run
// of three 20,000,000-byte clips place two; the 10,000,000 left are below kSmallestUsefulRest, so
// the disc closes.
bool BurnDiscEstimateFilter::Distribute(BurnDiscClipInfoList& output, BurnDiscClipInfoList& project,
                                        const BurnDiscUnitInfo& start) {
    output.Clear();
    if (project.IsEmpty()) {
        return false;
    }
    Position p = FindStart(project, start);
    uint64_t left = m_budget;
    const auto place = [&output](Position from, Position to) {
        for (; from != to; ++from) {
            output.Append(*from);
        }
    };
    while (p != project.end() && left >= kSmallestUsefulRest) {
        const Stretch run = FindRunEnd(project, p);
        const uint64_t runSize = GetRunSize(p, run.end);
        if (runSize < left) {
            if (runSize == 0) {
                break;
            }
            place(p, run.end);
            left -= runSize;
            p = run.end;
            continue;
        }
        // FindFit and SplitClip compare raw span sizes, so the margin is taken off the space left
        // before they see it.
        const uint64_t budget = m_logical->RemoveMargin(left, false);
        const Stretch fit = FindFit(p, run.end, budget);
        const uint64_t fitSize = GetRunSize(p, fit.end);
        if (fitSize == 0) {
            // Not even the next clip fits whole. After a split `p` is the first part, which goes
            // on this disc, while the second stays in the project list for a later call.
            if (SplitClip(project, p, budget)) {
                output.Append(*p);
            }
            break;
        }
        if (fitSize >= left) {
            // Every clip passed the fit but the stretch with its margin and thumbnails does not:
            // the disc is closed here, as when too little is left.
            break;
        }
        place(p, fit.end);
        left -= fitSize;
        p = fit.end;
    }
    return !output.IsEmpty();
}

BurnDiscRelocateFilter::~BurnDiscRelocateFilter() = default;

// The merged clip is a copy of the first piece, unit included, with the span stretched to the last
// out point. Since it keeps the first unit, FindCovering on the merged list also finds it for the
// units of the pieces it absorbed.
bool BurnDiscRelocateFilter::Merge(BurnDiscClipInfoList& output, const BurnDiscClipInfoList& input) const {
    output.Clear();
    auto it = input.begin();
    while (it != input.end()) {
        const BurnDiscClipInfoManipulator head = measure(*it);
        const LString path = head.GetSourcePath();
        LVideoTime out = head.GetOutPosition();
        auto next = std::next(it);
        while (next != input.end()) {
            const BurnDiscClipInfoManipulator piece = measure(*next);
            if (piece.GetSourcePath() != path || piece.GetInFrame() != out.GetFrameIndex()) {
                break;
            }
            out = piece.GetOutPosition();
            ++next;
        }
        output.Append(*it);
        BurnDiscClipInfo& merged = *std::prev(output.end());
        BurnDiscClipInfoManipulator(&merged).SetSpan(LVideoTimeSpan(head.GetInPosition(), out));
        it = next;
    }
    return !output.IsEmpty();
}

BurnDiscConvertedFilter::~BurnDiscConvertedFilter() = default;

// Each output clip gets a span inside its written file instead of its source. Durations of 10 s
// and 5 s in one file become 0-10 and 10-15, and the next file starts at 0 again. Clips of one
// output file must therefore stand next to each other in `estimated`.
bool BurnDiscConvertedFilter::MapToOutputFiles(BurnDiscClipInfoList& output, const BurnDiscClipInfoList& estimated,
                                               const BurnDiscThumbnailInfoList& thumbnails,
                                               const BurnDiscClipInfoList& relocated) const {
    output.Clear();
    if (estimated.IsEmpty() || thumbnails.IsEmpty() || relocated.IsEmpty()) {
        return false;
    }
    LFile runningFile;
    LVideoTime running(0);
    for (const BurnDiscClipInfo& clip : estimated) {
        const BurnDiscThumbnailInfo* thumbnail = FindCovering(thumbnails, clip.GetUnit());
        const BurnDiscClipInfo* written = FindCovering(relocated, clip.GetUnit());
        if (thumbnail == nullptr || written == nullptr) {
            continue;
        }
        const LVideoTime duration = measure(clip).GetSpanDuration();
        output.Append(clip);
        BurnDiscClipInfo& placed = *std::prev(output.end());
        placed.SetThumbnail(*thumbnail);
        placed.SetMediaId(written->GetMediaId());
        placed.SetOutputFile(written->GetOutputFile());
        if (runningFile.GetPathName() != written->GetOutputFile().GetPathName()) {
            runningFile = written->GetOutputFile();
            running = LVideoTime(0);
        }
        const LVideoTime end = running + duration;
        placed.SetSpan(LVideoTimeSpan(running, end));
        running = end;
    }
    return !output.IsEmpty();
}

const BurnDiscClipInfo* FindCovering(const BurnDiscClipInfoList& list, const BurnDiscUnitInfo& unit) {
    return findCovering<BurnDiscClipInfoList, BurnDiscClipInfo>(list, unit);
}

const BurnDiscThumbnailInfo* FindCovering(const BurnDiscThumbnailInfoList& list, const BurnDiscUnitInfo& unit) {
    return findCovering<BurnDiscThumbnailInfoList, BurnDiscThumbnailInfo>(list, unit);
}

} // namespace Velmora
