// RenderSegments: an MPEG movie encoded as segments cut at group-of-pictures boundaries, each by its
// own encoder on a bounded set of threads, joined in order into one stream by one muxer.
#pragma once

#include "RenderClipSource.h"
#include "RenderOutput.h"
#include "RenderPlan.h"
#include "RenderSource.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Velmora {

// The processors renders may keep busy: those of the process's affinity mask, or what the installed
// processor-count source answers (ProcessorSlots.h).
int RenderProcessorCount();

// The buffer level (bits) segments after the first assume when first encoded; 0 gives the rule's
// back (the stream's start level). A test sets more than the buffer holds to have every join found
// short and its segment encoded again.
void SetRenderSegmentStartLevelForTesting(int64_t bits);

// Encoder threads of every segmented render of the process together: at most RenderProcessorCount().
// A render takes up to `wanted` (at least one, waiting while none is free and `stopped` says no) and
// gives them back when it ends. 0 when `stopped` said yes first.
int AcquireRenderSlots(int wanted, const std::function<bool()>& stopped);
// Up to `wanted` slots of those free now, without waiting (maybe none).
int TakeFreeRenderSlots(int wanted);
void ReleaseRenderSlots(int count);
int RenderSlotsInUse();
// The slots the calling thread holds through ProcessorSlot objects.
int HeldProcessorSlots();

// Shortest and longest segments, in seconds: long enough that the encoders' start-up and the
// group-aligned cuts cost little, short enough that the few segments waiting for the muxer stay small.
constexpr int kMinSegmentSeconds = 3;
constexpr int kMaxSegmentSeconds = 10;

// A clip's span as the segments cut it: its first picture of the file and its pictures.
struct RenderSegmentClip {
    int64_t mediaIn = 0;
    int64_t frames = 0;
};

// Pictures [mediaIn, mediaOut] (inclusive, of the file) of clip `clip`; the first is the stream's
// picture `firstPicture`.
struct RenderSegment {
    size_t clip = 0;
    int64_t mediaIn = 0;
    int64_t mediaOut = 0;
    int64_t firstPicture = 0;
    int64_t Frames() const { return mediaOut - mediaIn + 1; }
};

// Cuts every clip at whole groups of `gopSize` pictures from its start into segments of one length:
// the stream's pictures spread over three segments per worker, at least kMinSegmentSeconds and at
// most kMaxSegmentSeconds rounded up to whole groups; a clip's last segment also takes its rest.
std::vector<RenderSegment> LayOutRenderSegments(const std::vector<RenderSegmentClip>& clips, int gopSize,
                                                int rateNumerator, int rateDenominator, int workers);

// The decoder's video buffer as the MPEG encoders' rate control models it: it starts at three
// quarters full; each picture takes its bits out, then the peak rate (at least the lowest rate)
// fills it for one picture's time, never above full.
class RenderVbvModel {
public:
    explicit RenderVbvModel(const RenderPlan& plan);
    // The level the rate control starts a stream from, in bits.
    int64_t StartLevel() const;
    // The level now, in bits.
    double Level() const { return m_level; }
    // One picture of `bits` taken out, one picture's time of filling.
    void Take(int64_t bits);
    // Pictures that found fewer bits in the buffer than they needed.
    int64_t Underflows() const { return m_underflows; }

private:
    double m_size = 0;
    int m_fillMin = 0;
    int m_fillMax = 0;
    double m_level = 0;
    int64_t m_underflows = 0;
};

// What the segmented render plays: per clip its file and span (`sound` unused: the clips' sound is
// `sound`), the source of its sound alone (null: silence) and its sample frames.
struct RenderSegmentedInput {
    std::vector<RenderClipSpec> clips;
    std::vector<std::unique_ptr<RenderSource>> sound;
    std::vector<int64_t> soundTotals;
    std::vector<RenderSegment> segments;
    // Slots held by the thread that started the render (which waits for it): the render's encoders
    // run on them, and on whatever more is free, without waiting for the budget.
    int heldSlots = 0;
};

struct RenderSegmentedResult {
    bool completed = false; // false: `stepped` asked to stop
    int64_t reencoded = 0;  // segments encoded again from the buffer level the join handed them
};

// A clip as the renderer opened it for the one-stream path, asked whether it can be cut: its file
// source (null for any other kind), its spec and the pictures its file has.
struct RenderSegmentCandidate {
    const RenderClipSource* source = nullptr;
    RenderClipSpec spec;
    int64_t fileFrames = 0;
};

// The segmented render of `clips` into `output`, or nothing when the one-stream path takes it: an
// MPEG-1 or MPEG-2 output at a variable rate (a constant rate's buffer level at a join is known only
// once the segment before it is done), output bytes not asked to repeat (`threadCount` 1), three or
// more processors, every clip a span of its file at the output's own rate, and at least two
// segments. Throws RenderError when a clip's sound cannot be opened.
std::optional<RenderSegmentedInput> PrepareSegmentedRender(const RenderPlan& plan, const RenderOutput& output,
                                                           const std::vector<RenderSegmentCandidate>& clips);

// Encodes the segments on up to RenderProcessorCount() threads (slots shared with every other
// render) while this thread writes their packets in order, and the clips' sound between them, into
// `output`; at most a few segments past the one being written are encoded ahead. `warn` is asked
// about damaged packets (from any of the threads, one at a time); `stepped` after every written
// picture and while waiting, with the pictures written so far, answers whether to go on. Does not
// finish `output`. Throws the RenderError of a failed segment (the first the muxer meets); every
// thread has ended when it returns or throws.
RenderSegmentedResult RunSegmentedRender(const RenderPlan& plan, RenderOutput& output,
                                         RenderSegmentedInput& input, const std::function<bool(int)>& warn,
                                         const std::function<bool(int64_t)>& stepped);

} // namespace Velmora
