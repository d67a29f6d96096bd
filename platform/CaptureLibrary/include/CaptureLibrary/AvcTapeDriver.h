// The system's AV/C tape-subunit driver as the capture library's host offers it: one device filter per
// tape unit in the video input category of the system device enumerator, with DirectShow's
// external-device interfaces (transport, device, time-code reader) and raw AV/C command frames. The
// units come from a tape back end: the simulated camcorder's scenarios that say `via = avc`
// (libSimCam.so beside this library, asked at each enumeration).
#pragma once

#include "CaptureLibrary/CaptureInterfaces.h"
#include "CaptureLibrary/CassetteMemory.h"
#include "CaptureLibrary/CaptureLibraryExport.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora {

constexpr IID IID_IAMExtDevice{0xB5730A90, 0x1A2C, 0x11CF, {0x8C, 0x23, 0x00, 0xAA, 0x00, 0x6B, 0x68, 0x14}};
constexpr IID IID_IAMExtTransport{
    0xA03CD5F0, 0x3045, 0x11CF, {0x8C, 0x44, 0x00, 0xAA, 0x00, 0x6B, 0x68, 0x14}};
constexpr IID IID_IAMTimecodeReader{
    0x9B496CE1, 0x811B, 0x11CF, {0x8C, 0x77, 0x00, 0xAA, 0x00, 0x6B, 0x68, 0x14}};

// Transport modes (put_Mode, get_Mode).
enum : LONG {
    ED_MODE_PLAY = 4296,
    ED_MODE_STOP = 4297,
    ED_MODE_FREEZE = 4298,
    ED_MODE_FF = 4300,
    ED_MODE_REW = 4301,
    ED_MODE_RECORD = 4302,
    ED_MODE_STEP_FWD = 4304,
    ED_MODE_RECORD_FREEZE = 4904,
    ED_MODE_STEP_REV = 4905,
    ED_MODE_PLAY_FASTEST_FWD = 5029,
    ED_MODE_PLAY_SLOWEST_FWD = 5030,
    ED_MODE_PLAY_FASTEST_REV = 5031,
    ED_MODE_PLAY_SLOWEST_REV = 5032,
    ED_MODE_REV_PLAY = 5035,
};
// Status items, capabilities, their values and the time-code reader's sample kinds.
enum : LONG {
    ED_RECORD_INHIBIT = 4599,
    ED_MEDIA_TYPE = 4607,
    ED_DEVTYPE = 4103,
    ED_DEVTYPE_VCR = 4104,
    ED_DEVTYPE_CAMERA = 4996,
    ED_MEDIA_DVC = 5022,
    ED_MEDIA_NOT_PRESENT = 5023,
    ED_RAW_EXT_DEV_CMD = 5016,
    ED_DEV_REMOVED_HEVENT_GET = 5056,
    ED_DEV_REMOVED_HEVENT_RELEASE = 5057,
    ED_DEVCMD_TIMECODE = 4121,
    ED_DEVCMD_ATN = 5047,
    ED_DEVCMD_RTC = 5050,
};
// AV/C response codes in byte 0 of an answered frame.
enum : uint8_t {
    AVC_RESPONSE_NOT_IMPLEMENTED = 0x08,
    AVC_RESPONSE_ACCEPTED = 0x09,
    AVC_RESPONSE_STABLE = 0x0C
};

struct TIMECODE_SAMPLE {
    LONGLONG qwTick;
    CAPTURE_TIMECODE timecode;
    DWORD dwUser;
    DWORD dwFlags; // the kind asked for: ED_DEVCMD_TIMECODE, ED_DEVCMD_ATN, ED_DEVCMD_RTC
};

// The unit's kind and identity.
class IAMExtDevice : public IUnknown {
public:
    virtual HRESULT GetCapability(LONG capability, LONG* value, double* number) = 0;
    // `*id`: the unit's 8-byte EUI-64 in task memory the caller frees.
    virtual HRESULT get_ExternalDeviceID(LPOLESTR* id) = 0;
    virtual HRESULT get_ExternalDeviceVersion(LPOLESTR* version) = 0;
    virtual HRESULT put_DevicePower(LONG state) = 0;
    virtual HRESULT get_DevicePower(LONG* state) = 0;
    virtual HRESULT Calibrate(void* event, LONG mode, LONG* status) = 0;
    virtual HRESULT put_DevicePort(LONG port) = 0;
    virtual HRESULT get_DevicePort(LONG* port) = 0;

protected:
    ~IAMExtDevice() = default;
};

// The tape transport. The methods past get_Mode (rate, chase, bump, edit properties) are not here.
class IAMExtTransport : public IUnknown {
public:
    virtual HRESULT GetCapability(LONG capability, LONG* value, double* number) = 0;
    virtual HRESULT put_MediaState(LONG state) = 0;
    virtual HRESULT get_MediaState(LONG* state) = 0;
    virtual HRESULT put_LocalControl(LONG state) = 0;
    virtual HRESULT get_LocalControl(LONG* state) = 0;
    virtual HRESULT GetStatus(LONG item, LONG* value) = 0;
    // ED_RAW_EXT_DEV_CMD: `*value` is the frame's length in and the answer's out, `data` points to the
    // frame's bytes, which the unit's answer replaces.
    virtual HRESULT GetTransportBasicParameters(LONG parameter, LONG* value, LPOLESTR* data) = 0;
    virtual HRESULT SetTransportBasicParameters(LONG parameter, LONG value, LPCOLESTR data) = 0;
    virtual HRESULT GetTransportVideoParameters(LONG parameter, LONG* value) = 0;
    virtual HRESULT SetTransportVideoParameters(LONG parameter, LONG value) = 0;
    virtual HRESULT GetTransportAudioParameters(LONG parameter, LONG* value) = 0;
    virtual HRESULT SetTransportAudioParameters(LONG parameter, LONG value) = 0;
    virtual HRESULT put_Mode(LONG mode) = 0;
    virtual HRESULT get_Mode(LONG* mode) = 0;

protected:
    ~IAMExtTransport() = default;
};

class IAMTimecodeReader : public IUnknown {
public:
    virtual HRESULT GetTCRMode(LONG parameter, LONG* value) = 0;
    virtual HRESULT SetTCRMode(LONG parameter, LONG value) = 0;
    virtual HRESULT put_VITCLine(LONG line) = 0;
    virtual HRESULT get_VITCLine(LONG* line) = 0;
    virtual HRESULT GetTimecode(TIMECODE_SAMPLE* sample) = 0;

protected:
    ~IAMTimecodeReader() = default;
};

// The tape behind one unit, in the capture library's terms: DoCommand codes (1 play, 2 pause, 3 stop,
// 6 rewind, 7 fast forward, 8 to 13 the shuttle speeds), the library's transport states (3 to 16) and
// positions in frames. Thread-safe.
class AvcTapeBackEnd {
public:
    virtual ~AvcTapeBackEnd() = default;
    virtual bool Command(int code) = 0;
    virtual int Transport() = 0;
    virtual bool HasCassette() = 0;
    virtual int64_t Position() = 0;
    virtual void Seek(int64_t position) = 0;
    // The BCD time code (hours, minutes, seconds, frames) of the tape where it stands; false over a
    // blank.
    virtual bool Timecode(CAPTURE_TIMECODE& timecode) = 0;
    // Sends a raw AV/C frame to a real unit: true when it answered (the answer replaces the frame,
    // its response code in byte 0). A simulated tape answers nothing; the driver answers for it.
    virtual bool Raw(uint8_t* /*frame*/, LONG /*length*/) { return false; }
    // The unit's MPEG-2 transport stream: appends to `packets` the whole 188-byte packets the unit
    // sent since the last call (none while the tape does not play over a recording). False when the
    // back end sends no stream (a DV unit, or a back end without one).
    virtual bool Stream(std::vector<uint8_t>& /*packets*/) { return false; }
    // The cassette memory of a MICROMV tape, read now: false when the unit has none. What `memory`
    // points to stays valid until the next call.
    virtual bool ReadCassetteMemory(CassetteMemoryData& /*memory*/) { return false; }
};

// One unit the back end offers now.
struct AvcTapeUnitInfo {
    std::u16string devicePath;      // the filter's device path, part of its display name
    std::array<uint8_t, 8> eui64{}; // "UniqueID_Low" the first four bytes, "UniqueID_High" the last
    std::u16string unitModelText;   // "UnitModelText": "HDV-VCR", "NVQ-MVDVCR", ...
    std::u16string modelText;       // "ModelText"
    uint32_t opcr0Payload = 0;      // "DeviceOPcr0Payload"
    bool pal = false;               // the unit answers the signal probe as a 50-field unit
    bool vcr = false;               // VCR mode, else camera
    std::string logPath;            // a line per driver call goes there; empty: none
    std::string receivedPath;       // what the unit is sent (a transmit) is appended there; empty: dropped
    // The driver's events at their times after the unit's filter was first bound: 1 arrival,
    // 2 removal, 5 power.
    std::vector<std::pair<int, uint32_t>> events;
    std::shared_ptr<AvcTapeBackEnd> tape; // the same object while the unit stays the same
};

// What a back end's module exports (extern "C", named "VelmoraAvcTapeUnits"): the units now. The
// back ends are libSimCam.so (scenarios) and, built with VELMORA_FIREWIRE, libAvcFireWire.so (the
// tape subunits on the machine's IEEE 1394 buses).
using AvcTapeUnitsFunction = void (*)(std::vector<AvcTapeUnitInfo>* units);

// The filter's friendly name, which the device matcher assigns to the "MPEG2TS Plugin" key.
inline constexpr char16_t kAvcTapeDriverName[] = u"Microsoft AV/C Tape Subunit Device";

} // namespace Velmora
