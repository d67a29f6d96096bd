// The observers of capture: the camcorder and analog device managers' results become workflow events,
// posted from the packages' threads. The transcoder's observer is reached through the interface the
// automatic stages need of it.
#pragma once

#include "PackageObservers.h"

#include <cstdint>

namespace Velmora {

// The camcorder device manager (LCamcorderIntakeResult); capture events with command id 3. With the
// stop flag (the DVD-VR recording) a capture stopped by the user ends as 414 with its code, else 109.
class CamcorderIntakeObserver : public PackageObserver {
public:
    explicit CamcorderIntakeObserver(EventHandler& handler, bool stopFlag = false)
        : PackageObserver(handler), m_stopFlag(stopFlag) {}
    void update(QelObservable& observable, void* record) override;
    // Written on the event thread, read on the capture thread.
    void SetCaptureEstimate(int32_t captureSeconds, int32_t estimateSeconds) {
        m_estimate.Set(captureSeconds, estimateSeconds);
    }
    const CaptureEstimate& GetCaptureEstimate() const { return m_estimate; }

private:
    void PostScanResult(const class LCamcorderIntakeResult& result);

    bool m_stopFlag;
    CaptureEstimate m_estimate;
};

// The analog device manager (LLineInIntakeResult); capture events with command id 4.
class LineInIntakeObserver : public PackageObserver {
public:
    using PackageObserver::PackageObserver;
    void update(QelObservable& observable, void* record) override;
    void SetCaptureEstimate(int32_t captureSeconds, int32_t estimateSeconds) {
        m_estimate.Set(captureSeconds, estimateSeconds);
    }
    const CaptureEstimate& GetCaptureEstimate() const { return m_estimate; }

private:
    CaptureEstimate m_estimate;
};

// What the automatic stages need of the media transcoder's observer: it is added to the transcoder
// and told the estimate of the conversions to come (total seconds and the number of conversions).
class ConversionObserver : public PackageObserver {
public:
    using PackageObserver::PackageObserver;
    virtual void SetConversionEstimate(uint32_t seconds, uint32_t conversions) = 0;
};

} // namespace Velmora
