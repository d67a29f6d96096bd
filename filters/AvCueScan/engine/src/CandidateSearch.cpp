// The commercial search: every settled rear anchor (a silence, else a cut away from any silence) with
// the front anchors whose spacing fits an enabled length, through the entry checks into the ring.
// The order of enumeration decides the ring order and so which candidate is judged first.
#include "Detector.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace AvCue {
namespace {

constexpr int32_t kAbsent = -1;
// Each pair is a bit of the mode and the length in seconds that it enables. The array order is the
// order of trial, so for one rear anchor the shorter lengths reach the ring first.
constexpr int32_t kLengths[4][2] = {{0x01, 10}, {0x02, 15}, {0x04, 30}, {0x08, 60}};

// Times of 0 count as absent in the entry checks.
bool Checked(int32_t t) {
    return t > 0;
}

CandidateSilence SilenceAnchor(const Silence& s) {
    return CandidateSilence{s.start, s.end, s.minMeanLevel};
}

CandidateCut CutAnchor(const Cut& c) {
    // The values are positional and must stay in the order in which CandidateCut declares its
    // fields.
    return CandidateCut{c.time,       c.anchorLevel, c.variabilityChange, c.shapeDistance, c.slopeBefore,
                        c.slopeAfter, c.toneRun};
}

// Start and end both at -1 make an empty span, so Within is false for an absent silence without a
// separate test.
constexpr CandidateSilence kNoSilence{kAbsent, kAbsent, kAbsent};
constexpr CandidateCut kNoCut{kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent};

// The indexes a window holds, oldest first (at most a list's 128).
struct Found {
    // Indexes are copied out so that a range walk is over before the next query starts. The nested
    // loops rely on this, since another cut query with the same range number takes over that
    // range.
    int32_t index[128];
    int32_t count;
};

bool Overlaps(const Silence& s, int32_t a, int32_t b) {
    return s.start < b && s.end >= a;
}

// Front silences for the candidate being built (its rear silence or its front cut must be set).
void FrontSilences(SilenceList& silences, const CommercialCandidate& c, int32_t lengthMs, Found& out) {
    out.count = 0;
    int32_t a, b;
    const bool rear = Present(c.rearSilence.start);
    if (rear) {
        // The rear silence moved back by the length, with 200 ms of slack on either side:
        // 60000..60400 and a length of 30000 give the window 29800..30600.
        a = c.rearSilence.start - lengthMs - 200;
        b = c.rearSilence.end - lengthMs + 200;
    } else if (Present(c.frontCut.time)) {
        a = c.frontCut.time - 250;
        b = c.frontCut.time + 250;
    } else {
        return;
    }
    if (SilenceOverlapsRange(silences, a, b, 1) == 0) {
        return;
    }
    for (int32_t i = SilenceRangeNext(silences, 1); i >= 0 && out.count < 128;
         i = SilenceRangeNext(silences, 1)) {
        const Silence& s = SilenceAt(silences, i);
        // A silence longer than the length can reach its own shifted window and must not become
        // its own front.
        if (rear && s.start == c.rearSilence.start) {
            continue;
        }
        // With both anchors set, the silence has to meet the rear's window and also come within
        // 250 ms of the front cut.
        if (rear && Present(c.frontCut.time) && !Overlaps(s, c.frontCut.time - 250, c.frontCut.time + 250)) {
            continue;
        }
        out.index[out.count++] = i;
    }
}

void CutsIn(CutList& cuts, int32_t a, int32_t b, int which, Found& out) {
    out.count = 0;
    // Narrowing by a second anchor can leave two spans that do not meet; then a >= b and the
    // result is empty.
    if (a >= b || CutsInRange(cuts, a, b, which) == 0) {
        return;
    }
    for (int32_t i = CutRangeNext(cuts, which); i >= 0 && out.count < 128; i = CutRangeNext(cuts, which)) {
        if (CutAt(cuts, i).time >= 0) { // a time before the stream anchors nothing
            out.index[out.count++] = i;
        }
    }
}

// Rear cuts for a rear silence, narrowed by the front cut when there is one.
void RearCuts(CutList& cuts, const CommercialCandidate& c, int32_t lengthMs, Found& out) {
    int32_t a = c.rearSilence.start - 250;
    int32_t b = c.rearSilence.end + 250;
    if (Present(c.frontCut.time)) {
        // For a rear silence 60000..60400, a front cut at 30000 and a length of 30000,
        // 59750..60650 shrinks to 59750..60300.
        a = std::max(a, c.frontCut.time + lengthMs - 300);
        b = std::min(b, c.frontCut.time + lengthMs + 300);
    }
    CutsIn(cuts, a, b, 1, out);
}

// Front cuts for a front silence (narrowed by the rear cut), or by the rear cut alone.
void FrontCuts(CutList& cuts, const CommercialCandidate& c, int32_t lengthMs, Found& out) {
    out.count = 0;
    int32_t a, b;
    if (Present(c.frontSilence.start)) {
        a = c.frontSilence.start - 250;
        b = c.frontSilence.end + 250;
        if (Present(c.rearCut.time)) {
            // The slack is 330 here but 300 without a front silence. A front cut 301 to 329 ms off
            // is therefore listed, yet FromRearSilence does not count it as fitting.
            a = std::max(a, c.rearCut.time - lengthMs - 330);
            b = std::min(b, c.rearCut.time - lengthMs + 330);
        }
    } else if (Present(c.rearCut.time)) {
        a = c.rearCut.time - lengthMs - 300;
        b = c.rearCut.time - lengthMs + 300;
    } else {
        return;
    }
    CutsIn(cuts, a, b, 0, out);
}

// The end is exclusive, unlike in Overlaps, where a silence ending exactly at the window's start
// still counts.
bool Within(int32_t v, const CandidateSilence& s) {
    return v >= s.start && v < s.end;
}

// The entry checks after the mode and the room in the ring; true when the combination may enter.
bool PassesChecks(const CommercialCandidate& c) {
    const int32_t lengthMs = c.nominal * 1000;
    const bool fc = Checked(c.frontCut.time), rc = Checked(c.rearCut.time);
    const bool fs = Checked(c.frontSilence.start), rs = Checked(c.rearSilence.start);
    if (fc && rc && std::abs(c.rearCut.time - (c.frontCut.time + lengthMs)) > 1000) {
        return false;
    }
    // Refused only when the starts and the ends are both more than 5 s off the length, so silences
    // of very different duration pass if one pair of edges lines up.
    if (fs && rs && std::abs(c.rearSilence.start - c.frontSilence.start - lengthMs) > 5000 &&
        std::abs(c.rearSilence.end - c.frontSilence.end - lengthMs) > 5000) {
        return false;
    }
    // Only a cut far from both edges fails: in a silence 20000..32000 a cut at 26000 is 6000 from
    // each and is refused, while one at 21000 passes.
    if (fs && fc && std::abs(c.frontCut.time - c.frontSilence.start) > 5000 &&
        std::abs(c.frontSilence.end - c.frontCut.time) > 5000) {
        return false;
    }
    if (rs && rc && std::abs(c.rearCut.time - c.rearSilence.start) > 5000 &&
        std::abs(c.rearSilence.end - c.rearCut.time) > 5000) {
        return false;
    }
    return true;
}

// Run chooses a rear anchor and a length, the From methods add the other anchors to m.building,
// and Enter commits what is set. The window helpers read whichever anchors are present at the
// call, so the order of setting and clearing them decides what is searched.
struct Search {
    CandidateManager& m;
    SilenceList& silences;
    CutList& cuts;
    int32_t result = 0;

    CommercialCandidate& c() { return m.building; }

    // Commits a copy of the candidate being built, which goes on with the enumeration.
    void Enter() {
        CommercialCandidate& b = c();
        // With this bit all four anchors are required, which shuts out every combination from step
        // 2, as those have no rear silence.
        if ((m.mode & 0x20) != 0 && !(Present(b.frontCut.time) && Present(b.rearCut.time) &&
                                      Present(b.frontSilence.start) && Present(b.rearSilence.start))) {
            return;
        }
        // With the ring full the combination is dropped but still counted in serial, even if the
        // checks below would have refused it. The enumeration runs on and the result tells the
        // caller.
        if (m.write - m.judgeIndex >= kCandidateCapacity) {
            ++m.serial;
            result = AVCUE_NOTHING_MORE;
            return;
        }
        if (!PassesChecks(b)) {
            return;
        }
        const int32_t lengthMs = b.nominal * 1000;
        int32_t start;
        // A real front cut wins. Otherwise the rear anchor moved back by the length is used if it
        // lands in the front silence: a rear cut at 60200 less 30000 gives 30200 inside
        // 29900..30400. The last resort is the silence's start.
        if (Present(b.frontCut.time)) {
            start = b.frontCut.time;
        } else if (Present(b.rearCut.time) && Within(b.rearCut.time - lengthMs, b.frontSilence)) {
            start = b.rearCut.time - lengthMs;
        } else if (Present(b.rearSilence.start) && Within(b.rearSilence.start - lengthMs, b.frontSilence)) {
            start = b.rearSilence.start - lengthMs;
        } else {
            start = b.frontSilence.start;
        }
        int32_t end;
        if (Present(b.rearCut.time)) {
            end = b.rearCut.time;
        } else if (Present(b.frontCut.time) && Within(b.frontCut.time + lengthMs, b.rearSilence)) {
            end = b.frontCut.time + lengthMs;
        } else {
            // Only combinations with both silences and no rear cut get here. With a rear silence
            // 60000..60400 and a length of 30000, a front silence ending at 30100 gives 60100; one
            // ending at 30500 gives 60500, which is outside, so the end becomes 60400.
            end = b.frontSilence.end + lengthMs;
            if (end < b.rearSilence.start || end >= b.rearSilence.end) {
                end = b.rearSilence.end;
            }
        }
        CommercialCandidate& slot = CandidateAt(m, m.write);
        // Start and length are written to the copy alone, so the candidate being built carries no
        // result over to the next combination.
        slot = b;
        slot.start = start;
        slot.length = end - start;
        ++m.write;
        ++m.serial;
    }

    void SetFrontSilence(int32_t index) {
        const Silence& s = SilenceAt(silences, index);
        c().frontSilence = SilenceAnchor(s);
        std::memcpy(c().signature, s.signature, kSignatureBytes);
    }
    void SetFrontCut(int32_t index) {
        const Cut& cut = CutAt(cuts, index);
        c().frontCut = CutAnchor(cut);
        // The front silence's signature takes precedence; the cut supplies one only when no
        // silence is set.
        if (!Present(c().frontSilence.start)) {
            std::memcpy(c().signature, cut.signature, kSignatureBytes);
        }
    }
    void ClearFrontSilence() {
        c().frontSilence = kNoSilence;
        std::memset(c().signature, 0, kSignatureBytes);
    }

    // Step 1 for one rear silence and one length.
    void FromRearSilence(int32_t lengthMs) {
        // Every combination entered here holds at least one cut; two silences alone enter nothing.
        // The three parts cover a front silence with a rear cut, a front silence with only a front
        // cut, and two cuts without a front silence.
        Found fronts, rears, frontCuts;
        FrontSilences(silences, c(), lengthMs, fronts);
        for (int32_t f = 0; f < fronts.count; ++f) {
            SetFrontSilence(fronts.index[f]);
            RearCuts(cuts, c(), lengthMs, rears);
            for (int32_t r = 0; r < rears.count; ++r) {
                c().rearCut = CutAnchor(CutAt(cuts, rears.index[r]));
                FrontCuts(cuts, c(), lengthMs, frontCuts);
                bool fitting = false;
                for (int32_t k = 0; k < frontCuts.count; ++k) {
                    SetFrontCut(frontCuts.index[k]);
                    Enter();
                    fitting |= std::abs(c().rearCut.time - lengthMs - c().frontCut.time) <= 300;
                }
                c().frontCut = kNoCut;
                // If no front cut lies within 300 ms of the expected place, the rear cut is also
                // entered without one, leaving the front to the silence.
                if (!fitting) {
                    Enter();
                }
            }
            // The rear cut has to go first, or FrontCuts would still narrow its window by the last
            // one tried.
            c().rearCut = kNoCut;
            FrontCuts(cuts, c(), lengthMs, frontCuts);
            for (int32_t k = 0; k < frontCuts.count; ++k) {
                SetFrontCut(frontCuts.index[k]);
                RearCuts(cuts, c(), lengthMs, rears);
                // A matching rear cut means that the loop above has already entered this front cut
                // together with it.
                if (rears.count == 0) {
                    Enter();
                }
            }
            c().frontCut = kNoCut;
        }
        // Without this, FrontCuts would keep searching around the last front silence instead of
        // going by the rear cut alone.
        ClearFrontSilence();
        RearCuts(cuts, c(), lengthMs, rears);
        for (int32_t r = 0; r < rears.count; ++r) {
            c().rearCut = CutAnchor(CutAt(cuts, rears.index[r]));
            FrontCuts(cuts, c(), lengthMs, frontCuts);
            for (int32_t k = 0; k < frontCuts.count; ++k) {
                SetFrontCut(frontCuts.index[k]);
                FrontSilences(silences, c(), lengthMs, fronts);
                // Pairs with a front silence nearby are left to the first part, so only pairs
                // without one enter here.
                if (fronts.count == 0) {
                    Enter();
                }
            }
            c().frontCut = kNoCut;
            ClearFrontSilence();
        }
        c().rearCut = kNoCut;
    }

    // Step 2 for one rear cut and one length.
    void FromRearCut(int32_t lengthMs) {
        Found fronts, frontCuts;
        FrontCuts(cuts, c(), lengthMs, frontCuts);
        for (int32_t k = 0; k < frontCuts.count; ++k) {
            SetFrontCut(frontCuts.index[k]);
            FrontSilences(silences, c(), lengthMs, fronts);
            // A pair of cuts with no front silence enters nothing in this step.
            for (int32_t f = 0; f < fronts.count; ++f) {
                SetFrontSilence(fronts.index[f]);
                Enter();
            }
            // Both are cleared so that the next length starts from the rear cut alone.
            c().frontCut = kNoCut;
            ClearFrontSilence();
        }
    }

    // A silence within 250 ms of the cut, the one being built counting once below the low threshold.
    bool NearSilence(int32_t t) {
        if (SilenceOverlapsRange(silences, t - 250, t + 250, 1) > 0) {
            return true;
        }
        // The slot at write holds the silence still being built, which the range query does not
        // report. An end below 0 means it is still going on and so reaches any later time.
        const Silence& open = SilenceAt(silences, silences.write);
        return open.innerStart >= 0 && open.start < t + 250 && (open.end < 0 || open.end >= t - 250);
    }

    void Run() {
        const int32_t settled = m.currentTime - m.silenceSettle;
        CandidateReset(c());
        // The position persists between calls, so each rear silence is searched once; those the
        // list no longer holds are skipped.
        m.nextRearSilence = std::max(m.nextRearSilence, SilencesFirst(silences));
        while (m.nextRearSilence < silences.write && SilenceAt(silences, m.nextRearSilence).end <= settled) {
            const Silence& rear = SilenceAt(silences, m.nextRearSilence++);
            // No reset is needed between silences, because FromRearSilence leaves the front
            // silence and both cuts cleared.
            c().rearSilence = SilenceAnchor(rear);
            c().reference = rear.end;
            for (const auto& length : kLengths) {
                if ((m.mode & length[0]) != 0) {
                    c().nominal = length[1];
                    FromRearSilence(length[1] * 1000);
                }
            }
        }
        CandidateReset(c());
        m.nextRearCut = std::max(m.nextRearCut, cuts.written - 128);
        while (m.nextRearCut < cuts.written && CutAt(cuts, m.nextRearCut).time <= settled) {
            const Cut& rear = CutAt(cuts, m.nextRearCut++);
            // A cut near a silence is passed over for good, since step 1 reaches it through that
            // silence.
            if (rear.time < 0 || NearSilence(rear.time)) {
                continue;
            }
            CandidateReset(c());
            c().rearCut = CutAnchor(rear);
            c().reference = rear.time;
            for (const auto& length : kLengths) {
                if ((m.mode & length[0]) != 0) {
                    c().nominal = length[1];
                    FromRearCut(length[1] * 1000);
                }
            }
        }
        CandidateReset(c());
    }
};

} // namespace

CommercialCandidate& CandidateAt(CandidateManager& manager, int32_t index) {
    // Indexes grow without wrapping and the mask picks the slot, which requires the capacity to be
    // a power of two.
    return manager.ring[index & (kCandidateCapacity - 1)];
}

void CandidateReset(CommercialCandidate& c) {
    // This must come first, as the lines below overwrite the fields whose empty value is not -1.
    std::memset(&c, 0xFF, sizeof c); // every time and feature -1
    std::memset(c.signature, 0, sizeof c.signature);
    std::memset(c.featureScores, 0, sizeof c.featureScores);
    std::memset(c.contextScores, 0, sizeof c.contextScores);
    c.total = c.scoreA = c.scoreD = 0;
    c.status = kStatusPending;
    c.role = 0;
    c.previousClass = c.nextClass = 1;
}

int32_t CandidateSearch(CandidateManager& manager, SilenceList& silences, CutList& cuts) {
    Search search{manager, silences, cuts};
    search.Run();
    return search.result;
}

} // namespace AvCue
