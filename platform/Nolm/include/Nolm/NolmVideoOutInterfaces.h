// The video-output control module's interfaces (libNolmVideoOut.so, a COM server of its own): the
// utility that maps the desktop to a TV and hands out the monitors, and one monitor's TV settings.
// Both classes are apartment-threaded; the utility's window hears display changes, so the thread
// that makes it dispatches messages.
#pragma once

#include "COM/ComBase.h"
#include "COM/Variant.h"
#include "os/Win32Types.h"

#include <cstdint>

namespace Velmora {

// The module's file name in the build's library folder.
constexpr char NOLM_VIDEO_OUT_LIBRARY[] = "libNolmVideoOut.so";

// The type library {2F065B2C-DAC7-4B95-B166-9F807CB2B333}, version 1.0.
constexpr GUID LIBID_NolmVideoOutLib{
    0x2F065B2C, 0xDAC7, 0x4B95, {0xB1, 0x66, 0x9F, 0x80, 0x7C, 0xB2, 0xB3, 0x33}};
// {F6BC00D6-86FE-4227-B960-125A6B889BE8}
constexpr CLSID CLSID_NolmVideoOutUtil{
    0xF6BC00D6, 0x86FE, 0x4227, {0xB9, 0x60, 0x12, 0x5A, 0x6B, 0x88, 0x9B, 0xE8}};
// {7BBB20F7-8CFC-4A27-8D9E-B8046526BB91}
constexpr CLSID CLSID_NolmVideoOutMonitor{
    0x7BBB20F7, 0x8CFC, 0x4A27, {0x8D, 0x9E, 0xB8, 0x04, 0x65, 0x26, 0xBB, 0x91}};
// {A78D3A81-EFCF-4BD5-9140-A7A25F234334}
constexpr IID IID_INolmVideoOutUtil{
    0xA78D3A81, 0xEFCF, 0x4BD5, {0x91, 0x40, 0xA7, 0xA2, 0x5F, 0x23, 0x43, 0x34}};
// {DAA39134-06D2-4D46-BB8F-193828BF7A98}
constexpr IID IID_INolmVideoOutMonitor{
    0xDAA39134, 0x06D2, 0x4D46, {0xBB, 0x8F, 0x19, 0x38, 0x28, 0xBF, 0x7A, 0x98}};

// The module's results beyond the standard ones. The video-setting library's own failures come back
// as 0x80046501 and above (its status s as 0x80046501 + s - 1).
constexpr HRESULT NOLM_VIDEOOUT_E_FAILED = static_cast<HRESULT>(0x80046401u); // general failure
constexpr HRESULT NOLM_VIDEOOUT_E_NOT_BOUND =
    static_cast<HRESULT>(0x80046402u); // no library, not initialised
constexpr HRESULT NOLM_VIDEOOUT_E_BAD_MAPPING =
    static_cast<HRESULT>(0x80046514u); // also the library's status 20

class INolmVideoOutMonitor : public IUnknown {
public:
    // 0 for the primary display, 1 for the secondary one.
    virtual HRESULT MonitorType(LONG* pVal) = 0;
    // The library's own status, untranslated (0 is S_OK); *pMode is written only for status 0.
    virtual HRESULT IsOptimizeMode(VARIANT_BOOL* pMode) = 0;
    // mode 0 to 2; the aspect is the output's, not this monitor's.
    virtual HRESULT SetAspectMode(LONG mode) = 0;
    virtual HRESULT GetAspectMode(LONG* pMode) = 0;
    // type one of 1, 2, 4, 8, 16, 256, 512.
    virtual HRESULT SetTVOutputType(LONG type) = 0;
    // A type the interface does not know leaves *pType as it was.
    virtual HRESULT GetTVOutputType(LONG* pType) = 0;
    // A new copy of the display's device name ("\\.\DISPLAY1", ...), null when it has none.
    virtual HRESULT MonitorName(BSTR* pVal) = 0;
    // 0x101F with the library bound, else 0.
    virtual HRESULT GetCapability(ULONG* pCapability) = 0;

protected:
    ~INolmVideoOutMonitor() = default;
};

class INolmVideoOutUtil : public IUnknown {
public:
    // E_FAIL (with 0) before any utility of the process was initialised; 7 when this one is
    // initialised with the library bound, else 0.
    virtual HRESULT GetCapability(LONG* capability) = 0;
    // Binds the video-setting library when it can; S_OK also when it cannot.
    virtual HRESULT Initialize() = 0;
    virtual HRESULT Finalize() = 0;
    // mode 1 or 2.
    virtual HRESULT ChangeDisplayMapping(LONG mode) = 0;
    // Not offered: E_NOTIMPL when initialised.
    virtual HRESULT GetDisplayMapping(LONG* pMode) = 0;
    virtual HRESULT GetConnectedTVType(VARIANT_BOOL* pHdtv, VARIANT_BOOL* pSdtv) = 0;
    // The monitors of the primary and the secondary display, borrowed (no reference for the caller):
    // valid until the next GetMonitors or the utility's end. Without a secondary display
    // *ppSecondaryMonitor is left as it was.
    virtual HRESULT GetMonitors(INolmVideoOutMonitor** ppPrimaryMonitor,
                                INolmVideoOutMonitor** ppSecondaryMonitor) = 0;
    // Adds the number of displays found (primary, secondary) to *pNum; answers E_NOTIMPL.
    virtual HRESULT GetMonitorNum(ULONG* pNum) = 0;

protected:
    ~INolmVideoOutUtil() = default;
};

} // namespace Velmora
