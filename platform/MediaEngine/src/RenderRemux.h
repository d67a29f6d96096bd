// RenderRemux: a render that copies the clips' MPEG packets into a new program stream, without
// decoding or encoding them.
#pragma once

#include "MediaEngine/IQivRenderNotify.h"
#include "RenderClipSource.h"
#include "RenderError.h"
#include "RenderPlan.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Velmora {

// The output takes the first clip's video stream and its audio streams (every clip must have the
// same codecs in the same order). A clip is copied in whole groups of pictures: from the key picture
// at or before its in point (without the pictures of an open group shown before it) up to the key
// picture after its out point (without the pictures shown before it), so a clip of a whole file is
// copied as it stands. Time stamps start at the output's start and run on without a gap or a step
// backwards across clips and across the sources' own discontinuities.
class RenderRemux {
public:
    // Opens every clip and the output, and writes the output's header. Throws RenderError.
    static std::unique_ptr<RenderRemux> Open(const RenderPlan& plan,
                                             const std::vector<RenderClipSpec>& clips);
    ~RenderRemux();
    RenderRemux(const RenderRemux&) = delete;
    RenderRemux& operator=(const RenderRemux&) = delete;

    // Pictures the clips' spans hold, which is what progress is measured against.
    int64_t FrameCount() const { return m_frameTotal; }
    // Copies the next packet; false once the last clip is done. `warn` is asked about a damaged
    // packet and returns whether to go on. Throws RenderError.
    template <class Warn> bool Step(Warn&& warn) {
        int damaged = 0;
        const bool more = CopyPacket(damaged);
        if (damaged < 0 && !warn(damaged)) {
            throw RenderError(QIV_RENDER_ERROR_SOURCE, QIV_ERROR_IN_SOURCE, damaged, CurrentPath());
        }
        return more;
    }
    int64_t PicturesWritten() const { return m_pictures; }
    // Writes the trailer and closes the file. Throws RenderError.
    void Finish();
    // Closes and removes the file (after a failure or a stop).
    void Discard();

private:
    struct Clip;
    struct Output;
    RenderRemux();
    static std::unique_ptr<Clip> OpenClip(const RenderClipSpec& spec, const RenderPlan& plan);
    void MapStreams(int bufferSizeBits);
    static void AddCopyStream(Output& output, const AVStream& in, const RenderVideoClock& clock,
                              int bufferSizeBits);
    bool CopyPacket(int& damaged);
    const std::string& CurrentPath() const;
    void NextClip();
    // Starts the copy of `clip` with the packets that waited for its start.
    void StartClip(Clip& clip);
    // Re-stamps and writes a packet of `clip` that falls inside the copy.
    void Write(Clip& clip, AVPacket* packet);

    std::vector<std::unique_ptr<Clip>> m_clips;
    std::unique_ptr<Output> m_output;
    size_t m_current = 0;
    int64_t m_frameTotal = 0;
    int64_t m_pictures = 0;
};

} // namespace Velmora
