// MediaExtracterTask: one queued extraction of a single frame of a media item.
#pragma once

#include "FormatShifterTaskBase.h"

#include "Utility/LVideoTime.h"

#include <memory>
#include <mutex>

class TImage;

namespace Velmora {

// Priority 1 unless urgent, so extractions run before conversions. Reports an LExtractCommandResult
// (command id 12000) through its converter: ABORTED when run after Cancel; COMPLETED carrying the
// image, or FAILED with error 1 (no converter) or 3 (no frame), at the end of a run, unless it was
// cancelled while its work ran (its converter then answers the abort). The image is shared with the report:
// whoever keeps it keeps a reference.
class MediaExtracterTask : public FormatShifterTaskBase {
public:
    MediaExtracterTask(bool urgent, std::shared_ptr<IFormatShifter> shifter, const LVideoTime& position);
    ~MediaExtracterTask() override;

    void Run() override;
    // The image of the last successful run that was reported; empty otherwise.
    std::shared_ptr<TImage> GetImage() const;

private:
    const LVideoTime m_position;
    mutable std::mutex m_imageMutex;
    std::shared_ptr<TImage> m_image;
};

} // namespace Velmora
