// SlideShowTiming: show times fitted to music, the random bag, rotation, block moves and estimates.
#include "SlideShowTiming.h"

#include <utility>

namespace Velmora {
namespace {

// Computes still durations, shuffled indexes, angles and list moves for slide shows. Apart from
// IndexBag, which keeps the indexes not yet drawn, nothing here holds state between calls. The bag
// draws on the caller's SeededRandom, so the same seed and calls repeat the same draws.
constexpr unsigned kStillsPerList = 99;
constexpr int64_t kTimeWithoutMusicMs = 3000;

} // namespace

int IndexBag::Draw(int range, SeededRandom& random) {
    if (range <= 0) {
        return 0;
    }
    // The range shapes the bag only at a refill; an index left from a larger range is folded by
    // the modulo below, so 7 drawn with range 5 gives 2.
    if (m_indexes.empty()) {
        for (int i = 0; i < range; ++i) {
            m_indexes.push_back(i);
        }
        for (int swap = 0; swap < range * 10; ++swap) {
            const int first = random.Next() % range;
            const int second = random.Next() % range;
            if (first != second) {
                std::swap(m_indexes[static_cast<size_t>(first)], m_indexes[static_cast<size_t>(second)]);
            }
        }
    }
    const int index = m_indexes.back();
    m_indexes.pop_back();
    return index % range;
}

std::vector<int64_t> FitShowTimes(int64_t playListMs, int64_t transitionsMs, unsigned cellCount) {
    std::vector<int64_t> times;
    if (cellCount == 0) {
        return times;
    }
    // 10000 ms without transitions over 3 cells gives a share of 3333: the cells get 3000, 3000
    // and, with 999 carried, 4000.
    const int64_t share = playListMs > 0 ? (playListMs - transitionsMs) / cellCount : kTimeWithoutMusicMs;
    int64_t carried = 0;
    for (unsigned cell = 0; cell < cellCount; ++cell) {
        int64_t show = share / 1000 * 1000;
        carried += share - show;
        if (carried > 999) {
            carried -= 1000;
            show += 1000;
        }
        if (cell + 1 == cellCount && carried > 0) {
            show += 1000;
            carried = 0;
        }
        times.push_back(show);
    }
    return times;
}

int32_t RotatedAngle(int32_t rotation, int32_t step) {
    return (rotation + step) % 3600;
}

void MoveSelectedAsBlock(unsigned count, unsigned target, const std::function<bool(unsigned)>& isSelected,
                         const std::function<void(unsigned, unsigned)>& move) {
    unsigned moved = 0;
    unsigned movedFromBehind = 0;
    // Moving j to the front shifts only positions below j, so later indexes stay valid, but the
    // block ends up reversed.
    for (unsigned j = 0; j < count; ++j) {
        if (isSelected(j)) {
            move(j, 0);
            ++moved;
            if (j >= target) {
                ++movedFromBehind;
            }
        }
    }
    // Sending the front item to ever lower places restores the order: in ABCDE with B and D
    // selected and target 2, DBACE becomes BADCE, then ABDCE.
    for (unsigned k = 0; k < moved; ++k) {
        move(0, movedFromBehind + target - k - 1);
    }
}

namespace {

int64_t Cover(int64_t need, int64_t musicMs) {
    // Without music the length is returned as it stands, which also keeps zero out of the
    // division.
    if (musicMs <= 0 || need <= musicMs) {
        return musicMs;
    }
    return (need / musicMs + 1) * musicMs;
}

} // namespace

int64_t EstimateSlideShowTime(unsigned pictures, bool fitting, int64_t stillMs, int64_t minStillMs,
                              int64_t transitionMs, int64_t musicMs, int64_t& transitionTotal) {
    const int64_t count = pictures;
    transitionTotal = count > 1 ? (count - 1) * transitionMs : 0;
    if (!fitting) {
        return count * stillMs + transitionTotal;
    }
    const int64_t lists = (count + kStillsPerList - 1) / kStillsPerList;
    const int64_t rest = count % kStillsPerList;
    const int64_t fullNeed = (minStillMs + transitionMs) * kStillsPerList;
    const int64_t restNeed = (minStillMs + transitionMs) * rest;
    if (count == 0) {
        return 0;
    }
    // With 100 pictures at 3000 ms each, transition included, and 100000 ms of music, the full
    // list needs 297000 and gets 300000; the single still left gets 100000.
    const int64_t full = Cover(fullNeed, musicMs);
    // The last list is a full one only when the pictures fill it; otherwise it needs what its own
    // stills need.
    return (lists - 1) * full + (rest == 0 ? full : Cover(restNeed, musicMs));
}

} // namespace Velmora
