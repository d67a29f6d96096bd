// ILFormatShifterManager: the conversion queue that turns media items into the formats a disc needs.
#pragma once

#include "FormatShifter/FormatShifterExport.h"

#include <memory>

class QelObserver;
class TImage;

namespace Velmora {

class IFormatShifter;
class ILAssetItem;
class IMediaConvertInfo;
class LVideoTime;
struct LMediaFormat;

// The media item catalogue makes the process's one manager and hands it out; callers never delete
// it. Requests may come from any thread; observers are called on the worker thread that runs the
// task (the unsupported-item report and the aborted reports of CancelAll and Stop on the calling
// thread). A synchronous request blocks its caller until the task has ended; one made on a worker
// thread (from a converter or from an observer of a running task) could never be served and fails at
// once with an empty answer and a log line.
class FORMATSHIFTER_API ILFormatShifterManager {
public:
    // Stops the workers, then destroys the registered converters.
    virtual ~ILFormatShifterManager() = default;
    // Deletes the manager.
    virtual void Release() = 0;
    // Queues a conversion of `item` into `target` with the first converter that accepts the pair.
    // Empty for an empty item, for an item no converter accepts when `observer` is given (it then
    // receives one failure report, error 10001), and for a synchronous conversion that did not
    // succeed. Without an observer an unsupported item throws UnsupportedAudioFileException
    // ("FormatShifterManager::Convert").
    virtual std::shared_ptr<IMediaConvertInfo> Convert(bool synchronous,
                                                       const std::shared_ptr<ILAssetItem>& item,
                                                       const LMediaFormat& target, QelObserver* observer) = 0;
    // Starts the workers; the manager that CreateFormatShifterManager makes is already started.
    virtual void Start() = 0;
    // Stops the workers, waiting up to 10 s for each; a worker whose task runs on is cancelled, and
    // if it still runs after another 10 s it is logged and left to end on its own (never killed).
    // Every task still queued then reports aborted, which wakes its synchronous caller. Nothing
    // restarts the workers; later requests are reported aborted at once.
    virtual void Stop() = 0;
    // Reports every queued task aborted and removes it; aborts the running tasks.
    virtual void CancelAll() = 0;
    // Queues the extraction of the frame at `position`. Synchronous: a new image, owned by the caller,
    // or null; asynchronous: null, the image arrives at `observer` (shared in the report). Null without
    // a report for an empty item or one no converter accepts.
    virtual TImage* Extract(bool synchronous, const std::shared_ptr<ILAssetItem>& item,
                            const LMediaFormat& target, const LVideoTime& position,
                            QelObserver* observer) = 0;
    // A converter that accepts the pair, already given its source, owned by the caller; null for an
    // empty item or when none accepts it. Nothing is queued.
    virtual IFormatShifter* CreateShifter(const std::shared_ptr<ILAssetItem>& item,
                                          const LMediaFormat& target) = 0;
};

// A new manager with its workers started; null when memory runs out. Released with Release.
FORMATSHIFTER_API ILFormatShifterManager* CreateFormatShifterManager();

} // namespace Velmora
