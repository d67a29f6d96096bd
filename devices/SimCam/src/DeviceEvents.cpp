// The device events of one simulated camcorder.
#include "DeviceEvents.h"

#include "CaptureLibrary/CaptureHost.h"
#include "UiRuntime/Messages.h"

#include <algorithm>

namespace Velmora::SimCam {

// The thread starts while this constructor runs, so m_thread has to stay the last member declared:
// the lock, the queue and the flags that Run reads are then already built.
DeviceEvents::DeviceEvents() : m_thread([this] { Run(); }) {}

DeviceEvents::~DeviceEvents() {
    std::unique_lock<std::mutex> lock(m_lock);
    m_stopping = true;
    m_changed.notify_all();
    // An event on its way to a window of this thread is handed over here (a look at the queue serves
    // the sends to it), so the sender is not left waiting on the thread that waits for it.
    while (!m_finished) {
        // Released because Send and Run need the lock to finish, and a window procedure served by
        // the look below may call back into this object.
        lock.unlock();
        MSG message{};
        PeekMessageW(&message, HWND{}, 0, 0, PM_NOREMOVE);
        lock.lock();
        // The wait is short because a message sent to this thread does not signal m_changed; only
        // a further turn of the loop serves it.
        m_changed.wait_for(lock, std::chrono::milliseconds(5));
    }
    lock.unlock();
    m_thread.join();
}

// Nothing checks for duplicates: a window registered twice has two cookies and gets each event
// once per cookie.
DWORD DeviceEvents::Register(HWND window) {
    std::lock_guard<std::mutex> guard(m_lock);
    const DWORD cookie = NextCaptureCookie();
    m_windows.emplace_back(cookie, window);
    return cookie;
}

// False when no registration has this cookie.
bool DeviceEvents::Unregister(DWORD cookie) {
    std::lock_guard<std::mutex> guard(m_lock);
    return std::erase_if(m_windows, [cookie](const auto& entry) { return entry.first == cookie; }) != 0;
}

void DeviceEvents::Queue(DeviceEvent event) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (event.due == std::chrono::steady_clock::time_point{}) {
            // Stamped under the lock, so events queued for now by several threads keep the order
            // in which they got it.
            event.due = std::chrono::steady_clock::now();
        }
        // Kept in the order they fall due; equal times in the order queued.
        const auto at = std::upper_bound(m_events.begin(), m_events.end(), event.due,
                                         [](auto due, const DeviceEvent& other) { return due < other.due; });
        m_events.insert(at, std::move(event));
    }
    // Run may be sleeping until a later event is due; waking it makes it look at the new front.
    m_changed.notify_all();
}

void DeviceEvents::Queue(uint32_t code, uint32_t value) {
    DeviceEvent event;
    event.code = code;
    event.value = value;
    Queue(std::move(event));
}

void DeviceEvents::StreamRunning(bool running) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_streamRunning == running) {
            return;
        }
        m_streamRunning = running;
    }
    // Outside the block above, since Queue takes the same lock, which is not recursive.
    Queue(CAPTURE_EVENT_STREAM_RUNNING, running ? 1 : 0);
}

void DeviceEvents::Run() {
    std::unique_lock<std::mutex> lock(m_lock);
    RunUntilStopped(lock);
    m_finished = true;
    m_changed.notify_all();
}

// Called and left with the lock held. Each wake-up checks everything again, and events still
// queued at the stop are dropped, due or not.
void DeviceEvents::RunUntilStopped(std::unique_lock<std::mutex>& lock) {
    while (!m_stopping) {
        if (m_events.empty()) {
            m_changed.wait(lock);
            continue;
        }
        if (std::chrono::steady_clock::now() < m_events.front().due) {
            m_changed.wait_until(lock, m_events.front().due);
            continue;
        }
        DeviceEvent event = std::move(m_events.front());
        m_events.pop_front();
        // A window's handler may queue events or register while it is served, which would deadlock
        // if the lock were held.
        lock.unlock();
        Send(event);
        lock.lock();
    }
}

void DeviceEvents::Send(const DeviceEvent& event) {
    if (event.plugin) {
        RaiseCapturePluginEvent(event.code, event.value);
        return;
    }
    std::vector<std::pair<DWORD, HWND>> windows;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        windows = m_windows;
    }
    // Both structures point into `event` and live on this stack, so their pointers hold only until
    // Send returns.
    CaptureFileBlock block{event.path.c_str(), event.value, event.date ? &*event.date : nullptr};
    CaptureScanPicture picture{reinterpret_cast<const BITMAPINFOHEADER*>(event.picture.data()), event.value,
                               0};
    // A file event passes the block, even if it has a picture too; a picture event passes the
    // picture; others pass the bare value.
    LPARAM data = static_cast<LPARAM>(event.value);
    if (event.file) {
        data = reinterpret_cast<LPARAM>(&block);
    } else if (!event.picture.empty()) {
        data = reinterpret_cast<LPARAM>(&picture);
    }
    for (const auto& [cookie, window] : windows) {
        SendCaptureEvent(window, CaptureDeviceEventMessage(), cookie, event.code, data);
    }
}

} // namespace Velmora::SimCam
