// MediaExtracterTask: running a frame extraction and reporting its end.
#include "MediaExtracterTask.h"

#include "FormatShifter/FormatShifterCommandId.h"
#include "FormatShifter/IFormatShifter.h"
#include "FormatShifter/LExtractCommandResult.h"

#include "TBaseU/TImage.h"

namespace Velmora {

namespace {
// Takes one frame through the converter and turns the outcome into a single report. A run starts
// out as FAILED and becomes COMPLETED only when a frame came back. The frame is stored before the
// report goes out and withdrawn if ReportFinal answers false, so GetImage agrees with what was
// reported.
constexpr uint32_t kExtractionExclusiveBit = 2;
constexpr int32_t kExtractionPriority = 1;
constexpr ERROR_CODE kErrorNoConverter = static_cast<ERROR_CODE>(1);
constexpr ERROR_CODE kErrorNoFrame = static_cast<ERROR_CODE>(3);
} // namespace

MediaExtracterTask::MediaExtracterTask(bool urgent, std::shared_ptr<IFormatShifter> shifter,
                                       const LVideoTime& position)
    : FormatShifterTaskBase(std::move(shifter), kExtractionPriority, urgent, kExtractionExclusiveBit),
      m_position(position) {}

MediaExtracterTask::~MediaExtracterTask() = default;

std::shared_ptr<TImage> MediaExtracterTask::GetImage() const {
    std::lock_guard lock(m_imageMutex);
    return m_image;
}

void MediaExtracterTask::Run() {
    LExtractCommandResult result(FORMAT_SHIFTER_COMMAND_ID);
    // This return skips EndRun, which is called only for a run that BeginRun let start.
    if (!BeginRun(result)) {
        return;
    }
    result.SetResult(COMMAND_RESULT_FAILED);
    std::shared_ptr<TImage> image;
    if (!GetShifter()) {
        result.SetError(kErrorNoConverter);
    } else {
        try {
            // The converter returns a raw pointer that the caller owns; the shared pointer takes
            // it over at once.
            image.reset(GetShifter()->ExtractFrame(m_position));
        } catch (...) {
            // A converter that throws gave no frame; the request still ends with its report.
        }
        if (!image) {
            result.SetError(kErrorNoFrame);
        }
    }
    if (image) {
        {
            // The lock ends with this block, before the report: an observer may call GetImage from
            // within it, which would deadlock if this non-recursive mutex were still held.
            std::lock_guard lock(m_imageMutex);
            m_image = image;
        }
        // Set ahead of the report, so whoever hears COMPLETED already finds the task finished.
        SetFinished(true);
        result.SetResult(COMMAND_RESULT_COMPLETED);
        result.SetExtractImage(image);
    }
    LExtractCommandResult aborted(FORMAT_SHIFTER_COMMAND_ID);
    aborted.SetResult(COMMAND_RESULT_ABORTED);
    if (!ReportFinal(result, aborted) && image) {
        // Aborted meanwhile: nobody is to receive the frame.
        std::lock_guard lock(m_imageMutex);
        m_image.reset();
    }
    EndRun();
}

} // namespace Velmora
