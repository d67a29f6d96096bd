// The plug-in's device class: answers the core for TV devices (class kind 3, media kind 5), makes the
// TV device object and the converters by the destination's media kind, lists the tuners, and reports
// tuners that came or went, changed channel data and the resource client's notices to the core's
// device callback.
#pragma once

#include "NolmChannelList.h"
#include "NolmHalHardware.h"
#include "NolmTunerDeviceList.h"

#include "NolmShared/MyCritSec.h"
#include "NolmShared/NolmHardwareResoureClient.h"
#include "NolmShared/NolmThread.h"

#include "Nolm/NolmInterfaces.h"
#include "Nolm/NolmObjects.h"
#include "UiRuntime/Window.h"

#include <atomic>

namespace Velmora::NolmDevices {

// {DB898EE6-595C-452F-993B-2E21C3AE49CA}
constexpr CLSID CLSID_NolmTvDeviceClass{0xDB898EE6, 0x595C, 0x452F, {0x99, 0x3B, 0x2E, 0x21, 0xC3, 0xAE, 0x49, 0xCA}};
constexpr LONG kTvClassKind = 3;
constexpr LONG kTvMediaKind = 5;
// The device events: a tuner came, went; a notice of the resource client; the channel data changed.
constexpr LONG kDeviceEventArrived = 1;
constexpr LONG kDeviceEventRemoved = 2;
constexpr LONG kDeviceEventResourceNotice = 39;
constexpr LONG kDeviceEventChannelData = 48;

class CNolmTvDeviceClass final : public NolmThread, public NolmMulti<INolmClass, INolmDeviceClass> {
public:
    // The message window is made and served on a thread of the class's own, and destroyed there when
    // the class goes, whichever thread releases it last.
    CNolmTvDeviceClass();

    // Makes the tuner list, starts the resource client ("DeviceClass", notices to the window) and the
    // device watch. S_OK.
    HRESULT OpenClass(LONG option) override;
    // Forgets the callback, stops the watch, then the client, and drops the tuner list. S_OK.
    HRESULT CloseClass() override;
    // 11112: VT_I4 5, 11110: VT_I4 3, else VT_EMPTY; S_OK (E_POINTER without `value`).
    HRESULT GetProperty(LONG id, VARIANT* value) override;
    // A TV device object for a source of media kind 5 (E_FAIL for another).
    HRESULT GetObject(REFIID sourceIid, INolmMedia* source, REFIID iid, void** object) override;
    // By the destination's media kind: none the tuner, 2 and 8 the recorder, 13 q.WIRE out, 14 clock
    // adjust; the preview (4) and any other kind E_FAIL, as is a source of another kind than 5.
    HRESULT GetConverter(REFIID sourceIid, INolmMedia* source, REFIID destinationIid, INolmMedia* destination,
                         REFIID iid, void** converter) override;
    // A media list with one entry per tuner (its name in 11122); null and S_OK for another source.
    HRESULT EnumObjects(REFIID sourceIid, INolmMedia* source, REFIID iid, void** list) override;
    HRESULT SetDeviceCallback(REFIID iid, IUnknown* callback) override;
    HRESULT OnWindowMessage(UINT message, UINT_PTR wParam, LONG_PTR lParam) override;
    // 3 stops the watch and drops the tuner list; 4 brings both back.
    HRESULT OnPowerEvent(LONG event) override;

    // The window's handler of a resource client's record (taken over and freed).
    void OnResourceRecord(ResourceEventRecord* record);
    HWND Window() const { return m_windowThread.Window(); }
    // Device classes alive in this process (the module cannot be unloaded while there are any).
    static long LiveCount();

protected:
    HRESULT ThreadMain() override;

private:
    ~CNolmTvDeviceClass() override;
    // Sends `event` with a bag of the core (11112 5, 11110 3, 11122 `text`); `text` is freed.
    HRESULT NotifyDevice(LONG event, BSTR text);
    // The tuner that came or went, as event 1 or 2.
    void ReportDeviceState();

    NolmWindowThread m_windowThread;
    std::atomic<INolmDeviceCallback*> m_callback{nullptr};
    NolmTunerDeviceList m_devices;
    NolmHardwareResoureClient m_resourceClient;
    MyCritSec m_lock;
};

} // namespace Velmora::NolmDevices
