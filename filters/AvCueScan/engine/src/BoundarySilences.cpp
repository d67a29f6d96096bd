// The boundary-silence detector: long quiet silences with a picture cut inside, scored by length and
// level, thinned where they crowd each other, and merged in time order into the result queue between
// the commercial results (those inside a commercial are dropped).
#include "Detector.h"
#include "ResultQueue.h"

#include <algorithm>

namespace AvCue {
namespace {

constexpr int32_t kLengthThresholds[] = {0, 1800, 2000, 2300, 2600, 3000, 3500, 4000};
constexpr int32_t kLengthScores[] = {0, 0, 10, 11, 12, 13, 14, 15, 16};
constexpr int32_t kLevelThresholds[] = {0, 100, 150, 175, 200, 225, 250};
constexpr int32_t kLevelScores[] = {15, 15, 14, 13, 12, 11, 10, 0};

BoundarySilence& EntryAt(BoundarySilences& d, int32_t index) {
    return d.entries[index & 31];
}

bool BothNeighbours(const BoundarySilence& e) {
    return (e.flags & 3) == 3;
}

// Step 1: an entry for every settled silence of 1.5 s or more that is quiet enough.
void TakeSilences(BoundarySilences& d, const SilenceList& silences, CutList& cuts) {
    d.nextSilence = std::max(d.nextSilence, SilencesFirst(silences));
    while (d.nextSilence < silences.write) {
        const Silence& s = SilenceAt(silences, d.nextSilence);
        if (s.end > d.currentTime - 2550) {
            break;
        }
        ++d.nextSilence;
        const int32_t relative = d.unit > 0 ? s.minMeanLevel * 1000 / d.unit : 0;
        if (s.end - s.start < 1500 || relative > 350) {
            continue;
        }
        if (d.write - d.outputIndex >= 32) {
            // The ring is full of entries still waiting: the oldest goes unreported.
            ++d.outputIndex;
            d.overlapIndex = std::max(d.overlapIndex, d.outputIndex);
            d.neighbourIndex = std::max(d.neighbourIndex, d.outputIndex);
        }
        BoundarySilence& e = EntryAt(d, d.write);
        e = BoundarySilence{s.start, s.end, s.minMeanLevel, relative, 0, -1, -1, d.unit, 0, 0, 0};
        for (int32_t i = CutsInRange(cuts, s.start, s.end, 0) > 0 ? CutRangeNext(cuts, 0) : -1; i >= 0;
             i = CutRangeNext(cuts, 0)) {
            const int32_t t = CutAt(cuts, i).time;
            if (e.cuts == 0) {
                e.firstCut = t;
            } else {
                e.lastCut = t;
            }
            ++e.cuts;
        }
        if (e.cuts == 0) {
            e.status = 1;
        } else {
            e.score = BucketScore(kLengthThresholds, kLengthScores, 8, s.end - s.start) +
                      BucketScore(kLevelThresholds, kLevelScores, 7, relative) - 24;
            e.status = e.score < 0 ? 2 : 0;
        }
        ++d.write;
    }
}

// Step 2: accepted neighbours within 5 s on either side.
void MarkNeighbours(BoundarySilences& d) {
    while (d.neighbourIndex < d.write &&
           EntryAt(d, d.neighbourIndex).end <= d.currentTime - d.neighbourSettle) {
        BoundarySilence& e = EntryAt(d, d.neighbourIndex);
        for (int32_t i = d.neighbourIndex - 1; i >= std::max(0, d.neighbourIndex - 31) && i >= d.write - 32;
             --i) {
            const BoundarySilence& before = EntryAt(d, i);
            if (before.end < e.start - 5000) {
                break;
            }
            if (before.status == 0) {
                e.flags |= 2;
                e.score += 2;
                break;
            }
        }
        for (int32_t i = d.neighbourIndex + 1; i < d.write; ++i) {
            const BoundarySilence& after = EntryAt(d, i);
            if (after.start > e.end + 5000) {
                break;
            }
            if (after.status == 0) {
                e.flags |= 1;
                break;
            }
        }
        ++d.neighbourIndex;
    }
}

// Step 3: of accepted entries that follow each other within 5 s, the better one stays.
void SettleOverlaps(BoundarySilences& d) {
    while (d.overlapIndex < d.neighbourIndex &&
           EntryAt(d, d.overlapIndex).end <= d.currentTime - d.overlapSettle) {
        BoundarySilence& e = EntryAt(d, d.overlapIndex);
        if (e.status == 0) {
            if (BothNeighbours(e)) {
                e.status = 3;
            }
            if (e.flags & 1) {
                for (int32_t i = d.overlapIndex + 1; i < d.neighbourIndex; ++i) {
                    BoundarySilence& other = EntryAt(d, i);
                    if (other.start > e.end + 5000) {
                        break;
                    }
                    if (other.status != 0 || BothNeighbours(other)) {
                        continue;
                    }
                    if (other.score < e.score ||
                        (other.score == e.score && e.end - e.start >= other.end - other.start)) {
                        other.status = 4;
                    } else {
                        e.status = 4;
                        break;
                    }
                }
            }
        }
        ++d.overlapIndex;
    }
}

// Step 4: the accepted entries into the queue, before the first commercial result they precede.
int32_t Output(BoundarySilences& d, ResultQueue* queue) {
    int32_t added = 0;
    while (d.outputIndex < d.overlapIndex) {
        BoundarySilence& e = EntryAt(d, d.outputIndex);
        if (e.status != 0) {
            ++d.outputIndex;
            continue;
        }
        // An entry that ends before the commercial's start goes before it (a boundary silence just
        // ahead of a commercial's front silence is the programme's end, not part of the commercial).
        const int32_t* r = ResultQueueAt(queue, d.compareIndex);
        if (r != nullptr && e.end >= r[0]) {
            if (r[0] + r[2] < e.start - 1000) {
                ++d.compareIndex;
            } else {
                e.status = 5;
                ++d.outputIndex;
            }
            continue;
        }
        if (r == nullptr && d.currentTime - e.end < d.outputDelay) {
            break;
        }
        // Records already handed out are still compared with, but nothing goes before them any more:
        // the entry then follows them and the entries inserted before it.
        const int32_t position = std::max({d.compareIndex, queue->read, d.lastInsert + 1});
        const int32_t record[9] = {e.lastCut >= 0 ? e.lastCut : e.firstCut,
                                   0,
                                   e.end - e.start,
                                   e.score,
                                   e.flags,
                                   position,
                                   e.start,
                                   e.cuts,
                                   e.cuts >= 2 ? e.firstCut : -1};
        const int32_t pushed = ResultQueueInsert(queue, position, record);
        if (pushed < 0) {
            return pushed;
        }
        if (position == d.compareIndex) {
            ++d.compareIndex;
        }
        d.lastInsert = position;
        ++d.outputIndex;
        ++added;
    }
    return added;
}

} // namespace

void BoundarySilencesInit(BoundarySilences& d, int32_t mode, int32_t decisionDelay) {
    d = BoundarySilences{};
    d.mode = mode;
    d.unit = 100;
    d.neighbourSettle = 13550;
    d.overlapSettle = 24550;
    int32_t extra = 0;
    if (mode & 0x08) {
        extra = 66000;
    } else if (mode & 0x04) {
        extra = 36000;
    } else if (mode & 0x02) {
        extra = 21000;
    } else if (mode & 0x01) {
        extra = 16000;
    }
    d.outputDelay = std::max(decisionDelay + extra, 24550);
    d.lastInsert = -1;
}

void BoundarySilencesSetUnit(BoundarySilences& d, int32_t unit) {
    d.unit = unit;
}

int32_t BoundarySilencesStep(BoundarySilences& d, const SilenceList& silences, CutList& cuts,
                             const CandidateManager& manager, ResultQueue* queue) {
    if ((d.mode & 0x10) == 0) {
        return 0;
    }
    if (queue == nullptr) {
        return AVCUE_MISSING;
    }
    d.currentTime = manager.currentTime;
    TakeSilences(d, silences, cuts);
    MarkNeighbours(d);
    SettleOverlaps(d);
    return Output(d, queue);
}

int32_t BoundarySilencesFlush(BoundarySilences& d, const CandidateManager& manager, ResultQueue* queue) {
    (void)manager;
    if ((d.mode & 0x10) == 0) {
        return 0;
    }
    if (queue == nullptr) {
        return AVCUE_MISSING;
    }
    d.currentTime += 24550;
    MarkNeighbours(d);
    SettleOverlaps(d);
    return Output(d, queue);
}

} // namespace AvCue
