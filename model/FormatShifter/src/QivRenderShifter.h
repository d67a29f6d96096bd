// QivRenderShifter: the part the movie converters share - a one-clip timeline of the media engine
// rendered into a new file that is registered on the item.
#pragma once

#include "FormatShifterBase.h"
#include "MovieRenderRequest.h"
#include "QivMpegRenderNotify.h"

#include "CoreKit/LString.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace Velmora {

class IQivMediaObject;
class QivClip;
class QivGroup;
class QivRenderer;
class QivTimeline;
class QivTrack;

// Prepare builds the timeline and hands the renderer the request that MakeRequest gives; Execute
// renders, blocking its worker until the render ends, and registers the file on success. Abort may
// come from any thread: it stops the render (or one about to start), and Execute then reports
// ABORTED once; a stopped render leaves no file. Errors: 4 without a prepared render, a refused
// start or a render that failed; a start refused for an engine error gives that error's code.
class QivRenderShifter : public FormatShifterBase {
public:
    ~QivRenderShifter() override;

    void SetSource(const std::shared_ptr<ILAssetItem>& item, const LMediaFormat& target) override;
    // Releases the engine, then the item the render reports name.
    void ReleaseSource() override;
    bool Prepare() override;
    bool Execute(LConvertCommandResult& result) override;
    bool Finish() override;
    void Abort() override;

    // The file of the last Prepare; empty before.
    const LString& GetOutputPath() const { return m_outputPath; }

protected:
    QivRenderShifter();
    explicit QivRenderShifter(const QivRenderShifter& prototype);

    // The request for rendering `media` (the opened source) into the target; false when the target
    // is not produced.
    virtual bool MakeRequest(const IQivMediaObject& media, MovieRenderTarget& target) = 0;
    // Chooses which of the sound's channels `media` gives the render; false fails Prepare. All of
    // them, mixed as the output needs, unless a converter says otherwise.
    virtual bool TakeChannels(IQivMediaObject&) { return true; }
    // Registers the rendered file on the item once the render has completed.
    virtual void RegisterOutput(const LString& path, LConvertCommandResult& result);

    // For a converter that builds its own timeline in its Prepare: keeps the timeline, its renderer
    // (the request already set) and the output that Execute renders and registers.
    void AdoptRender(std::shared_ptr<QivTimeline> timeline, std::shared_ptr<QivRenderer> renderer,
                     const LString& output);
    bool IsRendering() const { return m_notify.IsRendering(); }
    // Stops a running render, waits for it and drops the engine objects. A converter that feeds the
    // render itself calls it in its own destructor, before its members go.
    void ReleaseEngine();

private:
    bool BuildTimeline(IQivMediaObject* media, const LString& path);
    bool OutputName(const MovieRenderTarget& target, LString& path) const;

    std::mutex m_engineMutex; // the renderer pointer, against Abort on other threads
    IQivMediaObject* m_media = nullptr;
    std::shared_ptr<QivTimeline> m_timeline;
    std::shared_ptr<QivGroup> m_group;
    std::shared_ptr<QivTrack> m_track;
    std::shared_ptr<QivClip> m_clip;
    std::shared_ptr<QivRenderer> m_renderer;
    QivMpegRenderNotify m_notify;
    LString m_outputPath;
    std::atomic<bool> m_abortRequested{false};
};

} // namespace Velmora
