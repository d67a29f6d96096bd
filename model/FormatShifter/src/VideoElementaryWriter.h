// VideoElementaryWriter: the DV format shifter's media-engine path - a movie rendered by the media
// engine into an MPEG-2 video elementary stream, watched through the engine's notifications.
#pragma once

#include "MediaEngine/IQivRenderNotify.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace Velmora {

// The text of a media-engine code in the shifter's log.
const char* EngineCodeText(uint32_t code);

class VideoElementaryWriter : public IQivRenderNotify {
public:
    enum Outcome : int32_t { OUTCOME_COMPLETED = 0, OUTCOME_ABORTED = 1, OUTCOME_FAILED = 2 };

    // `report(code, progress)` receives notify code 1 (started, 0) and 2 (progress, per cent) on the
    // render thread. `aborted` is asked before the render starts; `waitAbort(ms)` blocks up to `ms`
    // milliseconds and answers whether the abort signal is set.
    VideoElementaryWriter(std::function<void(int32_t, uint32_t)> report, std::function<bool(long)> waitAbort);
    ~VideoElementaryWriter() override;

    // Renders the movie at `input` (UTF-16) into `output`: the whole movie, its own picture size,
    // aspect, rate and bit rate, closed captions kept; MPEG-1 Layer II sound settings that the
    // elementary output does not write. Failures are logged with the engine's code and its text.
    Outcome Write(const std::u16string& input, const std::u16string& output);

    int Notify(int type, int value) override;
    int Error(int64_t code, const QivRenderErrorInfo& info) override;

private:
    void Fail(const std::u16string& input, const std::u16string& output, uint32_t code);

    std::function<void(int32_t, uint32_t)> m_report;
    std::function<bool(long)> m_waitAbort;
    int m_lastPercent = -1;
    // The done event and the end value of the render.
    std::mutex m_mutex;
    std::condition_variable m_doneChanged;
    bool m_done = false;
    int m_end = OUTCOME_FAILED;
};

} // namespace Velmora
