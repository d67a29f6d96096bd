// ILItemFetcher: the contents downloader. The operations keep the order the workflow core calls them by.
#pragma once

#include <cstdint>

class QelObserver;

namespace Velmora {

class LContentsDownloadContext;

// One worker downloads the queued items one after another and reports each to the observers
// (LContentsDownloadCommandResult, on the worker's or the output's thread). Any thread may call.
class ILItemFetcher {
public:
    virtual void AddObserver(QelObserver* observer) = 0;
    virtual void RemoveObserver(QelObserver* observer) = 0;
    // Queues a copy of the item (waits while CancelAll runs); false when no copy could be made.
    virtual bool AddDownload(const LContentsDownloadContext& context) = 0;
    // Empties the queue and aborts the running item; returns once it has stopped.
    virtual void CancelAll() = 0;
    // Waits up to `milliseconds` for the queue to run empty and the last item to end; always true.
    virtual bool WaitForIdle(unsigned long milliseconds) = 0;
    // Cancels everything, ends the worker and deletes the downloader.
    virtual void Release() = 0;

protected:
    virtual ~ILItemFetcher() = default;
};

} // namespace Velmora
