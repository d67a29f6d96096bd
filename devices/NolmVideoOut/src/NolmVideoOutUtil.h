// CNolmVideoOutUtil: the entry object. It binds the video-setting library on Initialize, maps the
// desktop to a TV, asks which TV is connected, hands out the monitors of the primary and secondary
// display, and reopens the library's VBI handle when its window hears a display change.
//
// Its window is a hidden pop-up when the utility is made on the UI thread (top-level, so the
// runtime's WM_DISPLAYCHANGE reaches it), a message-only window on any other thread.
#pragma once

#include "NolmVideoOutMonitor.h"
#include "NolmVideoSettingLib.h"

#include "Nolm/NolmVideoOutInterfaces.h"

#include "COM/Unknown.h"
#include "UiRuntime/Handles.h"

namespace Velmora::NolmVideoOut {

class CNolmVideoOutUtil final : public CUnknown, public INolmVideoOutUtil {
public:
    // The factory's creator; E_FAIL in `*hr` when the window cannot be made.
    static CUnknown* CreateInstance(IUnknown* outer, HRESULT* hr);

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

    HRESULT GetCapability(LONG* capability) override;
    HRESULT Initialize() override;
    HRESULT Finalize() override;
    HRESULT ChangeDisplayMapping(LONG mode) override;
    HRESULT GetDisplayMapping(LONG* pMode) override;
    HRESULT GetConnectedTVType(VARIANT_BOOL* pHdtv, VARIANT_BOOL* pSdtv) override;
    HRESULT GetMonitors(INolmVideoOutMonitor** ppPrimaryMonitor,
                        INolmVideoOutMonitor** ppSecondaryMonitor) override;
    HRESULT GetMonitorNum(ULONG* pNum) override;

    // The window's messages.
    LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    explicit CNolmVideoOutUtil(IUnknown* outer);
    ~CNolmVideoOutUtil() override;
    bool CreateNotifyWindow();
    void ReleaseMonitors();
    // A new monitor of the display `index`, bound to the holder and named; held in `slot`.
    HRESULT MakeMonitor(LONG index, const std::u16string& name, CNolmVideoOutMonitor*& slot);

    // First, so it goes last: the destructor's body has released the monitors and the window when the
    // holder tears the binding down.
    NolmVideoSettingHolder m_holder;
    NolmVideoSettingLib* m_binding = nullptr; // the holder's, while initialised
    bool m_initialized = false;
    CNolmVideoOutMonitor* m_primary = nullptr;
    CNolmVideoOutMonitor* m_secondary = nullptr;
    HWND m_window{};
};

} // namespace Velmora::NolmVideoOut
