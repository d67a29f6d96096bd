// RenderSoundSource: the sound of a clip alone, for the audio elementary output; and the filter that
// brings any sound to what the output encodes.
#pragma once

#include "RenderClipSource.h"
#include "RenderSource.h"

#include <cstdint>
#include <memory>
#include <string>

struct AVFilterContext;
struct AVFilterGraph;
struct AVFrame;

namespace Velmora {
class RenderOutput;
}

namespace Velmora {

// Which of a source's channels a clip takes: none (all, mixed to the output's layout), or `count`
// channels by the engine's channel bits, each where its name says or, `toEveryOutput`, copied into
// the output's channels in turn.
struct RenderChannelTake {
    uint32_t count = 0;
    uint32_t mask = 0;
    bool toEveryOutput = false;
};

// abuffer -> [pan to the taken channels] -> [atrim] -> aresample -> aformat -> abuffersink.
class RenderSoundFilter {
public:
    RenderSoundFilter() = default;
    ~RenderSoundFilter();
    RenderSoundFilter(const RenderSoundFilter&) = delete;
    RenderSoundFilter& operator=(const RenderSoundFilter&) = delete;

    // Built for frames like `frame`; `trimStart` and `trimEnd` are sample numbers of the input's time
    // stamps (trimEnd < 0: no trim). Throws RenderError naming `path`.
    void Build(const AVFrame& frame, const RenderChannelTake& take, int64_t trimStart, int64_t trimEnd,
               const RenderStreamFormat& format, const std::string& path);
    bool IsBuilt() const { return m_graph != nullptr || m_passing; }
    // Adds `frame` (null: the end of the input).
    void Push(AVFrame* frame);
    // Writes the converted frames that are ready to `output`, through `scratch`, as long as `written`
    // stays below `total`; `written` counts them.
    void Drain(RenderOutput& output, AVFrame* scratch, int64_t total, int64_t& written);

private:
    // Frames already in the output's rate, sample format and layout, with no channels to take, pass
    // without the filter graph: its resampler would only copy them. Only the trim is applied, as
    // FFmpeg's atrim does it (by the samples seen since the first frame).
    void PushPassing(AVFrame* frame);

    AVFilterGraph* m_graph = nullptr;
    AVFilterContext* m_in = nullptr;
    AVFilterContext* m_out = nullptr;
    std::string m_path;
    bool m_closed = false;
    bool m_passing = false;
    AVFrame* m_held = nullptr;   // the passing frame not yet drained
    int m_heldFirst = 0;         // its first sample kept by the trim
    int m_heldCount = 0;         // its samples kept by the trim
    int m_passFormat = -1;       // the frames' sample format, rate and layout, which must not change
    int m_passRate = 0;
    uint64_t m_passMask = 0;
    int m_passChannels = 0;
    int64_t m_trimStart = 0;     // the trim's bounds (m_trimEnd < 0: none), counted as atrim counts
    int64_t m_trimEnd = -1;
    int64_t m_seen = 0;          // samples pushed so far
    bool m_trimEnded = false;    // the trim's end was passed: every later frame is dropped
};

// Every sound through the filter graph, even one it would only copy (false: such sound passes it), for
// tests.
void SetSoundFilterGraphForTesting(bool always);

// The packets of the pieces MPEG sound is decoded in side by side (0: the usual size), for tests.
void SetSoundPiecePacketsForTesting(int packets);

// The span of a clip's sound from a file, its pictures never decoded. Clip frames count pictures of
// the file's video, or of the output's frame rate in a file without video.
class RenderSoundSource : public RenderSource {
public:
    RenderSoundSource(const RenderClipSpec& spec, const RenderChannelTake& take,
                      const RenderStreamFormat& format);
    ~RenderSoundSource() override;

    int64_t FrameCount() const override;
    bool Step(RenderOutput& output, const std::function<bool(int)>& warn) override;

private:
    void Take(RenderOutput& output, AVFrame* frame);
    void End(RenderOutput& output);

    struct Streams;
    RenderClipSpec m_spec;
    RenderChannelTake m_take;
    RenderStreamFormat m_format;
    std::unique_ptr<Streams> m_streams;
};

} // namespace Velmora
