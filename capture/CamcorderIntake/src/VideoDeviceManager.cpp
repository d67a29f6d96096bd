// The camcorder device manager: the facade, its worker's message loop and handlers, and the opening
// of the camcorder the capture library offers.
#include "VideoDeviceManager.h"

#include "MessageReceivers.h"
#include "VideoDevice.h"
#include "VideoDeviceObservable.h"

#include "CaptureLibrary/CaptureHost.h"
#include "COM/ClassRegistry.h"
#include "COM/TaskMemory.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LString.h"
#include "CoreKit/Log.h"
#include "QelThread/QelObserver.h"
#include "UiRuntime/Messages.h"

#include <array>
#include <new>
#include <utility>

namespace Velmora {

namespace {

constexpr char kNotInitialized[] =
    "VideoDeviceManagerThread::SendThreadMessage() : VideoDevice is not initialized.";
// PeekMessageW's and GetMessageW's filter for thread messages only.
const HWND kThreadMessages{0xFFFFFFFFu};

template <class T> struct Held {
    T* p = nullptr;
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() {
        if (p != nullptr) {
            p->Release();
        }
    }
    void** Out() { return reinterpret_cast<void**>(&p); }
};

// The first device moniker of the first plug-in that takes one of the two formats and has a device.
IMoniker* FindDevice(ICapturePluginLocator& locator, const std::array<GUID, 2>& formats) {
    CapturePluginList plugins{};
    if (locator.Find(static_cast<LONG>(formats.size()), formats.data(), &plugins) != S_OK) {
        CoTaskMemFree(plugins.ids);
        return nullptr;
    }
    IMoniker* found = nullptr;
    for (LONG i = 0; i < plugins.count && found == nullptr; ++i) {
        Held<IDeviceEnum> devices;
        Held<IEnumMoniker> monikers;
        if (SUCCEEDED(CoCreateInstance(plugins.ids[i], nullptr, CLSCTX_INPROC_SERVER, IID_IDeviceEnum,
                                       devices.Out())) &&
            SUCCEEDED(devices.p->CreateEnumrator(&monikers.p)) && monikers.p != nullptr) {
            ULONG fetched = 0;
            if (monikers.p->Next(1, &found, &fetched) != S_OK || fetched != 1) {
                found = nullptr;
            }
        }
    }
    CoTaskMemFree(plugins.ids);
    return found;
}

} // namespace

// ---- the worker

const VideoDeviceManagerThread::HandlerEntry VideoDeviceManagerThread::kHandlers[] = {
    {kMsgInitializeDevice, &VideoDeviceManagerThread::OnInitializeDevice},
    {kMsgTerminateDevice, &VideoDeviceManagerThread::OnTerminateDevice},
    {kMsgAddObserver, &VideoDeviceManagerThread::OnAddObserver},
    {kMsgRemoveObserver, &VideoDeviceManagerThread::OnRemoveObserver},
    {kMsgSetPreviewWindow, &VideoDeviceManagerThread::OnSetPreviewWindow},
    {kMsgSetPreviewVolume, &VideoDeviceManagerThread::OnSetPreviewVolume},
    {kMsgGetTransportState, &VideoDeviceManagerThread::OnGetTransportState},
    {kMsgGetVideoSystem, &VideoDeviceManagerThread::OnGetVideoSystem},
    {kMsgGetMediaState, &VideoDeviceManagerThread::OnGetMediaState},
    {kMsgGetTimecode, &VideoDeviceManagerThread::OnGetTimecode},
    {kMsgPlay, &VideoDeviceManagerThread::OnPlay},
    {kMsgStop, &VideoDeviceManagerThread::OnStop},
    {kMsgPause, &VideoDeviceManagerThread::OnPause},
    {kMsgFastForward, &VideoDeviceManagerThread::OnFastForward},
    {kMsgRewind, &VideoDeviceManagerThread::OnRewind},
    {kMsgFrameForward, &VideoDeviceManagerThread::OnFrameForward},
    {kMsgFrameRewind, &VideoDeviceManagerThread::OnFrameRewind},
    {kMsgSetCaptureFormat, &VideoDeviceManagerThread::OnSetCaptureFormat},
    {kMsgSetCaptureFolder, &VideoDeviceManagerThread::OnSetCaptureFolder},
    {kMsgSetCaptureOptions, &VideoDeviceManagerThread::OnSetCaptureOptions},
    {kMsgGetCaptureOptions, &VideoDeviceManagerThread::OnGetCaptureOptions},
    {kMsgStartManualCapture, &VideoDeviceManagerThread::OnStartManualCapture},
    {kMsgStartAutoCapture, &VideoDeviceManagerThread::OnStartAutoCapture},
    {kMsgStartBatchCapture, &VideoDeviceManagerThread::OnStartBatchCapture},
    {kMsgContinueBatchCapture, &VideoDeviceManagerThread::OnContinueBatchCapture},
    {kMsgStopCapture, &VideoDeviceManagerThread::OnStopCapture},
    {kMsgStartTapeScan, &VideoDeviceManagerThread::OnStartTapeScan},
    {kMsgAbortTapeScan, &VideoDeviceManagerThread::OnAbortTapeScan},
    {kMsgGetScannedDuration, &VideoDeviceManagerThread::OnGetScannedDuration},
    {kMsgIsDeviceInitialized, &VideoDeviceManagerThread::OnIsDeviceInitialized},
    {kMsgGetDeviceMode, &VideoDeviceManagerThread::OnGetDeviceMode},
    {kMsgGetCapabilities, &VideoDeviceManagerThread::OnGetCapabilities},
    {0, nullptr},
};

VideoDeviceManagerThread::VideoDeviceManagerThread()
    : QelThread("VideoDeviceManagerThread"), m_callerGate(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      m_done(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      m_observable(std::make_unique<VideoDeviceObservable>()) {
    if (m_callerGate == nullptr || m_done == nullptr) {
        for (HANDLE event : {m_callerGate, m_done}) {
            if (event != nullptr) {
                CloseHandle(event);
            }
        }
        throw OutOfMemoryException("VideoDeviceManagerThread::VideoDeviceManagerThread");
    }
    for (const HandlerEntry* entry = kHandlers; entry->message != 0; ++entry) {
        m_handlers.emplace(entry->message, entry->handler);
    }
}

VideoDeviceManagerThread::~VideoDeviceManagerThread() {
    End();
    CloseHandle(m_callerGate);
    CloseHandle(m_done);
    m_handlers.clear();
}

bool VideoDeviceManagerThread::Begin() {
    if (!start()) {
        return false;
    }
    // The worker opens the gate once its queue exists.
    WaitForSingleObject(m_callerGate, INFINITE);
    SetEvent(m_callerGate);
    return true;
}

void VideoDeviceManagerThread::End() {
    const DWORD worker = m_workerId.exchange(0);
    if (worker != 0) {
        PostThreadMessageW(worker, kMsgQuit, 0, 0);
        join();
    }
}

int32_t VideoDeviceManagerThread::SendThreadMessage(UINT message, WPARAM first, LPARAM second) {
    WaitForSingleObject(m_callerGate, INFINITE);
    const DWORD worker = m_workerId.load();
    if (worker == 0 || !PostThreadMessageW(worker, message, first, second)) {
        // No worker to hand the call to: answered as a failed call, never waited on.
        SetEvent(m_callerGate);
        throw IllegalStateException(kNotInitialized);
    }
    WaitForSingleObject(m_done, INFINITE);
    const int32_t result = m_lastResult;
    if (m_failed) {
        m_failed = false;
        SetEvent(m_callerGate);
        throw IllegalStateException(kNotInitialized);
    }
    SetEvent(m_callerGate);
    return result;
}

void VideoDeviceManagerThread::run() {
    const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    HANDLE receiverStop = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::unique_ptr<VideoDeviceEventReceiverThread> receiver;
    if (receiverStop != nullptr) {
        receiver =
            std::make_unique<VideoDeviceEventReceiverThread>(receiverStop, *m_observable, m_initialised);
        receiver->start();
    }
    setPriority(1);
    MSG message{};
    PeekMessageW(&message, kThreadMessages, WM_USER, WM_USER, PM_NOREMOVE);
    m_workerId.store(GetCurrentThreadId());
    SetEvent(m_callerGate);
    for (;;) {
        if (!PeekMessageW(&message, kThreadMessages, kMsgInitializeDevice, kMsgQuit, PM_NOREMOVE)) {
            WaitMessage();
            continue;
        }
        if (GetMessageW(&message, kThreadMessages, kMsgInitializeDevice, kMsgQuit) < 1) {
            continue;
        }
        if (message.message == kMsgQuit) {
            break;
        }
        const auto found = m_handlers.find(message.message);
        if (found != m_handlers.end()) {
            try {
                m_lastResult = (this->*found->second)(message.wParam, message.lParam);
            } catch (const IllegalStateException& error) {
                LFILE_LOG(u"VideoDeviceManagerThread: %S\n", error.what());
                m_failed = true;
            } catch (const std::exception& error) {
                // Any other failure of a handler ends that call, not the worker.
                LFILE_LOG(u"VideoDeviceManagerThread: %S\n", error.what());
                m_failed = true;
            }
        }
        SetEvent(m_done);
    }
    // A device still open goes with the worker: its threads call the library.
    ReleaseDevice();
    if (receiver != nullptr) {
        SetEvent(receiverStop);
        receiver->join();
        receiver.reset();
    }
    if (receiverStop != nullptr) {
        CloseHandle(receiverStop);
    }
    if (com) {
        CoUninitialize();
    }
}

ILVideoDevice& VideoDeviceManagerThread::checkValidVideoDevice() {
    if (m_device == nullptr) {
        throw IllegalStateException(
            "VideoDeviceManagerThread::checkValidVideoDevice() : VideoDevice is not initialized.");
    }
    return *m_device;
}

void VideoDeviceManagerThread::ReleaseDevice() {
    m_device.reset();
    m_initialised.store(0);
}

int32_t VideoDeviceManagerThread::OnInitializeDevice(WPARAM, LPARAM) {
    if (m_device != nullptr) {
        ReleaseDevice();
    }
    try {
        Held<ICapturePluginLocator> locator;
        if (FAILED(CreateCaptureLibraryObject(CLSID_CapturePluginLocator, IID_ICapturePluginLocator,
                                              locator.Out())) ||
            locator.p == nullptr) {
            return 0;
        }
        Held<IMoniker> moniker;
        std::unique_ptr<ILVideoDevice> device;
        moniker.p = FindDevice(*locator.p, {CAPTURE_FORMAT_MICROMV_NTSC, CAPTURE_FORMAT_MICROMV_PAL});
        if (moniker.p != nullptr) {
            try {
                device = std::make_unique<MmvVideoDevice>(*moniker.p, *m_observable);
            } catch (const InstantiationException&) {
                // A transport-stream camcorder that refuses the MICROMV formats is an HDV one.
                device = std::make_unique<HdvVideoDevice>(*moniker.p, *m_observable);
            }
        } else {
            moniker.p = FindDevice(*locator.p, {CAPTURE_FORMAT_DV_AVI_NTSC, CAPTURE_FORMAT_DV_AVI_PAL});
            if (moniker.p == nullptr) {
                return 0;
            }
            device = std::make_unique<DvVideoDevice>(*moniker.p, *m_observable);
        }
        m_device = std::move(device);
        m_device->PublishMediaState();
        m_device->PublishVideoSystem();
        m_device->PublishTransportState();
        m_initialised.store(1);
        return 1;
    } catch (const std::runtime_error& error) {
        LFILE_LOG(u"VideoDeviceManagerThread::InitializeDevice: %S\n", error.what());
        m_device.reset();
        return 0;
    }
}

int32_t VideoDeviceManagerThread::OnTerminateDevice(WPARAM, LPARAM) {
    ReleaseDevice();
    return 0;
}

int32_t VideoDeviceManagerThread::OnIsDeviceInitialized(WPARAM, LPARAM) {
    return m_initialised.load();
}

int32_t VideoDeviceManagerThread::OnAddObserver(WPARAM first, LPARAM) {
    m_observable->addObserver(reinterpret_cast<QelObserver*>(first));
    return 0;
}

int32_t VideoDeviceManagerThread::OnRemoveObserver(WPARAM first, LPARAM) {
    m_observable->removeObserver(reinterpret_cast<QelObserver*>(first));
    return 0;
}

int32_t VideoDeviceManagerThread::OnSetPreviewWindow(WPARAM first, LPARAM) {
    return checkValidVideoDevice().SetPreviewWindow(HWND(static_cast<uint32_t>(first))) ? 1 : 0;
}

int32_t VideoDeviceManagerThread::OnSetPreviewVolume(WPARAM first, LPARAM) {
    return checkValidVideoDevice().SetPreviewVolume(static_cast<uint32_t>(first)) ? 1 : 0;
}

int32_t VideoDeviceManagerThread::OnGetCapabilities(WPARAM, LPARAM) {
    return m_device != nullptr ? static_cast<int32_t>(m_device->GetCapabilities()) : 0;
}

int32_t VideoDeviceManagerThread::OnGetDeviceMode(WPARAM, LPARAM) {
    return checkValidVideoDevice().GetDeviceMode();
}

int32_t VideoDeviceManagerThread::OnGetTransportState(WPARAM, LPARAM) {
    return checkValidVideoDevice().GetTransportState();
}

int32_t VideoDeviceManagerThread::OnGetVideoSystem(WPARAM, LPARAM) {
    return checkValidVideoDevice().GetVideoSystem();
}

int32_t VideoDeviceManagerThread::OnGetMediaState(WPARAM, LPARAM) {
    ILVideoDevice& device = checkValidVideoDevice();
    const int32_t media = device.GetMediaState();
    // While an NTSC stream runs the library's media answer is not to be trusted.
    if (media == 1 && device.GetVideoSystem() == 1 && device.IsStreamRunning()) {
        return 0;
    }
    return media;
}

int32_t VideoDeviceManagerThread::OnGetTimecode(WPARAM first, LPARAM) {
    LString& text = *reinterpret_cast<LString*>(first);
    if (m_device != nullptr) {
        m_device->GetTimecode(text);
    } else {
        text.Erase();
    }
    return 0;
}

int32_t VideoDeviceManagerThread::OnPlay(WPARAM, LPARAM) {
    checkValidVideoDevice().Play();
    return 0;
}
int32_t VideoDeviceManagerThread::OnStop(WPARAM, LPARAM) {
    checkValidVideoDevice().Stop();
    return 0;
}
int32_t VideoDeviceManagerThread::OnPause(WPARAM, LPARAM) {
    checkValidVideoDevice().Pause();
    return 0;
}
int32_t VideoDeviceManagerThread::OnFastForward(WPARAM, LPARAM) {
    checkValidVideoDevice().FastForward();
    return 0;
}
int32_t VideoDeviceManagerThread::OnRewind(WPARAM, LPARAM) {
    checkValidVideoDevice().Rewind();
    return 0;
}
int32_t VideoDeviceManagerThread::OnFrameForward(WPARAM, LPARAM) {
    checkValidVideoDevice().FrameForward();
    return 0;
}
int32_t VideoDeviceManagerThread::OnFrameRewind(WPARAM, LPARAM) {
    checkValidVideoDevice().FrameRewind();
    return 0;
}

int32_t VideoDeviceManagerThread::OnSetCaptureFormat(WPARAM first, LPARAM second) {
    return checkValidVideoDevice().SetCaptureFormat(static_cast<int32_t>(first), static_cast<int32_t>(second))
               ? 1
               : 0;
}

int32_t VideoDeviceManagerThread::OnSetCaptureFolder(WPARAM first, LPARAM) {
    checkValidVideoDevice().SetCaptureFolder(*reinterpret_cast<const LFolder*>(first));
    return 0;
}

int32_t VideoDeviceManagerThread::OnSetCaptureOptions(WPARAM first, LPARAM) {
    checkValidVideoDevice().SetCaptureOptions(static_cast<uint32_t>(first));
    return 0;
}

int32_t VideoDeviceManagerThread::OnGetCaptureOptions(WPARAM, LPARAM) {
    return static_cast<int32_t>(checkValidVideoDevice().GetCaptureOptions());
}

int32_t VideoDeviceManagerThread::OnStartManualCapture(WPARAM, LPARAM) {
    return checkValidVideoDevice().StartManualCapture() ? 1 : 0;
}

int32_t VideoDeviceManagerThread::OnStartAutoCapture(WPARAM, LPARAM) {
    return checkValidVideoDevice().StartAutoCapture() ? 1 : 0;
}

int32_t VideoDeviceManagerThread::OnStartBatchCapture(WPARAM first, LPARAM) {
    return checkValidVideoDevice().StartBatchCapture(static_cast<int32_t>(first)) ? 1 : 0;
}

int32_t VideoDeviceManagerThread::OnContinueBatchCapture(WPARAM, LPARAM) {
    return checkValidVideoDevice().ContinueBatchCapture();
}

int32_t VideoDeviceManagerThread::OnStopCapture(WPARAM, LPARAM) {
    checkValidVideoDevice().StopCapture();
    return 0;
}

int32_t VideoDeviceManagerThread::OnStartTapeScan(WPARAM, LPARAM) {
    return checkValidVideoDevice().StartTapeScan() ? 1 : 0;
}

int32_t VideoDeviceManagerThread::OnAbortTapeScan(WPARAM, LPARAM) {
    checkValidVideoDevice().AbortTapeScan();
    return 0;
}

int32_t VideoDeviceManagerThread::OnGetScannedDuration(WPARAM, LPARAM) {
    return checkValidVideoDevice().GetScannedDuration();
}

// ---- the facade

VideoDeviceManager::VideoDeviceManager() {
    try {
        m_worker = std::make_unique<VideoDeviceManagerThread>();
        if (!m_worker->Begin()) {
            throw InstantiationException("VideoDeviceManager::VideoDeviceManager");
        }
    } catch (const std::runtime_error&) {
        m_worker.reset();
        throw InstantiationException("VideoDeviceManager::VideoDeviceManager");
    }
}

VideoDeviceManager::~VideoDeviceManager() {
    try {
        Send(kMsgTerminateDevice);
    } catch (const IllegalStateException&) {
        // Nothing was open.
    }
    m_worker->End();
}

void VideoDeviceManager::Release() {
    delete this;
}

bool VideoDeviceManager::InitializeDevice() {
    if (Send(kMsgInitializeDevice) == 0) {
        return false;
    }
    try {
        Send(kMsgSetPreviewWindow, m_lastPreviewWindow.load());
        Send(kMsgSetPreviewVolume, m_lastPreviewVolume.load());
    } catch (const IllegalStateException&) {
        // The device went again at once; its own results tell the caller.
    }
    return true;
}

int32_t VideoDeviceManager::TerminateDevice() {
    return Send(kMsgTerminateDevice);
}

bool VideoDeviceManager::IsDeviceInitialized() {
    return Send(kMsgIsDeviceInitialized) != 0;
}

void VideoDeviceManager::AddObserver(QelObserver* observer) {
    Send(kMsgAddObserver, reinterpret_cast<WPARAM>(observer));
}

void VideoDeviceManager::RemoveObserver(QelObserver* observer) {
    Send(kMsgRemoveObserver, reinterpret_cast<WPARAM>(observer));
}

bool VideoDeviceManager::SetPreviewWindow(HWND window) {
    m_lastPreviewWindow.store(window.Value());
    try {
        return Send(kMsgSetPreviewWindow, window.Value()) != 0;
    } catch (const IllegalStateException&) {
        return true;
    }
}

bool VideoDeviceManager::SetPreviewVolume(uint32_t volume) {
    m_lastPreviewVolume.store(volume);
    try {
        return Send(kMsgSetPreviewVolume, volume) != 0;
    } catch (const IllegalStateException&) {
        return true;
    }
}

uint32_t VideoDeviceManager::GetCapabilities() {
    return static_cast<uint32_t>(Send(kMsgGetCapabilities));
}

int32_t VideoDeviceManager::GetDeviceMode() {
    return Send(kMsgGetDeviceMode);
}

int32_t VideoDeviceManager::GetTransportState() {
    return Send(kMsgGetTransportState);
}

int32_t VideoDeviceManager::GetVideoSystem() {
    try {
        return Send(kMsgGetVideoSystem);
    } catch (const IllegalStateException&) {
        return 0;
    }
}

int32_t VideoDeviceManager::GetMediaState() {
    try {
        return Send(kMsgGetMediaState);
    } catch (const IllegalStateException&) {
        return 0;
    }
}

void VideoDeviceManager::GetTimecode(LString& timecode) {
    Send(kMsgGetTimecode, reinterpret_cast<WPARAM>(&timecode));
}

void VideoDeviceManager::Play() {
    Send(kMsgPlay);
}
void VideoDeviceManager::Stop() {
    Send(kMsgStop);
}
void VideoDeviceManager::Pause() {
    Send(kMsgPause);
}
void VideoDeviceManager::FastForward() {
    Send(kMsgFastForward);
}
void VideoDeviceManager::Rewind() {
    Send(kMsgRewind);
}
void VideoDeviceManager::FrameForward() {
    Send(kMsgFrameForward);
}
void VideoDeviceManager::FrameRewind() {
    Send(kMsgFrameRewind);
}

bool VideoDeviceManager::SetCaptureFormat(int32_t format, int32_t bitRate) {
    return Send(kMsgSetCaptureFormat, static_cast<WPARAM>(format), bitRate) != 0;
}

void VideoDeviceManager::SetCaptureFolder(const LFolder& folder) {
    Send(kMsgSetCaptureFolder, reinterpret_cast<WPARAM>(&folder));
}

void VideoDeviceManager::SetCaptureOptions(uint32_t options) {
    Send(kMsgSetCaptureOptions, options);
}

uint32_t VideoDeviceManager::GetCaptureOptions() {
    return static_cast<uint32_t>(Send(kMsgGetCaptureOptions));
}

bool VideoDeviceManager::StartManualCapture() {
    return Send(kMsgStartManualCapture) != 0;
}

bool VideoDeviceManager::StartAutoCapture() {
    return Send(kMsgStartAutoCapture) != 0;
}

bool VideoDeviceManager::StartBatchCapture(int32_t seconds) {
    return Send(kMsgStartBatchCapture, static_cast<WPARAM>(seconds)) != 0;
}

int32_t VideoDeviceManager::ContinueBatchCapture() {
    return Send(kMsgContinueBatchCapture);
}

void VideoDeviceManager::StopCapture() {
    Send(kMsgStopCapture);
}

bool VideoDeviceManager::StartTapeScan() {
    return Send(kMsgStartTapeScan) != 0;
}

void VideoDeviceManager::AbortTapeScan() {
    Send(kMsgAbortTapeScan);
}

int32_t VideoDeviceManager::GetScannedDuration() {
    return Send(kMsgGetScannedDuration);
}

ILVideoDeviceManager* CreateVideoDeviceManager() {
    try {
        return new VideoDeviceManager();
    } catch (const InstantiationException&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace Velmora
