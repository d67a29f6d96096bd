// QivRenderer: renders a timeline into one file - DV in AVI, MPEG program, system, transport or
// elementary streams - on a thread of its own.
#pragma once

#include "MediaEngine/MediaEngineExport.h"
#include "MediaEngine/QivRenderRequest.h"

#include <cstdint>
#include <memory>

namespace Velmora {

class IQivRenderNotify;
class QivTimeline;

// Capability bits of GetCapabilities.
constexpr uint32_t QIV_RENDER_CAN_DV_AVI = 1;
constexpr uint32_t QIV_RENDER_CAN_EXTERNAL_MPEG = 2; // the outside MPEG encoder is installed

// One render at a time. SetRequest and Start are called by the owner's thread; Stop from any thread.
// The render runs on the renderer's thread, which calls the notifier; the destructor stops a
// running render and waits for its thread. The output file is removed when a render fails or is
// stopped, so only a completed render leaves a file.
class MEDIAENGINE_API QivRenderer {
public:
    explicit QivRenderer(QivTimeline& timeline);
    ~QivRenderer();
    QivRenderer(const QivRenderer&) = delete;
    QivRenderer& operator=(const QivRenderer&) = delete;

    uint32_t GetCapabilities() const;
    // Checks and keeps the request: QIV_S_OK, or QIV_E_INVALIDARG for an unknown mode or stream type,
    // an empty output path, a zero frame size or frame rate; QIV_E_UNSUPPORTED for the outside
    // encoder (not installed) or a DV frame size other than 720x480 or 720x576. Refused while a render
    // runs (QIV_E_UNSUPPORTED).
    int32_t SetRequest(const QivRenderRequest& request);
    // Opens the clips, encoders and output, then renders on the renderer's thread and returns at
    // once. `timeLimitMs` 0 means none; past it the render ends as aborted. A refusal (negative
    // code) has first been reported to `notify` through Error when it arose in the source, the
    // encoders or the output; nothing is then left on disk and no notification follows.
    int32_t Start(IQivRenderNotify* notify, uint32_t timeLimitMs);
    // Asks a running render to end; its end notification then says aborted. QIV_S_OK also when
    // nothing runs.
    int32_t Stop();
    bool IsRendering() const;

private:
    friend class QivTimeline;
    // Called by the timeline as it goes.
    void DetachTimeline();
    // The render thread's body.
    void Run();

    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace Velmora
