// Commercial candidates' derived features, their 24 feature scores from the fixed bucket tables, the
// neighbour classes in the two views and the weighted totals. The tables and weights are tuned values.
#include "Detector.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace AvCue {
namespace {

// Points at constant arrays and owns nothing; count is the number of thresholds, and there is one
// score more.
struct Table {
    const int32_t* thresholds;
    const int32_t* scores;
    int32_t count;
};

// The count comes from the array sizes, so a table edited on one side alone fails to compile and
// BucketScore cannot read past its scores.
template <size_t N, size_t M> constexpr Table MakeTable(const int32_t (&t)[N], const int32_t (&s)[M]) {
    static_assert(M == N + 1, "a bucket table has one score more than thresholds");
    return Table{t, s, static_cast<int32_t>(N)};
}

int32_t TableScore(const Table& table, int32_t v) {
    return BucketScore(table.thresholds, table.scores, table.count, v);
}

// Full marks lie around zero: mismatch 0 stops at 48 (index 7) and scores 8, while -100 stops at
// -72 and scores 4.
constexpr int32_t kAT[] = {-300, -161, -141, -127, -72, -64, -49, 48, 63, 71, 126, 140, 160, 300};
constexpr int32_t kAS[] = {0, 0, 1, 4, 4, 6, 7, 8, 7, 6, 4, 4, 1, 0, 0};
// Narrower than the table above and reaching just 6: a mismatch beyond 75 either way scores 0.
constexpr int32_t kBT[] = {-75, -60, -50, -35, 35, 50, 60, 75};
constexpr int32_t kBS[] = {0, 1, 2, 3, 6, 3, 2, 1, 0};
constexpr int32_t kCT[] = {0, 280, 320, 360, 400, 440, 460, 480, 530, 560};
constexpr int32_t kCS[] = {8, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0};
constexpr int32_t kDT[] = {0, 350, 700, 1500, 2350, 2500, 2800};
constexpr int32_t kDS[] = {8, 8, 6, 4, 4, 2, 1, 0};
// The best values are negative because the span runs from the end of the front silence to the
// start of the rear one. Silences ending at 10400 and starting at 39800 around a 30 s spot give
// 39800 - 30000 - 10400 = -600, which scores 8.
constexpr int32_t kET[] = {-3500, -2800, -2400, -1800, -1250, -1100, -950, -370, -350, -300, -220, -150, 0};
constexpr int32_t kES[] = {0, 0, 1, 2, 3, 4, 6, 8, 6, 4, 3, 2, 0, 0};
constexpr int32_t kFT[] = {0, 30, 80, 110, 125, 140, 160, 200, 240, 320};
constexpr int32_t kFS[] = {8, 8, 7, 7, 6, 6, 5, 4, 3, 2, 0};
constexpr int32_t kGT[] = {0, 2, 3, 4, 8};
constexpr int32_t kGS[] = {8, 8, 6, 4, 2, 0};
constexpr int32_t kHT[] = {0, 100, 300, 400, 450, 500, 600, 700, 900, 1000, 1200};
constexpr int32_t kHS[] = {0, 0, 1, 2, 3, 4, 5, 6, 6, 7, 8, 9};
// Lower correlation scores higher: up to 970 gives 8, above 981 gives 0.
constexpr int32_t kIT[] = {950, 970, 972, 974, 976, 977, 978, 979, 981, 990};
constexpr int32_t kIS[] = {8, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0};
constexpr int32_t kJT[] = {0, 290, 420, 500, 600, 750};
constexpr int32_t kJS[] = {0, 0, 2, 3, 4, 6, 8};
constexpr int32_t kKT[] = {0, 250, 450};
constexpr int32_t kKS[] = {0, 0, 4, 8};
constexpr int32_t kLT[] = {0, 2, 15, 25, 50};
constexpr int32_t kLS[] = {0, 0, 2, 4, 4, 4};
constexpr int32_t kMT[] = {-300, -250, -225, -200, -175, -150, -120, 120, 150, 175, 200, 225, 250, 300};
constexpr int32_t kMS[] = {0, 0, 1, 2, 3, 4, 6, 8, 6, 4, 3, 2, 1, 0, 0};
// A distance up to 328 scores 8 and up to 655 scores 4. The INT32_MAX left when no entry matched
// falls past the end and scores 0.
constexpr int32_t kNT[] = {0, 328, 655};
constexpr int32_t kNS[] = {8, 8, 4, 0};

constexpr Table kCutMismatchBoth = MakeTable(kAT, kAS);
constexpr Table kCutMismatchOne = MakeTable(kBT, kBS);
constexpr Table kSilenceLevel = MakeTable(kCT, kCS);
constexpr Table kAnchorLevel = MakeTable(kDT, kDS);
constexpr Table kSilenceMismatch = MakeTable(kET, kES);
constexpr Table kEdgeQuiet = MakeTable(kFT, kFS);
constexpr Table kSilencesInside = MakeTable(kGT, kGS);
constexpr Table kCutDensity = MakeTable(kHT, kHS);
constexpr Table kCorrelation = MakeTable(kIT, kIS);
constexpr Table kVariability = MakeTable(kJT, kJS);
constexpr Table kShape = MakeTable(kKT, kKS);
constexpr Table kSlope = MakeTable(kLT, kLS);
constexpr Table kOffset = MakeTable(kMT, kMS);
constexpr Table kLibrary = MakeTable(kNT, kNS);

// Context scores by neighbour class.
constexpr int32_t kTa[7] = {0, 4, 2, 1, 4, 8, 8};
// For the total, any class but 0 counts in full, even a successor that may still arrive.
constexpr int32_t kTb[7] = {0, 8, 8, 8, 8, 8, 8};
// For scoreA, just a neighbour that is an already reported commercial (class 6) counts.
constexpr int32_t kTc[7] = {0, 0, 0, 0, 0, 0, 8};

// Marks a mismatch that cannot be computed because one end is missing. FeatureScores tests for it
// before using a table.
constexpr int32_t kNone = 9999;
constexpr int32_t kNoOffset = 999;

// A scored candidate keeps the unit stored in it, so later unit changes do not alter its levels.
// The final fallback of 100 keeps the divisor positive.
int32_t UnitOf(const CandidateManager& m, const CommercialCandidate& c) {
    const int32_t unit = c.unit > 0 ? c.unit : m.unit;
    return unit > 0 ? unit : 100;
}

// Permille of the level unit, rounded.
int32_t Relative(int32_t level, int32_t unit) {
    return static_cast<int32_t>((int64_t{unit} / 2 + int64_t{level} * 1000) / unit);
}

// The signed distance from the cut to the nearer edge of the silence, 0 inside it. For a silence
// from 1000 to 1400, cuts at 950, 1200 and 1500 give -50, 0 and 100.
int32_t CutOffset(const CandidateCut& cut, const CandidateSilence& s) {
    if (!Present(cut.time) || !Present(s.start)) {
        return kNoOffset;
    }
    if (cut.time < s.start) {
        return cut.time - s.start;
    }
    return cut.time > s.end ? cut.time - s.end : 0;
}

int32_t Clamp(int32_t v) {
    return std::max(v, 0);
}

} // namespace

// Features are computed once per candidate, after the settle time, so that silences and cuts
// around its rear end have had time to arrive. The first candidate that is too young stops the
// loop.
void CandidateFeatureStep(CandidateManager& m, const CandidateSources& sources) {
    while (m.featureIndex < m.write) {
        CommercialCandidate& c = CandidateAt(m, m.featureIndex);
        if (c.reference > m.currentTime - m.featureSettle) {
            break;
        }
        const int32_t lengthMs = c.nominal * 1000;
        const bool fc = Present(c.frontCut.time), rc = Present(c.rearCut.time);
        const bool fs = Present(c.frontSilence.start), rs = Present(c.rearSilence.start);
        // How far the cut distance departs from the nominal length: cuts at 10000 and 40040 for 30
        // s give 40.
        c.cutMismatch = fc && rc ? c.rearCut.time - lengthMs - c.frontCut.time : kNone;
        c.silenceMismatch = fs && rs ? c.rearSilence.start - lengthMs - c.frontSilence.end : kNone;
        // The one-millisecond steps inwards keep the edge silences themselves out of the count.
        c.silencesInside = SilencesInside(sources.silences, fs ? c.frontSilence.end + 1 : c.frontCut.time,
                                          rs ? c.rearSilence.start - 1 : c.rearCut.time);
        // Quiet time in the 2700 ms after the front silence. The window includes the silence, so
        // its own length is taken off again: 700 ms of quiet with a silence from 10000 to 10400
        // leaves 300.
        const int32_t front =
            fs ? SilentTime(sources.silences, c.frontSilence.start, c.frontSilence.end + 2700) +
                     c.frontSilence.start - c.frontSilence.end
               : SilentTime(sources.silences, c.frontCut.time, c.frontCut.time + 2700);
        const int32_t rear =
            rs ? SilentTime(sources.silences, c.rearSilence.start - 2700, c.rearSilence.end) +
                     c.rearSilence.start - c.rearSilence.end
               : SilentTime(sources.silences, c.rearCut.time - 2700, c.rearCut.time);
        // Permille of the two 2700 ms windows together: 300 in front and 240 at the rear give 540
        // * 1000 / 5400 = 100.
        c.edgeQuiet = (front + rear) * 1000 / 5400;
        c.cutsInside = CutsInside(sources.cuts, fc ? c.frontCut.time + 1 : c.frontSilence.end,
                                  rc ? c.rearCut.time - 1 : c.rearSilence.start);
        // The factor falls with length so that cut counts become comparable: 10 cuts in 30 s give
        // 400, as do 4 cuts in 10 s.
        const int32_t perCut = c.nominal == 10 ? 100 : c.nominal == 15 ? 66 : c.nominal == 30 ? 40 : 22;
        c.cutDensity = c.cutsInside * perCut;
        // One second is left out at each end so that the transitions do not affect the stereo
        // measure.
        c.correlation = StereoCorrelation(sources.stereo, (fc ? c.frontCut.time : c.frontSilence.end) + 1000,
                                          (rc ? c.rearCut.time : c.rearSilence.start) - 1000);
        c.frontOffset = CutOffset(c.frontCut, c.frontSilence);
        c.rearOffset = CutOffset(c.rearCut, c.rearSilence);
        int32_t index = -1;
        int32_t distance = INT32_MAX;
        if (sources.library != nullptr) {
            SignatureLibraryNearest(sources.library, c.signature, m.featureIndex, &index, &distance);
        }
        // The array index is replaced by the entry's own position below, so -1 remains when
        // nothing was found.
        c.libraryPosition = index;
        c.libraryIdentifier = -1;
        c.libraryDistance = distance;
        if (index >= 0) {
            c.libraryIdentifier = sources.library->entries[index].identifier;
            c.libraryPosition = sources.library->entries[index].position;
        }
        ++m.featureIndex;
    }
}

// Fills the 24 slots that CandidateRescore multiplies by the weight of the same index; the slots
// are not written in numeric order. Features must already be computed.
void CandidateFeatureScores(const CandidateManager& m, CommercialCandidate& c) {
    int32_t* s = c.featureScores;
    const int32_t lengthMs = c.nominal * 1000;
    const int32_t unit = UnitOf(m, c);
    const bool fc = Present(c.frontCut.time), rc = Present(c.rearCut.time);
    const bool fs = Present(c.frontSilence.start), rs = Present(c.rearSilence.start);
    // An absent anchor level becomes 99999, beyond both limits below, so an end with neither
    // silence nor anchor level fails the fit.
    const auto anchorPermille = [&](const CandidateCut& cut) {
        return Present(cut.anchorLevel) ? static_cast<int32_t>(int64_t{cut.anchorLevel} * 1000 / unit)
                                        : 99999;
    };
    bool fit = true;
    // A cut must lie one nominal length from the opposite silence, give or take 350 ms. With a
    // rear silence from 39800 to 40200 and 30 s, the front cut may lie from 9450 to 10550.
    if (fc && rs &&
        (c.frontCut.time < c.rearSilence.start - lengthMs - 350 ||
         c.frontCut.time > c.rearSilence.end - lengthMs + 350)) {
        fit = false;
    }
    if (rc && fs &&
        (c.rearCut.time < c.frontSilence.start + lengthMs - 350 ||
         c.rearCut.time > c.frontSilence.end + lengthMs + 350)) {
        fit = false;
    }
    if ((!fs && anchorPermille(c.frontCut) > 5000) || (!rs && anchorPermille(c.rearCut) > 10000) ||
        c.correlation < 100) {
        fit = false;
    }
    s[0] = fit ? 8 : 0;
    const bool anchors[4] = {fc, rc, fs, rs};
    // Just the first absent anchor, in the order front cut, rear cut, front silence, rear silence,
    // scores 0. With the rear cut and rear silence both missing, s[2] is 0 and s[4] stays 8.
    bool firstAbsent = true;
    for (int i = 0; i < 4; ++i) {
        s[1 + i] = 8;
        if (!anchors[i] && firstAbsent) {
            s[1 + i] = 0;
            firstAbsent = false;
        }
    }
    s[5] = c.nominal == 10 ? 8 : 0;
    s[6] = c.nominal == 15 ? 8 : 0;
    s[7] = c.nominal == 30 ? 8 : 0;
    s[8] = c.nominal == 60 ? 8 : 0;
    // Slots 9 and 16 exclude each other: the wide table serves candidates with both silences, the
    // narrow one those that rest on cuts alone at some end.
    s[9] = fs && rs && c.cutMismatch != kNone ? TableScore(kCutMismatchBoth, c.cutMismatch) : 0;
    s[16] = !(fs && rs) && c.cutMismatch != kNone ? TableScore(kCutMismatchOne, c.cutMismatch) : 0;

    const int32_t frontLevel = fs ? Relative(c.frontSilence.level, unit) : 0;
    const int32_t rearLevel = rs ? Relative(c.rearSilence.level, unit) : 0;
    // The average of both ends, rounded up. A missing silence counts as 0, so a single perfect
    // silence gives (8 + 1) >> 1 = 4.
    int32_t levels = ((fs ? TableScore(kSilenceLevel, frontLevel) : 0) +
                      (rs ? TableScore(kSilenceLevel, rearLevel) : 0) + 1) >>
                     1;
    // With all four anchors present, a poor length match is penalised further if the louder
    // silence is not really quiet: 4 points above 500 permille, 2 above 400.
    if (fc && rc && fs && rs && std::abs(c.cutMismatch) > 200) {
        const int64_t louder = int64_t{std::max(c.frontSilence.level, c.rearSilence.level)} * 1000 / unit;
        levels -= louder > 500 ? 4 : louder > 400 ? 2 : 0;
    }
    // If a cut is missing, the silence on that side is the main evidence for the boundary, so a
    // loud one costs extra.
    const auto penalty = [](int32_t r) { return r > 500 ? 2 : r > 400 ? 1 : 0; };
    if (!fc) {
        levels -= penalty(frontLevel);
    } else if (!rc) {
        levels -= penalty(rearLevel);
    }
    s[10] = Clamp(levels);

    const auto anchorRelative = [&](const CandidateCut& cut) {
        return Present(cut.anchorLevel) ? Relative(cut.anchorLevel, unit) : 99999;
    };
    s[17] = (!fs ? TableScore(kAnchorLevel, anchorRelative(c.frontCut)) : 0) +
            (!rs ? TableScore(kAnchorLevel, anchorRelative(c.rearCut)) : 0);
    s[11] = c.silenceMismatch == kNone ? 0 : TableScore(kSilenceMismatch, c.silenceMismatch);
    s[12] = TableScore(kSilencesInside, c.silencesInside);
    s[13] = TableScore(kEdgeQuiet, c.edgeQuiet);
    s[14] = TableScore(kCutDensity, c.cutDensity);
    s[15] = TableScore(kCorrelation, c.correlation);

    // The cut that has to stand without a silence, the front one first. With both silences present
    // the -1 placeholder is used, and slots 18 to 20 come out as 0.
    const CandidateCut* standing = !fs ? &c.frontCut : !rs ? &c.rearCut : nullptr;
    const CandidateCut none{-1, -1, -1, -1, -1, -1, -1};
    const CandidateCut& cut = standing != nullptr ? *standing : none;
    s[18] = TableScore(kVariability, cut.variabilityChange);
    s[19] = TableScore(kShape, cut.shapeDistance);
    s[20] = 0;
    const int32_t b = cut.slopeBefore;
    const int32_t a = cut.slopeAfter;
    // The slope counts if it starts between 2 and 40 and does not fall. The minimum start of 2
    // earns half: a = 30 scores 4, halved to 2.
    if (b >= 2 && b <= 40 && a >= b) {
        s[20] = TableScore(kSlope, a);
        if (b == 2) {
            s[20] /= 2;
        }
    }
    s[21] = (fc && c.frontCut.toneRun > 35) || (rc && c.rearCut.toneRun > 35) ? 8 : 0;
    const auto offsetScore = [](int32_t o) { return o == kNoOffset ? 0 : TableScore(kOffset, o); };
    // The worse end decides. Offsets of 0 and 160 score 8 and 4, so the slot gets 4, and an end
    // without a cut or silence makes it 0.
    s[22] = std::min(offsetScore(c.frontOffset), offsetScore(c.rearOffset));
    s[23] = TableScore(kLibrary, c.libraryDistance);
}

// True if q can follow p directly: they must share a silence, and p's end and q's start may differ
// by 620 ms at most. With p's front cut at 10000 and 15 s, the end is estimated at 25000, so a q
// cut at 25400 connects.
bool CandidatesConnect(const CommercialCandidate& p, const CommercialCandidate& q) {
    if (q.frontSilence.start != p.rearSilence.start) {
        return false;
    }
    if (Present(p.rearCut.time) && Present(q.frontCut.time) && p.rearCut.time == q.frontCut.time) {
        return true;
    }
    const int32_t end = Present(p.rearCut.time) ? p.rearCut.time : p.frontCut.time + p.nominal * 1000;
    const int32_t start = Present(q.frontCut.time) ? q.frontCut.time : q.rearCut.time - q.nominal * 1000;
    return std::abs(end - start) <= 620;
}

namespace {

// The first view ignores battle roles; the second also hides candidates whose role has 2 in its
// low four bits.
bool Visible(const CommercialCandidate& c, bool second) {
    return c.status == kStatusPending && !(second && (c.role & 15) == 2);
}

// Class 6 follows the last reported commercial, 5 a pending candidate that holds without context
// (scoreA), and 4 one that has a non-negative total but needs its context. If predecessors with
// scoreA >= 0 exist but their best total is negative, the result is 0, not 4.
int32_t PreviousClass(CandidateManager& m, int32_t index, bool second) {
    const CommercialCandidate& p = CandidateAt(m, index);
    if (m.hasLastDetected && CandidatesConnect(m.lastDetected, p)) {
        return 6;
    }
    int32_t earliest = INT32_MAX;
    if (Present(p.frontSilence.start)) {
        earliest = p.frontSilence.start;
    }
    if (Present(p.frontCut.time)) {
        earliest = std::min(earliest, p.frontCut.time);
    }
    bool any = false, anyA = false;
    int32_t best = INT32_MIN, bestA = INT32_MIN;
    // The search ends at judged candidates and stays within one ring length, so an index never
    // reaches a slot that has been reused.
    for (int32_t i = index - 1; i >= std::max(m.judgeIndex, index - (kCandidateCapacity - 1)); --i) {
        const CommercialCandidate& q = CandidateAt(m, i);
        if (q.reference < earliest) {
            break;
        }
        if (!Visible(q, second) || !CandidatesConnect(q, p)) {
            continue;
        }
        any = true;
        best = std::max(best, q.total);
        if (q.scoreA >= 0) {
            anyA = true;
            bestA = std::max(bestA, q.total);
        }
    }
    if (anyA && bestA >= 0) {
        return 5;
    }
    if (!anyA && any && best >= 0) {
        return 4;
    }
    return 0;
}

int32_t NextClass(CandidateManager& m, int32_t index, bool second) {
    const CommercialCandidate& p = CandidateAt(m, index);
    const int32_t w = m.weights[24];
    bool found = false, seen = false, flag = false;
    int32_t total = INT32_MIN, h = INT32_MIN;
    for (int32_t i = index + 1; i < m.scoredIndex; ++i) {
        const CommercialCandidate& q = CandidateAt(m, i);
        if (!Visible(q, second) || !CandidatesConnect(p, q)) {
            continue;
        }
        // Adds what q's scoreA would gain if p were accepted: 8w for becoming class 6, 8w for its
        // own successor and 2w for having both. If q already has class 6, the first 8w is in
        // scoreA and 10w remains. With w = 26, a q at -150 without a successor reaches 58 and
        // counts.
        int32_t bonus = q.previousClass != 6 ? 8 * w : 0;
        if (q.nextClass >= 4) {
            bonus = q.previousClass == 6 ? 10 * w : 18 * w;
            flag = true;
        }
        const int32_t value = q.scoreA + bonus;
        seen = true;
        if (value >= 0) {
            found = true;
            total = q.total;
            h = value;
            break;
        }
        total = std::max(total, q.total);
        h = std::max(h, value);
    }
    if ((found || seen) && total >= 0) {
        if (h >= 0) {
            return 5;
        }
        if (flag) {
            return 4;
        }
    }
    // No convincing successor yet, so the class reflects how long one may still turn up. With
    // limits 23550, 38550 and 68550, an age of 30000 gives class 2; from 68550 on the credit ends
    // with 0.
    const int32_t since = m.currentTime - p.reference;
    if (since >= m.gapLimits[2]) {
        return 0;
    }
    if (since >= m.gapLimits[1]) {
        return 3;
    }
    return since < m.gapLimits[0] ? 1 : 2;
}

} // namespace

// The classes come first because the scores are built on them. They are stored and read when
// neighbours are rescored, so the order of several calls matters. No status is changed here; the
// callers act on the scores.
void CandidateRescore(CandidateManager& m, int32_t index) {
    CommercialCandidate& c = CandidateAt(m, index);
    c.previousClass = PreviousClass(m, index, false);
    c.nextClass = NextClass(m, index, false);
    c.previousClassB = PreviousClass(m, index, true);
    c.nextClassB = NextClass(m, index, true);
    int64_t base = int64_t{m.bias} - m.offset;
    for (int i = 0; i < 24; ++i) {
        base += int64_t{m.weights[i]} * c.featureScores[i];
    }
    const int32_t w = m.weights[24];
    const int32_t pa = c.previousClass, na = c.nextClass, pb = c.previousClassB, nb = c.nextClassB;
    // Three views of one base: total credits any neighbour, scoreA reported commercials alone, and
    // scoreD grades the neighbours left in the battle. With base 96, w = 26, previous class 5 and
    // next class 0, total is 96 + 208 = 304 while scoreA stays 96.
    c.contextScores[0] = w * (kTb[pa] + kTb[na] + (pa != 0 && na != 0 ? 2 : 0));
    c.contextScores[1] = w * (kTc[pa] + kTc[na] + (pa == 6 && na == 6 ? 2 : 0));
    c.contextScores[2] = w * (kTa[pb] + kTa[nb] + ((pb == 5 || pb == 6) && nb == 5 ? 2 : 0));
    c.total = static_cast<int32_t>(base + c.contextScores[0]);
    c.scoreA = static_cast<int32_t>(base + c.contextScores[1]);
    c.scoreD = static_cast<int32_t>(base + c.contextScores[2]);
}

void CandidateScoreStep(CandidateManager& m) {
    while (m.scoredIndex < m.featureIndex) {
        CommercialCandidate& c = CandidateAt(m, m.scoredIndex);
        if (c.reference > m.currentTime - m.scoreSettle) {
            break;
        }
        if (c.status == kStatusPending) {
            // The unit is fixed before the levels are scored, so a later change by the tracker
            // does not reach this candidate.
            c.unit = m.unit;
            CandidateFeatureScores(m, c);
            CandidateRescore(m, m.scoredIndex);
            // A mildly negative candidate stays in the ring, as the judge rescores it: -200 is
            // kept as negative, -301 is removed below.
            if (c.total < 0) {
                c.status = kStatusNegative;
            }
            if (c.total < -300) {
                // Out of the ring at once: the later candidates move down and the next is scored here.
                for (int32_t i = m.scoredIndex; i + 1 < m.write; ++i) {
                    CandidateAt(m, i) = CandidateAt(m, i + 1);
                }
                // Both indexes counted the removed candidate and have to shrink with the ring.
                // scoredIndex stays, since its slot now holds the next candidate.
                --m.write;
                --m.featureIndex;
                continue;
            }
        }
        ++m.scoredIndex;
    }
}

} // namespace AvCue
