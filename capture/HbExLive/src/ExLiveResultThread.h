// ExLiveResultThread: the thread of a manager's result window.
#pragma once

#include "UiRuntime/Handles.h"

#include <thread>

namespace Velmora {

class ExLiveManagerCore;

// Owns a message-only window on a thread of its own; the window turns the channels' notifications
// into calls of the core.
class ExLiveResultThread {
public:
    explicit ExLiveResultThread(ExLiveManagerCore& core);
    // Ends the thread (its window and class registration go with it).
    ~ExLiveResultThread();
    ExLiveResultThread(const ExLiveResultThread&) = delete;
    ExLiveResultThread& operator=(const ExLiveResultThread&) = delete;

    // Starts the thread and waits until its window exists or could not be made.
    bool Start();
    HWND Window() const { return m_window; }

private:
    void run();

    void* m_ready; // the events (HANDLE)
    void* m_quit;
    HWND m_window;
    bool m_created = false;
    ExLiveManagerCore& m_core;
    std::thread m_thread;
};

} // namespace Velmora
