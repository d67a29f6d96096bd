// The device control, receive and preview parts of an opened camcorder.
#include "VideoDeviceParts.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LString.h"
#include "UiRuntime/Window.h"
#include "Utility/LDirectMpegCaptureSetting.h"

#include <cstdio>
#include <string>
#include <utility>

namespace Velmora {

namespace {

// Wraps three interfaces of one opened device, for control, receive and preview. The constructor
// of each part queries its interface through this helper and throws when it gets null; the part
// then holds that reference until its destructor releases it. Control reads turn library values
// into the package's codes, mostly with 0 for what is unknown. Receive picks a format identifier
// through the derived class, then creates and formats the library's receiver. Preview binds to a
// window and passes decode modes on in the library's values.
template <class T> T* Query(IBasicDevice& device, REFIID iid) {
    T* found = nullptr;
    if (FAILED(device.QueryInterface(iid, reinterpret_cast<void**>(&found)))) {
        return nullptr;
    }
    return found;
}

template <class T> void ReleaseIf(T*& object) {
    if (object != nullptr) {
        // The pointer is cleared before Release runs, so the member never names an object whose
        // reference is already given up.
        std::exchange(object, nullptr)->Release();
    }
}

// The library's transport states 3 to 16 in the package's numbering (14 has none).
int32_t TransportCode(LONG value) {
    // Subtracting 2 maps 3 to 1 and 15 to 13. State 16 would give 14 by the same rule, so it is
    // mapped to 15 on its own below.
    if (value >= 3 && value <= 15) {
        return static_cast<int32_t>(value - 2);
    }
    return value == 16 ? 15 : 0;
}

} // namespace

// ---- device control

VideoDeviceControl::VideoDeviceControl(IBasicDevice& device)
    : m_control(Query<IBasicDeviceControl>(device, IID_IBasicDeviceControl)) {
    if (m_control == nullptr) {
        throw InstantiationException("IBasicDevice::QueryInterface(IID_IBasicDeviceControl failed.");
    }
}

VideoDeviceControl::~VideoDeviceControl() {
    ReleaseIf(m_control);
}

void VideoDeviceControl::DoCommand(int32_t code) {
    m_control->DoCommand(code);
}

int32_t VideoDeviceControl::GetTransportState() {
    LONG value = 0;
    // A failed read gives 0, the code of the Unknown row in the state tables.
    return SUCCEEDED(m_control->GetState(CAPTURE_STATE_TRANSPORT, &value)) ? TransportCode(value) : 0;
}

int32_t VideoDeviceControl::GetVideoSystem() {
    LONG value = 0;
    if (FAILED(m_control->GetState(CAPTURE_STATE_VIDEO_SYSTEM, &value))) {
        // Unlike the other state reads this one throws, so a result of 0 means a value that was
        // read but is neither NTSC nor PAL.
        throw IllegalStateException("IBasicDeviceControl::GetState() failed.");
    }
    switch (value) {
    case 2:
        return 1;
    case 3:
    case 4:
        return 2;
    default:
        return 0;
    }
}

int32_t VideoDeviceControl::GetMediaState() {
    LONG value = 0;
    if (FAILED(m_control->GetState(CAPTURE_STATE_MEDIA, &value))) {
        return 0;
    }
    return value == 3 ? 1 : value == 4 ? 2 : 0;
}

int32_t VideoDeviceControl::GetDeviceMode() {
    LONG value = 0;
    if (FAILED(m_control->GetState(CAPTURE_STATE_MODE, &value))) {
        return 0;
    }
    return value >= 1 && value <= 6 ? static_cast<int32_t>(value) : 0;
}

void VideoDeviceControl::GetTimecode(LString& text) {
    CAPTURE_TIMECODE timecode{};
    if (FAILED(m_control->GetTimecode(&timecode))) {
        text = LString(u"--:--:--");
        return;
    }
    const uint32_t packed = timecode.dwFrames;
    char narrow[16];
    // Each byte is printed as two hex digits, so its decimal digits must sit in the nibbles:
    // 0x01234500 gives " 01:23:45", and 0x01234580 gives "-01:23:45". The nine characters and the
    // terminator fit the buffer.
    std::snprintf(narrow, sizeof narrow, "%s%.2x:%.2x:%.2x", (packed & 0x80) != 0 ? "-" : " ",
                  (packed >> 24) & 0xFF, (packed >> 16) & 0xFF, (packed >> 8) & 0xFF);
    std::u16string wide;
    for (const char* at = narrow; *at != '\0'; ++at) {
        wide.push_back(static_cast<char16_t>(*at));
    }
    text = LString(wide);
}

// ---- receive

VideoDeviceReceive::VideoDeviceReceive(IBasicDevice& device)
    : m_receive(Query<IAdvancedReceive>(device, IID_IAdvancedReceive)) {
    if (m_receive == nullptr) {
        throw InstantiationException("IBasicDevice::QueryInterface(IID_IAdvancedReceive) failed.");
    }
}

VideoDeviceReceive::~VideoDeviceReceive() {
    ReleaseIf(m_receive);
}

void VideoDeviceReceive::Create() {
    if (FAILED(m_receive->Create())) {
        throw IllegalStateException("IAdvancedReceive::Create() failed.");
    }
}

bool VideoDeviceReceive::SetVideoFormat(int32_t system) {
    GUID id{};
    // Any system other than 1 selects the PAL identifier, 0 included.
    if (!GetVideoFormatId(id, system == 1)) {
        return false;
    }
    // A failure here leaves as an exception, while a refused format below returns false.
    Create();
    if (FAILED(m_receive->SetCaptureFormat(1, &id))) {
        return false;
    }
    // Stored only after the library accepts the format, so GetVideoFormat() keeps its earlier
    // value after a failure.
    m_videoFormat = system;
    return true;
}

HRESULT VideoDeviceReceive::CaptureStart() {
    return m_receive->CaptureStart();
}

void VideoDeviceReceive::CaptureStop() {
    m_receive->CaptureStop();
}

bool DvVideoDeviceReceive::GetFormatId(GUID& id, int32_t format, bool ntsc) const {
    switch (format) {
    case 0:
        id = ntsc ? CAPTURE_FORMAT_DV_AVI_NTSC : CAPTURE_FORMAT_DV_AVI_PAL;
        return true;
    case 1:
        id = ntsc ? CAPTURE_FORMAT_DV_RAW_NTSC : CAPTURE_FORMAT_DV_RAW_PAL;
        return true;
    case 5:
        id = ntsc ? CAPTURE_FORMAT_DV_MPEG_NTSC : CAPTURE_FORMAT_DV_MPEG_PAL;
        return true;
    default:
        // The identifier is left untouched for an unknown format, so callers must test the result
        // before using it.
        return false;
    }
}

bool MmvVideoDeviceReceive::GetFormatId(GUID& id, int32_t format, bool ntsc) const {
    // Format 6 is also this kind's BaseFormat(), so the lookup made by SetVideoFormat passes this
    // test.
    if (format != 6) {
        return false;
    }
    id = ntsc ? CAPTURE_FORMAT_MICROMV_NTSC : CAPTURE_FORMAT_MICROMV_PAL;
    return true;
}

bool HdvVideoDeviceReceive::GetFormatId(GUID& id, int32_t format, bool ntsc) const {
    if (format != 6) {
        return false;
    }
    id = ntsc ? CAPTURE_FORMAT_HDV_NTSC : CAPTURE_FORMAT_HDV_PAL;
    return true;
}

// ---- preview

VideoDevicePreview::VideoDevicePreview(IBasicDevice& device)
    : m_preview(Query<IBasicPreview>(device, IID_IBasicPreview)) {
    if (m_preview == nullptr) {
        throw InstantiationException("IBasicDevice::QueryInterface(IID_IBasicPreview failed.");
    }
    m_preview->SetVisible(3);
}

VideoDevicePreview::~VideoDevicePreview() {
    ReleaseIf(m_preview);
}

bool VideoDevicePreview::SetWindow(HWND window) {
    if (!window) {
        m_preview->SetVisible(3);
        return true;
    }
    if (FAILED(m_preview->SetOwner(window))) {
        return false;
    }
    RECT client{};
    GetClientRect(window, &client);
    if (FAILED(m_preview->SetRect(&client))) {
        return false;
    }
    // Made visible last, once owner and rectangle are set; a failure in either returns early and
    // leaves the visibility as it was.
    return SUCCEEDED(m_preview->SetVisible(2));
}

bool VideoDevicePreview::SetVolume(uint32_t volume) {
    return SUCCEEDED(m_preview->SetVolume(volume));
}

LONG VideoDevicePreview::DecodeValue(int32_t mode) {
    switch (mode) {
    case 0:
        return 7;
    case 2:
        return 1;
    // Mode 1 and every unlisted mode share this value.
    default:
        return 3;
    }
}

MmvVideoDevicePreview::MmvVideoDevicePreview(IBasicDevice& device) : VideoDevicePreview(device) {
    // The base part is complete by now, so the virtual call runs this class's version with a valid
    // preview. Its result is dropped: a refused mode does not stop construction.
    SetDecodeMode(LDirectMpegCaptureSetting::ShouldUseMpegCaptureWhenEditMode() ? 0 : 1);
}

bool MmvVideoDevicePreview::SetDecodeMode(int32_t mode) {
    IHdvCamPlugOriginal* decode = nullptr;
    if (FAILED(Preview().QueryInterface(IID_IHdvCamPlugOriginal, reinterpret_cast<void**>(&decode))) ||
        decode == nullptr) {
        return false;
    }
    const bool done = SUCCEEDED(decode->SetVideoDecodeProperty(DecodeValue(mode)));
    // The decode interface is borrowed for one call, and its reference is given back whether or
    // not the property was accepted.
    decode->Release();
    return done;
}

bool HdvVideoDevicePreview::SetDecodeMode(int32_t mode) {
    IHdvCamPlugOriginal2* decode = nullptr;
    if (FAILED(Preview().QueryInterface(IID_IHdvCamPlugOriginal2, reinterpret_cast<void**>(&decode))) ||
        decode == nullptr) {
        return false;
    }
    const bool done = SUCCEEDED(decode->SetVideoDecodeProperty(DecodeValue(mode), TRUE));
    decode->Release();
    return done;
}

} // namespace Velmora
