// The graph base and the receive graph of an HDV or MICROMV device.
#include "FilterGraphs.h"

#include "COM/ModuleLoader.h"
#include "COM/TaskMemory.h"
#include "FilterGraph/Formats.h"
#include "FilterGraph/MediaType.h"
#include "FilterGraph/Uuids.h"
#include "HdvGraphFilters/HdvGraphFilters.h"
#include "os/Clock.h"
#include "tsdemux_x/MPEG2TSSplitter.h"
#include "tsfilesink/M2TSFileWriter.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <algorithm>
#include <utility>

namespace Velmora::HdvCamPlug {

namespace {

constexpr DWORD kAllNotifications = 0x1FFE;
// Limit shared by the three StreamStatus methods: a stream counts as live while the last tick its
// filter reports is no older than this. An age of exactly 2000 ms still passes, 2001 ms does not.
constexpr DWORD kStreamTimeoutMs = 2000;

// Releases and nulls the pointer in one step, which is what lets the TearDown methods run twice,
// once by an explicit call and again from a destructor, without a second Release.
template <class T> void Drop(T*& object) {
    if (object != nullptr) {
        object->Release();
        object = nullptr;
    }
}

// The first pin of `filter` in `direction` (referenced), or null.
IPin* FirstPin(IBaseFilter* filter, PIN_DIRECTION direction) {
    IEnumPins* pins = nullptr;
    if (filter == nullptr || FAILED(filter->EnumPins(&pins))) {
        return nullptr;
    }
    IPin* pin = nullptr;
    IPin* found = nullptr;
    // Next hands over one reference per pin. A match keeps that reference for the caller, any
    // other pin is released at once, and a non-null `found` ends the loop before a further pin is
    // fetched.
    while (found == nullptr && pins->Next(1, &pin, nullptr) == S_OK) {
        PIN_DIRECTION its{};
        if (SUCCEEDED(pin->QueryDirection(&its)) && its == direction) {
            found = pin;
        } else {
            pin->Release();
        }
    }
    pins->Release();
    return found;
}

// The first output pin of `filter` offering a type of `major` (referenced), or null.
IPin* OutputPinOfType(IBaseFilter* filter, REFGUID major) {
    IEnumPins* pins = nullptr;
    if (filter == nullptr || FAILED(filter->EnumPins(&pins))) {
        return nullptr;
    }
    IPin* pin = nullptr;
    IPin* found = nullptr;
    while (found == nullptr && pins->Next(1, &pin, nullptr) == S_OK) {
        PIN_DIRECTION its{};
        IEnumMediaTypes* types = nullptr;
        if (SUCCEEDED(pin->QueryDirection(&its)) && its == PINDIR_OUTPUT &&
            SUCCEEDED(pin->EnumMediaTypes(&types))) {
            AM_MEDIA_TYPE* type = nullptr;
            while (found == nullptr && types->Next(1, &type, nullptr) == S_OK) {
                if (type->majortype == major) {
                    found = pin;
                    // The caller needs a reference of its own here, because the pin's reference
                    // from the enumerator is released below whether it matched or not.
                    pin->AddRef();
                }
                // Each media type comes out of the enumerator as allocated memory, so it is freed
                // on the matching pass too.
                DeleteMediaType(type);
            }
            types->Release();
        }
        pin->Release();
    }
    pins->Release();
    return found;
}

// Frees a file event's name and record (the writer's task memory).
void FreeFileEvent(LONG_PTR name, LONG_PTR record) {
    // The date hangs off the record, so it has to be freed before the record that points to it.
    // Name, record and date may each be null, since CoTaskMemFree accepts null.
    auto* file = reinterpret_cast<M2tsFileRecord*>(record);
    if (file != nullptr) {
        CoTaskMemFree(file->date);
        CoTaskMemFree(file);
    }
    CoTaskMemFree(reinterpret_cast<void*>(name));
}

} // namespace

// Clears *filter first, so a caller sees null after a failure. Every failure except E_OUTOFMEMORY
// comes back as E_FAIL, so the result does not tell why a filter could not be made. On success the
// caller owns one reference.
HRESULT LoadFilterFromModuleFolder(const char* file, REFCLSID clsid, IBaseFilter** filter) {
    if (filter == nullptr) {
        return E_POINTER;
    }
    *filter = nullptr;
    const HRESULT hr =
        CreateInstanceBesideModule(reinterpret_cast<const void*>(&LoadFilterFromModuleFolder), file, clsid,
                                   nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, reinterpret_cast<void**>(filter));
    return FAILED(hr) && hr != E_OUTOFMEMORY ? E_FAIL : hr;
}

// Turns a percentage of amplitude into DirectShow's hundredths of a decibel, 2000 * log10(percent
// / 100). 100 gives 0, and 50 gives -602.06, truncated to -602. Zero has no logarithm and maps to
// -10000, the scale's silence. Values above 100 would come out positive, so ApplyVolume keeps them
// away from here.
LONG VolumeOfPercent(uint32_t percent) {
    if (percent == 0) {
        return -10000;
    }
    return static_cast<LONG>(std::trunc(std::log10(percent * 0.01) * 2000));
}

// Inverse of VolumeOfPercent. That function truncates toward zero, which is slightly louder, so
// the way back lands just above the old percentage and truncates onto it: -602 gives 50.003 and so
// 50. A volume of -10000 gives 0.001 and so 0.
uint32_t PercentOfVolume(LONG volume) {
    return static_cast<uint32_t>(std::trunc(std::pow(10.0, volume * 0.0005) * 100));
}

// Only the low 16 bits of the condition count. Bit 0x01 picks 5 instead of 1 and bit 0x10 adds 2,
// so 0x00 gives 1, 0x01 gives 5, 0x10 gives 3 and 0x11 gives 7. Bit 0 of the result is therefore
// set in every case.
DWORD SplitOptionsOf(DWORD condition) {
    const DWORD low = condition & 0xFFFF;
    return ((low & 0x01) != 0 ? 5u : 1u) | ((low & 0x10) != 0 ? 2u : 0u);
}

DWORD CheckWordAfter(DWORD word, DWORD condition) {
    // A switch counts as on only if both its own bit and the top bit are set. On clears 0x38, off
    // sets 0x3C, so bit 0x04 is set by one branch and left alone by the other: 0x3C becomes 0x04
    // under condition 0x80010000.
    word = (condition & 0x80010000u) == 0x80010000u ? word & ~DWORD{0x38} : word | DWORD{0x3C};
    // Both switches are evaluated on every call, so a condition that names just one of them turns
    // the other off. 0x80010000, for instance, also clears the date-break flag.
    if ((condition & 0x80020000u) == 0x80020000u) {
        word |= M2TS_CHECK_STOP_ON_DATE_BREAK;
    } else {
        word &= ~M2TS_CHECK_STOP_ON_DATE_BREAK;
    }
    return word;
}

// ---- the base

CFilterGraph::CFilterGraph(int kind, GraphHost& host, std::recursive_mutex& graphLock)
    : m_host(host), m_graphLock(graphLock), m_kind(kind) {}

CFilterGraph::~CFilterGraph() {
    // The qualified name picks this class's version, as virtual dispatch could not reach a derived
    // one from here anyway. Derived destructors run their own TearDown first, which already ends
    // in this one, so it must cope with a graph that is gone.
    CFilterGraph::TearDown();
}

// Has to come before Build, because CreateGraph fails without a device. TearDown gives the device
// up, so a graph that is to be built again needs this call again.
void CFilterGraph::SetDevice(IBaseFilter* device, bool fields50, int deviceKind) {
    if (device != nullptr) {
        // The new reference is taken before the old one is dropped. In the other order, setting
        // the same device again could destroy it in between.
        device->AddRef();
    }
    Drop(m_device);
    m_device = device;
    m_fields50 = fields50;
    m_deviceKind = deviceKind;
}

// Expects m_graph to be empty, as the pointer is overwritten without a release. If the device is
// missing, the new graph object stays in m_graph until TearDown.
HRESULT CFilterGraph::CreateGraph(const char16_t* deviceName) {
    const HRESULT hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                        reinterpret_cast<void**>(&m_graph));
    if (FAILED(hr)) {
        return hr;
    }
    if (m_device == nullptr) {
        return E_FAIL;
    }
    AddFilter(m_device, deviceName);
    return S_OK;
}

HRESULT CFilterGraph::AddFilter(IBaseFilter* filter, const char16_t* name) {
    return m_graph != nullptr ? m_graph->AddFilter(filter, name) : E_FAIL;
}

// Runs or stops the graph under the graph lock.
HRESULT CFilterGraph::Control(bool run) {
    // The lock is recursive, so code that already holds it on the same thread can still run or
    // stop the graph.
    std::lock_guard<std::recursive_mutex> guard(m_graphLock);
    IMediaControl* control = nullptr;
    if (m_graph == nullptr ||
        FAILED(m_graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control)))) {
        return E_FAIL;
    }
    // Run may return S_FALSE while filters are still on their way to the running state. That is a
    // success code, so callers test with SUCCEEDED or FAILED and not against S_OK.
    const HRESULT hr = run ? control->Run() : control->Stop();
    control->Release();
    return hr;
}

// Order matters: stop the graph, take its clock away, empty it, and only then drop the references
// held here. The device goes as well, while m_preview is left as it is. A second call finds null
// pointers and changes nothing.
void CFilterGraph::TearDown() {
    std::lock_guard<std::recursive_mutex> guard(m_graphLock);
    if (m_graph != nullptr) {
        IMediaControl* control = nullptr;
        if (SUCCEEDED(m_graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control)))) {
            OAFilterState state = State_Stopped;
            // Waits up to one second for a pending state change, so that the decision to stop
            // rests on a settled state where possible.
            control->GetState(1000, &state);
            if (state != State_Stopped) {
                control->Pause();
                control->Stop();
            }
            control->Release();
        }
        RemoveClock();
        // Every filter leaves the graph (which breaks its connections).
        for (;;) {
            // A fresh enumerator is taken for each filter, because removing a filter changes the
            // graph and puts an existing enumerator out of step. The loop ends when the first Next
            // finds nothing.
            IEnumFilters* filters = nullptr;
            IBaseFilter* filter = nullptr;
            if (FAILED(m_graph->EnumFilters(&filters))) {
                break;
            }
            const bool more = filters->Next(1, &filter, nullptr) == S_OK;
            filters->Release();
            if (!more) {
                break;
            }
            const HRESULT removed = m_graph->RemoveFilter(filter);
            filter->Release();
            // Without this exit a filter that cannot be removed would be returned first again and
            // again, and the loop would not end.
            if (FAILED(removed)) {
                break;
            }
        }
    }
    Drop(m_splitterControl);
    Drop(m_splitter);
    Drop(m_videoDecoder);
    Drop(m_audioDecoder);
    Drop(m_typeChange);
    // OnEvent can lead to a call of TearDown through the host, so this line is what the null
    // checks in DrainEvents look for.
    Drop(m_events);
    Drop(m_graph);
    Drop(m_device);
    m_previewBuilt = false;
}

// Gets the event interface on first use and keeps it until TearDown. It then hands queued events
// one by one to the virtual OnEvent, on the calling thread.
void CFilterGraph::DrainEvents() {
    if (m_events == nullptr && m_graph != nullptr) {
        m_graph->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&m_events));
    }
    if (m_events == nullptr) {
        return;
    }
    LONG code = 0;
    LONG_PTR param1 = 0;
    LONG_PTR param2 = 0;
    // The timeout of 0 makes GetEvent return at once when the queue is empty. m_events is tested
    // again on each pass, since handling an event may have torn the graph down.
    while (m_events != nullptr && m_events->GetEvent(&code, &param1, &param2, 0) == S_OK) {
        OnEvent(code, param1, param2);
        if (m_events != nullptr) {
            // Called after OnEvent, so a handler must copy what it wants to keep from the
            // parameters. Memory that a filter attached to its own event codes is freed by the
            // handler itself, as with FreeFileEvent.
            m_events->FreeEventParams(code, param1, param2);
        }
    }
}

void CFilterGraph::OnEvent(LONG, LONG_PTR, LONG_PTR) {}

// Applies the m_preview settings to the graph's video window. A missing preview or window is not
// an error, so this can be called before a renderer exists and again later; only a missing graph
// fails.
HRESULT CFilterGraph::ApplyVideoWindow() {
    if (m_graph == nullptr) {
        return E_FAIL;
    }
    if (m_preview == nullptr) {
        return S_OK;
    }
    IVideoWindow* window = nullptr;
    if (FAILED(m_graph->QueryInterface(IID_IVideoWindow, reinterpret_cast<void**>(&window)))) {
        return S_OK; // no video renderer (yet)
    }
    // With AutoShow on, the renderer would show its window by itself when the graph runs, whatever
    // m_preview->visible says.
    window->put_AutoShow(FALSE);
    if (!m_preview->visible) {
        window->put_Visible(FALSE);
    }
    if (m_preview->owner != HWND{}) {
        const auto owner = static_cast<OAHWND>(m_preview->owner.Value());
        window->put_Owner(owner);
        window->put_WindowStyle(VIDEO_WS_CHILD);
        // Sends the mouse and keyboard messages of the child window on to the owner, which would
        // not see them otherwise.
        window->put_MessageDrain(owner);
    }
    if (m_preview->rectValid) {
        const RECT& rect = m_preview->rect;
        const LONG width = rect.right - rect.left;
        const LONG height = rect.bottom - rect.top;
        // Once one pixel short, so that a window of the same size is laid out again.
        window->SetWindowPosition(rect.left, rect.top, width - 1, height - 1);
        window->SetWindowPosition(rect.left, rect.top, width, height);
    }
    // Shown last, so that owner, style and position are in place before the window appears.
    if (m_preview->visible) {
        window->put_Visible(TRUE);
    }
    window->Release();
    return S_OK;
}

// Needs an audio renderer in the graph to have an effect, so AddSoundPreview calls it after
// Render. Without the audio interface it reports success and changes nothing.
HRESULT CFilterGraph::ApplyVolume() {
    if (m_graph == nullptr) {
        return E_FAIL;
    }
    if (m_preview == nullptr) {
        return S_OK;
    }
    IBasicAudio* audio = nullptr;
    if (FAILED(m_graph->QueryInterface(IID_IBasicAudio, reinterpret_cast<void**>(&audio)))) {
        return S_OK;
    }
    HRESULT hr = S_OK;
    // A stored volume above 100 means that none has been chosen. The renderer's own volume is then
    // read into m_preview, so -602 is stored as 50, and later calls write that value instead of
    // reading.
    if (m_preview->volume > 100) {
        LONG volume = 0;
        hr = audio->get_Volume(&volume);
        if (SUCCEEDED(hr)) {
            m_preview->volume = PercentOfVolume(volume);
        }
    } else {
        hr = audio->put_Volume(VolumeOfPercent(m_preview->volume));
    }
    audio->Release();
    return hr;
}

// Passes the settings to whichever of the two filters exist and returns S_OK even if neither does.
// BuildPreview calls it once both are connected, before the renderer is attached.
HRESULT CFilterGraph::SetDecodeSettings(uint32_t parameter, uint32_t deinterlace) {
    if (m_videoDecoder != nullptr) {
        IKovoVideoDecoder* decoder = nullptr;
        if (SUCCEEDED(m_videoDecoder->QueryInterface(IID_IKovoVideoDecoder, reinterpret_cast<void**>(&decoder)))) {
            decoder->SetProperty(KMVD_PROPERTY_DEINTERLACE, deinterlace);
            decoder->SetProperty(KMVD_PROPERTY_PICTURE_TYPES, parameter);
            decoder->Release();
        }
    }
    if (m_typeChange != nullptr) {
        IVideoTypeChange* change = nullptr;
        if (SUCCEEDED(m_typeChange->QueryInterface(IID_IVideoTypeChange, reinterpret_cast<void**>(&change)))) {
            // The type change filter gets the opposite sense: a deinterlace value of 0 gives
            // progressive 1, any other value gives 0.
            change->SetProgressive(deinterlace == 0 ? 1 : 0);
            change->Release();
        }
    }
    return S_OK;
}

// Overwrites chosen fields of a record that the caller has just read from the splitter; the other
// fields keep the splitter's values. For device kind 1 the aspect ratio is among those left alone.
void CFilterGraph::PatchVideoInfo(MPEG2TSVideoInfo& info) const {
    // These are MPEG-2 frame rate codes: 3 is 25 frames a second, which is 50 fields, and 4 is
    // 29.97.
    info.frameRateCode = m_fields50 ? 3 : 4;
    if (m_deviceKind == 1) {
        info.width = 720;
        info.height = m_fields50 ? 576 : 480;
        info.vbvBytes = m_fields50 ? 1679366 : 229376;
    } else {
        info.aspectRatio = 3;
        info.width = 1440;
        info.height = 1080;
        info.vbvBytes = 7340032;
    }
}

// Chains the splitter's video pin to decoder, type change filter and renderer, then runs the
// graph. It needs the splitter's video pin to exist. In the receive graph it may be called too
// early from Build, and OnEvent calls it again when the splitter reports its pins. Decoder and
// type change filter are kept between attempts, so a second call does not add them twice.
HRESULT CFilterGraph::BuildPreview() {
    if (m_graph == nullptr || m_splitter == nullptr) {
        return E_FAIL;
    }
    IPin* video = OutputPinOfType(m_splitter, MEDIATYPE_Video);
    IPin* audio = OutputPinOfType(m_splitter, MEDIATYPE_Audio);
    // From here each step runs only while hr is a success, and nothing returns early, so all six
    // pins reach the release loop below.
    HRESULT hr = video != nullptr ? S_OK : E_FAIL;
    IPin* decoderIn = nullptr;
    IPin* decoderOut = nullptr;
    IPin* changeIn = nullptr;
    IPin* changeOut = nullptr;
    if (SUCCEEDED(hr) && m_videoDecoder == nullptr) {
        hr = LoadFilterFromModuleFolder(kVideoDecoderModule, CLSID_KovoMpegVideoDecoder, &m_videoDecoder);
        if (SUCCEEDED(hr)) {
            hr = AddFilter(m_videoDecoder, u"Kovo MPEG Video Decoder");
        }
    }
    if (SUCCEEDED(hr)) {
        decoderIn = FirstPin(m_videoDecoder, PINDIR_INPUT);
        // ConnectDirect puts no other filter in between. The chain up to the type change filter is
        // therefore exactly the one built here, and only the last step, Render, lets the graph
        // choose.
        hr = decoderIn != nullptr ? m_graph->ConnectDirect(video, decoderIn, nullptr) : E_FAIL;
    }
    if (SUCCEEDED(hr) && m_typeChange == nullptr) {
        hr = LoadFilterFromModuleFolder(kTypeChangeModule, CLSID_VideoTypeChange, &m_typeChange);
        if (SUCCEEDED(hr)) {
            hr = AddFilter(m_typeChange, u"Video Type Change");
        }
    }
    if (SUCCEEDED(hr)) {
        decoderOut = FirstPin(m_videoDecoder, PINDIR_OUTPUT);
        changeIn = FirstPin(m_typeChange, PINDIR_INPUT);
        hr = decoderOut != nullptr && changeIn != nullptr ? m_graph->ConnectDirect(decoderOut, changeIn, nullptr)
                                                          : E_FAIL;
    }
    if (SUCCEEDED(hr)) {
        if (m_preview != nullptr) {
            SetDecodeSettings(m_preview->decodeParameter, m_preview->deinterlace);
        }
        changeOut = FirstPin(m_typeChange, PINDIR_OUTPUT);
        hr = changeOut != nullptr ? m_graph->Render(changeOut) : E_FAIL;
        // Comes after Render because the video window belongs to the renderer, which does not
        // exist before that.
        ApplyVideoWindow();
    }
    // Sound is optional: a stream without an audio pin still gets its picture, and a failure in
    // the sound path does not change the result.
    if (SUCCEEDED(hr) && audio != nullptr) {
        AddSoundPreview(audio);
    }
    for (IPin* pin : {video, audio, decoderIn, decoderOut, changeIn, changeOut}) {
        if (pin != nullptr) {
            pin->Release();
        }
    }
    // m_previewBuilt is set only if the graph also runs, and it is what stops OnEvent from
    // building again. A failing Run is not returned; the result speaks for the connections alone.
    if (SUCCEEDED(hr) && SUCCEEDED(Run())) {
        m_previewBuilt = true;
    }
    return hr;
}

// Adds the splitter behind `pin`, which stays the caller's to release. The Build methods pass
// their filter's output pin unchecked, so a missing pin is turned into E_INVALIDARG here. A second
// splitter is refused, because m_splitter would be overwritten.
HRESULT CFilterGraph::AddSplitterAfter(IPin* pin) {
    if (pin == nullptr || m_splitter != nullptr) {
        return E_INVALIDARG;
    }
    HRESULT hr = LoadFilterFromModuleFolder(kSplitterModule, CLSID_MPEG2TSSplitter, &m_splitter);
    if (SUCCEEDED(hr)) {
        hr = AddFilter(m_splitter, u"Kovo MPEG Splitter");
    }
    if (SUCCEEDED(hr)) {
        hr = m_splitter->QueryInterface(IID_IMPEG2TSSplitter, reinterpret_cast<void**>(&m_splitterControl));
    }
    if (SUCCEEDED(hr)) {
        m_splitterControl->SetNotifyFlags(kAllNotifications);
        // Read, patch, write back: fields that PatchVideoInfo does not touch keep the splitter's
        // values. This is done before the connection, so the splitter has the device's format when
        // its input is connected.
        MPEG2TSVideoInfo info{};
        m_splitterControl->GetVideoInfo(&info);
        PatchVideoInfo(info);
        m_splitterControl->SetVideoInfo(&info);
        IPin* input = FirstPin(m_splitter, PINDIR_INPUT);
        hr = input != nullptr ? m_graph->ConnectDirect(pin, input, nullptr) : E_FAIL;
        if (input != nullptr) {
            input->Release();
        }
    }
    return hr;
}

// Gives the splitter's video pin somewhere to deliver to even when no picture is wanted. It
// returns nothing, so a preview that cannot be built does not stop the caller.
void CFilterGraph::PreviewOrNullRenderer() {
    if (m_preview != nullptr && m_preview->enabled) {
        BuildPreview();
        return;
    }
    IPin* video = OutputPinOfType(m_splitter, MEDIATYPE_Video);
    if (video != nullptr) {
        NullRendererOn(video);
        video->Release();
    }
}

void CFilterGraph::AddSoundPreview(IPin* audio) {
    // The decoder is just placed in the graph and not connected. Render tries filters already in
    // the graph before others, so it can pick this one up.
    if (m_audioDecoder == nullptr && SUCCEEDED(LoadFilterFromModuleFolder(
                                         kAudioDecoderModule, CLSID_KovoMpegAudioDecoder, &m_audioDecoder))) {
        AddFilter(m_audioDecoder, u"Kovo MPEG Audio Decoder");
    }
    if (m_deviceKind == 1) {
        RemoveClock(); // MICROMV sound plays without the graph's clock
    }
    m_graph->Render(audio);
    ApplyVolume();
}

// The graph holds its own reference after AddFilter, so the local one is released at the end.
// Errors are not reported.
void CFilterGraph::NullRendererOn(IPin* pin) {
    IBaseFilter* null = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_NullRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                   reinterpret_cast<void**>(&null)))) {
        AddFilter(null, u"Null Renderer");
        if (IPin* input = FirstPin(null, PINDIR_INPUT); input != nullptr) {
            m_graph->ConnectDirect(pin, input, nullptr);
            input->Release();
        }
        null->Release();
    }
}

void CFilterGraph::RemoveClock() {
    IMediaFilter* clocked = nullptr;
    if (m_graph != nullptr &&
        SUCCEEDED(m_graph->QueryInterface(IID_IMediaFilter, reinterpret_cast<void**>(&clocked)))) {
        // Without a sync source the renderers do not wait for time stamps, and data passes as fast
        // as the filters deliver it.
        clocked->SetSyncSource(nullptr);
        clocked->Release();
    }
}

// The scan graphs call this first in TearDown, while m_device and m_graph are still held. On a
// repeated TearDown both are null and it does nothing.
void CFilterGraph::DisconnectDevice() {
    std::lock_guard<std::recursive_mutex> guard(m_graphLock);
    IPin* deviceOut = m_device != nullptr && m_graph != nullptr ? FirstPin(m_device, PINDIR_OUTPUT) : nullptr;
    if (deviceOut != nullptr) {
        m_graph->Disconnect(deviceOut);
        deviceOut->Release();
    }
}

// ---- the receive graph

CCaptureFilterGraph::CCaptureFilterGraph(GraphHost& host, std::recursive_mutex& graphLock, int kind)
    : CFilterGraph(kind, host, graphLock) {}

CCaptureFilterGraph::~CCaptureFilterGraph() {
    CCaptureFilterGraph::TearDown();
}

// Builds device to writer to splitter, with the preview behind the splitter. The writer has to
// connect; splitter and preview are extras whose failure does not end the build. The result is
// that of Run, except when the graph cannot be created or the device has no output pin.
HRESULT CCaptureFilterGraph::Build() {
    HRESULT hr = CreateGraph(u"MPEG2-TS Device");
    if (FAILED(hr)) {
        return hr;
    }
    IPin* deviceOut = FirstPin(m_device, PINDIR_OUTPUT);
    // A device without an output pin leaves a graph that holds the device alone. It is reported as
    // success and not run.
    if (deviceOut == nullptr) {
        return S_OK;
    }
    bool written = false;
    {
        std::lock_guard<std::recursive_mutex> guard(m_graphLock);
        hr = LoadFilterFromModuleFolder(kWriterModule, CLSID_M2TSFileWriter, &m_writer);
        if (SUCCEEDED(hr)) {
            hr = m_writer->QueryInterface(IID_IM2TSFileWriter, reinterpret_cast<void**>(&m_writerControl));
        }
        if (SUCCEEDED(hr)) {
            m_writerControl->SetHeaderValue(m_headerValue);
            hr = AddFilter(m_writer, u"MPEG2-TS Transform and File Writer");
        }
        IPin* writerIn = SUCCEEDED(hr) ? FirstPin(m_writer, PINDIR_INPUT) : nullptr;
        if (SUCCEEDED(hr)) {
            hr = writerIn != nullptr ? m_graph->ConnectDirect(deviceOut, writerIn, nullptr) : E_FAIL;
        }
        if (writerIn != nullptr) {
            writerIn->Release();
        }
        if (SUCCEEDED(hr)) {
            // Kept as a member until TearDown, unlike the other pins, which are released within
            // this method.
            m_writerOutput = FirstPin(m_writer, PINDIR_OUTPUT);
            written = true;
        }
        if (written && SUCCEEDED(LoadFilterFromModuleFolder(kSplitterModule, CLSID_MPEG2TSSplitter, &m_splitter))) {
            AddFilter(m_splitter, u"Kovo MPEG Splitter");
            if (SUCCEEDED(m_splitter->QueryInterface(IID_IMPEG2TSSplitter,
                                                     reinterpret_cast<void**>(&m_splitterControl)))) {
                MPEG2TSVideoInfo info{};
                m_splitterControl->GetVideoInfo(&info);
                PatchVideoInfo(info);
                m_splitterControl->SetVideoInfo(&info);
                // The TSN_ events handled in OnEvent are the splitter's notifications, so the
                // flags are set before its input is connected.
                m_splitterControl->SetNotifyFlags(kAllNotifications);
            }
            IPin* splitterIn = FirstPin(m_splitter, PINDIR_INPUT);
            if (splitterIn != nullptr && m_writerOutput != nullptr) {
                m_graph->ConnectDirect(m_writerOutput, splitterIn, nullptr);
            }
            if (splitterIn != nullptr) {
                splitterIn->Release();
            }
        }
    }
    deviceOut->Release();
    if (written) {
        // Arms the single report of TSN_STREAMS_FOUND in OnEvent, which disarms it again, so the
        // host hears of the stream's format once per build by that route.
        m_previewReady = true;
        if (m_preview != nullptr && m_preview->enabled) {
            // The result is dropped on purpose of the flow: m_previewBuilt stays false after a
            // failure, and the splitter's TSN_PINS_CREATED event leads to another attempt.
            BuildPreview();
        }
    }
    return Run();
}

void CCaptureFilterGraph::TearDown() {
    {
        std::lock_guard<std::recursive_mutex> guard(m_graphLock);
        // From here on the methods that need the writer see a null m_writerControl and return a
        // failure. The filter itself lives on through the graph's reference until the base removes
        // it.
        Drop(m_writerOutput);
        Drop(m_writerControl);
        Drop(m_writer);
    }
    CFilterGraph::TearDown();
}

// Starting is slow and stopping is quick. The first fresh tick sets m_seen, and m_running follows
// only when a later poll sees a different tick. Polls that read 1000, 1000 and 1500 return false,
// false and true. One poll with a tick older than the limit clears both flags. A failed query
// returns false and leaves the state unchanged.
bool CCaptureFilterGraph::StreamStatus() {
    DWORD last = 0;
    if (m_writerControl == nullptr || FAILED(m_writerControl->GetLastSequenceTime(&last))) {
        return false;
    }
    if (Os::GetTickCount() - last > kStreamTimeoutMs) {
        m_running = false;
        m_seen = false;
    } else if (!m_running) {
        if (m_seen && last != m_lastSequence) {
            m_running = true;
        }
        m_seen = true;
    }
    m_lastSequence = last;
    return m_running;
}

// Folder and name arrive by separate calls in either order, so nothing is sent until both are
// there, and that waiting counts as success.
HRESULT CCaptureFilterGraph::UpdatePath() {
    if (!m_haveFolder || !m_haveName) {
        return S_OK;
    }
    std::u16string name = m_name;
    // A dot anywhere in the name counts as an extension: "tape" becomes "tape.mmv" for device kind
    // 1 and "tape.m2t" otherwise, while "take.1" stays as it is.
    if (name.find(u'.') == std::u16string::npos) {
        name += m_deviceKind == 1 ? u".mmv" : u".m2t";
    }
    IFileSinkFilter* sink = nullptr;
    if (m_writer == nullptr ||
        FAILED(m_writer->QueryInterface(IID_IFileSinkFilter, reinterpret_cast<void**>(&sink)))) {
        return E_FAIL;
    }
    // Nothing is put between the two parts, so m_folder has to end with its separator.
    const std::u16string path = m_folder + name;
    const HRESULT hr = sink->SetFileName(path.c_str(), nullptr);
    sink->Release();
    return hr;
}

// The folder is stored even when there is no writer or no name yet, and a later SetFileName uses
// it. The result is that of UpdatePath; the work folder's own result is not returned.
HRESULT CCaptureFilterGraph::SetFolder(const std::u16string& folder) {
    m_folder = folder;
    m_haveFolder = true;
    const HRESULT hr = UpdatePath();
    if (m_writerControl != nullptr) {
        m_writerControl->SetWorkFolder(m_folder.c_str());
    }
    return hr;
}

HRESULT CCaptureFilterGraph::SetFileName(const std::u16string& name, DWORD startNumber) {
    if (m_writerControl == nullptr) {
        return E_FAIL;
    }
    // The number goes to the writer first, so if it is refused the old name and path stay in
    // force.
    const HRESULT hr = m_writerControl->SetFileIndex(startNumber);
    if (FAILED(hr)) {
        return hr;
    }
    m_name = name;
    m_haveName = true;
    return UpdatePath();
}

// The top bit chooses between two settings. If it is clear, the low word becomes split options and
// checkWord is untouched. If it is set, checkWord is changed and sent as check flags. The caller
// must keep checkWord between calls, as each change builds on the last value, and it is changed
// even if the writer then refuses it.
HRESULT CCaptureFilterGraph::SetSplitCondition(DWORD condition, DWORD& checkWord) {
    if (m_writerControl == nullptr) {
        return E_FAIL;
    }
    if ((condition & 0x80000000u) == 0) {
        return m_writerControl->SetSplitOptions(SplitOptionsOf(condition));
    }
    checkWord = CheckWordAfter(checkWord, condition);
    return m_writerControl->SetCheckFlags(checkWord);
}

HRESULT CCaptureFilterGraph::SetSplitFileSize(uint64_t bytes) {
    return m_writerControl != nullptr
               ? m_writerControl->SetSplitSize(static_cast<DWORD>(bytes), static_cast<DWORD>(bytes >> 32))
               : E_FAIL;
}

HRESULT CCaptureFilterGraph::SetDiskReserveSize(uint64_t bytes) {
    return m_writerControl != nullptr
               ? m_writerControl->SetFreeSpaceReserve(static_cast<DWORD>(bytes), static_cast<DWORD>(bytes >> 32))
               : E_FAIL;
}

// A failed start is both returned and reported to the host as notification 5. StartWritingNow does
// the same work without that report.
HRESULT CCaptureFilterGraph::CaptureStart() {
    const HRESULT hr = m_writerControl != nullptr ? m_writerControl->StartWriting() : E_FAIL;
    if (SUCCEEDED(hr)) {
        m_writing = true;
    } else {
        m_host.GraphNotify(5, static_cast<LPARAM>(0x20000000));
    }
    return hr;
}

HRESULT CCaptureFilterGraph::CaptureStop() {
    const HRESULT hr = m_writerControl != nullptr ? m_writerControl->StopWriting() : E_FAIL;
    // If the writer does not stop, m_writing stays set, so StopIfWriting can try again later.
    if (SUCCEEDED(hr)) {
        m_writing = false;
    }
    return hr;
}

// Tells whether there was writing to stop, not whether the stop worked; m_writing is cleared in
// either case.
bool CCaptureFilterGraph::StopIfWriting() {
    if (!m_writing || m_writerControl == nullptr) {
        return false;
    }
    m_writerControl->StopWriting();
    m_writing = false;
    return true;
}

// With a null buffer only the time code is fetched and size is ignored. Otherwise the buffer
// receives a BITMAPINFOHEADER followed by 24-bit rows, *size holds its capacity on entry and the
// bytes used on success.
HRESULT CCaptureFilterGraph::GetCurrentPicture(DWORD* timeCode, LONG width, LONG height, BYTE* buffer,
                                               DWORD* size) {
    if (m_writerControl == nullptr) {
        return E_FAIL;
    }
    if (buffer == nullptr) {
        return m_writerControl->GetThumbnail(timeCode, nullptr, nullptr, 0, 0);
    }
    if (size == nullptr || width <= 0 || height <= 0) {
        return E_INVALIDARG;
    }
    // Rows are padded to 4 bytes: a width of 90 needs 270 bytes and takes 272, so 90 by 60 is
    // 16320 bytes, or 16360 with the header. The 64-bit arithmetic keeps large sizes from wrapping
    // before the check below.
    const uint64_t picture = uint64_t(height) * ((uint64_t(width) * 24 + 31) / 32 * 4);
    if (*size < sizeof(BITMAPINFOHEADER) + picture) {
        return E_INVALIDARG;
    }
    DWORD room = *size - static_cast<DWORD>(sizeof(BITMAPINFOHEADER));
    const HRESULT hr =
        m_writerControl->GetThumbnail(timeCode, buffer + sizeof(BITMAPINFOHEADER), &room, width, height);
    if (FAILED(hr)) {
        return hr;
    }
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = 0;
    header.biSizeImage = static_cast<DWORD>(picture);
    // The header is written after the picture has arrived, so a failed call does not touch that
    // part of the buffer. Copying the bytes means the caller's buffer needs no particular
    // alignment.
    std::memcpy(buffer, &header, sizeof header);
    *size = static_cast<DWORD>(picture + sizeof(BITMAPINFOHEADER));
    return hr;
}

HRESULT CCaptureFilterGraph::SetTimeCodeRange(DWORD start, DWORD end) {
    // Cleared before the new range is set, so that a marker left from the previous range is not
    // taken for the end of this one.
    m_endMarker = false;
    return m_writerControl != nullptr ? m_writerControl->SetTimeCodeRange(start, end) : E_FAIL;
}

HRESULT CCaptureFilterGraph::SetCheckFlags(DWORD flags) {
    return m_writerControl != nullptr ? m_writerControl->SetCheckFlags(flags) : E_FAIL;
}

HRESULT CCaptureFilterGraph::StartWritingNow() {
    const HRESULT hr = m_writerControl != nullptr ? m_writerControl->StartWriting() : E_FAIL;
    // A failed start does not clear the flag, since writing begun earlier may still be going on.
    m_writing = m_writing || SUCCEEDED(hr);
    return hr;
}

HRESULT CCaptureFilterGraph::StartWritingEx(DWORD flags) {
    const HRESULT hr = m_writerControl != nullptr ? m_writerControl->StartWritingEx(flags) : E_FAIL;
    m_writing = m_writing || SUCCEEDED(hr);
    return hr;
}

HRESULT CCaptureFilterGraph::StopWritingNow() {
    const HRESULT hr = m_writerControl != nullptr ? m_writerControl->StopWriting() : E_FAIL;
    // Cleared whatever the writer answers, unlike in CaptureStop.
    m_writing = false;
    return hr;
}

bool CCaptureFilterGraph::TakeEndMarker() {
    // Reads and clears in one atomic step, so a marker set by OnEvent is taken once even if two
    // threads ask.
    return m_endMarker.exchange(false);
}

// Translates graph, splitter and writer events into the host's numbered notifications and
// requests. Pointers passed to the host refer to locals of this method, so the host must be done
// with them before its call returns.
void CCaptureFilterGraph::OnEvent(LONG code, LONG_PTR param1, LONG_PTR param2) {
    switch (code) {
    case 3: // an error stopped the graph
        m_host.GraphNotify(14, 0);
        return;
    case EC_MPEG2TS_NOTIFY:
        if (param1 == TSN_STREAMS_FOUND && m_previewReady && m_splitterControl != nullptr) {
            m_previewReady = false;
            // Device kind 1 reports its video system as notification 10, other kinds report their
            // aspect ratio as 11. The later change events further down keep to the same pairing.
            if (m_deviceKind == 1) {
                MPEG2TSStreamInfo info{};
                m_splitterControl->GetStreamInfo(&info);
                m_host.GraphNotify(10, info.videoSystem != 0 ? 1 : 0);
            } else {
                MPEG2TSVideoInfo info{};
                m_splitterControl->GetVideoInfo(&info);
                m_host.GraphNotify(11, info.aspectRatio == 3 || info.aspectRatio == 6 ? 1 : 0);
            }
        } else if (param1 == TSN_PINS_CREATED) {
            // The splitter's pins exist now, so a preview that could not be built in Build gets
            // its chance. m_previewBuilt keeps a repeated event from building it twice.
            if (m_preview != nullptr && m_preview->enabled && !m_previewBuilt) {
                BuildPreview();
            }
        } else if (param1 == TSN_VIDEO_SYSTEM && m_deviceKind == 1) {
            m_host.GraphNotify(10, param2 == 0x80 ? 1 : 0);
        } else if (param1 == TSN_ASPECT_CHANGE && m_deviceKind != 1) {
            m_host.GraphNotify(11, param2 == 3 ? 1 : 0);
        }
        return;
    case EC_M2TS_CONTENT_BEGUN:
        m_host.GraphNotify(3, static_cast<LPARAM>(param1));
        return;
    case EC_M2TS_FILE_CLOSED:
    case EC_M2TS_FILE_COMPLETE:
    case EC_M2TS_FILE_OPENED: {
        const auto* record = reinterpret_cast<const M2tsFileRecord*>(param2);
        std::u16string name;
        if (param1 != 0) {
            // Name and date are copied because the event's memory is freed before the host is
            // called, while the block still points to both.
            name = reinterpret_cast<const char16_t*>(param1);
        }
        std::tm date{};
        const bool dated = record != nullptr && record->date != nullptr;
        if (dated) {
            date = *record->date;
        }
        const CaptureFileBlock block{name.c_str(), record != nullptr ? record->fileIndex : 0,
                                     dated ? &date : nullptr};
        // The block has taken the file index by value by now, so the record can go. Nothing below
        // may use param1 or param2 of this event.
        FreeFileEvent(param1, param2);
        const uint32_t event = code == EC_M2TS_FILE_CLOSED ? 4 : code == EC_M2TS_FILE_COMPLETE ? 34 : 37;
        m_host.GraphNotify(event, reinterpret_cast<LPARAM>(&block));
        return;
    }
    case EC_M2TS_ERROR: {
        // Only a write error carries its own code, in param2. The other reasons are turned into
        // fixed codes, with 0x20000000 for those not listed.
        const LPARAM reason = param1 == M2TS_ERROR_WRITE         ? static_cast<LPARAM>(param2)
                              : param1 == M2TS_ERROR_FILE_EXISTS ? 0x20000001
                              : param1 == M2TS_ERROR_DISK_FULL   ? 0x20000002
                                                                 : 0x20000000;
        // Each of these errors ends the writing state here, before the host hears of it, so a host
        // that asks back during the call finds it already cleared.
        m_writing = false;
        m_host.GraphNotify(5, reason);
        return;
    }
    case EC_M2TS_STOPPED:
        m_writing = false;
        m_host.GraphRequest(0xFF000000u, 15, param1 == M2TS_STOP_DATE_BREAK ? 1 : 0);
        return;
    case EC_M2TS_CONTINUITY:
    case EC_M2TS_OVERFLOW: {
        // Both parameters are cut to 32 bits and passed as a pair whose address is valid during
        // the call only.
        const uint32_t block[2] = {static_cast<uint32_t>(param1), static_cast<uint32_t>(param2)};
        m_host.GraphNotify(code == EC_M2TS_CONTINUITY ? 6 : 33, reinterpret_cast<LPARAM>(block));
        return;
    }
    case EC_M2TS_50HZ:
        m_host.GraphNotify(10, static_cast<LPARAM>(param1));
        return;
    case EC_M2TS_MV_FLAG:
        m_host.GraphNotify(11, static_cast<LPARAM>(param1));
        return;
    case EC_M2TS_SPLIT:
        // The marker is kept for graphs of kind kBatch alone, where TakeEndMarker picks it up.
        if (param1 == M2TS_STOP_AT_MARKER && Kind() == kBatch) {
            m_endMarker = true;
        }
        if (param1 == 1 && param2 != 0) {
            auto* split = reinterpret_cast<M2tsSplitRecord*>(param2);
            const uint32_t f = split->reason;
            // Regroups the writer's reason bits for the host: 0x01 becomes 0x40, 0x02 becomes
            // 0x10, 0x04 becomes 0x01, and 0x08 or 0x10 becomes 0x80. A reason of 0x05 thus gives
            // 0x41.
            const uint32_t d = ((f & 0x01) != 0 ? 0x40u : 0u) | ((f & 0x02) != 0 ? 0x10u : 0u) |
                               ((f & 0x04) != 0 ? 0x01u : 0u) | ((f & 0x18) != 0 ? 0x80u : 0u);
            const CaptureChapterMark mark{split->fileIndex, split->value, d};
            // The record belongs to this handler and is freed even when no known reason bit is set
            // and the host is not told.
            CoTaskMemFree(split);
            if (d != 0) {
                m_host.GraphNotify(38, reinterpret_cast<LPARAM>(&mark));
            }
        }
        return;
    default:
        return;
    }
}

// ---- the HDV scan graph

CHdvScannerGraph::CHdvScannerGraph(GraphHost& host, std::recursive_mutex& graphLock, uint32_t parameter)
    : CFilterGraph(kHdvScan, host, graphLock), m_parameter(parameter) {}

CHdvScannerGraph::~CHdvScannerGraph() {
    CHdvScannerGraph::TearDown();
}

// Builds device to scan filter to splitter, then adds a preview or a null renderer, runs the graph
// and starts the scan. On failure the pieces made so far stay in the members until TearDown.
HRESULT CHdvScannerGraph::Build() {
    HRESULT hr = CreateGraph(u"Kovo MPEG Transport Stream");
    if (FAILED(hr)) {
        return hr;
    }
    {
        std::lock_guard<std::recursive_mutex> guard(m_graphLock);
        hr = LoadFilterFromModuleFolder(kHdvScannerModule, CLSID_KovoHdvScanFilter, &m_scan);
        if (SUCCEEDED(hr)) {
            hr = m_scan->QueryInterface(IID_IHdvScanFilter, reinterpret_cast<void**>(&m_scanControl));
        }
        if (SUCCEEDED(hr)) {
            hr = AddFilter(m_scan, u"Kovo HDV Scan Filter");
        }
        IPin* deviceOut = FirstPin(m_device, PINDIR_OUTPUT);
        IPin* scanIn = FirstPin(m_scan, PINDIR_INPUT);
        if (SUCCEEDED(hr)) {
            hr = deviceOut != nullptr && scanIn != nullptr ? m_graph->ConnectDirect(deviceOut, scanIn, nullptr) : E_FAIL;
        }
        for (IPin* pin : {deviceOut, scanIn}) {
            if (pin != nullptr) {
                pin->Release();
            }
        }
        if (SUCCEEDED(hr)) {
            IPin* scanOut = FirstPin(m_scan, PINDIR_OUTPUT);
            hr = AddSplitterAfter(scanOut);
            if (scanOut != nullptr) {
                scanOut->Release();
            }
        }
        // Done on the failure path too, where it is harmless. A scan has no need to keep to the
        // stream's time stamps.
        RemoveClock();
    }
    if (FAILED(hr)) {
        return hr;
    }
    PreviewOrNullRenderer();
    hr = Run();
    if (SUCCEEDED(hr)) {
        // The scan is started only once the graph runs. Bit 0x20 of the parameter decides the flag
        // it gets.
        hr = m_scanControl->Start((m_parameter & 0x20) != 0 ? 1 : 0);
    }
    return hr;
}

void CHdvScannerGraph::TearDown() {
    // Must come before the base's TearDown, which drops the device and graph pointers this step
    // needs.
    DisconnectDevice();
    CFilterGraph::TearDown();
    Drop(m_scanControl);
    Drop(m_scan);
}

bool CHdvScannerGraph::StreamStatus() {
    DWORD tick = 0;
    // A tick of 0 is taken to mean that no data has come yet. Without that test the comparison
    // could report a stream shortly after the tick counter's own zero.
    return m_scanControl != nullptr && SUCCEEDED(m_scanControl->GetLastDataTick(&tick)) && tick != 0 &&
           Os::GetTickCount() - tick <= kStreamTimeoutMs;
}

HRESULT CHdvScannerGraph::Prepare() {
    return m_scanControl != nullptr ? m_scanControl->Prepare() : E_FAIL;
}

// Asks for the count first and then for the entries, so the list may change in between. The vector
// is cut to the smaller number: 5 announced and 3 delivered leaves 3, while a count that has grown
// to 7 leaves the 5 there was room for.
HRESULT CHdvScannerGraph::Entries(std::vector<HdvScanEntry>& entries) {
    DWORD count = 0;
    if (m_scanControl == nullptr || FAILED(m_scanControl->GetEntries(&count, nullptr))) {
        return E_FAIL;
    }
    entries.resize(count);
    const HRESULT hr = m_scanControl->GetEntries(&count, entries.data());
    entries.resize(std::min<size_t>(count, entries.size()));
    return hr;
}

// Builds a complete 24-bit bitmap, header first, in `dib`. Selector 0x100 gives 720 by 540, 0x200
// gives 360 by 270, and every other value falls back to 180 by 135.
HRESULT CHdvScannerGraph::Picture(uint64_t position, std::vector<uint8_t>& dib) {
    const uint32_t selector = m_parameter & 0xFF00;
    const LONG width = selector == 0x100 ? 720 : selector == 0x200 ? 360 : 180;
    const LONG height = selector == 0x100 ? 540 : selector == 0x200 ? 270 : 135;
    DWORD size = 0;
    // The null buffer makes this a size query; the real fetch follows with room for that many
    // bytes after the header.
    if (m_scanControl == nullptr || FAILED(m_scanControl->GetPicture(position, width, height, nullptr, &size))) {
        return E_FAIL;
    }
    dib.assign(sizeof(BITMAPINFOHEADER) + size, 0);
    HRESULT hr = m_scanControl->GetPicture(position, width, height, dib.data() + sizeof(BITMAPINFOHEADER), &size);
    // Called before the result is looked at, so the filter's picture is released after a failed
    // fetch as well.
    m_scanControl->ReleasePicture();
    if (FAILED(hr)) {
        return hr;
    }
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = 0;
    header.biSizeImage = size;
    std::memcpy(dib.data(), &header, sizeof header);
    return S_OK;
}

void CHdvScannerGraph::OnEvent(LONG code, LONG_PTR, LONG_PTR) {
    if (code == 3) {
        m_host.GraphNotify(14, 0);
    } else if (code == EC_HDVSCAN_STOP) {
        m_host.GraphRequest(0x05000000u, 3, 0);
    } else if (code == EC_HDVSCAN_PROGRESS) {
        m_host.GraphRequest(0xFF000000u, 18, 0);
    }
}

// ---- the MICROMV scan graph

namespace {

// The thumbnail filter's scale and the picture buffer of a size selector.
uint32_t ThumbnailFactorOf(uint32_t selector) {
    return selector == 0x100 ? 2 : selector == 0x300 ? 8 : 4;
}
DWORD ThumbnailBufferOf(uint32_t selector) {
    // A selector outside the three known values gets factor 4 above but the largest buffer here,
    // so the two fallbacks are not the pair belonging to 0x200.
    return selector == 0x200 ? 77800 : selector == 0x300 ? 19624 : 311080;
}

} // namespace

CThumbnailScanFilterGraph::CThumbnailScanFilterGraph(GraphHost& host, std::recursive_mutex& graphLock,
                                                     uint32_t selector)
    : CFilterGraph(kMicroMvScan, host, graphLock), m_factor(ThumbnailFactorOf(selector & 0xFF00)),
      m_bufferSize(ThumbnailBufferOf(selector & 0xFF00)) {}

CThumbnailScanFilterGraph::~CThumbnailScanFilterGraph() {
    CThumbnailScanFilterGraph::TearDown();
}

// Builds device to writer to splitter to thumbnail filter, then a renderer or a null renderer. The
// writer stands in the path because StreamStatus reads its last sequence time.
HRESULT CThumbnailScanFilterGraph::Build() {
    HRESULT hr = CreateGraph(u"Kovo MPEG Transport Stream");
    if (FAILED(hr)) {
        return hr;
    }
    IPin* thumbnailOut = nullptr;
    {
        std::lock_guard<std::recursive_mutex> guard(m_graphLock);
        hr = LoadFilterFromModuleFolder(kWriterModule, CLSID_M2TSFileWriter, &m_writer);
        if (SUCCEEDED(hr)) {
            hr = m_writer->QueryInterface(IID_IM2TSFileWriter, reinterpret_cast<void**>(&m_writerControl));
        }
        if (SUCCEEDED(hr)) {
            hr = AddFilter(m_writer, u"MPEG2-TS Transform and File Writer");
        }
        IPin* deviceOut = FirstPin(m_device, PINDIR_OUTPUT);
        IPin* writerIn = m_writer != nullptr ? FirstPin(m_writer, PINDIR_INPUT) : nullptr;
        if (SUCCEEDED(hr)) {
            hr = deviceOut != nullptr && writerIn != nullptr
                     ? m_graph->ConnectDirect(deviceOut, writerIn, nullptr)
                     : E_FAIL;
        }
        for (IPin* pin : {deviceOut, writerIn}) {
            if (pin != nullptr) {
                pin->Release();
            }
        }
        if (SUCCEEDED(hr)) {
            IPin* writerOut = FirstPin(m_writer, PINDIR_OUTPUT);
            hr = AddSplitterAfter(writerOut);
            if (writerOut != nullptr) {
                writerOut->Release();
            }
        }
        // Held across several steps, as the thumbnail filter is connected to it further down; it
        // is released with thumbnailIn whatever happened in between.
        IPin* video = SUCCEEDED(hr) ? OutputPinOfType(m_splitter, MEDIATYPE_Video) : nullptr;
        if (SUCCEEDED(hr)) {
            hr = video != nullptr ? LoadFilterFromModuleFolder(kThumbnailModule, CLSID_KovoMpegVideoThumbnail,
                                                               &m_thumbnail)
                                  : E_FAIL;
        }
        if (SUCCEEDED(hr)) {
            hr = m_thumbnail->QueryInterface(IID_IMpegVideoThumbnail,
                                             reinterpret_cast<void**>(&m_thumbnailControl));
        }
        if (SUCCEEDED(hr)) {
            hr = AddFilter(m_thumbnail, u"Kovo MPEG Video Thumbnail");
        }
        IPin* thumbnailIn = SUCCEEDED(hr) ? FirstPin(m_thumbnail, PINDIR_INPUT) : nullptr;
        if (SUCCEEDED(hr)) {
            hr = thumbnailIn != nullptr ? m_graph->ConnectDirect(video, thumbnailIn, nullptr) : E_FAIL;
        }
        for (IPin* pin : {video, thumbnailIn}) {
            if (pin != nullptr) {
                pin->Release();
            }
        }
        if (SUCCEEDED(hr)) {
            m_thumbnailControl->SetScale(m_factor, 4);
            thumbnailOut = FirstPin(m_thumbnail, PINDIR_OUTPUT);
        }
        RemoveClock();
    }
    // thumbnailOut outlives the locked block, so each way out from here has to release it. A
    // missing output pin fails the build even though hr is a success.
    if (FAILED(hr) || thumbnailOut == nullptr) {
        if (thumbnailOut != nullptr) {
            thumbnailOut->Release();
        }
        return FAILED(hr) ? hr : E_FAIL;
    }
    if (m_preview != nullptr && m_preview->enabled) {
        // BuildPreview is not used here: the picture shown is the thumbnail filter's output, and
        // only the sound comes from the splitter directly.
        m_graph->Render(thumbnailOut);
        ApplyVideoWindow();
        if (IPin* audio = OutputPinOfType(m_splitter, MEDIATYPE_Audio); audio != nullptr) {
            AddSoundPreview(audio);
            audio->Release();
        }
    } else {
        NullRendererOn(thumbnailOut);
    }
    thumbnailOut->Release();
    return Run();
}

void CThumbnailScanFilterGraph::TearDown() {
    DisconnectDevice();
    CFilterGraph::TearDown();
    Drop(m_thumbnailControl);
    Drop(m_thumbnail);
    Drop(m_writerControl);
    Drop(m_writer);
}

bool CThumbnailScanFilterGraph::StreamStatus() {
    DWORD last = 0;
    return m_writerControl != nullptr && SUCCEEDED(m_writerControl->GetLastSequenceTime(&last)) &&
           last != 0 && Os::GetTickCount() - last <= kStreamTimeoutMs;
}

// Callers must have checked m_thumbnailControl and must hold m_pictureLock, which keeps the
// pictures in order.
void CThumbnailScanFilterGraph::TellPicture(uint32_t index, bool first) {
    DWORD size = m_bufferSize;
    DWORD value = 0;
    std::vector<uint8_t> dib;
    HRESULT hr = S_OK;
    if (first) {
        // The first picture's size is asked for and then used for the buffer. The other picture is
        // fetched in one call into a buffer of m_bufferSize.
        hr = m_thumbnailControl->GetFirstPicture(index, nullptr, &size, nullptr);
        if (SUCCEEDED(hr)) {
            dib.assign(size, 0);
            hr = m_thumbnailControl->GetFirstPicture(index, dib.data(), &size, &value);
        }
    } else {
        dib.assign(m_bufferSize, 0);
        hr = m_thumbnailControl->GetOtherPicture(index, dib.data(), &size, &value);
    }
    if (FAILED(hr) || dib.size() < sizeof(BITMAPINFOHEADER)) {
        return; // a picture that cannot be had is skipped
    }
    // Points into the local vector, so the host has to copy the picture before GraphNotify
    // returns.
    const CaptureScanPicture picture{reinterpret_cast<const BITMAPINFOHEADER*>(dib.data()), index, value};
    m_host.GraphNotify(19, reinterpret_cast<LPARAM>(&picture));
}

// m_told is the last recording whose first picture was told, below zero if none. Its other picture
// is held back until the next recording begins or the scan finishes. From -1 up to index 1 the
// host gets first 0, other 0, first 1. An index already told makes the loop empty, so repeated
// events send nothing twice.
void CThumbnailScanFilterGraph::TellUpTo(uint32_t index) {
    for (int64_t next = m_told + 1; next <= int64_t{index}; ++next) {
        if (m_told >= 0) {
            TellPicture(static_cast<uint32_t>(m_told), false);
        }
        TellPicture(static_cast<uint32_t>(next), true);
        m_told = next;
    }
}

HRESULT CThumbnailScanFilterGraph::FinishPictures() {
    if (m_thumbnailControl == nullptr) {
        return E_FAIL;
    }
    // Stops the graph before m_pictureLock is taken, so this method does not wait for the graph
    // while holding the lock that OnEvent needs.
    Stop();
    std::lock_guard<std::mutex> guard(m_pictureLock);
    // Makes a second call do nothing, so the last recording's other picture is not sent twice.
    if (m_finished) {
        return S_OK;
    }
    DWORD count = 0;
    // The test for zero also protects the subtraction, which would wrap to the largest index.
    if (SUCCEEDED(m_thumbnailControl->GetRecordingCount(&count)) && count > 0) {
        TellUpTo(count - 1);
    }
    if (m_told >= 0) {
        // No further recording will come to release the last one's held-back picture, so it is
        // sent here.
        TellPicture(static_cast<uint32_t>(m_told), false);
    }
    m_finished = true;
    return S_OK;
}

void CThumbnailScanFilterGraph::OnEvent(LONG code, LONG_PTR param1, LONG_PTR) {
    if (code == 3) {
        m_host.GraphNotify(14, 0);
    } else if (code == EC_THUMBNAIL_RECORDING && param1 >= 0 && m_thumbnailControl != nullptr) {
        DWORD count = 0;
        // This mutex is not recursive and stays locked while TellPicture calls the host. The host
        // must not call FinishPictures from within notification 19 on the same thread.
        std::lock_guard<std::mutex> guard(m_pictureLock);
        // An event the graph queued before it stopped may come after the scan's end.
        if (!m_finished && SUCCEEDED(m_thumbnailControl->GetRecordingCount(&count)) && count > 0) {
            // The index is limited to recordings the filter really has: an event for 4 with a
            // count of 3 tells up to 2. Recordings whose events were missed are caught up with on
            // the way.
            TellUpTo(std::min<uint32_t>(static_cast<uint32_t>(param1), count - 1));
        }
    }
}

// ---- the transmit graph

CTransmitFilterGraph::CTransmitFilterGraph(GraphHost& host, std::recursive_mutex& graphLock)
    : CFilterGraph(kTransmit, host, graphLock) {}

CTransmitFilterGraph::~CTransmitFilterGraph() {
    CTransmitFilterGraph::TearDown();
}

// Puts reader and KPH filter into the graph but joins them to the device only if a first file is
// known. Otherwise the first successful AddFile does that. The graph is not run here; Start does
// so.
HRESULT CTransmitFilterGraph::Build() {
    HRESULT hr = CreateGraph(u"Kovo MPEG Transport Stream");
    if (FAILED(hr)) {
        return hr;
    }
    hr = LoadFilterFromModuleFolder(kReaderModule, CLSID_KovoMultiFileReader, &m_reader);
    if (SUCCEEDED(hr)) {
        hr = AddFilter(m_reader, u"Kovo Multi Async Reader");
    }
    // m_firstFile outlives TearDown, so a rebuilt graph gets it back. If the reader refuses it,
    // the name is cleared and the next AddFile counts as the first.
    if (SUCCEEDED(hr) && !m_firstFile.empty() && FAILED(AddToReader(m_firstFile, 1))) {
        m_firstFile.clear();
    }
    if (SUCCEEDED(hr)) {
        hr = LoadFilterFromModuleFolder(kKphModule, CLSID_KovoKphFilter, &m_kph);
    }
    if (SUCCEEDED(hr)) {
        hr = AddFilter(m_kph, u"Kovo KPH Filter");
    }
    if (SUCCEEDED(hr) && !m_firstFile.empty()) {
        Connect();
    }
    return hr;
}

void CTransmitFilterGraph::TearDown() {
    // The base stops and empties the graph first, so the file list is cleared when the reader is
    // no longer running. m_reader is still held for that.
    CFilterGraph::TearDown();
    if (m_reader != nullptr) {
        IMultiFileList* files = nullptr;
        if (SUCCEEDED(m_reader->QueryInterface(IID_IMultiFileList, reinterpret_cast<void**>(&files)))) {
            files->ClearFiles();
            files->Release();
        }
    }
    Drop(m_reader);
    Drop(m_kph);
    m_connected = false;
    m_transmitting = false;
}

HRESULT CTransmitFilterGraph::AddToReader(const std::u16string& path, DWORD flag) {
    IMultiFileList* files = nullptr;
    if (m_reader == nullptr ||
        FAILED(m_reader->QueryInterface(IID_IMultiFileList, reinterpret_cast<void**>(&files)))) {
        return E_FAIL;
    }
    const HRESULT hr = files->AddFile(path.c_str(), flag);
    files->Release();
    return hr;
}

// Reader to KPH to the device, once; a half-made chain is taken apart again.
HRESULT CTransmitFilterGraph::Connect() {
    if (m_connected) {
        return S_OK;
    }
    std::lock_guard<std::recursive_mutex> guard(m_graphLock);
    IPin* readerOut = FirstPin(m_reader, PINDIR_OUTPUT);
    IPin* kphIn = FirstPin(m_kph, PINDIR_INPUT);
    IPin* kphOut = FirstPin(m_kph, PINDIR_OUTPUT);
    IPin* deviceIn = FirstPin(m_device, PINDIR_INPUT);
    HRESULT hr = readerOut != nullptr && kphIn != nullptr && kphOut != nullptr && deviceIn != nullptr ? S_OK : E_FAIL;
    if (SUCCEEDED(hr)) {
        hr = m_graph->ConnectDirect(readerOut, kphIn, nullptr);
    }
    if (SUCCEEDED(hr)) {
        hr = m_graph->ConnectDirect(kphOut, deviceIn, nullptr);
        if (FAILED(hr)) {
            // Disconnect breaks one end of a connection, so it is called on both pins. Left
            // joined, they would make the next attempt fail at its first step.
            m_graph->Disconnect(readerOut);
            m_graph->Disconnect(kphIn);
        }
    }
    for (IPin* pin : {readerOut, kphIn, kphOut, deviceIn}) {
        if (pin != nullptr) {
            pin->Release();
        }
    }
    m_connected = SUCCEEDED(hr);
    return hr;
}

// The reader's flag is the reverse of addType: 0 becomes 1 and 1 becomes 0. Other values are
// refused before anything changes.
HRESULT CTransmitFilterGraph::AddFile(const std::u16string& path, DWORD addType) {
    if (addType > 1) {
        return E_FAIL;
    }
    const DWORD flag = addType == 0 ? 1 : 0;
    if (!m_firstFile.empty()) {
        return AddToReader(path, flag);
    }
    HRESULT hr = AddToReader(path, flag);
    if (SUCCEEDED(hr)) {
        m_firstFile = path;
        hr = Connect();
    }
    return hr;
}

// Needs a built graph, a first file and a finished connection; without them it fails without
// telling the host. A failing Run is both returned and sent as notification 8.
HRESULT CTransmitFilterGraph::Start() {
    if (m_graph == nullptr || m_firstFile.empty() || !m_connected) {
        return E_FAIL;
    }
    // The graph's clock would otherwise pace the filters by time stamps.
    RemoveClock();
    const HRESULT hr = Run();
    if (FAILED(hr)) {
        m_host.GraphNotify(8, static_cast<LPARAM>(0x20000000));
        return hr;
    }
    m_transmitting = true;
    m_host.GraphNotify(7, static_cast<LPARAM>(Os::GetTickCount()));
    return hr;
}

HRESULT CTransmitFilterGraph::Abort() {
    if (!m_transmitting) {
        return E_FAIL;
    }
    const HRESULT hr = Stop();
    // The flag stays set if the graph does not stop, so Abort can be tried again.
    // StopIfTransmitting clears it regardless and returns only whether a transmission was under
    // way.
    if (SUCCEEDED(hr)) {
        m_transmitting = false;
    }
    return hr;
}

bool CTransmitFilterGraph::StopIfTransmitting() {
    if (!m_transmitting) {
        return false;
    }
    Stop();
    m_transmitting = false;
    return true;
}

// A rate of 0 means leave it as it is. The record is read first and written back whole, so its
// other fields keep their values.
void CTransmitFilterGraph::SetRates(DWORD maxTransmitRate, DWORD streamRate) {
    IKphSettings* settings = nullptr;
    if (m_kph == nullptr || FAILED(m_kph->QueryInterface(IID_IKphSettings, reinterpret_cast<void**>(&settings)))) {
        return;
    }
    KphSettings record{};
    if (SUCCEEDED(settings->GetSettings(&record))) {
        if (maxTransmitRate != 0) {
            record.maxTransmitRate = maxTransmitRate;
        }
        if (streamRate != 0) {
            record.streamRate = streamRate;
        }
        settings->SetSettings(&record);
    }
    settings->Release();
}

void CTransmitFilterGraph::OnEvent(LONG code, LONG_PTR, LONG_PTR) {
    if (code == 1) { // complete: all of it went, or the reader says not
        m_transmitting = false;
        // A graph does not stop by itself when it reports completion, so it is stopped here before
        // the reader is asked how far it got.
        Stop();
        LONGLONG done = 0;
        LONGLONG total = 0;
        IMultiFileList* files = nullptr;
        bool partial = false;
        if (m_reader != nullptr &&
            SUCCEEDED(m_reader->QueryInterface(IID_IMultiFileList, reinterpret_cast<void**>(&files)))) {
            // Partial means that the reader gave figures and they differ. If it gives none, the
            // transmission counts as complete and the host gets 9 instead of 8.
            partial = SUCCEEDED(files->GetProgress(&done, &total)) && done != total;
            files->Release();
        }
        if (partial) {
            m_host.GraphNotify(8, static_cast<LPARAM>(0x20000000));
        } else {
            m_host.GraphNotify(9, 0);
        }
    } else if (code == 3 || code == 31) { // an error, or the device lost
        m_transmitting = false;
        m_host.GraphNotify(8, static_cast<LPARAM>(0x20000000));
    }
}

} // namespace Velmora::HdvCamPlug
