// The stages of the automatic modes below the root: the automatic DVD run (capture, cuts and still
// import) with its movie queue, observers and estimates; the authoring of that DVD; and the tables of
// the direct DVD-VR recording and of the two HD data-disc stages.
#pragma once

#include "CaptureObservers.h"
#include "ClipKeeperObserver.h"
#include "PackageObservers.h"
#include "StageServices.h"
#include "StateCore.h"

#include "Utility/LVideoSource.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace Velmora {

class HdvDiscComposerObserver;
class HdvDiscComposerWrapper;
class LVideoSourceList;

// The automatic DVD run. The sub-states work on the stage's members through the operations below.
// The movie queue and the estimates are also reached from the user interface's thread (the state
// machine's hand-over of sources and its contents estimate): one mutex guards them; the option and
// readiness bytes are atomics.
class StageEasyrun final : public BaseCorvanneStage {
public:
    static constexpr uint32_t kBatchBitRate = 4000000;
    static constexpr uint32_t kTranscodeBitRate = 9000000;

    // OutOfMemoryException "StageEasyrun::StageEasyrun" when a sub-state cannot be added. Registers
    // the camcorder communicator's observer.
    StageEasyrun(BaseCorvanneMainState* owner, ControllerManager& controllers, EventHandler& sink);
    ~StageEasyrun() override;

    void OnEnterStage() override;
    void OnExitStage() override;

    // ---- the movie queue
    void AppendMovie(const LVideoSource& movie, bool mark = false);
    void AppendMovies(const LVideoSourceList& movies);
    unsigned GetMovieCount();
    void CopyQueue(LVideoSourceList& movies);
    // The bytes of the queued movies' files; a file that cannot be measured counts 0.
    uint64_t GetQueuedSize();
    // Empties the queue, forgets the contents estimate and restores the transcode bit rate.
    void ClearRun();

    // ---- the movie manager and the transcoder
    // Converts or places the first queued movie: a "dvr-ms" recording always through the transcoder at
    // 8000000 bit/s, a movie the movie manager takes as it is straight into cuts, any other through
    // the transcoder at the transcode bit rate.
    void ConvertNextMovie();
    // The first queued movie to the batch cut, with its mark and the batch bit rate.
    void HandNextBatchMovie();
    // A converted movie into cuts, in a folder of its own.
    void ImportMovie(const LVideoSource& movie);
    // A movie folder, then the whole queue: cuts with super chapters, or cuts divided.
    void HandQueueToMovieManager(bool superChapters);
    void ComputeTranscodeBitRate();

    // ---- estimates
    struct ContentsFigures {
        uint32_t seconds = 0;
        int32_t flaggedSeconds = 0;
        uint32_t conversions = 0;
    };
    // The time estimate of the queued movies (also handed to the transcoder's observer); zeros when
    // nothing is queued.
    void EstimateContents(bool fitToDisc, bool tmpgEnc, bool format);
    ContentsFigures GetContentsEstimate();
    // 17 seconds per still on the card, when still contents are made; 0 otherwise or on any failure.
    uint32_t GetStillEstimate();
    // The convert seconds of a capture: stills + length / divisor 1 + length / divisor 2 + 600.
    static uint32_t ConvertSeconds(uint32_t stillSeconds, uint32_t lengthMs, uint32_t divisor1, uint32_t divisor2);
    // The whole run in seconds: the convert seconds corrected for this machine plus writing the bytes
    // needed on the disc of the writing drive.
    uint32_t CalculateTotalEstimateTime(uint32_t convertSeconds);
    void CamcorderEstimate(uint32_t lengthMs, uint32_t divisor1, uint32_t divisor2);
    void AnalogEstimate(uint32_t lengthMs);

    // ---- stills and menus
    void ImportStills();
    void MenuStep();

    // The root's burning mode; 0 when the stage is not the automatic hub's.
    int32_t GetBurningModeValue();
    // True when a camcorder device is open and ready; opening one posts 405 and answers false.
    bool CamcorderCheck();

    // ---- values of the run
    void SetScanResult(uint32_t points, int32_t lengthMs);
    uint32_t GetScanPoints() const { return m_scanPoints.load(); }
    int32_t GetScanLength() const { return m_scanLength.load(); }
    uint32_t GetBatchBitRate() const { return m_batchBitRate.load(); }
    void SetBatchBitRate(uint32_t rate) { m_batchBitRate = rate; }
    uint32_t GetTranscodeBitRate() const { return m_transcodeBitRate.load(); }
    uint64_t GetBytesNeeded() const { return m_bytesNeeded.load(); }
    void SetBytesNeeded(uint64_t bytes) { m_bytesNeeded = bytes; }
    bool IsMuteMenuMusic() const { return m_muteMenuMusic.load(); }
    void SetMuteMenuMusic(bool mute) { m_muteMenuMusic = mute; }
    bool GetScanFlag() const { return m_scanFlag.load(); }
    void SetScanFlag(bool on) { m_scanFlag = on; }
    bool IsDeviceReady() const { return m_deviceReady.load(); }
    void SetDeviceReady(bool ready) { m_deviceReady = ready; }
    bool IsAnalogReady() const { return m_analogReady.load(); }
    void SetAnalogReady(bool ready) { m_analogReady = ready; }

    CamcorderIntakeObserver& GetCamcorderIntakeObserver() { return m_camcorderIntake; }
    LineInIntakeObserver& GetLineInIntakeObserver() { return m_lineIn; }

private:
    struct QueuedMovie {
        LVideoSource movie;
        bool mark;
    };
    bool PopFront(QueuedMovie& entry);
    void Convert(const LVideoSource& movie, uint32_t bitRate);

    std::mutex m_mutex;
    std::deque<QueuedMovie> m_queue;
    CamcorderIntakeObserver m_camcorderIntake;
    LineInIntakeObserver m_lineIn;
    ClipKeeperObserver m_clips;
    PhotoKeeperObserver m_photos;
    std::unique_ptr<ConversionObserver> m_conversions;
    CamcorderObserver m_camcorder;
    std::atomic<uint32_t> m_scanPoints{0};
    std::atomic<int32_t> m_scanLength{0};
    std::atomic<bool> m_muteMenuMusic{false};
    std::atomic<bool> m_scanFlag{true};
    std::atomic<bool> m_deviceReady{false};
    std::atomic<bool> m_analogReady{false};
    std::atomic<uint32_t> m_batchBitRate{kBatchBitRate};
    std::atomic<uint32_t> m_transcodeBitRate{kTranscodeBitRate};
    std::atomic<uint64_t> m_bytesNeeded{0};
    ContentsFigures m_contents;
    bool m_camLinkObserved = false;
};

// The authoring of an automatic DVD: the authoring stage's table without the preview's way in.
class StageEasyrunAuthoring final : public BaseCorvanneStage {
public:
    StageEasyrunAuthoring(BaseCorvanneMainState* owner, ControllerManager& controllers, EventHandler& sink);
};

// Recording straight onto a DVD-VR disc. Always starts from its wait sub-state. Its leaves reach the
// writer's observer, the capture estimates and the scanned tape's recording points through
// DashVRStageServices. Gives the DVD-VR writer up when it goes.
class StageEasyrunDVDdashVR final : public BaseCorvanneStage, public DashVRStageServices {
public:
    StageEasyrunDVDdashVR(BaseCorvanneMainState* owner, ControllerManager& controllers, EventHandler& sink);
    ~StageEasyrunDVDdashVR() override;
    void OnEnterStage() override;
    void OnExitStage() override;

    bool GetScanFlag() const override { return m_scanFlag.load(); }
    void SetScanFlag(bool on) { m_scanFlag = on; }
    CamcorderIntakeObserver& GetCamcorderIntakeObserver() { return m_camcorderIntake; }
    LineInIntakeObserver& GetLineInIntakeObserver() { return m_lineIn; }
    RecDiscScribeObserver& GetRecDiscScribeObserver() override { return m_writer; }
    void SetCamcorderCaptureEstimate(int32_t captureSeconds, int32_t estimateSeconds) override {
        m_camcorderIntake.SetCaptureEstimate(captureSeconds, estimateSeconds);
    }
    void SetAnalogCaptureEstimate(int32_t captureSeconds, int32_t estimateSeconds) override {
        m_lineIn.SetCaptureEstimate(captureSeconds, estimateSeconds);
    }
    void SetRecordingPoints(uint32_t count, std::vector<int32_t> points) override;
    uint32_t GetRecordingPointCount() const { return m_pointCount; }
    const std::vector<int32_t>& GetRecordingPoints() const { return m_points; }
    // The disc name of the next recording (any thread).
    void SetDiscName(const LString& name);

private:
    CamcorderIntakeObserver m_camcorderIntake;
    LineInIntakeObserver m_lineIn;
    RecDiscScribeObserver m_writer;
    std::atomic<bool> m_scanFlag{true};
    uint32_t m_pointCount = 0;
    std::vector<int32_t> m_points;
};

// HDV capture for an HD data disc.
class StageHDVDataEasyrun final : public BaseCorvanneStage {
public:
    StageHDVDataEasyrun(BaseCorvanneMainState* owner, ControllerManager& controllers, EventHandler& sink);
    ~StageHDVDataEasyrun() override;
    void OnEnterStage() override;
    void OnExitStage() override;
    CamcorderIntakeObserver& GetCamcorderIntakeObserver() { return m_camcorderIntake; }

private:
    CamcorderIntakeObserver m_camcorderIntake;
};

// A sub-state whose work can end without its stage moving on: the chooser asks it while it is current.
class FinishingSubState {
public:
    virtual bool HasFinished() const = 0;

protected:
    ~FinishingSubState() = default;
};

// Writing HD data discs. The chooser of 1109 asks whether the disc-count estimate finished. The HD
// data-disc creator's observer and wrapper are made when the stage is first entered and live until it
// goes; its leaves reach them through HdBurningStageServices.
class StageHDVDataEasyrunBurning final : public BaseCorvanneStage, public HdBurningStageServices {
public:
    StageHDVDataEasyrunBurning(BaseCorvanneMainState* owner, ControllerManager& controllers, EventHandler& sink);
    ~StageHDVDataEasyrunBurning() override;
    void OnEnterStage() override;
    bool IsBurnPending() const override { return m_burnPending; }
    void SetBurnPending(bool pending) override { m_burnPending = pending; }
    HdvDiscComposerWrapper* GetComposerWrapper() override { return m_wrapper.get(); }
    void CancelBurning() override;

    // Whether the current sub-state (the disc-count estimate) has finished.
    static int HasEstimateFinished(LStage& stage);

private:
    std::unique_ptr<HdvDiscComposerObserver> m_observer;
    std::unique_ptr<HdvDiscComposerWrapper> m_wrapper;
    bool m_burnPending = true;
};

} // namespace Velmora
