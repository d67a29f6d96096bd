// NolmHalHardware: the one place the plug-in opens a tuner of the PC. It claims the tuner from the
// platform's resource manager, opens it through the tuner device list, asks it what it can do, and
// keeps the per-region limits of the machine hive's "RegionTable" (else ten built-in regions). Its
// break window, NolmBreaker, runs a message-only window on a thread of its own: the hardware lost
// (1138) or the tuner taken by the resource manager (1140) closes the hardware there and reports
// the event to the converter callback.
#pragma once

#include "NolmDeviceInfo.h"
#include "NolmDeviceKeyList.h"
#include "NolmTunerDeviceList.h"

#include "NolmShared/MyCritSec.h"
#include "NolmShared/NolmGraph.h"
#include "NolmShared/NolmHardwareResoureClient.h"
#include "NolmShared/NolmThread.h"

#include "Nolm/NolmFilterControls.h"
#include "Nolm/NolmInterfaces.h"
#include "Nolm/NolmObjects.h"
#include "UiRuntime/Window.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::NolmDevices {

// The device or hardware object is not open.
constexpr HRESULT NOLM_E_NOT_OPEN = static_cast<HRESULT>(0x80043406u);
// The break window's messages: the hardware was lost; a resource event (a ResourceEventRecord).
constexpr UINT NOLM_WM_HARDWARE_LOST = 1138;
// Converter events of the break window.
constexpr LONG kEventDeviceLost = 2;
constexpr LONG kEventResourceTaken = 38;
// The audio mode changed (the recording's and the preview's converter event).
constexpr LONG kEventAudioMode = 21;

class NolmHalHardware;

// One region's limits; -1 for no limit.
struct NolmRegionEntry {
    int32_t ID = 0;
    int32_t ColorStandard = 0;
    int32_t VAL1 = 0;
    int32_t VAL2 = 0;
    int32_t MinCh = 0;
    int32_t MaxCh = 0;
};

// A message-only window of this module's class `className` (registered once, with `procedure`), 10 by
// 10 pixels, that gets `owner` as its creation parameter; null when it cannot be made.
HWND CreateNotifyWindow(const char16_t* className, WNDPROC procedure, void* owner);

// A notify window made, served and destroyed on a thread of its own, so that whichever thread lets go
// of its owner last, the window is only ever touched by the thread that made it. Start makes the
// window (Window() answers once Start returns); Stop destroys it on that thread, frees the resource
// records still queued for it and waits for the thread to end.
class NolmWindowThread : public NolmThread {
public:
    NolmWindowThread(const char16_t* className, WNDPROC procedure, void* owner);
    virtual ~NolmWindowThread();
    // The window while the thread runs; null before and after.
    HWND Window() const { return m_window.load(); }

protected:
    HRESULT OnThreadStart() override;
    HRESULT ThreadMain() override;
    // On the window's thread once the window is gone.
    virtual void OnWindowGone() {}

private:
    const char16_t* m_className;
    WNDPROC m_procedure;
    void* m_windowOwner;
    std::atomic<HWND> m_window{};
};

class NolmBreaker : public NolmWindowThread {
public:
    explicit NolmBreaker(NolmHalHardware* owner);
    ~NolmBreaker() override;
    void SetCallback(INolmConverterCallback* callback) { m_callback = callback; }
    // The window procedure's handler of 1138 and 1140.
    void Handle(UINT message, LPARAM lParam);

protected:
    void OnWindowGone() override;

private:
    // Reports `event` with a descriptor of the device name (taken over) and, for 38, the value.
    void ReportDeviceEvent(LONG event, LONG value, BSTR name);

    std::atomic<NolmHalHardware*> m_owner;
    std::atomic<INolmConverterCallback*> m_callback{nullptr};
};

class NolmHalHardware {
public:
    NolmHalHardware();
    NolmHalHardware(const NolmHalHardware&) = delete;
    NolmHalHardware& operator=(const NolmHalHardware&) = delete;
    virtual ~NolmHalHardware();
    // Releases the clones, the interfaces, the device information, the device list and the resource.
    // S_OK always.
    virtual HRESULT Close();

    // Opens the source's tuner (resource type 0 claims nothing); on failure closed again.
    HRESULT Open(INolmMedia* source, INolmMedia* destination, LONG unused, LONG resourceType);
    // Keeps the callback's INolmConverterCallback without a reference (and gives it to the break
    // window); null forgets it.
    HRESULT SetCallback(REFIID iid, IUnknown* callback);
    HRESULT GetProperty(LONG id, VARIANT* value);
    HRESULT GetAllProperties(LONG* count, LONG** ids, VARIANT** values);
    HRESULT GetAvailableRegionCode(LONG* count, LONG** codes);
    HRESULT GetAvailableBand(LONG region, LONG standard, LONG* count, LONG** bands);
    HRESULT GetAvailableTunerFunction(REFIID iid, IUnknown* channel, LONG* function);
    HRESULT GetAvailableChannelInfo(REFIID iid, IUnknown* channel, LONG* minimum, LONG* maximum);
    HRESULT GetAvailableFrequencyInfo(REFIID iid, IUnknown* channel, LONG* minimum, LONG* maximum, LONG* step);
    HRESULT GetAvailableInputAudioMode(LONG* count, LONG** modes);
    HRESULT GetAvailableOutputAudioMode(LONG* count, LONG** modes);
    static HRESULT MapInputAudioMode(const LONG* record, LONG* code);
    static HRESULT MapOutputAudioMode(const LONG* record, LONG* code);
    // `prefix` and the device name (11122) with every '\' a '-'; E_FAIL without it.
    HRESULT BuildDeviceObjectName(const char16_t* prefix, std::u16string* name);
    // Asks the break window to close this object and report the loss. S_OK.
    HRESULT RequestBreak();

    const std::vector<NolmRegionEntry>& RegionTable() const { return m_regionTable; }
    HRESULT RegionTableResult() const { return m_regionResult; }

protected:
    // Opens the tuner as Open does, then builds `graph` with the tuner's source filter ("Hal Source
    // Filter", made with CoCreateInstance) added and handed the opened device: the start of the record
    // and clock-adjust graphs.
    HRESULT OpenWithSource(NolmGraph& graph, INolmMedia* source, INolmMedia* destination, LONG option,
                           LONG resourceType, NolmRef<IBaseFilter>& filter, NolmRef<INolmHalSourceControl>& control);
    // Selects the first parameter set of `kind` whose `property` is the number `value`: S_OK, S_FALSE
    // when no set has it (the selection left as it was), or the source's failure.
    static HRESULT SelectParamSetWith(INolmHalSourceControl* control, LONG kind, LONG property, LONG value);
    // Ends the break window's thread (derived destructors first, so it never closes a half-gone object).
    void StopBreaker();
    HRESULT ReadDeviceProperty(LONG index, VARIANT* value);
    HRESULT CapabilityFlags(LONG* flags);
    // The channel's tuning key, the tuner's range asked by `ask` and clipped to the region's limits.
    template <class Ask> HRESULT ClippedRange(IUnknown* channel, LONG* minimum, LONG* maximum, bool frequency, Ask ask);

    NolmTunerDeviceList m_deviceList;
    NolmRef<INolmTunerDevice> m_device;
    NolmRef<INolmTunerControl> m_tunerControl;
    NolmRef<INolmMedia> m_source;
    NolmRef<INolmMedia> m_destination;
    NolmHardwareResoureClient m_resourceClient;
    INolmConverterCallback* m_callback = nullptr;
    std::unique_ptr<NolmDeviceInfo> m_deviceInfo;
    std::vector<NolmRegionEntry> m_regionTable;
    HRESULT m_regionResult = S_OK;
    std::unique_ptr<NolmBreaker> m_breakWindow;
    MyCritSec m_hardwareLock;

private:
    HRESULT LoadRegionTable();
};

} // namespace Velmora::NolmDevices
