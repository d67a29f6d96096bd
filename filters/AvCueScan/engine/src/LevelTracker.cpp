// The adaptive level unit: estimated from the rear silences of detected commercials, else from the
// quietest long silences of the last 30 minutes, else from the loudest seconds; limited to 40..200 and
// to 12 % a step.
#include "Detector.h"
#include "Signatures.h"

#include <algorithm>

namespace AvCue {
namespace {

// Fills empty places in the quiet list. It is also the ceiling for entries: a level gets in only
// ahead of one at least as large, so nothing above 45 enters.
constexpr int32_t kPlaceholder = 45;
constexpr int32_t kHalfHour = 1800000;

// Entries older than 30 minutes leave the quiet list; a placeholder takes each one's place at the end.
void DropOldQuiet(LevelTracker& t, int32_t now) {
    int32_t kept = 0;
    // Compacts in place and keeps the order. As no entry exceeds the placeholder, filling up at
    // the end leaves the list sorted ascending, which the insertion and the median-like pick in
    // LevelTrackerUpdate rely on.
    for (int i = 0; i < 16; ++i) {
        if (t.quiet[i].time >= now - kHalfHour) {
            t.quiet[kept++] = t.quiet[i];
        }
    }
    while (kept < 16) {
        t.quiet[kept++] = TimedLevel{kPlaceholder, now};
    }
}

// The mean of the rear-silence levels without the largest; -1 with three or fewer or an old newest.
int32_t RearMean(const LevelTracker& t, int32_t now) {
    // rearLevels is a ring of 16, so the newest entry is at (rearPushed - 1) & 15. The count test
    // comes first and keeps that index valid.
    if (t.rearPushed <= 3 || t.rearLevels[(t.rearPushed - 1) & 15].time < now - 3600000) {
        return -1;
    }
    const int32_t n = std::min(t.rearPushed, 16);
    int64_t sum = 0;
    int32_t largest = t.rearLevels[0].level;
    for (int i = 0; i < n; ++i) {
        sum += t.rearLevels[i].level;
        largest = std::max(largest, t.rearLevels[i].level);
    }
    // Rounded mean of n - 1 values. Levels 10, 12, 14 and 40 give (76 - 40 + 1) / 3 = 12; one
    // outlier on the loud side has no influence.
    return static_cast<int32_t>((sum - largest + (n - 1) / 2) / (n - 1));
}

// The absolute limits come first, then the step limit against lastUnit: from 100 the next unit
// lies in 89..112. lastUnit follows the estimate even when adaptive is not 1; only outputUnit then
// stays at startUnit.
int32_t Apply(LevelTracker& t, int32_t candidate) {
    candidate = std::clamp(candidate, 40, 200);
    const int32_t upper = (t.lastUnit * 1120 + 500) / 1000;
    const int32_t lower = (t.lastUnit * 1000 + 500) / 1120;
    candidate = std::max(std::min(candidate, upper), lower);
    t.lastUnit = candidate;
    t.outputUnit = t.adaptive == 1 ? candidate : t.startUnit;
    return 1;
}

} // namespace

void LevelTrackerInit(LevelTracker& t, int32_t startUnit, int32_t adaptive) {
    t = LevelTracker{};
    t.startUnit = startUnit;
    t.adaptive = adaptive;
    t.lastUnit = t.outputUnit = startUnit;
    for (int i = 0; i < 16; ++i) {
        // Staggered times let the placeholders age out one by one.
        t.quiet[i] = TimedLevel{kPlaceholder, i * 60000};
    }
    for (int32_t& p : t.peaks) {
        p = 100;
    }
    t.nextUpdate = 5000;
}

// Looks at the newest silence only, so it has to be called after each one for none to be passed
// over. The silence is marked as seen before the tests, and a rejected one is not examined again.
void LevelTrackerNoteSilence(LevelTracker& t, const SilenceList& silences, int32_t now) {
    t.currentTime = now;
    if (silences.write == t.silencesSeen) {
        return;
    }
    t.silencesSeen = silences.write;
    const Silence& s = SilenceAt(silences, silences.write - 1);
    DropOldQuiet(t, now);
    if (s.innerEnd - s.innerStart < 200 || s.minMeanLevel <= 2) {
        return;
    }
    // Inserts before the first level that is at least as large and shifts the rest, dropping the
    // last. A level above all 16 is ignored.
    for (int i = 0; i < 16; ++i) {
        if (t.quiet[i].level >= s.minMeanLevel) {
            for (int j = 15; j > i; --j) {
                t.quiet[j] = t.quiet[j - 1];
            }
            t.quiet[i] = TimedLevel{s.minMeanLevel, now};
            ++t.quietInserted;
            return;
        }
    }
}

// Takes each stereo record once. The level is the mean of the left and right roots, with negative
// squares treated as 0.
void LevelTrackerNoteSecond(LevelTracker& t, const StereoRing& stereo) {
    if (stereo.produced == 0 || stereo.produced == t.secondsSeen) {
        return;
    }
    t.secondsSeen = stereo.produced;
    const StereoRecord& r = stereo.records[(stereo.produced - 1) & 127];
    const auto l = static_cast<int32_t>((ISqrt(static_cast<uint64_t>(std::max(r.leftSquared, 0))) +
                                         ISqrt(static_cast<uint64_t>(std::max(r.rightSquared, 0)))) >>
                                        1);
    t.runningMax = std::max(t.runningMax, l);
    ++t.sinceLastPush;
    // The first 64 records each push the running maximum, so peaks are available from the start;
    // after that one maximum per 60 records is pushed and the running value starts afresh.
    if (t.peaksPushed < 64) {
        t.peaks[t.peaksPushed++ & 63] = t.runningMax;
        t.sinceLastPush = 0;
    } else if (t.sinceLastPush >= 60) {
        t.peaks[t.peaksPushed++ & 63] = t.runningMax;
        t.sinceLastPush = 0;
        t.runningMax = 0;
    }
}

// Stores only levels of 0 or more, which leaves -1 free as RearMean's sign for no result.
void LevelTrackerNoteDetection(LevelTracker& t, const CandidateManager& manager, int32_t now) {
    if (manager.lastTotal >= 200 && manager.lastRearLevel >= 0) {
        t.rearLevels[t.rearPushed & 15] = TimedLevel{manager.lastRearLevel, now};
        ++t.rearPushed;
    }
}

// Call after the note functions, whose lists it reads. Returns 1 when the unit was recomputed,
// even to the same value, and 0 when no update was due.
int32_t LevelTrackerUpdate(LevelTracker& t, int32_t now) {
    t.currentTime = now;
    const int32_t m = RearMean(t, now);
    const bool newRear = t.rearPushed != t.rearSeen;
    t.rearSeen = t.rearPushed;
    // A new rear level takes effect at once and leaves nextUpdate alone. While RearMean still
    // gives -1, the timed path below decides.
    if (newRear && m != -1) {
        return Apply(t, 4 * m);
    }
    if (now < t.nextUpdate) {
        return 0;
    }
    int32_t q = -1;
    if (t.quietInserted > 5 && now >= 60000) {
        DropOldQuiet(t, now);
        // Mean of the third and fourth quietest levels, so the two lowest cannot set the unit
        // alone. A placeholder in fourth place means too few entries. Levels 10 and 12 give q = 11
        // and the candidate (41800 + 14000) / 1000 = 55.
        q = t.quiet[3].level == kPlaceholder ? -1 : (t.quiet[2].level + t.quiet[3].level) / 2;
    }
    int32_t p = -1;
    // Only pushed peaks are read, not the initial values of 100.
    const int32_t recent = std::min(t.peaksPushed, 60);
    for (int32_t i = 0; i < recent; ++i) {
        p = std::max(p, t.peaks[(t.peaksPushed - 1 - i) & 63]);
    }
    if (p < 1000) {
        p = -1;
    }
    int32_t candidate;
    if (m != -1) {
        candidate = 4 * m;
    } else if (q != -1) {
        candidate = (3800 * q + 14000) / 1000;
    } else if (p == -1) {
        // The divisor depends on the stream time. For p = 7000 the candidate is 152 up to one
        // minute, 140 up to four minutes and 112 from then on.
        candidate = t.startUnit;
    } else if (now <= 60000) {
        candidate = p / 62 + 40;
    } else if (now > 239999) {
        candidate = p / 96 + 40;
    } else {
        candidate = p / 70 + 40;
    }
    // Every 5 seconds during the first minute, then every 3 minutes.
    t.nextUpdate = now > 59999 ? now + 180000 : now + 5000;
    return Apply(t, candidate);
}

} // namespace AvCue
