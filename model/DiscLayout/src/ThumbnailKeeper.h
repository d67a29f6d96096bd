// ThumbnailKeeper: gets a cut's 80 by 60 thumbnail from its media item and hands copies to observers.
#pragma once

#include "QelThread/QelObservable.h"
#include "QelThread/QelObserver.h"
#include "Utility/LVideoTime.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

class TImage;

namespace Velmora {

class ILAssetItem;
class LExtractCommandResult;

// Requests come from the editing side; results arrive on the conversion worker that ran the
// extraction, and observers are called on that thread, each with a record carrying its own copy of
// the picture (which it may keep). One extraction runs per request; a request for the item and frame
// of the one still running joins it, one for those already extracted is answered at once. The
// picture, item and position are guarded by the keeper's lock, which is never held while an observer
// or the media item runs. The destructor waits for every request it started to report its end, so
// no observer is called once the keeper is gone.
class ThumbnailKeeper {
public:
    // The observers waiting for a picture.
    class ThumbnailResultObservable : public QelObservable {
    public:
        ThumbnailResultObservable() = default;
        ~ThumbnailResultObservable() override;
        // Calls each observer now registered with a copy of `record` carrying its own copy of the
        // record's picture; a record without picture reaches no observer.
        void notifyResult(const LExtractCommandResult& record);
        // The same for the given observers.
        void notifyResultTo(const std::vector<QelObserver*>& observers, const LExtractCommandResult& record);
    };

    ThumbnailKeeper();
    ThumbnailKeeper(const ThumbnailKeeper&) = delete;
    ThumbnailKeeper& operator=(const ThumbnailKeeper&) = delete;
    virtual ~ThumbnailKeeper();

    // Extracts the frame at `position` on the calling thread, after waiting up to 2000 ms for a
    // running extraction. True when a picture came back. IllegalArgumentException
    // "ThumbnailKeeper::GetThumbnail" for an empty item.
    bool GetThumbnail(const std::shared_ptr<ILAssetItem>& item, const LVideoTime& position);
    // Registers `observer` (may be null) and starts or joins the extraction; an empty item only
    // removes `observer` again. The media item's exceptions pass through.
    void GetThumbnailAsync(const std::shared_ptr<ILAssetItem>& item, const LVideoTime& position,
                           QelObserver* observer);
    // The last picture (the keeper keeps it; replaced by the next extraction), or null.
    TImage* GetPicture();
    ThumbnailResultObservable& GetResultObservable() { return m_resultObservable; }

    // How long a request waits for a running extraction before it replaces it.
    static constexpr unsigned long IdleWaitMs = 2000;

private:
    class ThumbnailObserver : public QelObserver {
    public:
        explicit ThumbnailObserver(ThumbnailKeeper& keeper) : m_keeper(keeper) {}
        void update(QelObservable& observable, void* record) override;

    private:
        ThumbnailKeeper& m_keeper;
    };

    void waitForIdle();
    void onResult(const LExtractCommandResult& record);
    void endRequest();

    ThumbnailResultObservable m_resultObservable;
    ThumbnailObserver m_observer;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::shared_ptr<ILAssetItem> m_item;
    LVideoTime m_position;
    std::unique_ptr<TImage> m_picture;
    // No extraction of the last request is running.
    bool m_idle = true;
    // Asynchronous requests that have not yet reported their end.
    unsigned m_outstanding = 0;
};

} // namespace Velmora
