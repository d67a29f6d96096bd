// TransitionEncoder: renderer threads over clones of an effect, the frame store, and the MPEG encoder
// of the media package fed from it.
#pragma once

#include "FrameStore.h"

#include "EffectKeeper/ILTransitionEncoder.h"
#include "FormatShifter/LEncodeCommandResult.h"
#include "QelThread/QelObservable.h"
#include "QelThread/QelObserver.h"
#include "CoreKit/LString.h"
#include "os/Event.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Velmora {

class ILMpegEncoder;
struct LVideoFormat;

inline constexpr int kMaxRenderers = 8;
// A renderer's run of consecutive frames. The store holds every renderer's run in progress, so the
// pictures waiting for the MPEG encoder grow with the renderers times the run: four frames keep each
// renderer busy while the encoder takes the runs in order (frames depend on their number alone).
inline constexpr int kRendererChunk = 4;

// The frames one renderer walks: runs of `chunk` frames from `first`, `skip` frames left out between
// runs (the other renderers' runs).
class FrameSchedule {
public:
    FrameSchedule(int64_t first, int64_t skip, int chunk) : m_index(first), m_skip(skip), m_chunk(chunk) {}
    int64_t GetIndex() const { return m_index; }
    void Advance();

private:
    int64_t m_index;
    int64_t m_skip;
    int m_chunk;
    int m_done = 0; // frames of the current run already walked
};

// How many renderers: the processor count (`threadCount` for the transport-stream case), 1 for an
// effect that needs ordered rendering, at most 8.
int ChooseRendererCount(unsigned long cpuCount, int threadCount, bool transportStream, bool ordered);
// The format of a run without one: codec 7, 720 x the video system's lines at its frame rate, 8 Mb/s,
// 4:3.
std::unique_ptr<LVideoFormat> MakeDefaultTransitionFormat();
// Whether the run writes a transport stream (codec 6 with stream kind 4).
bool IsTransportStream(const LVideoFormat& format);

// One renderer thread with its own clone of the effect (released with the renderer).
class TransitionRenderer {
public:
    TransitionRenderer(FrameStore& store, ITransition* clone, int64_t first, int64_t skip, int width, int height,
                       const std::atomic<bool>& stop);
    TransitionRenderer(const TransitionRenderer&) = delete;
    TransitionRenderer& operator=(const TransitionRenderer&) = delete;
    // Waits for the thread (it stops at the store or after its current frame) and releases the clone.
    ~TransitionRenderer();

    bool Start();

private:
    void Run();

    FrameStore& m_store;
    ITransition* m_clone;
    FrameSchedule m_schedule;
    int64_t m_frameCount;
    int m_width;
    int m_height;
    const std::atomic<bool>& m_stop;
    std::thread m_thread;
};

class TransitionEncoderObservable : public QelObservable {
public:
    void Report(void* record);

private:
    std::mutex m_mutex; // one report at a time, whichever thread makes it
};

class TransitionEncoder final : public ILTransitionEncoder, public QelObserver {
public:
    TransitionEncoder();
    ~TransitionEncoder() override;

    void AddObserver(QelObserver* observer) override { m_observable.addObserver(observer); }
    void RemoveObserver(QelObserver* observer) override { m_observable.removeObserver(observer); }
    void RemoveObservers() override { m_observable.removeObservers(); }
    std::shared_ptr<ILAssetItem> EncodeTransition(ITransition* effect, const LMediaFormat* format) override;
    bool StartEncodeTransition(ITransition* effect, const LMediaFormat* format) override;
    bool ReleaseEncoder() override;
    uint32_t AbortEncoding() override;
    void SetEncoderThreadCount(int threads) override;
    void SetRendererLimit(int renderers) override;

    void update(QelObservable& observable, void* record) override;

    // The output path of the last run.
    const LString& GetOutputPath() const { return m_path; }
    int GetRendererCount() const;

private:
    // The frame provider of the MPEG encoder: 0 with the frame's bytes in `buffer`, 3 when it has none.
    static int ProvideFrame(uint32_t frameLow, uint32_t frameHigh, void* buffer, void* context);
    // The same frame lent to the encoder instead of copied (it converts from the picture itself),
    // and taken back into the store's spares.
    static int LendFrame(uint32_t frameLow, uint32_t frameHigh, const uint8_t** bytes, void* context);
    static void ReturnFrame(const uint8_t* bytes, void* context);
    void StartEncoder(ILMpegEncoder& mpeg);

    void Reset();
    void Report(LCommandResultId result, std::shared_ptr<ILAssetItem> item = nullptr);
    // Takes a copy of the format (or the default); null when it is not a video format.
    std::unique_ptr<LVideoFormat> TakeFormat(const LMediaFormat* format);
    // Takes the run's effect and size, reports the start, starts the renderers and names the output.
    void BeginRun(ITransition* effect, const LVideoFormat& video);
    void StartRenderers(ITransition* effect, bool transportStream);
    bool ChooseOutputPath(bool transportStream);
    std::shared_ptr<ILAssetItem> RegisterClip();

    std::mutex m_runMutex; // the MPEG encoder pointer and the renderers
    ILMpegEncoder* m_mpeg = nullptr;
    std::mutex m_lentMutex;
    std::vector<std::unique_ptr<TImage>> m_lent; // frames the encoder is converting from
    std::atomic<int> m_encoderThreads{0};
    std::atomic<int> m_rendererLimit{0}; // 0: ChooseRendererCount's answer
    ITransition* m_effect = nullptr;
    int m_width = 0;
    int m_height = 0;
    LString m_path;
    FrameStore m_store;
    std::unique_ptr<TransitionRenderer> m_renderers[kMaxRenderers];
    const unsigned long m_cpuCount;
    const int m_threadCount;
    Os::Event m_finished{Os::EventReset::Manual, false};
    std::atomic<bool> m_stop{false};
    LEncodeCommandResult m_result;
    TransitionEncoderObservable m_observable;
};

} // namespace Velmora
