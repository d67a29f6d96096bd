// TimelineRender: what the AC-3 and video timeline stages need of a timeline render of the media
// engine, and the record a render reports.
#pragma once

#include "Utility/LCommandResult.h"

#include <functional>
#include <memory>

class QelObserver;

namespace Velmora {

class ILAssetItem;
class ILStructMediaUnitList;
struct LMediaFormat;

// One render of a list of media units into one file. Results (LTimelineRenderResult) arrive on the
// render's own threads: progress in percent, then exactly one final record, completed (with the
// registered output item) or failed (also after Abort).
class ITimelineRender {
public:
    virtual ~ITimelineRender();
    virtual void SetInputMediaUnitList(ILStructMediaUnitList& units) = 0;
    virtual void SetOutputFormat(const LMediaFormat& format) = 0;
    virtual void AddObserver(QelObserver* observer) = 0;
    virtual void RemoveObserver(QelObserver* observer) = 0;
    // False when the render cannot start; nothing is reported then.
    virtual bool StartConversion(bool ntsc) = 0;
    // False when it was aborted already.
    virtual bool Abort() = 0;
};

class LTimelineRenderResult : public LCommandResult {
public:
    LTimelineRenderResult();
    ~LTimelineRenderResult() override;
    const std::shared_ptr<ILAssetItem>& GetOutputItem() const { return m_output; }
    void SetOutputItem(std::shared_ptr<ILAssetItem> item) { m_output = std::move(item); }

private:
    std::shared_ptr<ILAssetItem> m_output;
};

// Makes the sound render of a list: the one-channel kind when `oneChannel` (the source channel mask
// has one bit), else the plain kind. Null when no render can be made.
using AudioTimelineRenderFactory = std::function<std::unique_ptr<ITimelineRender>(bool oneChannel)>;
// Makes the picture render of a list (burning); null when none can be made.
using VideoTimelineRenderFactory = std::function<std::unique_ptr<ITimelineRender>()>;

} // namespace Velmora
