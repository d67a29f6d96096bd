// ExLiveManagerCore: the manager's observable, its client, the thread of its result window and the
// recording file's name.
#pragma once

#include "CoreKit/LString.h"
#include "ExLiveFunc.h"
#include "HbExLive/ExLiveResult.h"
#include "QelThread/QelObservable.h"
#include "UiRuntime/Handles.h"
#include "os/Win32Types.h"

#include <mutex>

namespace Velmora {

class ExLiveResultThread;

class ExLiveManagerCore : public QelObservable {
public:
    ExLiveManagerCore();
    ~ExLiveManagerCore() override;

    void SetChanged() { setChanged(); }

    CExLiveFunc& Client() { return m_client; }
    HWND ResultWindow() const;

    // Makes sure there is a recording file name (a new "ExLive" name of the work-and-capture folder,
    // handed to the client): false when none can be made.
    bool EnsureRecordingFileName();
    // The name (empty when none), as of this call.
    LString RecordingFileName() const;
    // Deletes the recording file and forgets its name.
    void DeleteRecordingFile();

    // One notification of the result window: applies its rule and calls the observers.
    void OnNotification(WPARAM wParam, LPARAM lParam);

private:
    void forgetRecordingFile();

    CExLiveFunc m_client;
    ExLiveResultThread* m_resultThread = nullptr;
    mutable std::mutex m_nameLock;
    LString m_recordingFile;

    // The result thread's own: the record lent to the observers, the name it points at, and the
    // channel whose opening success waits for the other's.
    ExLiveResult m_result{1, 0, nullptr, 0};
    LString m_resultFile;
    int m_pendingOpen = -1;
};

} // namespace Velmora
