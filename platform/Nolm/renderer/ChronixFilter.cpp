// The simulated clock-adjust renderer ("Chronix Filter", the module libNolmJcRenderer.so beside the
// device plug-ins): one input pin that takes any stream and drops it, and the control that reports the
// scenario's clock value once the filter has been running as long as the scenario says (on the os
// clock; the time counts from the last Run and is lost at Stop). Without a "clock" line it never
// has a value.
#include "SimTv/FilterObject.h"
#include "SimTv/SimTvScenario.h"

#include "FilterGraph/BaseFilter.h"
#include "FilterGraph/InputPin.h"
#include "Nolm/NolmFilterControls.h"

#include "COM/ClassFactory.h"

#include <chrono>
#include <mutex>
#include <new>
#include <optional>

namespace Velmora::SimTv {
namespace {

class CChronixInputPin final : public CRenderedInputPin {
public:
    CChronixInputPin(CBaseFilter* filter, CCritSec* lock, HRESULT* hr)
        : CRenderedInputPin(u"Chronix input", filter, lock, hr, u"Input") {}
    HRESULT CheckMediaType(const CMediaType*) override { return S_OK; }
    HRESULT Receive(IMediaSample* sample) override { return CBaseInputPin::Receive(sample); }
};

class CChronixFilter final : public CBaseFilter, public INolmChronixControl {
public:
    explicit CChronixFilter(HRESULT* hr)
        : CBaseFilter(u"Chronix Filter", nullptr, &m_lock, CLSID_NolmChronixFilter, hr), m_pin(this, &m_lock, hr),
          m_clock(CurrentScenario().clock) {}

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        if (iid == IID_INolmChronixControl) {
            return GetInterface(static_cast<INolmChronixControl*>(this), object);
        }
        return CBaseFilter::NonDelegatingQueryInterface(iid, object);
    }
    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int n) override { return n == 0 ? &m_pin : nullptr; }

    HRESULT Run(REFERENCE_TIME start) override {
        {
            std::lock_guard<std::mutex> guard(m_timeLock);
            if (!m_runningSince) {
                m_runningSince = std::chrono::steady_clock::now();
            }
        }
        return CBaseFilter::Run(start);
    }
    HRESULT Stop() override {
        {
            std::lock_guard<std::mutex> guard(m_timeLock);
            m_runningSince.reset();
        }
        return CBaseFilter::Stop();
    }

    HRESULT Reserved1() override { return E_NOTIMPL; }
    HRESULT Reserved2() override { return E_NOTIMPL; }
    HRESULT Reserved3() override { return E_NOTIMPL; }
    HRESULT Reserved4() override { return E_NOTIMPL; }
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT Reserved6() override { return E_NOTIMPL; }
    HRESULT Reserved7() override { return E_NOTIMPL; }
    HRESULT Reserved8() override { return E_NOTIMPL; }
    HRESULT GetClockValue(double* seconds) override {
        if (seconds == nullptr) {
            return E_POINTER;
        }
        std::lock_guard<std::mutex> guard(m_timeLock);
        if (!m_clock || !m_runningSince ||
            std::chrono::steady_clock::now() - *m_runningSince < std::chrono::milliseconds(m_clock->afterMs)) {
            return S_FALSE;
        }
        *seconds = m_clock->seconds;
        return S_OK;
    }

private:
    CCritSec m_lock;
    CChronixInputPin m_pin;
    const std::optional<ClockReport> m_clock;
    std::mutex m_timeLock;
    std::optional<std::chrono::steady_clock::time_point> m_runningSince;
};

StaticClassFactory g_filterFactory(MakeFilterObject<CChronixFilter>);

} // namespace
} // namespace Velmora::SimTv

extern "C" __attribute__((visibility("default"))) Velmora::HRESULT
DllGetClassObject(Velmora::REFCLSID clsid, Velmora::REFIID iid, void** object) {
    if (object == nullptr) {
        return Velmora::E_POINTER;
    }
    *object = nullptr;
    return clsid == Velmora::CLSID_NolmChronixFilter ? Velmora::SimTv::g_filterFactory.QueryInterface(iid, object)
                                                      : Velmora::CLASS_E_CLASSNOTAVAILABLE;
}
