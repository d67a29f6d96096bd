// The device events of one simulated camcorder: queued by the unit, the receive graph and the
// scenario's script, and sent from a thread of their own to the windows registered with the device,
// so that no caller of the device waits on a window's thread.
#pragma once

#include "CaptureLibrary/CaptureInterfaces.h"

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Velmora::SimCam {

struct DeviceEvent {
    bool plugin = false;
    uint32_t code = 0;
    uint32_t value = 0;
    // File events: the file, its number and its first frame's REC date.
    bool file = false;
    std::u16string path;
    std::optional<std::tm> date;
    // A scan's picture event: the DIB (header and pixels); `value` is the recording's index.
    std::vector<uint8_t> picture;
    std::chrono::steady_clock::time_point due{};
};

class DeviceEvents {
public:
    DeviceEvents();
    ~DeviceEvents();
    DeviceEvents(const DeviceEvents&) = delete;
    DeviceEvents& operator=(const DeviceEvents&) = delete;

    DWORD Register(HWND window);
    bool Unregister(DWORD cookie);
    // Sends `event` when it is due (now when `due` is not set).
    void Queue(DeviceEvent event);
    // A device event of `code` with a value, now.
    void Queue(uint32_t code, uint32_t value);
    // Event 32 (stream running, value 1 or 0) when `running` differs from the last one told.
    void StreamRunning(bool running);

private:
    void Run();
    void RunUntilStopped(std::unique_lock<std::mutex>& lock);
    void Send(const DeviceEvent& event);

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::pair<DWORD, HWND>> m_windows;
    std::deque<DeviceEvent> m_events;
    bool m_stopping = false;
    bool m_streamRunning = false;
    bool m_finished = false;
    std::thread m_thread;
};

} // namespace Velmora::SimCam
