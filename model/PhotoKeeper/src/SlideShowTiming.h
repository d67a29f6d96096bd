// SlideShowTiming: the arithmetic of slide-show timing, random transition choice and block moves.
#pragma once

#include "SeededRandom.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Velmora {

// A shuffled bag of indexes: each index of a range comes out once before any comes out again.
class IndexBag {
public:
    // The next index below `range` (0 when `range` is 0). Refills and shuffles with `random` when
    // empty: range x 10 swaps of two positions drawn as random values modulo range.
    int Draw(int range, SeededRandom& random);
    void Clear() { m_indexes.clear(); }

private:
    std::vector<int> m_indexes;
};

// The show times of `cellCount` stills fitted to `playListMs` of music with `transitionsMs` of
// transitions: the share of each, cut to whole seconds, the cut milliseconds carried and paid out a
// second at a time, the last still taking a second more for what is left. An empty play list gives
// 3000 ms a still.
std::vector<int64_t> FitShowTimes(int64_t playListMs, int64_t transitionsMs, unsigned cellCount);

// The rotation after turning `rotation` by `step` (3600 a full turn); the remainder keeps the sign
// of the sum.
int32_t RotatedAngle(int32_t rotation, int32_t step);

// Moves the items for which `isSelected(j)` holds, of `count` items, as a block before the item
// that stood at `target` (`target` == `count`: to the end), keeping their order, through
// `move(from, to)` on the list.
void MoveSelectedAsBlock(unsigned count, unsigned target, const std::function<bool(unsigned)>& isSelected,
                         const std::function<void(unsigned, unsigned)>& move);

// The length of the slide shows made from `pictures` pictures (lists of 99): `stillMs` a still and
// `transitionMs` a transition when not fitting; when fitting, whole rounds of `musicMs` of music
// that cover `minStillMs` plus a transition a still. `transitionTotal` gets the transitions' part.
int64_t EstimateSlideShowTime(unsigned pictures, bool fitting, int64_t stillMs, int64_t minStillMs,
                              int64_t transitionMs, int64_t musicMs, int64_t& transitionTotal);

} // namespace Velmora
