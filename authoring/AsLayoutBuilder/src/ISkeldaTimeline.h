// ISkeldaTimeline: a render of an ordered list of media units into one new file through the media
// engine's timeline, and the record it reports with.
#pragma once

#include "Utility/LCommandResult.h"

#include <memory>

class QelObserver;

namespace Velmora {

class ILAssetItem;
class ILStructMediaUnitList;
struct LMediaFormat;

// Command id 6000. Kinds used: started, progress (percent), completed (with the rendered item),
// failed (with the error code).
class LQivTimelineCommandResult : public LCommandResult {
public:
    static constexpr int32_t COMMAND_ID = 6000;

    LQivTimelineCommandResult() : LCommandResult(static_cast<LCommandId>(COMMAND_ID)) {}

    const std::shared_ptr<ILAssetItem>& GetMediaItem() const { return m_item; }
    void SetMediaItem(std::shared_ptr<ILAssetItem> item) { m_item = std::move(item); }

private:
    std::shared_ptr<ILAssetItem> m_item;
};

// One render per object: units and output format are set, StartConversion starts it, and the
// observers hear of it until the completed or failed result. The interface holds no data.
class ISkeldaTimeline {
public:
    virtual ~ISkeldaTimeline() = default;

    virtual void addObserver(QelObserver* observer) = 0;
    virtual void removeObserver(QelObserver* observer) = 0;
    virtual void removeObservers() = 0;
    // Takes copies of the units; returns how many units the render lays.
    virtual unsigned SetInputMediaUnitList(ILStructMediaUnitList& units) = 0;
    // Keeps a clone of `format`.
    virtual void SetOutputFormat(const LMediaFormat& format) = 0;
    // Builds the engine timeline and starts the render for an NTSC (else PAL) disc; true when it
    // started. A wrapper renders once: a second call returns false.
    virtual bool StartConversion(bool ntsc) = 0;
    // False when already aborted; otherwise asks a running render to stop.
    virtual bool Abort() = 0;
    virtual void NotifyObservers(LQivTimelineCommandResult& result) = 0;
    virtual void ReleaseTimelineObjects() = 0;
};

} // namespace Velmora
