// The parts of the contents downloader that its outputs share: the worker's control, the observable
// the reports come from, and the ring of slots between the download thread and an output.
#pragma once

#include "ItemFetcher/LContentsDownloadCommandResult.h"

#include "ImportReports/ImportItemObservable.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/LTemporaryNameCreator.h"
#include "QelThread/QelObservable.h"
#include "Utility/LContentsDownloadContext.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoSource.h"
#include "kovouppc/VwcLocalPlayback.h"
#include "kovouppc/VwcPasswordSetting.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Velmora {

constexpr int kFetchException = 470000;
constexpr int kFetchRefused = 470001;
constexpr int kFetchReadFailed = 470002;
constexpr int kFetchAnalyzerFailed = 470003;
constexpr int kFetchNoName = 2;
constexpr int kFetchNoOpen = 3;
constexpr int kFetchNoWrite = 5;
constexpr int kFetchNoOutput = 7;

// 8192 transport-stream packets of 188 bytes.
constexpr uint32_t kFetchSlotBytes = 0x178000;
constexpr int kFetchSlotCount = 3;
// How long one read waits for the server; CancelAll ends a waiting read at once.
constexpr uint32_t kFetchReadSeconds = 5;
// A film roll asked for while the server is busy is asked for again, so many times in all.
constexpr int kFetchRollCalls = 5;
// How long a film roll may take to come whole, on the os clock.
constexpr uint64_t kFetchRollWaitMs = 30000;
constexpr uint64_t kFetchRollLookMs = 20;

inline void FetchWipe(std::string& text) {
    volatile char* bytes = text.data();
    for (size_t i = 0; i < text.size(); ++i) {
        bytes[i] = '\0';
    }
    text.clear();
}

// The worker's state, the queue and the ring's indexes under one lock, so that every wait also sees
// an abort (CancelAll, destruction) and a failure of the running item (skip).
struct FetchControl {
    std::mutex mutex;
    std::condition_variable changed;
    bool quit = false;
    bool abort = false;
    bool skip = false;
    bool idle = true;
    std::deque<std::unique_ptr<LContentsDownloadContext>> queue;
    // The running item's playback, whose waiting read an abort ends.
    VwcLocalPlayback* playing = nullptr;

    bool IsAborted() {
        std::lock_guard lock(mutex);
        return abort;
    }
    bool IsSkipped() {
        std::lock_guard lock(mutex);
        return skip;
    }
};

class FetchObservable final
    : public ImportItemObservable<ILContentsDownloadObservable, LContentsDownloadCommandResult> {
public:
    explicit FetchObservable(FetchControl& control)
        : ImportItemObservable(
              [&control] {
                  std::lock_guard lock(control.mutex);
                  return static_cast<int>(control.queue.size());
              },
              "?GetSources@DownloadObservable@@UBEABVLVideoSourceList@Velmora@@XZ"),
          m_control(control) {}

    // A movie of the running item, named with its title; no notification.
    void AddSource(const LVideoSource& source) {
        if (!IsRunning()) {
            return;
        }
        LVideoSource named(source);
        named.SetName(m_name);
        m_sources.AddVideoSource(named);
        setChanged();
    }
    // Completed only when nothing of the item failed (a writer's failure already ended it).
    void Completed() {
        if (m_control.IsSkipped()) {
            return;
        }
        SetCompleted();
        Notify();
    }
    // The item's first failure only.
    void Failed(int code) {
        {
            std::lock_guard lock(m_control.mutex);
            if (m_control.skip) {
                return;
            }
            m_control.skip = true;
            m_control.changed.notify_all();
        }
        SetFailed(code);
        Notify();
    }

private:
    FetchControl& m_control;
};

// For a restricted item, its password set on `receiver` (a playback or a film roll); false when
// either refused it. The password's bytes are wiped after.
template <class Receiver> bool FetchSetPasswords(const LContentsDownloadContext& item, Receiver& receiver) {
    if (!item.IsRestricted()) {
        return true;
    }
    std::string id = item.GetObjectID().GetMBCSString();
    std::string password = item.GetPassword().GetMBCSString();
    VwcPasswordSetting passwords;
    const bool set = passwords.AddPassword(0, id.c_str(), password.c_str()) == VWC_OK &&
                     receiver.SetPasswordInfo(passwords) == VWC_OK;
    FetchWipe(password);
    return set;
}

// Three slots between the download thread (the producer) and the output (the consumer); the producer
// is at most two slots ahead.
class FetchRing {
public:
    struct Block {
        uint8_t* data = nullptr;
        uint32_t length = 0;
    };

    explicit FetchRing(FetchControl& control) : m_control(control) {
        for (auto& slot : m_slots) {
            slot.assign(kFetchSlotBytes, 0);
        }
    }

    // The next free slot to fill; null when the item was aborted or failed meanwhile.
    uint8_t* Acquire() {
        std::unique_lock lock(m_control.mutex);
        m_control.changed.wait(
            lock, [&] { return m_filled < kFetchSlotCount || m_control.abort || m_control.skip; });
        if (m_control.abort || m_control.skip) {
            return nullptr;
        }
        m_lengths[m_write] = 0;
        return m_slots[m_write].data();
    }
    void Commit(uint32_t count) {
        std::lock_guard lock(m_control.mutex);
        m_lengths[m_write] = count;
        m_write = (m_write + 1) % kFetchSlotCount;
        ++m_filled;
        m_control.changed.notify_all();
    }
    // The next filled slot (a length of 0 is the stream's end); false when the item was aborted or
    // failed, or the producer gave up the ring.
    bool Take(Block& block) {
        std::unique_lock lock(m_control.mutex);
        if (m_taken) {
            // The consumer is done with the slot it had: it may be filled again.
            m_taken = false;
            if (!m_reset) {
                --m_filled;
                m_control.changed.notify_all();
            }
        }
        m_control.changed.wait(lock,
                               [&] { return m_filled > 0 || m_reset || m_control.abort || m_control.skip; });
        if (m_reset || m_control.abort || m_control.skip) {
            return false;
        }
        block = Block{m_slots[m_read].data(), m_lengths[m_read]};
        m_read = (m_read + 1) % kFetchSlotCount;
        m_taken = true;
        return true;
    }
    // The producer gives up: a waiting consumer wakes and finds nothing.
    void Reset() {
        std::lock_guard lock(m_control.mutex);
        // For good: the slots' contents are stale, and the consumer holds one no longer counted.
        m_reset = true;
        m_filled = 0;
        m_read = m_write = 0;
        m_control.changed.notify_all();
    }

private:
    FetchControl& m_control;
    std::vector<uint8_t> m_slots[kFetchSlotCount];
    uint32_t m_lengths[kFetchSlotCount] = {};
    int m_read = 0;
    int m_write = 0;
    // Filled slots, the one the consumer holds included.
    int m_filled = 0;
    bool m_taken = false;
    bool m_reset = false;
};

// A new work file ("Rlq" + six hex digits + ".mpg" in the work-and-capture folder), deleted when the
// last copy of it goes; false when no name could be had.
inline bool FetchMakeWorkFile(LFile& file) {
    LString name;
    if (!LTemporaryNameCreator::CreateTempFileName(
            LUnique::GetInstance()->GetWorkAndCaptureFolder().GetPath(), u"Rlq", u"mpg", name)) {
        return false;
    }
    file = LFile(name, 0);
    file.SetFileRemovedAfterDestroy(true);
    return true;
}

class FetchOutput {
public:
    virtual ~FetchOutput() = default;
    // 0 when the output runs, else the error code to report.
    virtual int Start() = 0;
    virtual void WaitUntilDone() = 0;
};

} // namespace Velmora
