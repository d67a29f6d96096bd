// OrbelEventConnector: the registry of the client's running transactions.
#pragma once

#include "QelThread/QelSyncObject.h"

#include <cstdint>
#include <map>

namespace Velmora {

class IVcLibWrapper;
class OrbelTransactionBase;
class OrbelTuner;

// Owns the transactions in it, each under its subject (null for the search). Any thread; the
// connection calls it under its own lock, and the registry's lock is taken inside that one only.
class OrbelEventConnector {
public:
    OrbelEventConnector();
    OrbelEventConnector(const OrbelEventConnector&) = delete;
    OrbelEventConnector& operator=(const OrbelEventConnector&) = delete;
    // Deletes the transactions still in it.
    ~OrbelEventConnector();

    // Empties the registry under its lock, then deletes each transaction outside it.
    void ClearAll();
    // Clears all and starts a new search with `timeoutMs` through `adopter`: its status (registered on
    // 0, deleted otherwise), or -1 when the search cannot be made. OrbelNetworkException from the
    // restart of the library's search reaches the caller, the transaction deleted.
    int32_t StartSearch(IVcLibWrapper& adopter, uint32_t timeoutMs);
    // Ends a registered download (without an end event), then starts a download of `tuner` for
    // `durationMs` (0: the probe) and registers it under the tuner: its status; -1 when it cannot be
    // made, -2 while another download exists.
    int32_t StartDownload(IVcLibWrapper& adopter, OrbelTuner* tuner, uint32_t durationMs);
    // Cancels the registered download, which then ends by itself: 0, or -1 when none is registered.
    int32_t CancelDownload();
    // Removes `transaction`, runs its finishing hook and deletes it; nothing when it is no longer
    // registered (a clear took it). An exception of the hook is swallowed; the transaction still goes.
    void Finish(OrbelTransactionBase* transaction);
    // Registers `transaction` under `subject`; one registered there before is deleted.
    void Register(const void* subject, OrbelTransactionBase* transaction);

    // Removes the registered download, cancels and deletes it (waiting for its thread) under the
    // registry's lock.
    void EndDownload();

private:

    std::map<const void*, OrbelTransactionBase*> transactions_;
    QelSyncObject lock_;
};

} // namespace Velmora
