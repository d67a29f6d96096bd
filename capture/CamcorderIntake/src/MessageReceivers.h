// The two receivers of the capture library's window messages, each a thread with a message-only
// window: the plug-in event receiver of the manager (a camcorder was attached or removed) and the
// device event receiver of an open device (transport and signal changes, capture files, errors, tape
// scan ends, frame repairs). Anything that needs the device's state is posted once more to the same
// window so that it runs after the library's own call has returned.
#pragma once

#include "CaptureLibrary/CaptureInterfaces.h"
#include "CoreKit/LDateTime.h"
#include "QelThread/QelThread.h"
#include "os/Win32Handles.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Velmora {

class ILVideoDevice;
class VideoDeviceObservable;

// The registered messages: the library's two and the windows' own deferred ones.
UINT PluginEventMessage();
UINT PluginDeferredMessage();
UINT DeviceEventMessage();
UINT DeviceDeferredMessage();

// A message-only window of a class registered once per process; its procedure finds the object in
// the window's user data.
class MessageReceiveWnd {
public:
    virtual ~MessageReceiveWnd();
    MessageReceiveWnd(const MessageReceiveWnd&) = delete;
    MessageReceiveWnd& operator=(const MessageReceiveWnd&) = delete;

    // Creates the window on the calling thread; false when it could not be made.
    bool CreateReceiveWindow();
    void DestroyReceiveWindow();
    HWND Window() const { return m_window; }

protected:
    // InstantiationException "MessageReceiveWnd::MessageReceiveWnd() failed." when the class cannot be
    // registered.
    explicit MessageReceiveWnd(const char16_t* className);
    virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;

private:
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    const char16_t* m_className;
    HWND m_window{};
};

// Pumps the calling thread's messages until `stop` is signalled.
void PumpMessagesUntil(HANDLE stop);

// ---- plug-in events

class VideoDeviceEventReceiveWnd final : public MessageReceiveWnd {
public:
    VideoDeviceEventReceiveWnd(VideoDeviceObservable& observable, std::atomic<int32_t>& initialised);

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    VideoDeviceObservable& m_observable;
    std::atomic<int32_t>& m_initialised;
};

class VideoDeviceEventReceiverThread final : public QelThread {
public:
    // `initialised` is the manager's device-initialised flag, cleared when the camcorder goes.
    VideoDeviceEventReceiverThread(HANDLE stop, VideoDeviceObservable& observable,
                                   std::atomic<int32_t>& initialised);
    ~VideoDeviceEventReceiverThread() override;
    void run() override;

private:
    HANDLE m_stop;
    VideoDeviceObservable& m_observable;
    std::atomic<int32_t>& m_initialised;
};

// ---- device events

class VideoDeviceMessageReceiveWnd final : public MessageReceiveWnd {
public:
    explicit VideoDeviceMessageReceiveWnd(ILVideoDevice& device);

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct FileEntry {
        LDateTime recordingDate;
        std::vector<uint32_t> chapterFrames;
    };

    void HandleEvent(uint32_t code, LPARAM data);
    void HandleDeferred(uint32_t code, uint32_t value);
    void Defer(uint32_t code, uint32_t value);
    void OnFileDate(const CaptureFileBlock* block);
    void OnFileClosed(const CaptureFileBlock* block);
    void OnFramesLost();
    void OnRepairStarted();
    void OnRepairEnded();

    ILVideoDevice& m_device;
    std::map<uint32_t, FileEntry> m_files;
    // The lost-frame and repair intervals, in milliseconds of the 64-bit process clock
    // (Os::MonotonicMilliseconds), so no wrap of a 32-bit tick count falls between two events; empty
    // before the first event.
    std::optional<uint64_t> m_lastLostFrame;
    uint32_t m_lostFrameCount = 0;
    std::optional<uint64_t> m_lastRepairEnd;
    uint32_t m_repairCount = 0;
    bool m_repairOverflow = false;
};

class VideoDeviceMessageReceiverThread final : public QelThread {
public:
    VideoDeviceMessageReceiverThread(IBasicDevice& device, ILVideoDevice& owner, HANDLE stop, HANDLE ready);
    ~VideoDeviceMessageReceiverThread() override;
    void run() override;
    bool IsRegistered() const { return m_registered.load(); }

private:
    IBasicDevice& m_device;
    ILVideoDevice& m_owner;
    HANDLE m_stop;
    HANDLE m_ready;
    std::atomic<bool> m_registered{false};
};

// Owned by the device: runs the device event thread from construction to destruction.
class VideoDeviceMessageReceiver {
public:
    // InstantiationException "VideoDeviceMessageReceiver::VideoDeviceMessageReceiver() failed." when
    // the thread could not register its window with the device.
    VideoDeviceMessageReceiver(IBasicDevice& device, ILVideoDevice& owner);
    ~VideoDeviceMessageReceiver();
    VideoDeviceMessageReceiver(const VideoDeviceMessageReceiver&) = delete;
    VideoDeviceMessageReceiver& operator=(const VideoDeviceMessageReceiver&) = delete;

private:
    void Stop();
    HANDLE m_stop = nullptr;
    HANDLE m_ready = nullptr;
    std::unique_ptr<VideoDeviceMessageReceiverThread> m_thread;
};

} // namespace Velmora
