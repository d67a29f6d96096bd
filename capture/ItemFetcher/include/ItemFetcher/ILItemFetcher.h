// ILItemFetcher: the contents downloader. The operations keep the order the workflow core calls them by.
#pragma once

#include <cstdint>

class QelObserver;

namespace Velmora {

class LContentsDownloadContext;

class ILItemFetcher {
public:
    virtual void AddObserver(QelObserver* observer) = 0;
    virtual void RemoveObserver(QelObserver* observer) = 0;
    // 0 when the item was queued.
    virtual int32_t QueueDownload(const LContentsDownloadContext& context) = 0;
    virtual int32_t Abort() = 0;
    virtual bool IsBusy() = 0;
    virtual void Release() = 0;

protected:
    virtual ~ILItemFetcher() = default;
};

} // namespace Velmora
