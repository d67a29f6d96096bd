// The capture library's COM classes and interfaces: the plug-in locator and event source, the device
// plug-in contract (IBasicPlugin, IDeviceEnum, IDevicePropertyBag) and the interfaces of a bound
// camcorder (control, receive, preview, cassette information). Every call answers an HRESULT.
#pragma once

#include "COM/ComBase.h"
#include "FilterGraph/Interfaces.h"
#include "UiRuntime/Bitmaps.h"
#include "UiRuntime/Handles.h"
#include "os/Win32Records.h"
#include "os/Win32Types.h"

#include <cstdint>

namespace Velmora {

// Every identifier of the library ends in -1F01-11D6-A4E5-00E02921EA26.
constexpr GUID CaptureGuid(uint32_t first) {
    return GUID{first, 0x1F01, 0x11D6, {0xA4, 0xE5, 0x00, 0xE0, 0x29, 0x21, 0xEA, 0x26}};
}

constexpr CLSID CLSID_CapturePluginLocator = CaptureGuid(0x0227CF51);
constexpr IID IID_ICapturePluginLocator = CaptureGuid(0x0227CF05);
constexpr CLSID CLSID_CapturePluginEventSource = CaptureGuid(0x0227CF50);
constexpr IID IID_ICapturePluginEventSource = CaptureGuid(0x0227CF00);
constexpr GUID CAPTURE_PLUGIN_EVENT_SET = CaptureGuid(0x0227CF92);
constexpr IID IID_IDeviceEnum = CaptureGuid(0x0227CF08);
constexpr IID IID_IBasicDevice = CaptureGuid(0x0227CF10);
constexpr IID IID_IBasicReceive = CaptureGuid(0x0227CF11);
constexpr IID IID_IBasicTransmit = CaptureGuid(0x0227CF12);
constexpr IID IID_IBasicPreview = CaptureGuid(0x0227CF13);
constexpr IID IID_IBasicDeviceControl = CaptureGuid(0x0227CF14);
constexpr IID IID_IAdvancedReceive = CaptureGuid(0x0227CF20);
constexpr IID IID_IAdvancedTransmit = CaptureGuid(0x0227CF21);
constexpr IID IID_IAdvancedReceive2 = CaptureGuid(0x0227CF22);
constexpr IID IID_IHdvCamPlugOriginal = CaptureGuid(0x0227CF31);
constexpr IID IID_IHdvCamPlugOriginal2 = CaptureGuid(0x0227CF33);
constexpr IID IID_IMpegEncoderSettings = CaptureGuid(0x0227CF34);
constexpr IID IID_IMediaInformation = CaptureGuid(0x0227CF40);
constexpr IID IID_IMediaRecInfo = CaptureGuid(0x0227CF47);
constexpr IID IID_IBasicPlugin = CaptureGuid(0x0227CF07);
constexpr IID IID_IDevicePropertyBag = CaptureGuid(0x0227CF0A);
// The device matcher: which device filters belong to a plug-in.
constexpr CLSID CLSID_CaptureDeviceMatcher{
    0xE70B4BA0, 0x1F20, 0x11D6, {0xA4, 0xE5, 0x00, 0xE0, 0x29, 0x21, 0xEA, 0x26}};
constexpr IID IID_ICaptureDeviceMatcher{
    0x10686BC1, 0x2199, 0x11D6, {0xA4, 0xE5, 0x00, 0xE0, 0x29, 0x21, 0xEA, 0x26}};

// Capture formats (SetCaptureFormat, the locator's search): DV AVI, raw DV, DV as MPEG-2 with WAV,
// MICROMV and HDV transport streams; NTSC and PAL each.
constexpr GUID CAPTURE_FORMAT_DV_AVI_NTSC = CaptureGuid(0x0227CFB4);
constexpr GUID CAPTURE_FORMAT_DV_AVI_PAL = CaptureGuid(0x0227CFB5);
constexpr GUID CAPTURE_FORMAT_DV_RAW_NTSC = CaptureGuid(0x0227CFC0);
constexpr GUID CAPTURE_FORMAT_DV_RAW_PAL = CaptureGuid(0x0227CFC1);
constexpr GUID CAPTURE_FORMAT_DV_MPEG_NTSC = CaptureGuid(0x0227CFCE);
constexpr GUID CAPTURE_FORMAT_DV_MPEG_PAL = CaptureGuid(0x0227CFCF);
constexpr GUID CAPTURE_FORMAT_MICROMV_NTSC = CaptureGuid(0x0227CFD2);
constexpr GUID CAPTURE_FORMAT_MICROMV_PAL = CaptureGuid(0x0227CFD3);
constexpr GUID CAPTURE_FORMAT_HDV_NTSC = CaptureGuid(0x0227CFDA);
constexpr GUID CAPTURE_FORMAT_HDV_PAL = CaptureGuid(0x0227CFDB);

// What the cassette-memory calls answer before the memory was read (E_PENDING).
constexpr HRESULT CAPTURE_E_PENDING = static_cast<HRESULT>(0x8000000Au);

// The registered messages that carry device and plug-in events to a window.
inline constexpr char16_t kDeviceEventMessageName[] = u"KOVOZQRXDEVICEEVENTMESSAGEID";
inline constexpr char16_t kPluginEventMessageName[] = u"KOVOZQRXPLUGINEVENTMESSAGEID";

// What wParam of an event message points to (lParam points to the event's data, a 32-bit value).
// Both live until the window's procedure returns: events are sent, not posted.
struct CaptureEventRecord {
    uint32_t size;
    uint32_t code;
    uint32_t cookie;
};

// Device event codes (the data each carries).
enum : uint32_t {
    CAPTURE_EVENT_STATE_CHANGED = 2,    // transport, media or system changed; data: the new transport state
    CAPTURE_EVENT_FILE_CAPTURED = 4,    // CaptureFileBlock*
    CAPTURE_EVENT_SCAN_RESULT = 18,     // data: the number of recordings found
    CAPTURE_EVENT_SCAN_PICTURE = 19,    // CaptureScanPicture*
    CAPTURE_EVENT_SCAN_EMPTY = 20,      // data: 0, or why a tape scan ended (CAPTURE_SCAN_*)
    CAPTURE_EVENT_SCAN_DONE = 21,       // data: 0
    CAPTURE_EVENT_BATCH_ITEM_DONE = 23, // data: 0
    CAPTURE_EVENT_STREAM_RUNNING = 32,  // data: 1 while the stream runs, 0 when it stopped
    CAPTURE_EVENT_FILE_CLOSED = 34,     // CaptureFileBlock*
    CAPTURE_EVENT_FILE_OPENED = 37,     // CaptureFileBlock*
    CAPTURE_EVENT_CHAPTER_MARK = 38,    // CaptureChapterMark*
    CAPTURE_EVENT_SCAN_FOUND = 39,      // data: the index of the recording the scan found
};
// The data of event 38: a chapter mark in capture file `fileNumber` after `frames` frames (flags bit 0:
// a mark the camcorder set).
struct CaptureChapterMark {
    uint32_t fileNumber;
    uint32_t frames;
    uint32_t flags;
};
// Why a tape scan ended early (the data of event 20).
enum : uint32_t { CAPTURE_SCAN_REFUSED = 0x20000000, CAPTURE_SCAN_ABORTED = 0x20000008 };
// ScanTape's flags: rewind first, end at the first blank after a recording, return to the start.
enum : DWORD { CAPTURE_SCAN_REWIND = 0x01, CAPTURE_SCAN_STOP_AT_BLANK = 0x04, CAPTURE_SCAN_RETURN = 0x10 };

// The device matcher: whether a device filter's moniker belongs to the plug-in of `pluginKey` (S_OK)
// or not (S_FALSE), by the friendly names registered for that plug-in (RegisterCaptureDeviceNames).
class ICaptureDeviceMatcher : public IUnknown {
public:
    virtual HRESULT Match(IMoniker* device, LPCOLESTR pluginKey) = 0;

protected:
    ~ICaptureDeviceMatcher() = default;
};

// The data of event 19: a recording's picture (a 24-bit DIB: the header, then the pixels), alive
// while the window's procedure runs.
struct CaptureScanPicture {
    const BITMAPINFOHEADER* dib;
    uint32_t recording;
    uint32_t value;
};
// Plug-in event codes.
enum : uint32_t { CAPTURE_PLUGIN_ARRIVAL = 9, CAPTURE_PLUGIN_REMOVAL = 12 };

// The data of the file events: the file's path, its number and its first frame's recording date
// (null when it had none).
struct CaptureFileBlock {
    const char16_t* path;
    uint32_t fileNumber;
    const void* recordingDate; // a struct tm
};

// GetState items.
enum : LONG {
    CAPTURE_STATE_TRANSPORT = 1,
    CAPTURE_STATE_VIDEO_SYSTEM = 2,
    CAPTURE_STATE_MEDIA = 3,
    CAPTURE_STATE_POSITION = 4,
    CAPTURE_STATE_MODE = 5,
};

// The library's transport states (GetState item 1) and the DoCommand codes that lead to them.
enum : LONG {
    CAPTURE_TRANSPORT_PLAY = 3,
    CAPTURE_TRANSPORT_PAUSE = 4,
    CAPTURE_TRANSPORT_STOP = 5,
    CAPTURE_TRANSPORT_REWIND = 6,
    CAPTURE_TRANSPORT_FAST_FORWARD = 7,
    // 8 to 15: the shuttle speeds (commands 8 to 13 and the frame steps); 16: no cassette loaded.
    CAPTURE_TRANSPORT_EJECTED = 16,
};

// A DirectShow TIMECODE: dwFrames holds hours (top byte), minutes, seconds (BCD) and frames (low byte,
// bit 7 the sign).
struct CAPTURE_TIMECODE {
    WORD wFrameRate;
    WORD wFrameFract;
    DWORD dwFrames;
};

// The locator's answer: `ids` is task memory the caller frees (CoTaskMemFree).
struct CapturePluginList {
    LONG count;
    CLSID* ids;
};

class ICapturePluginLocator : public IUnknown {
public:
    virtual HRESULT Reserved0() = 0;
    // The plug-ins that take one of `formats` and have a device now.
    virtual HRESULT Find(LONG count, const GUID* formats, CapturePluginList* plugins) = 0;

protected:
    ~ICapturePluginLocator() = default;
};

// The device names a driver event callback watches: `names` and each name are task memory the
// caller frees.
struct CaptureDeviceNameList {
    DWORD count;
    LPOLESTR* names;
};

// What a device plug-in's device registers with the event manager: the DirectShow display names of
// the devices it watches, and the driver's events for them (1 arrival, 2 removal, 5 power; 6, 7, 8
// resume; 13 carry out what was deferred), called on the driver's thread.
constexpr IID IID_IEventManagerCallback = CaptureGuid(0x0227CF01);
class IEventManagerCallback : public IUnknown {
public:
    virtual HRESULT GetWatchedDevices(CaptureDeviceNameList* devices) = 0;
    virtual HRESULT OnDeviceEvent(DWORD type) = 0;

protected:
    ~IEventManagerCallback() = default;
};

// The event manager: windows registered for plug-in events, and callbacks registered for the driver's
// device events; both are told once the manager is started (Activate) until it is stopped.
class ICapturePluginEventSource : public IUnknown {
public:
    virtual HRESULT Reserved0() = 0;
    // Ends a window's or a callback's registration.
    virtual HRESULT Unregister(DWORD cookie) = 0;
    // Plug-in events (arrival, removal) of `eventSet` go to `window` once activated.
    virtual HRESULT Register(HWND window, LONG kind, REFGUID eventSet, DWORD* cookie) = 0;
    // The driver's events of the devices `callback` watches go to it once activated (one reference
    // held until Unregister or the manager's end).
    virtual HRESULT RegisterCallback(IEventManagerCallback* callback, DWORD* cookie) = 0;
    virtual HRESULT Reserved4() = 0;
    // Starts telling this manager's windows and callbacks.
    virtual HRESULT Activate() = 0;
    // Stops telling them.
    virtual HRESULT Stop() = 0;

protected:
    ~ICapturePluginEventSource() = default;
};

// What a plug-in offers: its functions (among them the capture formats it takes), in task memory the
// caller frees.
struct CaptureFunctionList {
    DWORD count;
    GUID* functions;
};
// Who made a plug-in: version and four texts in task memory the caller frees.
struct CaptureComponentInfo {
    DWORD major;
    DWORD minor;
    LPOLESTR componentName;
    LPOLESTR moduleName;
    LPOLESTR providerName;
    LPOLESTR copyright;
};

// What a device plug-in tells the host about itself.
class IBasicPlugin : public IUnknown {
public:
    // S_OK when the device display name is one of this plug-in's devices, E_FAIL when not.
    virtual HRESULT IsYourDisplayName(LPCOLESTR displayName) = 0;
    virtual HRESULT GetFunctions(CaptureFunctionList* functions) = 0;
    virtual HRESULT GetInfo(CaptureComponentInfo* info) = 0;

protected:
    ~IBasicPlugin() = default;
};

class IDeviceEnum : public IUnknown {
public:
    // The monikers of the plug-in's devices now (an empty enumeration when there is none).
    virtual HRESULT CreateEnumrator(IEnumMoniker** monikers) = 0;

protected:
    ~IDeviceEnum() = default;
};

// A device moniker's storage: its properties by name ("Device Description", "Kind": "DV", "HDV" or
// "MICROMV", ...). `*value` is task memory the caller frees; E_INVALIDARG for a property it lacks.
class IDevicePropertyBag : public IUnknown {
public:
    virtual HRESULT Read(LPCOLESTR name, LPOLESTR* value) = 0;
    virtual HRESULT Write(LPCOLESTR name, LPCOLESTR value) = 0;

protected:
    ~IDevicePropertyBag() = default;
};

class IBasicDevice : public IUnknown {
public:
    virtual HRESULT RegisterNotifyWindow(HWND window, DWORD* cookie) = 0;
    virtual HRESULT UnregisterNotify(DWORD cookie) = 0;

protected:
    ~IBasicDevice() = default;
};

class IBasicDeviceControl : public IUnknown {
public:
    virtual HRESULT DoCommand(LONG code) = 0;
    virtual HRESULT GetState(LONG item, LONG* value) = 0;
    virtual HRESULT GetTimecode(CAPTURE_TIMECODE* timecode) = 0;
    // Switches the unit's status polling off (0) or on again; a plug-in that polls nothing answers S_OK.
    virtual HRESULT SetStatusPolingEnable(DWORD enable) = 0;

protected:
    ~IBasicDeviceControl() = default;
};

class IBasicPreview : public IUnknown {
public:
    virtual HRESULT SetOwner(HWND window) = 0;
    virtual HRESULT SetRect(const RECT* rect) = 0;
    virtual HRESULT SetVisible(LONG how) = 0; // 2 show, 3 hide
    virtual HRESULT SetVolume(ULONG volume) = 0;

protected:
    ~IBasicPreview() = default;
};

class IBasicReceive : public IUnknown {
public:
    virtual HRESULT Create() = 0;
    virtual HRESULT SetFolder(LPCOLESTR folder) = 0;
    // `pattern` holds one integer conversion for the file number, which starts at `firstNumber`.
    virtual HRESULT SetFileName(LPCOLESTR pattern, LONG firstNumber) = 0;
    virtual HRESULT SetSplitCondition(DWORD bits) = 0;
    virtual HRESULT SetCaptureFormat(LONG count, const GUID* formats) = 0;
    // Files are written while the tape plays over recordings.
    virtual HRESULT CaptureStart() = 0;
    virtual HRESULT CaptureStop() = 0;
    // 1 while the unit's stream runs (sequence headers seen within the last two seconds), else 0.
    // A device without a stream of its own answers E_NOTIMPL.
    virtual HRESULT IsStreamRunning(LONG* running) {
        (void)running;
        return E_NOTIMPL;
    }
    virtual HRESULT SetSplitFileSize(ULONGLONG bytes) = 0;
    // The free space each capture file leaves on its volume.
    virtual HRESULT SetDiskReserveSize(ULONGLONG bytes) {
        (void)bytes;
        return E_NOTIMPL;
    }

protected:
    ~IBasicReceive() = default;
};

class IAdvancedReceive : public IBasicReceive {
public:
    virtual HRESULT CreateAdvancedReceive() = 0;
    virtual HRESULT AddBatchCaptureItem(DWORD start, DWORD end, LPCOLESTR name, LONG number) = 0;
    virtual HRESULT BatchCaptureStart() = 0;
    virtual HRESULT BatchCaptureAbort() = 0;

protected:
    ~IAdvancedReceive() = default;
};

// The picture the unit sends now: with a null buffer its size is asked; otherwise `buffer` gets a
// BITMAPINFOHEADER and the bottom-up 24-bit rows of `width` × `height`, `*size` in and out.
class IAdvancedReceive2 : public IAdvancedReceive {
public:
    virtual HRESULT GetCurrentPicture(DWORD* timeCode, LONG width, LONG height, BYTE* buffer, DWORD* size) = 0;

protected:
    ~IAdvancedReceive2() = default;
};

// Sending transport-stream files to the unit (which the caller puts into record with DoCommand).
class IBasicTransmit : public IUnknown {
public:
    // A transmit graph, with `file` (may be null) as its first file.
    virtual HRESULT Create(LPCOLESTR file) = 0;
    virtual HRESULT TransmitStart() = 0;
    virtual HRESULT TransmitAbort() = 0;
    virtual HRESULT SetBlank(DWORD start, DWORD end) = 0;

protected:
    ~IBasicTransmit() = default;
};

class IAdvancedTransmit : public IBasicTransmit {
public:
    virtual HRESULT CreateAdvancedTransmit() = 0;
    // `addType` 0 or 1 adds the file after the others; the frames are not used.
    virtual HRESULT AddTransmitFile(LPCOLESTR file, DWORD addType, DWORD startFrame, DWORD endFrame) = 0;

protected:
    ~IAdvancedTransmit() = default;
};

// The decode settings of a transport-stream camcorder's preview.
class IHdvCamPlugOriginal : public IUnknown {
public:
    // The picture types the preview decodes: 1 I only, 3 I and P, 7 all.
    virtual HRESULT GetVideoDecodeProperty(LONG* value) {
        (void)value;
        return E_NOTIMPL;
    }
    virtual HRESULT SetVideoDecodeProperty(LONG value) = 0;

protected:
    ~IHdvCamPlugOriginal() = default;
};

class IHdvCamPlugOriginal2 : public IUnknown {
public:
    virtual HRESULT GetVideoDecodeProperty(LONG* value, BOOL* deinterlace) {
        (void)value;
        (void)deinterlace;
        return E_NOTIMPL;
    }
    virtual HRESULT SetVideoDecodeProperty(LONG value, BOOL deinterlace) = 0;

protected:
    ~IHdvCamPlugOriginal2() = default;
};

// The MPEG encoder settings of a DV camcorder's MPEG-2 capture (format 5).
class IMpegEncoderSettings : public IUnknown {
public:
    virtual HRESULT Reserved1() = 0;
    virtual HRESULT SetBitRate(LONG bitsPerSecond) = 0;
    virtual HRESULT Reserved3() = 0;
    virtual HRESULT Reserved4() = 0;
    virtual HRESULT Reserved5() = 0;
    virtual HRESULT SetEncodingMode(LONG mode, LONG detail) = 0;

protected:
    ~IMpegEncoderSettings() = default;
};

class IMediaRecInfo : public IUnknown {
public:
    virtual HRESULT GetRecID(DWORD* id) = 0;
    virtual HRESULT GetRecPoint(DWORD* start, DWORD* end) = 0;
    virtual HRESULT GetRecTime(WORD* year, WORD* month, WORD* weekday, WORD* day, WORD* hour, WORD* minute,
                               WORD* second) = 0;
    virtual HRESULT GetRecDuration(DWORD* durationMs) = 0;
    // `*title` is task memory the caller frees; null when the recording has none.
    virtual HRESULT GetRecTitle(LPOLESTR* title) = 0;

protected:
    ~IMediaRecInfo() = default;
};

class IMediaInformation : public IUnknown {
public:
    // CAPTURE_E_PENDING until the cassette memory was read (ReadMIC); E_FAIL on a unit without one.
    virtual HRESULT GetTapeID(ULONGLONG* id) = 0;
    virtual HRESULT GetLastRecID(DWORD* id) = 0;
    // Reads the cassette memory; event 18 follows when it was read. E_FAIL on a unit without one.
    virtual HRESULT ReadMIC() = 0;
    // `*label` is task memory the caller frees; null when the cassette has none.
    virtual HRESULT GetCassetteLabel(LPOLESTR* label) = 0;
    virtual HRESULT IsCleaningTape(BOOL* cleaning) = 0;
    virtual HRESULT GetRecInfoCount(LONG* count) = 0;
    virtual HRESULT GetRecInfo(LONG count, IMediaRecInfo** infos, LONG* fetched) = 0;
    virtual HRESULT ScanTape(DWORD bits) = 0;
    virtual HRESULT ScanAbort() = 0;

protected:
    ~IMediaInformation() = default;
};

} // namespace Velmora
