// The boundary detector's parts: the audio front end, the loudness, silence and stereo series it
// feeds, the cut list with its audio features, the candidate manager with its ring of commercial
// candidates, the boundary-silence detector, the level tracker and the signature library. Every part
// is a plain record zeroed by the detector's Create and set up by its Init function; none allocates
// but the signature library.
#pragma once

#include "AvCueScanEngine/AvCueScanEngine.h"

#include <cstdint>

namespace AvCue {

constexpr int32_t kSignatureBytes = 20;

// ---- Audio front end: 80 picked samples per 10 ms of input, energies per 10 ms, products per second.

struct Loudness {
    int32_t level; // ISqrt(low + high + mid)
    int32_t low;
    int32_t high;
    int32_t mid;
    int32_t zeroCrossings;
};

struct StereoRecord {
    int32_t leftRight;
    int32_t leftSquared;
    int32_t rightSquared;
};

struct DetectorFrontEnd {
    int32_t channels;
    int32_t rate;
    int32_t step;         // every step-th input sample is picked: rate / 8000
    int32_t bytesPerStep; // step x channels x 2
    int32_t skipPerBlock; // input samples of each 10 ms left after the 80 picked
    int32_t phase;        // input sample within the current 10 ms
    int16_t left[128];
    int16_t right[128];
    int32_t picked; // picked samples of the block being filled
    int32_t blocks;
    int32_t previousLeft;
    int32_t previousRight;
    int64_t low, high, mid, crossings;  // sums over the block being filled
    int64_t leftRight, leftSq, rightSq; // sums over the second being filled
    int32_t nextSecond;                 // block count of the next 1 s boundary
    Loudness block;                     // the newest 10 ms values
    StereoRecord second;                // the newest 1 s values
};

enum : int32_t { kFrontEndBlock = 1, kFrontEndSecond = 2 };

// -20 for a rate below 8000 Hz, -21 for a channel count other than 1 or 2; a new rate restarts the
// 10 ms of input being counted.
int32_t FrontEndConfigure(DetectorFrontEnd& fe, int32_t rate, int32_t channels);
// Takes frames from data[at..frames) until they are used up (0) or a 10 ms block is complete
// (kFrontEndBlock, with kFrontEndSecond at a 1 s boundary); `at` advances over the frames taken.
int32_t FrontEndRun(DetectorFrontEnd& fe, const int16_t* data, int32_t frames, int32_t& at);
// Blocks x 10 plus the picked samples not yet in a block / 8, ms.
int32_t FrontEndTime(const DetectorFrontEnd& fe);

// ---- Loudness ring (one record per 10 ms: record k covers [10 k, 10 k + 10)).

struct LoudnessRing {
    Loudness records[512];
    int32_t produced;
};

void LoudnessAppend(LoudnessRing& ring, const Loudness& values);
bool LoudnessHeld(const LoudnessRing& ring, int32_t k);
// Record k, or a record of zeros when it is not held.
Loudness LoudnessAt(const LoudnessRing& ring, int32_t k);

// The signature of the 1.8 s from 100 ms after t: band means of six 300 ms windows, square roots
// relative to the root of their sum.
void AudioSignature(const LoudnessRing& ring, uint8_t out[kSignatureBytes], int32_t t);

// ---- Silences.

struct Silence {
    int32_t start;      // where the level fell to the high threshold or below
    int32_t end;        // end of the last block at the high threshold or below
    int32_t innerStart; // the same for the low threshold
    int32_t innerEnd;
    int32_t minLevel;
    int32_t minMeanLevel; // the smallest mean of four consecutive blocks
    uint8_t signature[kSignatureBytes];
};

// A range search's iterator: the indexes [first, end) whose times lie in [a, b).
struct Range {
    int32_t first;
    int32_t end;
    int32_t a;
    int32_t b;
};

// Sets `r` to the indexes below `end` down to `oldest` that `fits(i)` takes, walking from the newest
// back until `past(i)` holds; their number.
template <class Fits, class Past>
int32_t CollectRange(Range& r, int32_t end, int32_t oldest, int32_t a, int32_t b, Fits fits, Past past) {
    r = Range{end, end, a, b};
    int32_t count = 0;
    for (int32_t i = end - 1; i >= oldest && !past(i); --i) {
        if (fits(i)) {
            if (count == 0) {
                r.end = i + 1;
            }
            r.first = i;
            ++count;
        }
    }
    return count;
}

// The next index of `r` that `fits(i)` takes, oldest first, or -1.
template <class Fits> int32_t NextInRange(Range& r, Fits fits) {
    while (r.first < r.end) {
        const int32_t i = r.first++;
        if (fits(i)) {
            return i;
        }
    }
    return -1;
}

struct SilenceList {
    Silence entries[128];
    int32_t write;     // the entry being built; kept silences lie below
    int32_t signIndex; // the next kept silence awaiting its signature
    Range ranges[2];
    int32_t high;     // unit x 1.4
    int32_t low;      // unit x 0.7
    int32_t quietMax; // the largest minimum level of a quiet silence
    int32_t minLength;
};

void SilenceListInit(SilenceList& list, int32_t unit);
void SilenceListSetUnit(SilenceList& list, int32_t unit);
void SilenceListStep(SilenceList& list, const LoudnessRing& ring);
const Silence& SilenceAt(const SilenceList& list, int32_t index);
// The kept silences still held: indexes [SilencesFirst, list.write).
int32_t SilencesFirst(const SilenceList& list);
int32_t SilencesInside(const SilenceList& list, int32_t a, int32_t b);
int32_t SilentTime(const SilenceList& list, int32_t a, int32_t b);
// The kept silences with start < b and end >= a into range `which` (oldest first); their number.
int32_t SilenceOverlapsRange(SilenceList& list, int32_t a, int32_t b, int which);
// The next index of range `which`, or -1.
int32_t SilenceRangeNext(SilenceList& list, int which);

// ---- Stereo ring (record s covers second s).

struct StereoRing {
    StereoRecord records[128];
    int32_t produced;
};

void StereoAppend(StereoRing& ring, const StereoRecord& values);
// The left/right correlation x 1000 over the whole seconds inside [a, b] that the ring holds.
int32_t StereoCorrelation(const StereoRing& ring, int32_t a, int32_t b);

// ---- Cuts.

struct Cut {
    int32_t time;
    int32_t anchor; // -1 until the features are computed
    int32_t anchorLevel;
    int32_t variabilityChange;
    int32_t shapeDistance;
    int32_t slopeBefore;
    int32_t slopeAfter;
    int32_t toneRun;
    uint8_t signature[kSignatureBytes];
};

struct CutList {
    Cut cuts[128];
    int32_t written;
    int32_t featureIndex;
    int32_t signatureIndex;
    Range ranges[2];
};

void CutListAppend(CutList& list, int32_t time);
void CutListStep(CutList& list, const LoudnessRing& ring);
const Cut& CutAt(const CutList& list, int32_t index);
int32_t CutsInRange(CutList& list, int32_t a, int32_t b, int which);
int32_t CutRangeNext(CutList& list, int which);
int32_t CutsInside(const CutList& list, int32_t a, int32_t b);

// ---- Candidate manager: commercial candidates, their features, scores and judging.

struct CandidateSilence {
    int32_t start;
    int32_t end;
    int32_t level; // its minimum 40 ms mean level
};

// A cut as a candidate's anchor: its time and audio features (every field -1 when absent).
struct CandidateCut {
    int32_t time;
    int32_t anchorLevel;
    int32_t variabilityChange;
    int32_t shapeDistance;
    int32_t slopeBefore;
    int32_t slopeAfter;
    int32_t toneRun;
};

enum : int32_t {
    kRoleDefender = 16,
    kRoleAcceptor = 32,
    kRoleAcceptorRejected = 34,
    kRoleAcceptorCovered = 35,
    kRoleSupporter = 64,
    kRoleSupporterAdopted = 65,
    kRoleSupporterRejected = 66,
};

enum : int32_t {
    kStatusPending = 0,
    kStatusWeak = 2,
    kStatusNegative = 4,
    kStatusRejected = 5,
    kStatusCovered = 6,
    kStatusDefeated = 7,
    kStatusBeaten = 8,
};

// The proposal that a commercial of `nominal` seconds lies between its anchors (-1: absent).
struct CommercialCandidate {
    int32_t start;
    int32_t length;    // measured, ms
    int32_t reference; // the rear silence end, else the rear cut
    int32_t nominal;   // s
    int32_t unit;      // the level unit at scoring
    CandidateSilence frontSilence;
    CandidateSilence rearSilence;
    CandidateCut frontCut;
    CandidateCut rearCut;
    int32_t cutMismatch;
    int32_t silenceMismatch;
    int32_t silencesInside;
    int32_t edgeQuiet; // permille
    int32_t cutsInside;
    int32_t cutDensity;
    int32_t correlation;
    int32_t frontOffset;
    int32_t rearOffset;
    int32_t previousClass; // plain view
    int32_t nextClass;
    int32_t previousClassB; // the view without temporarily rejected candidates
    int32_t nextClassB;
    int32_t libraryIdentifier;
    int32_t libraryPosition;
    int32_t libraryDistance;
    uint8_t signature[kSignatureBytes];
    int32_t featureScores[24];
    int32_t contextScores[3]; // the context parts of total, score A and score D
    int32_t total;
    int32_t scoreA;
    int32_t scoreD;
    int32_t role;
    int32_t status;
};

constexpr int32_t kCandidateCapacity = 256;

// A candidate's time or feature is absent as -1.
inline bool Present(int32_t t) {
    return t >= 0;
}

struct CandidateManager {
    // Committed candidates [judgeIndex, write) and the judged ones below, by absolute index & 255; the
    // candidate being built is kept beside the ring so that a full ring of 256 loses no committed one.
    CommercialCandidate ring[kCandidateCapacity];
    CommercialCandidate building;
    int32_t write;
    int32_t featureIndex;
    int32_t scoredIndex;
    int32_t judgeIndex;
    int32_t serial;
    int32_t nextRearSilence; // silence list index of the next silence to anchor a rear
    int32_t nextRearCut;     // cut list index of the next cut to anchor a rear without silence
    int32_t mode;
    int32_t unit;
    int32_t offset;
    int32_t currentTime;
    int32_t silenceSettle; // a rear silence or cut is over this long before it anchors
    int32_t featureSettle;
    int32_t scoreSettle;
    int32_t gapLimits[3];
    int32_t decisionDelay;
    int32_t largestLength; // s, 0 when no length is searched
    int32_t bias;
    int32_t weights[25];
    int32_t foundResults;
    int32_t hasLastDetected;
    CommercialCandidate lastDetected;
    // The last detected commercial as the level tracker reads it (-1: none).
    int32_t lastTotal;
    int32_t lastRearLevel;
};

// What the candidate steps read and the library they consult.
struct CandidateSources {
    SilenceList& silences;
    CutList& cuts;
    const StereoRing& stereo;
    SignatureLibrary* library;
};

void CandidateManagerInit(CandidateManager& manager);
void CandidateManagerSetMode(CandidateManager& manager, int32_t mode);
void CandidateManagerSetUnit(CandidateManager& manager, int32_t unit);
void CandidateManagerSetOffset(CandidateManager& manager, int32_t offset);
CommercialCandidate& CandidateAt(CandidateManager& manager, int32_t index);
void CandidateReset(CommercialCandidate& c);
// One search step: every settled rear anchor with the fitting front anchors; -5 when the ring lost a
// candidate, else 0.
int32_t CandidateSearch(CandidateManager& manager, SilenceList& silences, CutList& cuts);
// The features of the settled candidates from the feature index on.
void CandidateFeatureStep(CandidateManager& manager, const CandidateSources& sources);
// Feature scores, classes and scores of the settled candidates from the scored index on; a total
// below -300 leaves the ring.
void CandidateScoreStep(CandidateManager& manager);
// The classes and the three scores of candidate `index` from its feature scores and its neighbours.
void CandidateRescore(CandidateManager& manager, int32_t index);
void CandidateFeatureScores(const CandidateManager& manager, CommercialCandidate& c);
bool CandidatesConnect(const CommercialCandidate& p, const CommercialCandidate& q);
bool CandidatesOverlap(const CommercialCandidate& p, const CommercialCandidate& q);
// The battle of defender `index` against the candidates overlapping it; true when it stands.
bool CandidateBattle(CandidateManager& manager, int32_t index);
// Judges the candidates whose reference time lies more than the decision delay back; the results pushed
// or a negative code.
int32_t CandidateJudgeStep(CandidateManager& manager, SignatureLibrary* library, ResultQueue* queue);
// Sets the time and runs the search, feature, scoring and judging steps (only the time with mode bit
// 0x40); the results pushed or a negative code.
int32_t CandidateManagerStep(CandidateManager& manager, const CandidateSources& sources, ResultQueue* queue,
                             int32_t time);
// The same with the time pushed to `time` + the decision delay, so that every candidate is judged.
int32_t CandidateManagerFlush(CandidateManager& manager, const CandidateSources& sources, ResultQueue* queue,
                              int32_t time);

// ---- Boundary silences.

struct BoundarySilence {
    int32_t start;
    int32_t end;
    int32_t level;
    int32_t relativeLevel;
    int32_t cuts;
    int32_t firstCut;
    int32_t lastCut; // -1 with fewer than two cuts
    int32_t unit;
    int32_t score;
    int32_t
        status; // 0 accepted, 1 no cut, 2 negative score, 3 neighbours both sides, 4 lost, 5 in a commercial
    int32_t flags; // bit 0: an accepted one follows within 5 s; bit 1: one precedes within 5 s
};

struct BoundarySilences {
    BoundarySilence entries[32];
    int32_t write;
    int32_t neighbourIndex;
    int32_t overlapIndex;
    int32_t outputIndex;
    int32_t nextSilence;
    int32_t compareIndex;
    int32_t lastInsert; // queue position of the last entry inserted
    int32_t currentTime;
    int32_t mode;
    int32_t unit;
    int32_t neighbourSettle;
    int32_t overlapSettle;
    int32_t outputDelay;
};

void BoundarySilencesInit(BoundarySilences& detector, int32_t mode, int32_t decisionDelay);
void BoundarySilencesSetUnit(BoundarySilences& detector, int32_t unit);
int32_t BoundarySilencesStep(BoundarySilences& detector, const SilenceList& silences, CutList& cuts,
                             const CandidateManager& manager, ResultQueue* queue);
int32_t BoundarySilencesFlush(BoundarySilences& detector, const CandidateManager& manager,
                              ResultQueue* queue);

// ---- Level tracker.

struct TimedLevel {
    int32_t level;
    int32_t time;
};

struct LevelTracker {
    int32_t startUnit;
    int32_t adaptive;
    int32_t lastUnit;
    int32_t outputUnit;
    TimedLevel rearLevels[16];
    int32_t rearPushed;
    int32_t rearSeen; // rearPushed at the last update
    TimedLevel quiet[16];
    int32_t quietInserted;
    int32_t peaks[64];
    int32_t peaksPushed;
    int32_t runningMax;
    int32_t sinceLastPush;
    int32_t currentTime;
    int32_t nextUpdate;
    int32_t silencesSeen;
    int32_t secondsSeen;
};

void LevelTrackerInit(LevelTracker& tracker, int32_t startUnit, int32_t adaptive);
void LevelTrackerNoteSilence(LevelTracker& tracker, const SilenceList& silences, int32_t now);
void LevelTrackerNoteSecond(LevelTracker& tracker, const StereoRing& stereo);
void LevelTrackerNoteDetection(LevelTracker& tracker, const CandidateManager& manager, int32_t now);
int32_t LevelTrackerUpdate(LevelTracker& tracker, int32_t now);

// ---- Signature library.

struct SignatureEntry {
    int32_t rank; // 0: most recently used
    int32_t identifier;
    int32_t position; // the candidate index at registration, -1 after loading
    int16_t uses;
    int32_t aux1;
    int16_t aux2;
    uint8_t signature[kSignatureBytes];
};

constexpr int32_t kLibraryCapacity = 4096;
constexpr int32_t kLibraryMatch = 655; // squared distances below this match

// A bucket table: the score of the first threshold v does not exceed, or the last score.
int32_t BucketScore(const int32_t* thresholds, const int32_t* scores, int32_t count, int32_t v);

} // namespace AvCue

struct SignatureLibrary {
    AvCue::SignatureEntry* entries;
    int32_t* order; // room to write the entries by rank
    int32_t count;
    int32_t nextIdentifier;
    int32_t unit;
    char path[128]; // empty: no file
};

struct BoundaryDetector {
    int32_t initialised;
    int32_t mode;
    int32_t offset;
    int32_t adaptive;
    int32_t unit;
    int32_t time;
    SignatureLibrary* library;
    AvCue::CutList cuts;
    AvCue::DetectorFrontEnd frontEnd;
    AvCue::LoudnessRing loudness;
    AvCue::SilenceList silences;
    AvCue::StereoRing stereo;
    AvCue::CandidateManager manager;
    int32_t boundaryOn;
    AvCue::BoundarySilences boundaries;
    AvCue::LevelTracker tracker;
};
