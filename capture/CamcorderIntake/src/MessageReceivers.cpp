// The plug-in event receiver of the manager and the device event receiver of an open device.
#include "MessageReceivers.h"

#include "VideoDevice.h"
#include "VideoDeviceObservable.h"

#include "CaptureLibrary/CaptureHost.h"
#include "COM/TaskMemory.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LString.h"
#include "CoreKit/Log.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"
#include "Utility/LCamcorderIntakeSetting.h"
#include "os/Clock.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <utility>

namespace Velmora {

namespace {

constexpr char16_t kPluginClass[] = u"VideoDeviceEventReceiveWnd";
constexpr char16_t kDeviceClass[] = u"VideoDeviceMessageReceiveWindowClass";

// The number of lost-frame events less than this apart that stop a direct MPEG capture.
constexpr uint64_t kLostFrameIntervalMs = 400;
constexpr uint32_t kLostFramesToStop = 3;
constexpr int32_t kDirectMpegFormat = 5;

// Registers the window classes of the receivers once per process: the classes outlive every window.
bool RegisterReceiverClass(const char16_t* name, WNDPROC procedure) {
    // The look-up and the registration must be one step. Receivers are built on different threads,
    // and if two of them both found the class absent, the second RegisterClassW would fail and its
    // constructor would throw.
    static std::mutex lock;
    std::lock_guard hold(lock);
    WNDCLASSEXW known{};
    known.cbSize = sizeof known;
    if (GetClassInfoExW(HINSTANCE{}, name, &known)) {
        return true;
    }
    WNDCLASSW windowClass{};
    windowClass.style = CS_GLOBALCLASS;
    windowClass.lpfnWndProc = procedure;
    windowClass.lpszClassName = name;
    return RegisterClassW(&windowClass) != 0;
}

void Log(const std::string& text) {
    LFILE_LOG(u"%S", text.c_str());
}

} // namespace

// The system gives the same number for the same name throughout a session, so sender and window
// agree on it without a shared constant. The static keeps the number after the first call.
UINT PluginEventMessage() {
    static const UINT message = RegisterWindowMessageW(kPluginEventMessageName);
    return message;
}
// Registered under the window class's name, as the window posts this message only to itself.
UINT PluginDeferredMessage() {
    static const UINT message = RegisterWindowMessageW(kPluginClass);
    return message;
}
UINT DeviceEventMessage() {
    static const UINT message = RegisterWindowMessageW(kDeviceEventMessageName);
    return message;
}
UINT DeviceDeferredMessage() {
    static const UINT message = RegisterWindowMessageW(kDeviceClass);
    return message;
}

// ---- the window base

MessageReceiveWnd::MessageReceiveWnd(const char16_t* className) : m_className(className) {
    // A class that is already there counts as success, so a second window of the same kind can be
    // made.
    if (!RegisterReceiverClass(className, &MessageReceiveWnd::Procedure)) {
        throw InstantiationException("MessageReceiveWnd::MessageReceiveWnd() failed.");
    }
}

// The derived part is already gone here, so no message may reach OnMessage any more;
// DestroyReceiveWindow sees to that by clearing the user data. Windows lets only the creating
// thread destroy a window, so the object has to end on the thread that called CreateReceiveWindow.
MessageReceiveWnd::~MessageReceiveWnd() {
    DestroyReceiveWindow();
}

bool MessageReceiveWnd::CreateReceiveWindow() {
    m_window =
        CreateWindowExW(0, m_className, u"", 0, 0, 0, 1, 1, HWND_MESSAGE, HMENU{}, HINSTANCE{}, nullptr);
    if (!m_window) {
        return false;
    }
    // Messages sent while CreateWindowExW runs arrive before this line. Procedure then finds no
    // object and leaves them to DefWindowProcW.
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return true;
}

void MessageReceiveWnd::DestroyReceiveWindow() {
    if (m_window) {
        // Cleared before DestroyWindow, which sends messages of its own; those then go to the
        // default procedure. The exchange leaves a null handle, so a second call does nothing.
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(std::exchange(m_window, HWND{}));
    }
}

LRESULT MessageReceiveWnd::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<MessageReceiveWnd*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // The caller is the system's dispatch code, through which no C++ exception may pass, so a
    // std::exception from a handler ends here.
    try {
        return self->OnMessage(message, wParam, lParam);
    } catch (const std::exception& error) {
        // A device call that failed while an event was handled; the event is dropped.
        Log(std::string("MessageReceiveWnd: ") + error.what() + "\n");
        return 0;
    }
}

// Dispatches every message queued for this thread (sent ones too), until none is left or `until`
// passes; false once `stop`, when there is one, is signalled.
bool DispatchQueued(HANDLE stop,
                    std::chrono::steady_clock::time_point until = std::chrono::steady_clock::time_point::max()) {
    MSG message{};
    // The time limit is tested before a message is taken, so none is removed from the queue and
    // then left undispatched.
    while (std::chrono::steady_clock::now() < until && PeekMessageW(&message, HWND{}, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
        // Checked after each message, as a steady flow would otherwise keep the loop from ever
        // returning to the wait. With an auto-reset event this check uses up the signal, so false
        // must make the caller leave instead of waiting for the event again.
        if (stop != nullptr && WaitForSingleObject(stop, 0) == WAIT_OBJECT_0) {
            return false;
        }
    }
    return true;
}

void PumpMessagesUntil(HANDLE stop) {
    for (;;) {
        // The result is WAIT_OBJECT_0 for the stop event and one more for messages. The queue has
        // to be emptied before the next wait, because this call does not wake for messages that an
        // earlier peek saw and left behind.
        const DWORD woken = MsgWaitForMultipleObjects(1, &stop, FALSE, INFINITE, QS_ALLINPUT);
        if (woken != WAIT_OBJECT_0 + 1 || !DispatchQueued(stop)) {
            return; // the stop event, or a wait that failed
        }
    }
}

// ---- plug-in events

VideoDeviceEventReceiveWnd::VideoDeviceEventReceiveWnd(VideoDeviceObservable& observable,
                                                       std::atomic<int32_t>& initialised)
    : MessageReceiveWnd(kPluginClass), m_observable(observable), m_initialised(initialised) {}

// An event passes through twice. The first time the code is read from the record and posted alone,
// so no pointer outlives the call; a null record gives 0, which matches nothing. The second time
// the observers are told, on this receiver thread: 9 and 11 publish 0, and 12 publishes 1.
LRESULT VideoDeviceEventReceiveWnd::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == PluginEventMessage()) {
        const auto* record = reinterpret_cast<const CaptureEventRecord*>(wParam);
        const uint32_t code = record != nullptr ? record->code : 0;
        if ((code == 9 || code == 11 || code == 12) && lParam == 0) {
            PostMessageW(Window(), PluginDeferredMessage(), code, 0);
        }
        return 0;
    }
    if (message == PluginDeferredMessage()) {
        if (wParam == 9 || wParam == 11) {
            m_observable.Publish(0);
        } else if (wParam == 12) {
            // Cleared first: an observer told of the removal that asks finds no device.
            m_initialised.store(0);
            m_observable.Publish(1);
        }
        return 0;
    }
    return DefWindowProcW(Window(), message, wParam, lParam);
}

VideoDeviceEventReceiverThread::VideoDeviceEventReceiverThread(HANDLE stop, VideoDeviceObservable& observable,
                                                               std::atomic<int32_t>& initialised)
    : QelThread("VideoDeviceEventReceiverThread"), m_stop(stop), m_observable(observable),
      m_initialised(initialised) {}

// run uses this object's members, so the thread must have ended before they go. The stop event has
// to be signalled beforehand, or the join waits for as long as the pump runs.
VideoDeviceEventReceiverThread::~VideoDeviceEventReceiverThread() {
    join();
}

void VideoDeviceEventReceiverThread::run() {
    // CoUninitialize may only balance a successful call, hence the flag. The inner block makes
    // sure that the window and the event source are gone before COM is closed.
    const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    {
        VideoDeviceEventReceiveWnd window(m_observable, m_initialised);
        if (window.CreateReceiveWindow()) {
            ICapturePluginEventSource* source = nullptr;
            if (SUCCEEDED(CreateCaptureLibraryObject(CLSID_CapturePluginEventSource,
                                                     IID_ICapturePluginEventSource,
                                                     reinterpret_cast<void**>(&source))) &&
                source != nullptr) {
                auto* eventSet = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
                DWORD cookie = 0;
                bool registered = false;
                if (eventSet != nullptr) {
                    *eventSet = CAPTURE_PLUGIN_EVENT_SET;
                    registered = SUCCEEDED(source->Register(window.Window(), 1, *eventSet, &cookie));
                    CoTaskMemFree(eventSet);
                }
                // Registration comes first and needs the window's handle. If the activation fails,
                // the registration is taken back, so the source keeps no cookie for a window about
                // to be destroyed.
                if (registered && SUCCEEDED(source->Activate())) {
                    PumpMessagesUntil(m_stop);
                    // Unregistered while the window still exists. An event handled in the
                    // following drain posts its deferred message to this same queue, where the
                    // same loop can still pick it up.
                    source->Unregister(cookie);
                    // An event already on its way reaches the window before it goes: what is queued
                    // (or being sent) now is dispatched, without waiting for more, and for half a
                    // second at most however much keeps coming.
                    DispatchQueued(nullptr, std::chrono::steady_clock::now() + std::chrono::milliseconds(500));
                } else if (registered) {
                    source->Unregister(cookie);
                }
                source->Release();
            }
            window.DestroyReceiveWindow();
        }
    }
    if (com) {
        CoUninitialize();
    }
}

// ---- device events

VideoDeviceMessageReceiveWnd::VideoDeviceMessageReceiveWnd(ILVideoDevice& device)
    : MessageReceiveWnd(kDeviceClass), m_device(device) {}

LRESULT VideoDeviceMessageReceiveWnd::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == DeviceEventMessage() && wParam != 0) {
        HandleEvent(reinterpret_cast<const CaptureEventRecord*>(wParam)->code, lParam);
        return 0;
    }
    if (message == DeviceDeferredMessage()) {
        HandleDeferred(static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam));
        return 0;
    }
    return DefWindowProcW(Window(), message, wParam, lParam);
}

// Only a 32-bit number survives the trip: it is widened without a sign here and cut back in
// OnMessage, so 0x20000001 arrives unchanged. A pointer must not be sent this way.
void VideoDeviceMessageReceiveWnd::Defer(uint32_t code, uint32_t value) {
    PostMessageW(Window(), DeviceDeferredMessage(), code, static_cast<LPARAM>(value));
}

// Codes whose data is a plain number are posted on to HandleDeferred. Where the data points to a
// block or a mark, it is read here at once, as the post would carry neither the full pointer nor
// what it points to.
void VideoDeviceMessageReceiveWnd::HandleEvent(uint32_t code, LPARAM data) {
    switch (code) {
    case 1:
    case 2:
    case 5:
    case 10:
    case 11:
    case 18:
    case 20:
    case 21:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
    case 29:
    case 30:
    case 31:
    case 32:
        Defer(code, static_cast<uint32_t>(data));
        break;
    case CAPTURE_EVENT_FILE_CAPTURED:
        Log("eventCAPTURED_FILENAME\n");
        OnFileDate(reinterpret_cast<const CaptureFileBlock*>(data));
        break;
    // As an event, 6 reports lost frames and is only counted. As a deferred code, 6 ends the
    // capture, so it must not join the list of codes passed straight on above.
    case 6:
        if (data != 0) {
            OnFramesLost();
        }
        break;
    case CAPTURE_EVENT_FILE_CLOSED:
        OnFileClosed(reinterpret_cast<const CaptureFileBlock*>(data));
        break;
    case 35:
        OnRepairStarted();
        break;
    case 36:
        OnRepairEnded();
        break;
    case CAPTURE_EVENT_FILE_OPENED:
        Log("eventCAPTURE_START_FILENAME\n");
        if (const auto* block = reinterpret_cast<const CaptureFileBlock*>(data);
            block != nullptr && block->path != nullptr) {
            m_device.NotifyCaptureStarted(LString(block->path));
        }
        break;
    case CAPTURE_EVENT_CHAPTER_MARK:
        // A mark needs bit 0 of its flags and a frame count of at least 2. A count of 2 is stored
        // as 1, so 0 never enters the list. The index operator makes the file's entry if no date
        // has come yet.
        if (const auto* mark = reinterpret_cast<const CaptureChapterMark*>(data);
            mark != nullptr && (mark->flags & 1) != 0 && mark->frames >= 2) {
            m_files[mark->fileNumber].chapterFrames.push_back(mark->frames - 1);
        }
        break;
    default:
        break;
    }
}

// Makes or updates the file's entry even when there is no usable date, which then stays at 0.0.
// The entry matters in itself: OnFileClosed ignores a file number that has none. Chapter frames
// already collected are kept.
void VideoDeviceMessageReceiveWnd::OnFileDate(const CaptureFileBlock* block) {
    if (block == nullptr) {
        return;
    }
    LDateTime date(0.0);
    if (block->recordingDate != nullptr) {
        std::tm recorded{};
        // Worked on as a copy, because mktime rewrites the fields it is given and the block is
        // read-only.
        std::memcpy(&recorded, block->recordingDate, sizeof recorded);
        std::time_t normalised = std::mktime(&recorded);
        std::tm local{};
        if (normalised != static_cast<std::time_t>(-1) && localtime_r(&normalised, &local) != nullptr) {
            normalised = std::mktime(&local);
            // The year is tested after normalising: month index 12 of 1994 carries over to January
            // 1995 and is accepted, while a date that stays in 1994 or earlier is dropped.
            if (local.tm_year + 1900 > 1994) {
                date = LDateTime(static_cast<int64_t>(normalised));
            }
        }
    }
    m_files[block->fileNumber].recordingDate = date;
    m_device.PublishKind(20);
}

void VideoDeviceMessageReceiveWnd::OnFileClosed(const CaptureFileBlock* block) {
    if (block == nullptr || block->path == nullptr) {
        return;
    }
    const auto found = m_files.find(block->fileNumber);
    if (found == m_files.end()) {
        return;
    }
    const FileEntry entry = std::move(found->second);
    // The entry is removed before the device is called, so a later file with the same number
    // starts empty, even if that call throws.
    m_files.erase(found);
    m_device.OnCaptureFileClosed(block->path, entry.recordingDate, entry.chapterFrames);
}

// Each gap is measured from the previous event, not from the first of the run. Events at 0, 300
// and 600 ms count 1, 2 and 3, and the third posts the stop in format 5. A gap of exactly 400 ms
// starts a new run at 1. In other formats the count goes on without effect.
void VideoDeviceMessageReceiveWnd::OnFramesLost() {
    const uint64_t now = Os::MonotonicMilliseconds();
    if (m_lastLostFrame.has_value() && now - *m_lastLostFrame < kLostFrameIntervalMs) {
        ++m_lostFrameCount;
        if (m_lostFrameCount >= kLostFramesToStop && m_device.GetCaptureFormat() == kDirectMpegFormat) {
            Defer(6, m_lostFrameCount);
        }
    } else {
        // The first lost frame of a run counts as one.
        m_lostFrameCount = 1;
    }
    m_lastLostFrame = now;
}

// The gap runs from the end of the last repair to the start of this one. With a maximum of 3, the
// third repair in close succession sets the overflow flag in format 5. Nothing is stopped yet;
// OnRepairEnded acts on the flag.
void VideoDeviceMessageReceiveWnd::OnRepairStarted() {
    m_device.PublishKind(21);
    const uint64_t now = Os::MonotonicMilliseconds();
    const uint64_t interval = LCamcorderIntakeSetting::GetContinuingRepairFrameInterval();
    if (m_lastRepairEnd.has_value() && now - *m_lastRepairEnd < interval) {
        ++m_repairCount;
        if (m_repairCount >= LCamcorderIntakeSetting::GetMaximumContinuingRepairFrameCount() &&
            m_device.GetCaptureFormat() == kDirectMpegFormat) {
            m_repairOverflow = true;
            // Leaves early, as the last line of the method would clear the flag again.
            return;
        }
    } else {
        m_repairCount = 1;
    }
    m_repairOverflow = false;
}

void VideoDeviceMessageReceiveWnd::OnRepairEnded() {
    m_device.PublishKind(22);
    m_lastRepairEnd = Os::MonotonicMilliseconds();
    // The stop is posted only now, so it does not fall into a running repair. The flag is cleared
    // first, so one overflow posts one stop. The value 0 is not looked at for this code.
    if (m_repairOverflow) {
        m_repairOverflow = false;
        Defer(6, 0);
    }
}

// Runs from the window's own posted message, so these calls into the device are made on the
// receiver thread, outside the handling of the event that caused them.
void VideoDeviceMessageReceiveWnd::HandleDeferred(uint32_t code, uint32_t value) {
    switch (code) {
    case 2:
        m_device.PublishMediaState();
        m_device.PublishVideoSystem();
        m_device.PublishTransportState();
        break;
    case 5:
    case 22:
    case 26: {
        // The default stands for values not in the table, which are also logged. The two number
        // series do not run in parallel: 0x20000002 gives 411011, but 0x20000003 gives 411004.
        int32_t error = 411000;
        switch (value) {
        case 0x20000001:
            error = 411003;
            break;
        case 0x20000002:
            error = 411011;
            break;
        case 0x20000003:
            error = 411004;
            break;
        case 0x20000004:
            error = 411002;
            break;
        case 0x20000005:
            error = 411005;
            break;
        case 0x20000006:
            error = 411009;
            break;
        case 0x20000007:
            error = 411001;
            break;
        case 0x20000008:
            error = 411006;
            break;
        default:
            LFILE_LOG(u"Capturing was stopped because an unknown error occurred.(0x%08x)\n", value);
            break;
        }
        // 411006, from 0x20000008, is the one result that is not published.
        if (error != 411006) {
            m_device.PublishCaptureError(error);
        }
        break;
    }
    case 6:
        // The error goes out before the stream is stopped, so observers hear the reason first.
        // Lost frames and repeated repairs both end here.
        m_device.PublishCaptureError(411010);
        m_device.StopStream();
        break;
    case 10:
        m_device.PublishInputSystem(value == 0 ? 1 : 2);
        break;
    case 11:
        // Values other than 0 and 1 publish no ratio.
        if (value == 0) {
            m_device.PublishAspectRatio(4, 3);
        } else if (value == 1) {
            m_device.PublishAspectRatio(16, 9);
        }
        break;
    case 18:
    case 21:
    case 24:
        m_device.OnTapeScanFinished();
        break;
    case 20:
        m_device.OnTapeScanAborted();
        break;
    case 23:
        m_device.PublishBatchItemEnd();
        break;
    case 29:
        m_device.PublishTransportState();
        break;
    case 30:
        m_device.PublishMediaState();
        break;
    case 31:
        m_device.PublishVideoSystem();
        break;
    case 32:
        m_device.PublishStreamRunning(value != 0);
        break;
    default:
        break;
    }
}

VideoDeviceMessageReceiverThread::VideoDeviceMessageReceiverThread(IBasicDevice& device, ILVideoDevice& owner,
                                                                   HANDLE stop, HANDLE ready)
    : QelThread("VideoDeviceMessageReceiverThread"), m_device(device), m_owner(owner), m_stop(stop),
      m_ready(ready) {
    // This reference keeps the device alive for run, which still calls it to unregister after the
    // pump ends. The destructor therefore joins first and releases afterwards.
    m_device.AddRef();
}

VideoDeviceMessageReceiverThread::~VideoDeviceMessageReceiverThread() {
    join();
    m_device.Release();
}

void VideoDeviceMessageReceiverThread::run() {
    if (SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
        try {
            VideoDeviceMessageReceiveWnd window(m_owner);
            DWORD cookie = 0;
            if (window.CreateReceiveWindow() &&
                SUCCEEDED(m_device.RegisterNotifyWindow(window.Window(), &cookie))) {
                // Stored before the event is set, because the constructor waiting on m_ready reads
                // the flag as soon as it wakes.
                m_registered.store(true);
                SetEvent(m_ready);
                PumpMessagesUntil(m_stop);
                window.DestroyReceiveWindow();
                m_device.UnregisterNotify(cookie);
            }
        } catch (const InstantiationException&) {
            // No window class: the receiver reports that it did not register.
        }
        CoUninitialize();
    }
    // Reached on failure as well, without which the constructor would wait forever. After a normal
    // run nobody waits for this second signal, and the handle is still open, as Stop closes it
    // after the join.
    SetEvent(m_ready);
}

VideoDeviceMessageReceiver::VideoDeviceMessageReceiver(IBasicDevice& device, ILVideoDevice& owner)
    : m_stop(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      m_ready(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
    if (m_stop != nullptr && m_ready != nullptr) {
        m_thread = std::make_unique<VideoDeviceMessageReceiverThread>(device, owner, m_stop, m_ready);
        if (m_thread->start()) {
            // No time limit, so every way through run has to set m_ready. If the thread did not
            // start, the wait is skipped and IsRegistered stays false.
            WaitForSingleObject(m_ready, INFINITE);
        }
    }
    if (m_thread == nullptr || !m_thread->IsRegistered()) {
        // A constructor that throws gets no destructor call, so the thread and the handles are
        // cleaned up here.
        Stop();
        throw InstantiationException("VideoDeviceMessageReceiver::VideoDeviceMessageReceiver() failed.");
    }
}

VideoDeviceMessageReceiver::~VideoDeviceMessageReceiver() {
    Stop();
}

// The order matters: signal, join, drop the thread, then close the events it was using. A signal
// given before the thread reaches its wait is not lost, since the event stays set until a wait
// takes it. Must not be called on the receiver thread, which would then join itself.
void VideoDeviceMessageReceiver::Stop() {
    if (m_thread != nullptr) {
        SetEvent(m_stop);
        m_thread->join();
        m_thread.reset();
    }
    for (HANDLE* event : {&m_stop, &m_ready}) {
        if (*event != nullptr) {
            CloseHandle(std::exchange(*event, nullptr));
        }
    }
}

} // namespace Velmora
