// DiscImageWriter: hands one disc image folder to the drive manager and follows the write to its end.
#pragma once

#include "CoreKit/LSignalEvent.h"
#include "CoreKit/LString.h"
#include "QelThread/QelObserver.h"

#include <atomic>
#include <cstdint>

namespace Velmora {

class BurnJob;
class HdvDiscComposerMgr;

// Observes the manager's drive manager from construction to destruction. Burn runs on the burn thread;
// update comes on the drive manager's command threads and touches only the flags, the done event and
// (through the job and the manager) the burn record.
class DiscImageWriter : public QelObserver {
public:
    DiscImageWriter(BurnJob& job, HdvDiscComposerMgr& manager, LSignalEvent& continueEvent);
    ~DiscImageWriter() override;
    DiscImageWriter(const DiscImageWriter&) = delete;
    DiscImageWriter& operator=(const DiscImageWriter&) = delete;

    // Formats and writes `folder` on `drive`, its volume id the disc title `title` in d-characters
    // ("Reelcraft" when it leaves none); a failed normal format is retried once with a full
    // format, a failed write asks for another disc. True when the disc was written. A start the drive
    // manager refuses ends the burn with the refusal's code.
    bool Burn(uint32_t drive, const LString& folder, const LString& title);

    void update(QelObservable& observable, void* record) override;

private:
    bool start(uint32_t drive, const LString& folder);
    bool changeMedium(uint32_t drive);

    LSignalEvent m_done;
    std::atomic<bool> m_succeeded{false};
    BurnJob& m_job;
    HdvDiscComposerMgr& m_manager;
    std::atomic<int32_t> m_formatMode{1};
    LString m_volumeId; // of the image Burn writes
    std::atomic<bool> m_retry{false};
    LSignalEvent& m_continue;
};

} // namespace Velmora
