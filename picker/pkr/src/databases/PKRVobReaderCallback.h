// The callback a DVD title rip reports through: each report becomes a notification of the item's URL
// (100 on construction, 101 progress, 102 failure, 103 done), and the end of the rip sets the event
// the import waits on.
#pragma once

#include "ZidIraV/ZidIraVeader.h"
#include "os/Event.h"
#include "sources/PKRNotification.h"

#include <atomic>
#include <string>

namespace Velmora {

// Where an importer's notifications leave (its owner's observers).
class PKRObserverLink {
public:
    virtual ~PKRObserverLink();
    virtual void Notify(PKRNotification notification) = 0;
};

// The failure reason of a copy for a reader's status code: 8 -> 6, 9 -> 8, 12 -> 5, 14 -> 7, else 1.
int32_t PKRRipFailureReason(int32_t status);

class PKRVobReaderCallback final : public IZidIraVeaderCallback {
public:
    // Sends 100 for `itemUrl`. The count starts at 0: the creator takes the first reference.
    PKRVobReaderCallback(Os::Event* completion, PKRObserverLink* link, std::u16string destination,
                         std::u16string itemUrl);
    PKRVobReaderCallback(const PKRVobReaderCallback&) = delete;
    PKRVobReaderCallback& operator=(const PKRVobReaderCallback&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    void OnProgress(int32_t value, int32_t reserved) override;
    void OnStatus(int32_t code) override;
    void OnFinished() override;
    // Moves the last of the files to the destination (never over an existing file): 103 when it moved
    // (or there was none), only 102 with 8 when it could not.
    void OnFilesReady(int32_t count, const char16_t* const* paths, int32_t reserved) override;

    int32_t LastStatus() const { return lastStatus_.load(); }

private:
    ~PKRVobReaderCallback();
    void Send(int32_t code, int32_t param);

    // The reader reports on its own thread while the importer holds its reference on the worker's.
    std::atomic<int32_t> references_{0};
    Os::Event* completion_;
    std::atomic<int32_t> lastStatus_{0};
    PKRObserverLink* link_;
    std::u16string destination_;
    std::u16string itemUrl_;
};

using PKRRipCallback = PKRVobReaderCallback;

} // namespace Velmora
