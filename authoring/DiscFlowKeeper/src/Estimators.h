// The estimates of capture and of the automatic mode: how many minutes fit a disc at a capture bit
// rate, what DVD a list of movies will become before any structure exists, how to capture a scanned
// tape, and what the menus and the card's stills take on the disc.
#pragma once

#include "AbstractDiscLayout.h"

#include <cstdint>

namespace Velmora {

class CapacityInformationCore;
class ControllerManager;
class DvdInformationCaches;
class ILClipKeeper;
class LVideoSource;
class LVideoSourceList;
struct ILAssetProbe;

// Minutes of capture that fit the disc of the writing drive. Made for one question.
class CaptureLengthCalculator {
public:
    explicit CaptureLengthCalculator(ControllerManager& controllers) : m_controllers(controllers) {}
    virtual ~CaptureLengthCalculator() = default;

    int GetCamcorderCaptureMinutes(uint32_t bitRate);
    int GetAnalogCaptureMinutes(uint32_t bitRate);

    // The tables: minutes at `bitRate` on a 4.7 GB disc, doubled on a large one.
    static int CamcorderMinutes(uint32_t bitRate, bool largeDisc);
    static int AnalogMinutes(uint32_t bitRate, bool largeDisc);

private:
    ControllerManager& m_controllers;
};

// The DVD a list of movies will become: one movie folder per movie, cut into chapters the way the
// movie manager cuts it, and the theme's menus. Built, asked once and destroyed by one caller.
class ContentsEstimator {
public:
    using ProbeFactory = ILAssetProbe* (*)();

    // IllegalArgumentException "ContentsEstimator::ContentsEstimator" for an empty list. A prober
    // that cannot be made leaves the model with its menus only; a file the prober cannot open is
    // estimated from the movie's own length at 9000000 bit/s.
    ContentsEstimator(const LVideoSourceList& sources, CapacityInformationCore& capacity, ILClipKeeper& clips,
                      ProbeFactory probes = nullptr);
    ContentsEstimator(const ContentsEstimator&) = delete;
    ContentsEstimator& operator=(const ContentsEstimator&) = delete;

    // At least 4000000.
    uint32_t GetMovieBitRate(uint64_t available) const;
    bool IsBitRateSufficient(uint64_t available) const;
    uint64_t GetContentsSize(uint64_t available) const;
    // At 9000000 bit/s.
    uint64_t GetTotalSize() const;
    // Seconds; `flaggedVideoSeconds` the video seconds of the movies that must be converted,
    // `notAccepted` how many movies the movie manager does not take as they are.
    uint32_t EstimateTime(DvdInformationCaches& caches, int& flaggedVideoSeconds, uint32_t& notAccepted,
                          bool fitToDisc, bool tmpgEnc, bool format) const;
    bool IsBilingual(const LVideoSource& source) const;

    const AbstractDiscLayout& GetModel() const { return m_model; }
    uint32_t GetNotAcceptedCount() const { return m_notAccepted; }

private:
    void AddMovie(const LVideoSource& source, ILAssetProbe& prober);
    uint64_t FixedSize() const;

    AbstractDiscLayout m_model;
    ILClipKeeper& m_clips;
    CapacityInformationCore& m_capacity;
    uint32_t m_notAccepted = 0;
};

// What the menus and the camera card's stills of an automatic run take on the disc, in bytes.
struct StillsEstimate {
    uint32_t count = 0;
    uint64_t bytes = 0;
};
// The card's stills as they will be on the disc (0 when still contents are off or none are counted).
StillsEstimate EstimateCardStills(ControllerManager& controllers);
// The menus of an automatic run with `stills` stills on the card.
uint64_t EstimateEasyrunMenus(ControllerManager& controllers, uint32_t stills, CapacityInformationCore& capacity);

// How to capture a scanned tape: 0 DV then convert, 1 batch, 2 direct MPEG, 3 not enough work space
// (`neededBytes` says how much), 4 the tape does not fit the disc.
struct CaptureTypeQuestion {
    uint32_t lengthMs = 0;
    uint32_t points = 0;
    uint64_t extraBytes = 0;   // menus and stills
    uint64_t discCapacity = 0;
    uint64_t workSpace = 0;
    uint32_t deviceFlags = 0;
    bool batchForced = false;   // "AlwaysBatchCapture" is 1
    bool mpegCapture = false;   // direct MPEG capture in the automatic mode
};
struct CaptureTypeAnswer {
    int result = 4;
    uint64_t neededBytes = 0;  // the work space asked for, with result 3
    uint64_t discBytes = 0;    // what the capture takes on the disc (results 0 to 3)
    uint32_t bitRate = 0;      // the capture bit rate
    bool batchBitRate = false; // the bit rate is the one batch cuts are made at
};
CaptureTypeAnswer DecideCaptureType(const CaptureTypeQuestion& question);
// The DWORD "AlwaysBatchCapture" of the camcorder capture key is 1.
bool IsBatchCaptureForced();

// The work space the automatic mode needs to author collected sources: 6 GiB (12 GiB on a large disc)
// and 1 GiB more when one of them is a "dvr-ms" recording.
uint64_t WorkSpaceForSources(const LVideoSourceList& sources, bool largeDisc);

} // namespace Velmora
