// The poller of a playing capsule's side-stream indexes: while the capsule is recorded it refreshes
// the index lists, and every 500 ms it looks up the audio mode at the playback position and reports
// a change of it.
#pragma once

#include "Nolm/NolmInterfaces.h"
#include "NolmShared/NolmThread.h"

#include <cstdint>

namespace Velmora::NolmVideoCapsule {

// The index entry that applies at a position: its number in the list, its value and its span (ms).
struct NolmIndexRecord {
    LONG entry = 0;
    LONG value = 0;
    int64_t start = 0;
    int64_t end = 0;
};

// The entry of `list` that applies at `positionMs`, looked for from entry `from` (0 when past the
// end) forwards or backwards; entry 0 counts as time 0 and the last one lasts to `durationMs`.
// Its value is the entry's `property`. E_FAIL for an empty list.
HRESULT LookUpIndex(INolmMediaList* list, int64_t positionMs, LONG property, LONG from, int64_t durationMs,
                    NolmIndexRecord& record);

// What the monitor reads from and reports to (the converter).
class NolmIndexMonitorOwner {
public:
    virtual HRESULT MonitorPosition(int64_t* positionMs) = 0;
    virtual HRESULT MonitorRefresh() = 0;
    virtual bool MonitorRecording() = 0;
    virtual INolmMediaList* MonitorAudioIndex() = 0;
    virtual int64_t MonitorDuration() = 0;
    // A new audio mode (first: the one the monitor starts with).
    virtual void MonitorAudioMode(LONG mode, bool first) = 0;
    // The index of a recorded capsule could not be refreshed.
    virtual void MonitorRefreshFailed() = 0;

protected:
    ~NolmIndexMonitorOwner() = default;
};

class NolmIndexMonitor final : public NolmDevices::NolmThread {
public:
    explicit NolmIndexMonitor(NolmIndexMonitorOwner* owner) : m_owner(owner) {}
    // Stops the thread and waits for it.
    ~NolmIndexMonitor() { NolmThread::Stop(); }

    // Refreshes, reads the position and reports the audio mode there, then starts the thread. The
    // first failure is returned (no thread then).
    HRESULT Start();

protected:
    // A step every 500 ms until the stop event; a failing step ends the monitor, only a failed
    // refresh being reported.
    HRESULT ThreadMain() override;

private:
    HRESULT Step();

    NolmIndexMonitorOwner* m_owner;
    bool m_growing = false;
    bool m_hasRecord = false;
    NolmIndexRecord m_record;
};

} // namespace Velmora::NolmVideoCapsule
