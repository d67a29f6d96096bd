// What the leaves of the DVD-VR and HD data-disc stages need of their stage. The automatic mode's
// stages offer it; the leaves find it with a cast of their stage and throw IllegalStateException
// when their stage does not.
#pragma once

#include <cstdint>
#include <vector>

namespace Velmora {

class HdvDiscComposerWrapper;
class RecDiscScribeObserver;

// What the DVD-VR leaves need of their stage: the writer's observer, the capture observers' estimates
// and the recording points of the scanned tape.
class DashVRStageServices {
public:
    virtual RecDiscScribeObserver& GetRecDiscScribeObserver() = 0;
    virtual void SetCamcorderCaptureEstimate(int32_t captureSeconds, int32_t estimateSeconds) = 0;
    virtual void SetAnalogCaptureEstimate(int32_t captureSeconds, int32_t estimateSeconds) = 0;
    virtual void SetRecordingPoints(uint32_t count, std::vector<int32_t> points) = 0;
    // The scan option of the DVD-VR recording.
    virtual bool GetScanFlag() const = 0;

protected:
    ~DashVRStageServices() = default;
};

// What the burning leaves need of their stage: the burn-pending flag, which makes the burn start
// once per visit of the wait; the creator's wrapper (null while the stage has none); and cancelling a
// running burn.
class HdBurningStageServices {
public:
    virtual bool IsBurnPending() const = 0;
    virtual void SetBurnPending(bool pending) = 0;
    virtual HdvDiscComposerWrapper* GetComposerWrapper() = 0;
    // The creator's CancelBurning, when the wrapper holds a creator.
    virtual void CancelBurning() = 0;

protected:
    ~HdBurningStageServices() = default;
};

} // namespace Velmora
