// RenderSegments: the segment layout, the processor slots, the buffer model of the joins, and the
// workers and muxer of a segmented render.
#include "RenderSegments.h"

#include "RenderSoundSource.h"

#include "MediaEngine/ProcessorSlots.h"
#include "TBaseU/TCPUInfo.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/mathematics.h>
}

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <limits>
#include <mutex>
#include <new>
#include <thread>

namespace Velmora {

namespace {

// Null means the count comes from TCPUInfo. The pointer is stored and never deleted here, so
// whoever sets a source keeps it alive until another, or null, has taken its place.
std::atomic<ProcessorCountSource*> g_countSource{nullptr};
std::atomic<int64_t> g_startLevelForTesting{0};
// Raised and lowered by ProcessorSlot's constructor and destructor, so a slot object has to be
// destroyed on the thread that made it. Slots taken straight from AcquireRenderSlots or
// TakeFreeRenderSlots are not counted here.
thread_local int t_heldSlots = 0; // ProcessorSlot objects of this thread

// The process-wide count of slots taken, shared by renders and ProcessorSlot objects. The limit is
// not stored: it is asked anew each time, so inUse can exceed it for a while when the processor
// count drops.
struct SlotBudget {
    std::mutex mutex;
    std::condition_variable freed;
    int inUse = 0;
};

// Never destroyed: a converter's worker thread may still give its slots back while the process
// runs its static destructors, so the budget outlives every user.
SlotBudget& Slots() {
    static SlotBudget* budget = new SlotBudget;
    return *budget;
}

// Needs a gopSize above 0. With groups of 15, 31 frames become 45, while 30 stay 30 and 0 stays 0.
int64_t RoundUpToGroups(int64_t frames, int gopSize) {
    return (frames + gopSize - 1) / gopSize * gopSize;
}

} // namespace

// The answer is at least 1, whatever the source says, so a caller waiting for a slot can get one
// once the others are given back.
int RenderProcessorCount() {
    if (ProcessorCountSource* source = g_countSource.load()) {
        if (const int count = source->ProcessorCount(); count > 0) {
            return count;
        }
    }
    return std::max(TCPUInfo::GetThreadCount(), 1);
}

// A negative value is stored as 0, which turns the override off. A render reads it once, when it
// is constructed, and does not apply it to its first segment.
void SetRenderSegmentStartLevelForTesting(int64_t bits) {
    g_startLevelForTesting.store(std::max<int64_t>(bits, 0));
}

// Takes what is free rather than waiting for the full number: with 8 processors, 6 slots in use
// and 4 wanted, it returns 2. A wanted count below 1 is treated as 1, so 0 comes back only when
// `stopped` said to give up. The caller owes ReleaseRenderSlots exactly the number returned.
int AcquireRenderSlots(int wanted, const std::function<bool()>& stopped) {
    SlotBudget& budget = Slots();
    for (;;) {
        {
            std::unique_lock lock(budget.mutex);
            const int free = RenderProcessorCount() - budget.inUse;
            if (free > 0) {
                const int taken = std::min(std::max(wanted, 1), free);
                budget.inUse += taken;
                return taken;
            }
            // The wait is timed because a stop request does not signal this condition. Waking
            // early is harmless, as the loop works out the free slots again.
            budget.freed.wait_for(lock, std::chrono::milliseconds(50));
        }
        if (stopped()) { // asked without the budget's lock: it may notify its owner
            return 0;
        }
    }
}

// Never waits, and may return 0. The lower clamp matters when the processor count has dropped
// below what is in use: 4 processors with 6 slots taken gives -2, which becomes 0.
int TakeFreeRenderSlots(int wanted) {
    SlotBudget& budget = Slots();
    std::lock_guard lock(budget.mutex);
    const int taken = std::clamp(RenderProcessorCount() - budget.inUse, 0, std::max(wanted, 0));
    budget.inUse += taken;
    return taken;
}

int RenderSlotsInUse() {
    SlotBudget& budget = Slots();
    std::lock_guard lock(budget.mutex);
    return budget.inUse;
}

int HeldProcessorSlots() {
    return t_heldSlots;
}

// Wakes every waiter, since several slots may have come free and each waiter takes only its share.
// The notification comes after the lock is released, so that woken threads do not block on it at
// once.
void ReleaseRenderSlots(int count) {
    SlotBudget& budget = Slots();
    {
        std::lock_guard lock(budget.mutex);
        budget.inUse = std::max(budget.inUse - count, 0);
    }
    budget.freed.notify_all();
}

int ProcessorSlotCount() {
    return RenderProcessorCount();
}

int ProcessorSlotsInUse() {
    return RenderSlotsInUse();
}

ProcessorCountSource::~ProcessorCountSource() = default;

// Null goes back to the built-in count. Threads waiting for a slot are not woken, but notice a
// higher count at their next 50 ms turn.
void SetProcessorCountSource(ProcessorCountSource* source) {
    g_countSource.store(source);
}

// Blocks until one slot is free or `stopped` returns true. In the second case the object holds
// nothing, and its destructor gives nothing back.
ProcessorSlot::ProcessorSlot(const std::function<bool()>& stopped)
    : m_held(AcquireRenderSlots(1, stopped) == 1) {
    if (m_held) {
        ++t_heldSlots;
    }
}

ProcessorSlot::~ProcessorSlot() {
    if (m_held) {
        --t_heldSlots;
        ReleaseRenderSlots(1);
    }
}

// Cuts each clip into segments of one common length, a whole number of groups of pictures, so that
// a cut inside a clip falls where a group would start. No segment spans two clips. Invalid rates
// or group sizes give an empty list.
std::vector<RenderSegment> LayOutRenderSegments(const std::vector<RenderSegmentClip>& clips, int gopSize,
                                                int rateNumerator, int rateDenominator, int workers) {
    std::vector<RenderSegment> segments;
    if (gopSize <= 0 || rateNumerator <= 0 || rateDenominator <= 0) {
        return segments;
    }
    int64_t total = 0;
    for (const RenderSegmentClip& clip : clips) {
        total += std::max<int64_t>(clip.frames, 0);
    }
    const auto framesOf = [&](int seconds) { return av_rescale(seconds, rateNumerator, rateDenominator); };
    const int64_t shortest = RoundUpToGroups(framesOf(kMinSegmentSeconds), gopSize);
    // Rounding to long groups could lift the shortest length above the longest; std::max keeps the
    // bounds in the order std::clamp requires.
    const int64_t longest = std::max(RoundUpToGroups(framesOf(kMaxSegmentSeconds), gopSize), shortest);
    // Aims at about three segments per worker: 9000 frames for 4 workers give 750 frames each,
    // before rounding and clamping. Several segments per worker even out the load when some are
    // slower to encode.
    const int64_t spread = RoundUpToGroups(total / (3 * int64_t{std::max(workers, 1)}), gopSize);
    const int64_t length = std::clamp(spread, shortest, longest);
    int64_t first = 0;
    for (size_t i = 0; i < clips.size(); ++i) {
        const RenderSegmentClip& clip = clips[i];
        // An empty clip makes no segment, but the others keep their index into the caller's clip
        // list.
        if (clip.frames <= 0) {
            continue;
        }
        // Rounds down, so the last segment takes the remainder and can be almost twice the length.
        // With a length of 300, a clip of 1000 frames gives 300, 300 and 400, and one of 200
        // frames gives a single segment of 200.
        const int64_t count = std::max<int64_t>(clip.frames / length, 1);
        for (int64_t k = 0; k < count; ++k) {
            RenderSegment segment;
            segment.clip = i;
            segment.mediaIn = clip.mediaIn + k * length;
            segment.mediaOut = k + 1 == count ? clip.mediaIn + clip.frames - 1 : segment.mediaIn + length - 1;
            segment.firstPicture = first + k * length;
            segments.push_back(segment);
        }
        first += clip.frames;
    }
    return segments;
}

// Returns nothing when the render does not qualify for segments. Otherwise the result carries the
// layout and, per clip, the sound to play beside it. Nothing is written to the output here.
std::optional<RenderSegmentedInput> PrepareSegmentedRender(const RenderPlan& plan, const RenderOutput& output,
                                                           const std::vector<RenderSegmentCandidate>& clips) {
    const bool mpegVideo = plan.videoCodec == "mpeg2video" || plan.videoCodec == "mpeg1video";
    if (!mpegVideo || !plan.mpegRateControl || plan.soundOnly || plan.copyStreams || !plan.variableBitRate ||
        plan.bufferSizeBits <= 0 || plan.threadCount == 1 || RenderProcessorCount() < 3 || clips.empty()) {
        return std::nullopt;
    }
    std::vector<RenderSegmentClip> spans;
    for (const RenderSegmentCandidate& clip : clips) {
        // The out point is inclusive, hence the 1. The source has to report exactly this many
        // frames with no rate change, because segments map clip frames to output pictures one to
        // one.
        const int64_t frames = clip.spec.mediaOut - clip.spec.mediaIn + 1;
        if (!clip.source || clip.source->RateChange() != RenderRateChange::None || frames <= 0 ||
            clip.source->FrameCount() != frames || clip.spec.mediaIn < 0 || clip.spec.mediaOut >= clip.fileFrames) {
            return std::nullopt;
        }
        spans.push_back(RenderSegmentClip{clip.spec.mediaIn, frames});
    }
    const RenderStreamFormat& format = output.Format();
    std::vector<RenderSegment> segments =
        LayOutRenderSegments(spans, plan.gopSize, format.rateNumerator, format.rateDenominator, RenderProcessorCount());
    if (segments.size() < 2) {
        return std::nullopt;
    }
    RenderSegmentedInput input;
    input.segments = std::move(segments);
    for (size_t i = 0; i < clips.size(); ++i) {
        input.clips.push_back(clips[i].spec);
        // The clip's length in sample frames: 300 pictures at 30000/1001 and 48000 Hz make 480480.
        // PlaySoundUpTo uses it only for clips with a null sound source, as the amount of silence
        // to write.
        input.soundTotals.push_back(
            format.hasAudio ? av_rescale(spans[i].frames, int64_t{format.audioSamplingRate} * format.rateDenominator,
                                         format.rateNumerator)
                            : 0);
        input.sound.push_back(format.hasAudio && clips[i].source->HasSound()
                                  ? std::make_unique<RenderSoundSource>(clips[i].spec, RenderChannelTake{}, format)
                                  : nullptr);
    }
    return input;
}

// Turns the bit rates into bits per picture: 8000000 bits a second at 25 pictures a second refill
// the buffer by 320000 bits after each one.
RenderVbvModel::RenderVbvModel(const RenderPlan& plan) {
    const double rate = static_cast<double>(plan.rateNumerator) / std::max(plan.rateDenominator, 1);
    m_size = plan.bufferSizeBits;
    m_fillMin = static_cast<int>(static_cast<double>(plan.minBitRate) / rate);
    m_fillMax = static_cast<int>(static_cast<double>(plan.maxBitRate) / rate);
    m_level = static_cast<double>(StartLevel());
}

// Three quarters full: a buffer of 1600000 bits starts at 1200000. The constructor and the
// segments' default level both use this value, so they agree at the start of the stream.
int64_t RenderVbvModel::StartLevel() const {
    return static_cast<int64_t>(m_size) * 3 / 4;
}

// Removes one picture's bits, then refills for one picture period. Call it once per picture, in
// stream order. Without a buffer size it does nothing.
void RenderVbvModel::Take(int64_t bits) {
    if (m_size <= 0) {
        return;
    }
    m_level -= static_cast<double>(bits);
    // A picture larger than what the buffer holds is counted as an underflow, and the model
    // carries on from empty instead of from a negative level.
    if (m_level < 0) {
        ++m_underflows;
        m_level = 0;
    }
    // With a variable rate the refill stops one bit short of full: in a buffer of 1600000 bits, a
    // level of 1400000 and a maximum refill of 320000 give 1599999. A minimum refill larger than
    // the room left still applies, and the line after it caps the level at the buffer size.
    const int left = static_cast<int>(m_size - m_level - 1);
    m_level += std::clamp(left, std::min(m_fillMin, m_fillMax), m_fillMax);
    m_level = std::min(m_level, m_size);
}

namespace {

struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using PacketPointer = std::unique_ptr<AVPacket, PacketFree>;

// A segment as the workers and the muxer share it (under the render's lock).
struct SegmentState {
    // A worker moves a segment from Waiting to Encoding, then to Done or Failed. The muxing thread
    // can send the head segment back to Waiting, raising its generation.
    enum class Phase { Waiting, Encoding, Done, Failed };
    Phase phase = Phase::Waiting;
    // A worker remembers the number it started with. Packets, errors and completion that arrive
    // under an older number are dropped, so an outdated encode cannot mix with its replacement.
    int generation = 0;          // raised when the segment is to be encoded again
    int64_t bufferLevelBits = 0; // where its rate control starts
    // Filled by the segment's worker and emptied by Run, which can happen while the segment is
    // still being encoded.
    std::deque<PacketPointer> packets;
    std::exception_ptr error;
};

// Workers encode segments in parallel into per-segment queues, while the thread in Run writes the
// queues to the output in stream order, with the sound alongside. Only that thread writes to the
// output. The plan, output, input and callbacks are held by reference and must outlive the object.
class SegmentedRender {
public:
    SegmentedRender(const RenderPlan& plan, RenderOutput& output, RenderSegmentedInput& input,
                    const std::function<bool(int)>& warn, const std::function<bool(int64_t)>& stepped)
        : m_plan(plan), m_output(output), m_input(input), m_warn(warn), m_stepped(stepped),
          m_states(input.segments.size()), m_soundLeft(input.soundTotals) {
        // Every segment assumes the level the stream starts from; where the stream before it left
        // less, the join finds out and the segment is encoded again from that level.
        const RenderVbvModel model(plan);
        // The override leaves segment 0 alone: no earlier stream precedes it, so its level is the
        // model's own start level.
        const int64_t assumed = g_startLevelForTesting.load();
        for (size_t i = 0; i < m_states.size(); ++i) {
            m_states[i].bufferLevelBits = i > 0 && assumed > 0 ? assumed : model.StartLevel();
        }
    }

    // Also covers Run leaving early or throwing: the workers use the members, so they must be
    // joined before those are destroyed.
    ~SegmentedRender() { StopWorkers(); }

    RenderSegmentedResult Run();

private:
    void StartWorkers(int count);
    void StopWorkers();
    void Work();
    // The first waiting segment the window lets a worker take, or false.
    bool FindWaiting(size_t& index) const;
    void Encode(size_t index, int generation, int64_t level);
    bool IsAbandoned(size_t index, int generation);
    // Past the last segment a worker may take now (lock held).
    size_t WindowEnd() const;
    // Whether a segment failed; throws the error of the first that did, if any (lock held).
    bool HasFailed() const;
    // The rethrown error leaves Run, and unwinding releases the caller's lock.
    void ThrowFailure();
    void PlaySoundUpTo(int64_t samples);
    int64_t SoundWanted() const;

    const RenderPlan& m_plan;
    RenderOutput& m_output;
    RenderSegmentedInput& m_input;
    // Called from the worker threads as well as from the muxing thread, so it has to cope with
    // concurrent calls.
    const std::function<bool(int)>& m_warn;
    const std::function<bool(int64_t)>& m_stepped;

    std::mutex m_mutex;
    std::condition_variable m_work;  // workers: a segment to take, or the end
    std::condition_variable m_ready; // the muxer: packets, a finished or failed segment
    std::vector<SegmentState> m_states;
    // Only Run's thread changes it, under the lock, so that thread may read it without locking;
    // workers need the lock.
    size_t m_head = 0;   // the segment being written
    // Bounds how many encoded segments can pile up in memory when the head is slower than those
    // after it.
    size_t m_window = 1; // segments from the head on that may be encoded
    bool m_cancelled = false;
    std::vector<std::thread> m_workers;
    // Counts only the slots this render took itself. Those its caller already held are not
    // included, so StopWorkers does not give them back.
    int m_slots = 0;

    std::vector<int64_t> m_soundLeft; // per clip: silence still to write (clips without sound)
    size_t m_soundClip = 0;
};

// The window is set before the first thread starts, because workers read it. With 4 workers it is
// 6 segments, so a worker that finishes early can go on while the head is still being written.
void SegmentedRender::StartWorkers(int count) {
    m_window = static_cast<size_t>(count) + 2;
    for (int i = 0; i < count; ++i) {
        m_workers.emplace_back([this] { Work(); });
    }
}

// May run twice: Run calls it at the end and the destructor again, when no threads or slots are
// left. Workers in the middle of a segment leave at their next IsAbandoned check, so the join can
// take as long as one encoding step.
void SegmentedRender::StopWorkers() {
    {
        // Setting the flag under the lock keeps a worker from missing it between testing its wait
        // condition and falling asleep.
        std::lock_guard lock(m_mutex);
        m_cancelled = true;
    }
    m_work.notify_all();
    for (std::thread& worker : m_workers) {
        worker.join();
    }
    m_workers.clear();
    for (SegmentState& state : m_states) {
        state.packets.clear();
    }
    // The slots go back only after the joins, as the threads use processors until then.
    if (m_slots > 0) {
        ReleaseRenderSlots(m_slots);
        m_slots = 0;
    }
}

// Call with the lock held. The search starts at the head, so a head sent back for encoding is
// taken before later segments.
bool SegmentedRender::FindWaiting(size_t& index) const {
    for (size_t i = m_head; i < WindowEnd(); ++i) {
        if (m_states[i].phase == SegmentState::Phase::Waiting) {
            index = i;
            return true;
        }
    }
    return false;
}

void SegmentedRender::Work() {
    for (;;) {
        size_t index = 0;
        int generation = 0;
        int64_t level = 0;
        {
            std::unique_lock lock(m_mutex);
            // The condition also fills in `index`, which is meaningful only when neither of the
            // two ending conditions holds.
            m_work.wait(lock, [&] { return m_cancelled || m_head >= m_states.size() || FindWaiting(index); });
            if (m_cancelled || m_head >= m_states.size()) {
                return;
            }
            SegmentState& state = m_states[index];
            // Claimed under the same lock that found it, so no two workers take the same segment.
            state.phase = SegmentState::Phase::Encoding;
            generation = state.generation;
            level = state.bufferLevelBits;
        }
        try {
            Encode(index, generation, level);
        } catch (...) {
            // An exception leaving a thread's function would end the process. It is kept for the
            // muxing thread instead; a RenderError passes unchanged, and anything else is turned
            // into one.
            std::exception_ptr error = std::current_exception();
            try {
                std::rethrow_exception(error);
            } catch (const RenderError&) {
            } catch (const std::bad_alloc&) {
                error = std::make_exception_ptr(RenderError(QIV_RENDER_ERROR_OUT_OF_MEMORY, QIV_ERROR_IN_ENCODER,
                                                            AVERROR(ENOMEM), m_plan.outputPath));
            } catch (...) {
                error = std::make_exception_ptr(
                    RenderError(QIV_RENDER_ERROR_ENCODER, QIV_ERROR_IN_ENCODER, 0, m_plan.outputPath));
            }
            {
                std::lock_guard lock(m_mutex);
                SegmentState& state = m_states[index];
                if (state.generation == generation) {
                    state.phase = SegmentState::Phase::Failed;
                    state.error = error;
                }
            }
            m_ready.notify_all();
        }
    }
}

// Takes the lock itself, so it must not be called with the lock held.
bool SegmentedRender::IsAbandoned(size_t index, int generation) {
    std::lock_guard lock(m_mutex);
    return m_cancelled || m_states[index].generation != generation;
}

// Encodes one segment with a source and an encoder of its own, so workers share no decoder. Sound
// is switched off because PlaySoundUpTo writes it separately, and one decoding thread is asked
// for, as each worker stands for one slot.
void SegmentedRender::Encode(size_t index, int generation, int64_t level) {
    const RenderSegment& segment = m_input.segments[index];
    RenderClipSpec spec = m_input.clips[segment.clip];
    spec.mediaIn = segment.mediaIn;
    spec.mediaOut = segment.mediaOut;
    spec.sound = false;
    spec.threadCount = 1;
    RenderStreamFormat format = m_output.Format();
    format.hasAudio = false;
    RenderClipSource source(spec, format);
    const RenderPacketSink sink = [this, index, generation](AVPacket* handed) {
        // Takes ownership at once, so a packet that is no longer wanted is freed when the sink
        // returns.
        PacketPointer packet(handed);
        {
            std::lock_guard lock(m_mutex);
            SegmentState& state = m_states[index];
            if (state.generation == generation && !m_cancelled) {
                state.packets.push_back(std::move(packet));
            }
        }
        m_ready.notify_all();
    };
    std::unique_ptr<RenderOutput> encoder =
        RenderOutput::OpenSegment(m_plan, RenderSegmentStart{segment.firstPicture, level}, sink);
    while (source.Step(*encoder, m_warn)) {
        if (IsAbandoned(index, generation)) {
            return;
        }
    }
    if (IsAbandoned(index, generation)) {
        return;
    }
    // Has to come before Done is set: once Run sees Done, it takes what is queued and moves to the
    // next segment.
    encoder->Finish();
    // The encoder counts from the segment's first picture in the whole stream: a segment of 300
    // frames starting at 600 must end at 900.
    if (encoder->PicturesWritten() - segment.firstPicture != segment.Frames()) {
        // The file gave fewer pictures than its span: a gap the joined stream cannot have.
        throw RenderError(QIV_RENDER_ERROR_SOURCE, QIV_ERROR_IN_SOURCE, AVERROR_INVALIDDATA, spec.path);
    }
    {
        std::lock_guard lock(m_mutex);
        SegmentState& state = m_states[index];
        if (state.generation == generation) {
            state.phase = SegmentState::Phase::Done;
        }
    }
    m_ready.notify_all();
}

size_t SegmentedRender::WindowEnd() const {
    return std::min(m_states.size(), m_head + m_window);
}

bool SegmentedRender::HasFailed() const {
    // Looks at the whole window, not only the head, so a failure further on ends the render
    // without waiting for the segments before it.
    for (size_t i = m_head; i < WindowEnd(); ++i) {
        if (m_states[i].phase == SegmentState::Phase::Failed) {
            return true;
        }
    }
    return false;
}

void SegmentedRender::ThrowFailure() {
    for (size_t i = m_head; i < WindowEnd(); ++i) {
        if (m_states[i].phase == SegmentState::Phase::Failed) {
            std::rethrow_exception(m_states[i].error);
        }
    }
}

int64_t SegmentedRender::SoundWanted() const {
    // Half a second of sound ahead of the pictures keeps the muxer's streams close together.
    const RenderStreamFormat& format = m_output.Format();
    // About half a second in pictures, rounded up: 25 a second give 13, and 30000/1001 give 15.
    // After 100 pictures at 25 a second and 48000 Hz, the sound wanted is 113 pictures' worth,
    // 216960 sample frames.
    const int64_t ahead = (format.rateNumerator / std::max(format.rateDenominator, 1) + 1) / 2;
    return av_rescale(m_output.PicturesWritten() + ahead,
                      int64_t{format.audioSamplingRate} * format.rateDenominator, format.rateNumerator);
}

// Goes through the clips' sound in order until the output holds at least `samples`. A sound source
// can overshoot by part of a step, whereas silence is cut to the exact amount, so a silent clip
// can be written over many calls.
void SegmentedRender::PlaySoundUpTo(int64_t samples) {
    if (!m_output.Format().hasAudio) {
        return;
    }
    while (m_soundClip < m_input.clips.size() && m_output.SoundWritten() < samples) {
        RenderSource* sound = m_input.sound[m_soundClip].get();
        if (sound) {
            if (!sound->Step(m_output, m_warn)) {
                ++m_soundClip;
            }
            continue;
        }
        int64_t& left = m_soundLeft[m_soundClip];
        const int64_t now = std::min(left, std::max<int64_t>(samples - m_output.SoundWritten(), 1));
        m_output.WriteSilence(now);
        left -= now;
        if (left <= 0) {
            ++m_soundClip;
        }
    }
}

RenderSegmentedResult SegmentedRender::Run() {
    RenderSegmentedResult result;
    const int64_t segmentCount = static_cast<int64_t>(m_states.size());
    const int wanted = static_cast<int>(std::min<int64_t>(RenderProcessorCount(), segmentCount));
    // The slots of the thread that started the render are its own; it waits for none beyond them.
    const int held = std::clamp(m_input.heldSlots, 0, wanted);
    // With slots already held, the render takes only what is free at once: waiting while holding
    // some could leave two renders waiting for each other. With none held it waits for at least
    // one, and m_stepped lets the caller stop meanwhile.
    m_slots = held > 0 ? TakeFreeRenderSlots(wanted - held)
                       : AcquireRenderSlots(wanted, [this] { return !m_stepped(m_output.PicturesWritten()); });
    if (held + m_slots == 0) {
        return result;
    }
    StartWorkers(held + m_slots);
    RenderVbvModel buffer(m_plan);
    bool headChecked = false;
    while (m_head < m_states.size()) {
        std::deque<PacketPointer> batch;
        bool headDone = false;
        {
            std::unique_lock lock(m_mutex);
            const auto ready = [&] {
                const SegmentState& head = m_states[m_head];
                return !head.packets.empty() || head.phase == SegmentState::Phase::Done || HasFailed();
            };
            // The timeout lets m_stepped be asked below even when no packet arrives.
            m_ready.wait_for(lock, std::chrono::milliseconds(50), ready);
            ThrowFailure();
            SegmentState& head = m_states[m_head];
            // Checked once, when the segment becomes the head: the model has then counted every
            // picture before it, and none of its own packets has been written, so they can still
            // be thrown away.
            if (!headChecked) {
                headChecked = true;
                // The join hands the segment the level the stream before it left; one that assumed
                // more than that is encoded again from what it gets.
                if (m_head > 0 && buffer.Level() < static_cast<double>(head.bufferLevelBits)) {
                    // A segment that assumed 1200000 bits is encoded again if only 900000 are
                    // left; one that finds 1320000 is kept, since it planned with less than it
                    // gets. The check is not repeated for the new encode, which starts from the
                    // actual level.
                    ++head.generation;
                    head.packets.clear();
                    head.phase = SegmentState::Phase::Waiting;
                    head.bufferLevelBits = std::max<int64_t>(static_cast<int64_t>(buffer.Level()), 1);
                    ++result.reencoded;
                    lock.unlock();
                    m_work.notify_all();
                    continue;
                }
            }
            // Swapping empties the queue quickly, and the writing happens without the lock, so
            // workers can keep adding packets. Done is read under the same lock, so when it is
            // set, this batch holds the segment's last packets.
            batch.swap(head.packets);
            headDone = head.phase == SegmentState::Phase::Done;
        }
        for (PacketPointer& packet : batch) {
            // The size is in bytes and the model counts bits. It is read before the packet goes to
            // the output, so the model does not depend on what the write leaves in the packet.
            buffer.Take(int64_t{packet->size} * 8);
            m_output.WriteVideoPacket(packet.get());
            packet.reset();
            PlaySoundUpTo(SoundWanted());
            if (!m_stepped(m_output.PicturesWritten())) {
                return result;
            }
        }
        if (batch.empty() && !m_stepped(m_output.PicturesWritten())) {
            return result;
        }
        if (headDone) {
            {
                std::lock_guard lock(m_mutex);
                // Moves the window on by one segment, so waiting workers are woken to look again.
                // After the last segment the same wake-up lets them end.
                ++m_head;
                headChecked = false;
            }
            m_work.notify_all();
        }
    }
    // Returns the processor slots before the remaining sound is written, which needs no workers.
    StopWorkers();
    // No limit applies here, so the rest of every clip's sound or silence is written. `completed`
    // is set only after that; an early return leaves it unset.
    PlaySoundUpTo(std::numeric_limits<int64_t>::max());
    result.completed = true;
    return result;
}

} // namespace

// Uses up the input's sound sources, so an input serves for one run. The output's trailer is not
// written here, and an error from a worker is thrown from this call after all workers have been
// joined.
RenderSegmentedResult RunSegmentedRender(const RenderPlan& plan, RenderOutput& output,
                                         RenderSegmentedInput& input, const std::function<bool(int)>& warn,
                                         const std::function<bool(int64_t)>& stepped) {
    SegmentedRender render(plan, output, input, warn, stepped);
    return render.Run();
}

} // namespace Velmora
