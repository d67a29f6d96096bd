// The Video Mixing Renderer (windowless: it draws each picture at its time into the clipping window
// it is given), the Line 21 caption decoder, and the property-set interface of drivers and pins.
// Windows, device contexts and monitors are handle values (OAHWND and LONG_PTR), as the video window
// takes them.
#pragma once

#include "FilterGraph/DShowTypes.h"
#include "FilterGraph/Formats.h"
#include "FilterGraph/Interfaces.h"
#include "os/Win32Records.h"

namespace Velmora {

// Names the video mixing renderer and the caption decoder by class id and declares the abstract
// interfaces used to configure them, choose monitors and read or write driver properties. No code
// runs here: a caller asks an object for an interface by its IID, and the enums and records below
// are the values its calls carry. Modes, preferences and services cross the interfaces as plain
// DWORDs, so the compiler does not check that a value belongs to the matching enum.
constexpr CLSID CLSID_VideoMixingRenderer{
    0xB87BEB7B, 0x8D29, 0x423F, {0xAE, 0x4D, 0x65, 0x82, 0xC1, 0x01, 0x75, 0xAC}};
constexpr CLSID CLSID_Line21Decoder{0x6E8D4A20, 0x310C, 0x11D0, {0xB7, 0x9A, 0x00, 0xAA, 0x00, 0x37, 0x67, 0xA7}};
constexpr IID IID_IVMRFilterConfig{0x9E5530C5, 0x7034, 0x48B4, {0xBB, 0x46, 0x0B, 0x8A, 0x6E, 0xFC, 0x8E, 0x36}};
constexpr IID IID_IVMRWindowlessControl{
    0x0EB1088C, 0x4DCD, 0x46F0, {0x87, 0x8F, 0x39, 0xDA, 0xE8, 0x6A, 0x51, 0xB7}};
constexpr IID IID_IVMRMonitorConfig{0x9CF0B1B6, 0xFBAA, 0x4B7F, {0x88, 0xCF, 0xCF, 0x1F, 0x13, 0x0A, 0x0D, 0xCE}};
// Differs from CLSID_Line21Decoder only in the last digit of its first field, 21 against 20. One
// names the interface and the other the class, so they cannot stand in for each other.
constexpr IID IID_IAMLine21Decoder{0x6E8D4A21, 0x310C, 0x11D0, {0xB7, 0x9A, 0x00, 0xAA, 0x00, 0x37, 0x67, 0xA7}};
constexpr IID IID_IKsPropertySet{0x31EFAC30, 0x515C, 0x11D0, {0xA9, 0xAA, 0x00, 0xAA, 0x00, 0x61, 0xBE, 0x93}};
// A property set, passed as the `set` argument of IKsPropertySet, not an interface id to query
// for.
constexpr GUID AMPROPSETID_Pin{0x9B00F101, 0x1567, 0x11D1, {0xB3, 0xF1, 0x00, 0xAA, 0x00, 0x37, 0x61, 0xC5}};
// Line-21 caption byte pairs.
constexpr GUID MEDIATYPE_AUXLine21Data{0x670AEA80, 0x3A82, 0x11D0, {0xB7, 0x9B, 0x00, 0xAA, 0x00, 0x37, 0x67, 0xA7}};

enum VMRMode : DWORD { VMRMode_Windowed = 1, VMRMode_Windowless = 2, VMRMode_Renderless = 4 };
// Flags to be combined with OR. The two Allow names are 0, the absence of the Force bits, so a
// test for them with & gives 0 for every value. RenderPrefs_Mask covers bits 0 to 5, while the
// named bits add up to 0x3B: 0x4 lies inside the mask without a name here.
enum VMRRenderPrefs : DWORD {
    RenderPrefs_ForceOffscreen = 0x1,
    RenderPrefs_ForceOverlays = 0x2,
    RenderPrefs_AllowOverlays = 0x0,
    RenderPrefs_AllowOffscreen = 0x0,
    RenderPrefs_DoNotRenderColorKeyAndBorder = 0x8,
    RenderPrefs_RestrictToInitialMonitor = 0x10,
    RenderPrefs_PreferAGPMemWhenMixing = 0x20,
    RenderPrefs_Mask = 0x3F
};
enum VMR_ASPECT_RATIO_MODE : DWORD { VMR_ARMODE_NONE = 0, VMR_ARMODE_LETTER_BOX = 1 };

// A monitor's identity: null pGUID names the default one, else pGUID points at GUID.
struct VMRGUID {
    // A plain copy of the struct still points at the GUID of its source, so the copy needs this
    // pointer set again before the source goes or changes. The type is written with its namespace
    // because the member GUID hides the type's name inside the struct.
    Velmora::GUID* pGUID;
    Velmora::GUID GUID;
};

struct VMRMONITORINFO {
    VMRGUID guid;
    RECT rcMonitor;
    LONG_PTR hMon; // the monitor's handle value, as MonitorFromWindow answers it
    DWORD dwFlags;
    char16_t szDevice[32];
    char16_t szDescription[256];
    LONGLONG liDriverVersion;
    DWORD dwVendorId;
    DWORD dwDeviceId;
    DWORD dwSubSysId;
    DWORD dwRevision;
};

// The order of the virtual methods is the table layout that callers and implementers share, so
// inserting or moving one means rebuilding both sides.
class IVMRFilterConfig : public IUnknown {
public:
    virtual HRESULT SetImageCompositor(IUnknown* compositor) = 0;
    virtual HRESULT SetNumberOfStreams(DWORD streams) = 0;
    virtual HRESULT GetNumberOfStreams(DWORD* streams) = 0;
    virtual HRESULT SetRenderingPrefs(DWORD prefs) = 0;
    virtual HRESULT GetRenderingPrefs(DWORD* prefs) = 0;
    virtual HRESULT SetRenderingMode(DWORD mode) = 0;
    virtual HRESULT GetRenderingMode(DWORD* mode) = 0;

protected:
    // Protected and not virtual, so delete through an interface pointer does not compile and an
    // object's life ends through Release.
    ~IVMRFilterConfig() = default;
};

class IVMRWindowlessControl : public IUnknown {
public:
    virtual HRESULT GetNativeVideoSize(LONG* width, LONG* height, LONG* aspectWidth, LONG* aspectHeight) = 0;
    virtual HRESULT GetMinIdealVideoSize(LONG* width, LONG* height) = 0;
    virtual HRESULT GetMaxIdealVideoSize(LONG* width, LONG* height) = 0;
    virtual HRESULT SetVideoPosition(const RECT* source, const RECT* destination) = 0;
    virtual HRESULT GetVideoPosition(RECT* source, RECT* destination) = 0;
    virtual HRESULT GetAspectRatioMode(DWORD* mode) = 0;
    virtual HRESULT SetAspectRatioMode(DWORD mode) = 0;
    virtual HRESULT SetVideoClippingWindow(OAHWND window) = 0;
    virtual HRESULT RepaintVideo(OAHWND window, LONG_PTR dc) = 0;
    virtual HRESULT DisplayModeChanged() = 0;
    // A packed DIB (BITMAPINFOHEADER and 32-bit rows) in task memory, the caller's to free.
    virtual HRESULT GetCurrentImage(BYTE** image) = 0;
    virtual HRESULT SetBorderColor(DWORD colour) = 0;
    virtual HRESULT GetBorderColor(DWORD* colour) = 0;
    virtual HRESULT SetColorKey(DWORD colour) = 0;
    virtual HRESULT GetColorKey(DWORD* colour) = 0;

protected:
    ~IVMRWindowlessControl() = default;
};

class IVMRMonitorConfig : public IUnknown {
public:
    virtual HRESULT SetMonitor(const VMRGUID* monitor) = 0;
    virtual HRESULT GetMonitor(VMRGUID* monitor) = 0;
    virtual HRESULT SetDefaultMonitor(const VMRGUID* monitor) = 0;
    virtual HRESULT GetDefaultMonitor(VMRGUID* monitor) = 0;
    virtual HRESULT GetAvailableMonitors(VMRMONITORINFO* info, DWORD maxInfo, DWORD* found) = 0;

protected:
    ~IVMRMonitorConfig() = default;
};

// Consecutive numbers, not flags: Text1 is 3, which does not mean Caption1 and Caption2 together.
enum AM_LINE21_CCSERVICE : DWORD {
    AM_L21_CCSERVICE_None = 0,
    AM_L21_CCSERVICE_Caption1 = 1,
    AM_L21_CCSERVICE_Caption2 = 2,
    AM_L21_CCSERVICE_Text1 = 3,
    AM_L21_CCSERVICE_Text2 = 4,
    AM_L21_CCSERVICE_XDS = 5
};
enum AM_LINE21_CCSTATE : DWORD { AM_L21_CCSTATE_Off = 0, AM_L21_CCSTATE_On = 1 };

class IAMLine21Decoder : public IUnknown {
public:
    virtual HRESULT GetDecoderLevel(DWORD* level) = 0;
    virtual HRESULT GetCurrentService(DWORD* service) = 0;
    virtual HRESULT SetCurrentService(DWORD service) = 0;
    virtual HRESULT GetServiceState(DWORD* state) = 0;
    virtual HRESULT SetServiceState(DWORD state) = 0;
    virtual HRESULT GetOutputFormat(VideoBitmapHeader* format) = 0;
    virtual HRESULT SetOutputFormat(VideoBitmapHeader* format) = 0;
    virtual HRESULT GetBackgroundColor(DWORD* colour) = 0;
    virtual HRESULT SetBackgroundColor(DWORD colour) = 0;
    virtual HRESULT GetRedrawAlways(BOOL* always) = 0;
    virtual HRESULT SetRedrawAlways(BOOL always) = 0;
    virtual HRESULT GetDrawBackgroundMode(DWORD* mode) = 0;
    virtual HRESULT SetDrawBackgroundMode(DWORD mode) = 0;

protected:
    ~IAMLine21Decoder() = default;
};

// Bits of the answer from QuerySupported: 3 means the property can be both read and written.
enum : DWORD { KSPROPERTY_SUPPORT_GET = 1, KSPROPERTY_SUPPORT_SET = 2 };

// A property is addressed by set and id together, so the same id can mean different things in
// different sets. The data is untyped, and the lengths are what lets an implementer check a block
// before reading it as a structure.
class IKsPropertySet : public IUnknown {
public:
    virtual HRESULT Set(REFGUID set, DWORD id, void* instance, DWORD instanceLength, void* data,
                        DWORD dataLength) = 0;
    virtual HRESULT Get(REFGUID set, DWORD id, void* instance, DWORD instanceLength, void* data,
                        DWORD dataLength, DWORD* returned) = 0;
    virtual HRESULT QuerySupported(REFGUID set, DWORD id, DWORD* support) = 0;

protected:
    ~IKsPropertySet() = default;
};

} // namespace Velmora
