// The boundary detector's frame: its settings, its PCM record, the order in which each 10 ms block
// reaches the parts, the candidate manager's windows, and the level unit handed to every part.
#include "Detector.h"
#include "ResultQueue.h"

#include <cstdlib>
#include <cstring>

namespace AvCue {

// Thresholds ascend and are inclusive upper bounds; a value above the last one takes the extra
// score at scores[count], so the score array must hold count + 1 entries. With the boundary length
// tables, 2100 passes 0, 1800 and 2000, stops at 2300 (index 3) and scores 11.
int32_t BucketScore(const int32_t* thresholds, const int32_t* scores, int32_t count, int32_t v) {
    for (int32_t i = 0; i < count; ++i) {
        if (v <= thresholds[i]) {
            return scores[i];
        }
    }
    return scores[count];
}

namespace {

// Entries 0 to 23 pair by index with the 24 feature scores, and entry 24 (26) multiplies the
// neighbour context in CandidateRescore. Reordering the feature scores without reordering these
// silently changes the totals.
constexpr int32_t kWeights[25] = {30, 9,  6, 21, 19, 10, 10, -1, -14, 30, 59, 23, 18,
                                  22, 25, 7, 26, 34, 24, 10, 40, 15,  20, 25, 26};

// These parts keep their own copy of the unit, so a change has to reach them together, or levels
// measured against different units would be compared.
void ApplyUnit(BoundaryDetector& d, int32_t unit) {
    d.unit = unit;
    SilenceListSetUnit(d.silences, unit);
    CandidateManagerSetUnit(d.manager, unit);
    SignatureLibrarySetUnit(d.library, unit);
    BoundarySilencesSetUnit(d.boundaries, unit);
}

CandidateSources Sources(BoundaryDetector& d) {
    return CandidateSources{d.silences, d.cuts, d.stereo, d.library};
}

} // namespace

// Mode, unit and offset fall back to defaults here, so a caller with its own values has to set
// them afterwards.
void CandidateManagerInit(CandidateManager& manager) {
    std::memset(&manager, 0, sizeof manager);
    CandidateReset(manager.building);
    // A stage leaves a candidate alone until its reference lies 2550 ms back: at time 10000 a
    // reference of 7450 is processed and 7451 waits.
    manager.silenceSettle = manager.featureSettle = manager.scoreSettle = 2550;
    manager.bias = -1904;
    std::memcpy(manager.weights, kWeights, sizeof kWeights);
    manager.unit = 100;
    // Zero is a possible total, so -1 stands for no commercial detected yet.
    manager.lastTotal = manager.lastRearLevel = -1;
    CandidateManagerSetMode(manager, 0);
}

// The rows run from the longest length down and the first matching bit wins, so mode 14 (0x08,
// 0x04 and 0x02) takes the 60 s row. The last row has bit 0 and matches any mode, which guarantees
// that the limits and the delay are set.
void CandidateManagerSetMode(CandidateManager& manager, int32_t mode) {
    struct Window {
        int32_t bit, length, limits[3], delay;
    };
    // In each row the decision delay is the largest gap limit plus 3250, as in 68550 + 3250 =
    // 71800. Keep it above that limit: by the time a candidate is judged, NextClass must have
    // stopped granting it credit for a successor still to come.
    static constexpr Window kWindows[] = {{0x08, 60, {23550, 38550, 68550}, 71800},
                                          {0x04, 30, {23550, 38550, 38550}, 41800},
                                          {0x02, 15, {23550, 23550, 23550}, 26800},
                                          {0x01, 10, {18550, 18550, 18550}, 21800},
                                          {0, 0, {8550, 8550, 8550}, 11800}};
    manager.mode = mode;
    for (const Window& w : kWindows) {
        if ((mode & w.bit) != 0 || w.bit == 0) {
            manager.largestLength = w.length;
            std::memcpy(manager.gapLimits, w.limits, sizeof w.limits);
            manager.decisionDelay = w.delay;
            return;
        }
    }
}

void CandidateManagerSetUnit(CandidateManager& manager, int32_t unit) {
    manager.unit = unit;
}

void CandidateManagerSetOffset(CandidateManager& manager, int32_t offset) {
    // The mode is read here, so it has to be set before the offset. CandidateRescore subtracts the
    // result, so a larger offset makes detection stricter; bit 0x20 lowers the scores by 100.
    manager.offset = offset + ((manager.mode & 0x20) != 0 ? 100 : 0);
}

} // namespace AvCue

using namespace AvCue;

extern "C" {

// The caller owns the structure and releases it with DetectorSettingsDestroy. A pointer already
// held in *settings is overwritten, not freed.
int32_t DetectorSettingsCreate(DetectorSettings** settings) {
    if (settings == nullptr) {
        return AVCUE_MISSING;
    }
    *settings = static_cast<DetectorSettings*>(std::calloc(1, sizeof(DetectorSettings)));
    if (*settings == nullptr) {
        return AVCUE_NO_MEMORY;
    }
    **settings = DetectorSettings{14, 100, 1, 0, nullptr};
    return 0;
}

// The caller's pointer is cleared as well, so a second call returns AVCUE_MISSING and does not
// free twice. The library path is left to its owner.
int32_t DetectorSettingsDestroy(DetectorSettings** settings) {
    if (settings == nullptr || *settings == nullptr) {
        return AVCUE_MISSING;
    }
    std::free(*settings);
    *settings = nullptr;
    return 0;
}

int32_t DetectorAudioFormatCreate(AudioFormat** format) {
    if (format == nullptr) {
        return AVCUE_MISSING;
    }
    *format = static_cast<AudioFormat*>(std::calloc(1, sizeof(AudioFormat)));
    if (*format == nullptr) {
        return AVCUE_NO_MEMORY;
    }
    **format = AudioFormat{16, 2, 48000, 0, nullptr, -1, 0};
    return 0;
}

// The sample buffer that the format points to is not freed.
int32_t DetectorAudioFormatDestroy(AudioFormat** format) {
    if (format == nullptr || *format == nullptr) {
        return AVCUE_MISSING;
    }
    std::free(*format);
    *format = nullptr;
    return 0;
}

// The zeroed memory matters: Init reads the library pointer before clearing anything, and Feed,
// NoteCut and Finish refuse to work while initialised is 0.
int32_t BoundaryDetectorCreate(BoundaryDetector** detector) {
    if (detector == nullptr) {
        return AVCUE_MISSING;
    }
    *detector = static_cast<BoundaryDetector*>(std::calloc(1, sizeof(BoundaryDetector)));
    return *detector ? 0 : AVCUE_NO_MEMORY;
}

int32_t BoundaryDetectorInit(BoundaryDetector* d, const DetectorSettings* settings) {
    if (d == nullptr) {
        return AVCUE_MISSING;
    }
    // The old library must go before the memset, which would wipe the last pointer to it. This is
    // what lets Init run again on a detector already in use.
    if (d->library != nullptr) {
        SignatureLibraryDestroy(&d->library);
    }
    std::memset(d, 0, sizeof *d);
    // These defaults repeat the values in DetectorSettingsCreate, so change both together.
    const DetectorSettings s = settings != nullptr ? *settings : DetectorSettings{14, 100, 1, 0, nullptr};
    d->mode = s.mode;
    d->offset = s.thresholdOffset;
    d->adaptive = s.adaptive;
    // Every threshold and relative level divides by the unit: a starting unit of 0 or less would make
    // them meaningless (and divide by zero), so it counts as the default.
    d->unit = s.levelUnit > 0 ? s.levelUnit : 100;
    int32_t r = SignatureLibraryCreate(&d->library);
    if (r == 0) {
        r = SignatureLibraryInit(d->library, s.libraryPath);
    }
    if (r != 0) {
        if (d->library != nullptr) {
            SignatureLibraryDestroy(&d->library); // no path is kept after a failed Init: nothing written
        }
        return r;
    }
    // A positive unit stored in the library overrides the one from the settings. The library
    // therefore has to be loaded before the parts below are given their unit.
    if (d->library->unit > 0) {
        d->unit = d->library->unit;
    }
    d->frontEnd.nextSecond = 100;
    SilenceListInit(d->silences, d->unit);
    CandidateManagerInit(d->manager);
    // The mode goes first: the offset depends on it, and BoundarySilencesInit needs the decision
    // delay it selects. Mode 14 gives 71800, and with the boundary bit added the boundary output
    // delay becomes 71800 + 66000 = 137800.
    CandidateManagerSetMode(d->manager, d->mode);
    CandidateManagerSetUnit(d->manager, d->unit);
    CandidateManagerSetOffset(d->manager, d->offset);
    d->boundaryOn = (d->mode & 0x10) != 0;
    if (d->boundaryOn) {
        BoundarySilencesInit(d->boundaries, d->mode, d->manager.decisionDelay);
        BoundarySilencesSetUnit(d->boundaries, d->unit);
    }
    LevelTrackerInit(d->tracker, d->unit, d->adaptive);
    SignatureLibrarySetUnit(d->library, d->unit);
    // Set last, so after a failed Init the detector keeps refusing audio.
    d->initialised = 1;
    return 0;
}

// A failure inside the loop returns at once: results added earlier in the same call stay queued and
// are not counted (the caller receives them with a later count).
int32_t BoundaryDetectorFeed(ResultQueue* queue, const AudioFormat* format, BoundaryDetector* d) {
    if (queue == nullptr || format == nullptr || d == nullptr || !d->initialised) {
        return AVCUE_MISSING;
    }
    const int32_t r = FrontEndConfigure(d->frontEnd, format->sampleRate, format->channels);
    if (r != 0) {
        return r;
    }
    // A negative byteCount means the size comes from samples, at two bytes per sample and channel.
    // For stereo, 1920 bytes make 480 frames; an incomplete last frame is dropped by the division.
    const int64_t bytes =
        format->byteCount >= 0 ? format->byteCount : int64_t{format->samples} * format->channels * 2;
    const auto frames = static_cast<int32_t>(bytes / (format->channels * 2));
    if (frames <= 0) {
        return 0;
    }
    if (format->data == nullptr) {
        return AVCUE_MISSING;
    }
    int32_t results = 0;
    int32_t at = 0;
    for (;;) {
        // Nothing else here moves the position, so the loop relies on FrontEndRun to advance it
        // and to return 0 when no further block can be completed.
        const int32_t step = FrontEndRun(d->frontEnd, format->data, frames, at);
        if (step == 0) {
            return results;
        }
        d->time = FrontEndTime(d->frontEnd);
        // Loudness comes first because the silence and cut steps read it, and the tracker then
        // sees the silences as this block left them.
        LoudnessAppend(d->loudness, d->frontEnd.block);
        SilenceListStep(d->silences, d->loudness);
        CutListStep(d->cuts, d->loudness);
        LevelTrackerNoteSilence(d->tracker, d->silences, d->time);
        if (step & kFrontEndSecond) {
            StereoAppend(d->stereo, d->frontEnd.second);
            LevelTrackerNoteSecond(d->tracker, d->stereo);
        }
        const int32_t found = CandidateManagerStep(d->manager, Sources(*d), queue, d->time);
        if (found < 0) {
            return found;
        }
        results += found;
        if (found > 0) {
            LevelTrackerNoteDetection(d->tracker, d->manager, d->time);
        }
        // This runs after the candidate manager because it copies the manager's current time and
        // places its entries around commercial results already in the queue.
        if (d->boundaryOn) {
            const int32_t inserted =
                BoundarySilencesStep(d->boundaries, d->silences, d->cuts, d->manager, queue);
            if (inserted < 0) {
                return inserted;
            }
            results += inserted;
        }
        // The new unit is handed out after the block has passed through all the parts, so one
        // block is not judged with two units.
        if (LevelTrackerUpdate(d->tracker, d->time) == 1) {
            ApplyUnit(*d, d->tracker.outputUnit);
        }
    }
}

// Cuts have to arrive promptly: the boundary step counts the cuts in a silence once, 2550 ms after
// the silence ends, and does not look again.
int32_t BoundaryDetectorNoteCut(BoundaryDetector* d, int32_t time) {
    if (d == nullptr || !d->initialised) {
        return AVCUE_MISSING;
    }
    CutListAppend(d->cuts, time);
    return 0;
}

int32_t BoundaryDetectorFinish(ResultQueue* queue, BoundaryDetector* d) {
    if (queue == nullptr || d == nullptr || !d->initialised) {
        return AVCUE_MISSING;
    }
    // Commercials are flushed first, so the boundary silences are compared with the final ones
    // too.
    const int32_t found = CandidateManagerFlush(d->manager, Sources(*d), queue, d->time);
    if (found < 0) {
        return found;
    }
    int32_t results = found;
    if (d->boundaryOn) {
        const int32_t inserted = BoundarySilencesFlush(d->boundaries, d->manager, queue);
        if (inserted < 0) {
            return inserted;
        }
        results += inserted;
    }
    return results;
}

// The detector is freed and the pointer cleared even if destroying the library fails; that failure
// is still returned.
int32_t BoundaryDetectorDestroy(BoundaryDetector** detector) {
    if (detector == nullptr || *detector == nullptr) {
        return AVCUE_MISSING;
    }
    const int32_t r = (*detector)->library != nullptr ? SignatureLibraryDestroy(&(*detector)->library) : 0;
    std::free(*detector);
    *detector = nullptr;
    return r;
}

} // extern "C"
