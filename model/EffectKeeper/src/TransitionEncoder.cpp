// TransitionEncoder: starting and ending runs, the renderers, the frame provider and the clip's
// registration.
#include "TransitionEncoder.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItem/ILAssetItemManager.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/LProcessorInformation.h"
#include "CoreKit/LTemporaryNameCreator.h"
#include "CoreKit/Log.h"
#include "FormatShifter/ILMpegEncoder.h"
#include "TBaseU/TCPUInfo.h"
#include "TransitionInterface/ITransition.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoSystemSetting.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

namespace Velmora {

namespace {

// Renders the frames of an effect on several threads and feeds them in order to an MPEG encoder,
// which writes the clip that is then registered. Each renderer walks its own runs of frames and
// puts them into the frame store. The encoder fetches them by index through the static callbacks,
// and used pictures go back to the store as spares. A run can block the caller or be started and
// followed through update, which ends it when the encoder reports a final result. Both ways share
// the stop flag, the store and the finished event. A run's renderers are joined before its last
// result is reported.
constexpr int kProvided = 0;
// Given both for a frame the store cannot deliver and for a null context or buffer.
constexpr int kNotProvided = 3;
constexpr uint32_t kAbortWaitMs = 5000;
constexpr int kDefaultCodec = 7;
constexpr uint32_t kDefaultBitRate = 8000000;

// Counts for the whole process, over every encoder, and is never set back. Relaxed order is enough
// because no other data is published through it.
std::atomic<uint64_t> g_renderedFrames{0};

} // namespace

uint64_t GetTransitionRunPictureBytes(int renderers, int width, int height) {
    // The store's window, its spares, the picture each renderer draws into and the one lent to the
    // MPEG encoder: every picture of the run's size at 24 bits.
    const auto count = static_cast<uint64_t>(std::max(renderers, 1)) * (kRendererChunk + 1) + FrameStore::kSpares + 1;
    // Both sides are widened to 64 bits before multiplying, so large sizes do not overflow an int.
    // A 720 x 480 picture takes 1,036,800 bytes, and two renderers account for 2 * (4 + 1)
    // pictures plus the spares and the lent one. A negative side counts as 0 and makes the whole
    // result 0.
    return count * static_cast<uint64_t>(std::max(width, 0)) * static_cast<uint64_t>(std::max(height, 0)) * 3;
}

uint64_t GetRenderedTransitionFrameCount() {
    return g_renderedFrames.load(std::memory_order_relaxed);
}

ILTransitionEncoder::~ILTransitionEncoder() = default;

// Only a lack of memory becomes null; any other exception from the constructor reaches the caller.
ILTransitionEncoder* CreateTransitionEncoder() {
    try {
        return new TransitionEncoder();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// With three renderers the second one starts at 4 with a skip of 8. It walks 4, 5, 6 and 7, steps
// to 8, and the skip then takes it to 16, past the runs at 8 and 12 that belong to the other two.
void FrameSchedule::Advance() {
    ++m_done;
    ++m_index;
    if (m_done == m_chunk) {
        m_done = 0;
        m_index += m_skip;
    }
}

// Ordered rendering needs one renderer, because with several each clone would skip the others'
// runs. Otherwise 12 processors give 8 renderers, and a count of 0 still gives 1.
int ChooseRendererCount(unsigned long cpuCount, int threadCount, bool transportStream, bool ordered) {
    if (ordered) {
        return 1;
    }
    const long count = transportStream ? threadCount : static_cast<long>(cpuCount);
    return static_cast<int>(std::clamp<long>(count, 1, kMaxRenderers));
}

std::unique_ptr<LVideoFormat> MakeDefaultTransitionFormat() {
    const int system = LVideoSystemSetting::IsVideoSystemPal() ? 2 : 1;
    auto format = std::make_unique<LVideoFormat>(kDefaultCodec, system);
    format->scanCode = 1;
    format->bitRate = kDefaultBitRate;
    format->maxBitRate = kDefaultBitRate;
    format->width = 720;
    format->height = static_cast<uint32_t>(LVideoSystemSetting::GetResolution());
    format->aspectX = 4;
    format->aspectY = 3;
    format->frameRate = static_cast<uint32_t>(LVideoSystemSetting::GetFrameRate());
    return format;
}

bool IsTransportStream(const LVideoFormat& format) {
    return format.codec == LVideoFormat::VC_MPEG2_TS && format.transportStreamKind == 4;
}

TransitionRenderer::TransitionRenderer(FrameStore& store, ITransition* clone, int64_t first, int64_t skip,
                                       int width, int height, const std::atomic<bool>& stop)
    : m_store(store), m_clone(clone), m_schedule(first, skip, kRendererChunk),
      m_frameCount(clone != nullptr ? clone->GetLength() : 0), m_width(width), m_height(height),
      m_stop(stop) {}

// The thread draws with the clone until it ends, so the join must come before the release. The
// join waits as long as the thread runs: whoever destroys a running renderer early has to set the
// stop flag and stop the store first, as Reset does.
TransitionRenderer::~TransitionRenderer() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
    if (m_clone != nullptr) {
        m_clone->Release();
    }
}

bool TransitionRenderer::Start() {
    // Without a clone there is nothing to draw or to release, and no thread is made.
    if (m_clone == nullptr) {
        return false;
    }
    try {
        m_thread = std::thread([this] { Run(); });
        return true;
    } catch (const std::system_error& error) {
        LFILE_LOG(u"TransitionRenderer: no thread: %S\n", error.what());
        return false;
    }
}

void TransitionRenderer::Run() {
    // The renderers run at the priority of the job that started them: the user waits for it, so it
    // is not put behind the user's other work.
    while (!m_stop.load() && m_schedule.GetIndex() < m_frameCount) {
        const int64_t index = m_schedule.GetIndex();
        // The schedule counts frames from 0 and the effect from 1, so index 0 asks for frame 1.
        TImage* picture = m_clone->RenderFrameMode0(static_cast<int>(index + 1), m_width, m_height);
        g_renderedFrames.fetch_add(1, std::memory_order_relaxed);
        // A stop that arrives while the effect draws drops the frame instead of offering it to a
        // store that is being shut down.
        if (m_stop.load()) {
            return;
        }
        // Only a 24-bit picture of the run's size fits the encoder's buffer; anything else is a frame
        // the effect could not render.
        std::unique_ptr<TImage> copy;
        if (picture != nullptr && picture->IsValid() && picture->GetWidth() == m_width &&
            picture->GetHeight() == m_height && picture->GetPixelFormat() == TPixelFormatRGB24) {
            copy = m_store.TakeSpare();
            if (copy) {
                // The spare's pixels go to the effect for its next frame where it renders every frame
                // anew; otherwise the frame is copied into them.
                if (!m_clone->ExchangePicture(*copy)) {
                    *copy = *picture;
                }
            } else {
                // With no spare at hand a new picture is allocated. It joins the circulation when
                // the encoder's callbacks recycle it.
                copy = std::make_unique<TImage>(*picture);
            }
        }
        // Noted before the move below, which leaves copy null in either case.
        const bool rendered = copy != nullptr;
        // A frame that could not be rendered is still put under its index, as a null picture, and
        // the renderer then ends. It also ends when the store refuses the picture.
        if (!m_store.Put(index, std::move(copy)) || !rendered) {
            return;
        }
        m_schedule.Advance();
    }
}

// The lock is held while the observers run, which keeps the two calls together for each record.
// The mutex is not recursive, so an observer must not cause another report on this object from
// inside its callback.
void TransitionEncoderObservable::Report(void* record) {
    std::lock_guard lock(m_mutex);
    setChanged();
    notifyObservers(record);
}

// The processors are those this process may use: a run kept to a few of the machine's starts no more
// renderers than it has processors (each holds a copy of the effect and its pictures).
TransitionEncoder::TransitionEncoder()
    : m_cpuCount(
          std::min<unsigned long>(LProcessorInformation::GetCpuCount(),
                                  static_cast<unsigned long>(std::max(TCPUInfo::GetThreadCount(), 1)))),
      m_threadCount(TCPUInfo::GetThreadCount()), m_result(TRANSITION_ENCODER_COMMAND_ID) {}

TransitionEncoder::~TransitionEncoder() {
    ILMpegEncoder* mpeg = nullptr;
    {
        // The pointer is taken out under the lock and used after it, so the lock is not held
        // during the abort.
        std::lock_guard lock(m_runMutex);
        mpeg = m_mpeg;
        m_mpeg = nullptr;
    }
    // The MPEG encoder goes first: once it has ended nothing asks the store for frames any more.
    if (mpeg != nullptr) {
        // Removed first, so that the abort's result does not come back to update in an object that
        // is being destroyed.
        mpeg->RemoveObserver(this);
        m_store.Abort();
        mpeg->Abort();
        mpeg->Release();
    }
    Reset();
}

// Counts filled slots, not running threads: a renderer that has walked all its frames counts until
// Reset, and one whose thread could not start never gets a slot.
int TransitionEncoder::GetRendererCount() const {
    return static_cast<int>(std::count_if(std::begin(m_renderers), std::end(m_renderers),
                                          [](const auto& renderer) { return renderer != nullptr; }));
}

// Ends the renderers in a fixed order. The flag stops those that are drawing and the store those
// that wait in it, and only then can the joins finish. It runs before a run to clear the last one
// and again at the run's end, and does no harm with no renderers.
void TransitionEncoder::Reset() {
    m_stop.store(true);
    m_store.Stop();
    std::unique_ptr<TransitionRenderer> ended[kMaxRenderers];
    {
        std::lock_guard lock(m_runMutex);
        for (int i = 0; i < kMaxRenderers; ++i) {
            ended[i] = std::move(m_renderers[i]);
        }
    }
    for (auto& renderer : ended) {
        renderer.reset(); // joins without the store's or the run's lock held
    }
    // Comes after the joins, so no renderer can still put a picture into the emptied store.
    m_store.Reset();
}

// The record lives on the stack, so observers may use the pointer only during the call.
void TransitionEncoder::Report(LCommandResultId result, std::shared_ptr<ILAssetItem> item) {
    LEncodeCommandResult record(TRANSITION_ENCODER_COMMAND_ID);
    record.SetResult(result);
    record.SetAssetItem(std::move(item));
    m_observable.Report(&record);
}

std::unique_ptr<LVideoFormat> TransitionEncoder::TakeFormat(const LMediaFormat* format) {
    if (format == nullptr) {
        return MakeDefaultTransitionFormat();
    }
    std::unique_ptr<LMediaFormat> copy(format->Clone());
    if (auto* video = dynamic_cast<LVideoFormat*>(copy.get())) {
        // Ownership passes from the base pointer to the video pointer. Without the release both
        // would delete the same copy.
        copy.release();
        return std::unique_ptr<LVideoFormat>(video);
    }
    return nullptr;
}

void TransitionEncoder::StartRenderers(ITransition* effect, bool transportStream) {
    int count = ChooseRendererCount(m_cpuCount, m_threadCount, transportStream, effect->NeedsOrderedRendering());
    // The limit can only lower the count: 8 renderers with a limit of 3 become 3, while a limit of
    // 0 changes nothing.
    if (const int limit = m_rendererLimit.load(); limit > 0) {
        count = std::min(count, limit);
    }
    // The store holds the renderers' runs in progress and no more.
    m_store.SetWindow(int64_t{count} * kRendererChunk);
    // Reset left the flag set. It must be cleared before the first thread starts, or that thread
    // would leave its loop at once.
    m_stop.store(false);
    std::lock_guard lock(m_runMutex);
    for (int i = 0; i < count; ++i) {
        // Renderer i begins at run i and skips the runs of the others. With a single renderer the
        // skip is 4 - 4 = 0, so it walks every frame.
        auto renderer = std::make_unique<TransitionRenderer>(
            m_store, effect->Clone(), int64_t{i} * kRendererChunk,
            int64_t{count} * kRendererChunk - kRendererChunk, m_width, m_height, m_stop);
        // A renderer that does not start is destroyed at the end of this pass, which releases its
        // clone, and its slot stays null.
        if (renderer->Start()) {
            m_renderers[i] = std::move(renderer);
        }
    }
}

bool TransitionEncoder::ChooseOutputPath(bool transportStream) {
    try {
        const LString& folder = LUnique::GetInstance()->GetWorkAndCaptureFolder().GetPath();
        return LTemporaryNameCreator::CreateTempFileName(folder, u"MOV", transportStream ? u"m2t" : u"mpg",
                                                         m_path);
    } catch (const std::exception& error) {
        LFILE_LOG(u"TransitionEncoder: no output name: %S\n", error.what());
        return false;
    }
}

// Gives null when there is no catalogue or an exception is thrown. EncodeTransition then reports a
// failure, while update passes the null item on in the completed record.
std::shared_ptr<ILAssetItem> TransitionEncoder::RegisterClip() {
    try {
        LFile file(m_path, 0);
        file.SetFileRemovedAfterDestroy(true);
        file.SetParentFolderRemovedAfterFileDeleted(true);
        ILAssetItemManager* catalogue = GetAssetItemManager();
        return catalogue != nullptr ? catalogue->RegisterVideo(file) : nullptr;
    } catch (const std::exception& error) {
        LFILE_LOG(u"TransitionEncoder: the clip was not registered: %S\n", error.what());
        return nullptr;
    }
}

void TransitionEncoder::BeginRun(ITransition* effect, const LVideoFormat& video) {
    // The size is stored before the renderers are made, since each takes it in its constructor and
    // checks its pictures against it.
    m_effect = effect;
    m_width = static_cast<int>(video.width);
    m_height = static_cast<int>(video.height);
    Report(COMMAND_RESULT_STARTED);
    const bool transportStream = IsTransportStream(video);
    StartRenderers(effect, transportStream);
    ChooseOutputPath(transportStream);
}

// Returns once the encoder has accepted the job; the result arrives later through update. The
// encoder stays in m_mpeg after the run has ended, so another start is refused without a report
// until ReleaseEncoder has taken it out.
bool TransitionEncoder::StartEncodeTransition(ITransition* effect, const LMediaFormat* format) {
    Reset();
    m_finished.Reset();
    {
        std::lock_guard lock(m_runMutex);
        if (effect == nullptr || m_mpeg != nullptr) {
            return false;
        }
        m_mpeg = CreateMpegEncoder();
        if (m_mpeg != nullptr) {
            StartEncoder(*m_mpeg);
        }
    }
    if (m_mpeg == nullptr) {
        Report(COMMAND_RESULT_FAILED);
        m_finished.Set();
        return false;
    }
    std::unique_ptr<LVideoFormat> video = TakeFormat(format);
    if (!video) {
        Report(COMMAND_RESULT_FAILED);
        m_finished.Set();
        return false;
    }
    BeginRun(effect, *video);
    // Added before the encode starts, so that no result is missed.
    m_mpeg->AddObserver(this);
    if (!m_mpeg->Encode(m_path, *video, effect->GetLength(), &ProvideFrame, this)) {
        // The observer goes first, so that the failure is reported from here alone. The event is
        // set last, once the renderers have ended and the observers have been told.
        m_mpeg->RemoveObserver(this);
        Reset();
        Report(COMMAND_RESULT_FAILED);
        m_finished.Set();
        return false;
    }
    return true;
}

// Blocks until the clip is done. The encoder is kept in a local variable and not in m_mpeg, so
// AbortEncoding and ReleaseEncoder find nothing to act on during such a run.
std::shared_ptr<ILAssetItem> TransitionEncoder::EncodeTransition(ITransition* effect,
                                                                 const LMediaFormat* format) {
    Reset();
    m_finished.Reset();
    {
        std::lock_guard lock(m_runMutex);
        if (effect == nullptr || m_mpeg != nullptr) {
            return nullptr;
        }
    }
    ILMpegEncoder* mpeg = CreateMpegEncoder();
    if (mpeg != nullptr) {
        StartEncoder(*mpeg);
    }
    std::unique_ptr<LVideoFormat> video = mpeg != nullptr ? TakeFormat(format) : nullptr;
    std::shared_ptr<ILAssetItem> item;
    // Null when no encoder could be made as well as when the format is not a video format, so both
    // end in the one failure report below.
    if (video) {
        BeginRun(effect, *video);
        if (mpeg->EncodeAndWait(m_path, *video, effect->GetLength(), &ProvideFrame, this)) {
            item = RegisterClip();
        }
    }
    if (mpeg != nullptr) {
        m_store.Abort(); // a refused or failed encode may leave the provider waiting
        mpeg->Release();
    }
    Reset();
    if (item) {
        Report(COMMAND_RESULT_COMPLETED, item);
    } else {
        Report(COMMAND_RESULT_FAILED);
    }
    m_finished.Set();
    return item;
}

// Read when an encoder is set up, so a change takes effect with the next run. Negative counts
// become 0.
void TransitionEncoder::SetEncoderThreadCount(int threads) {
    m_encoderThreads.store(std::max(threads, 0));
}

void TransitionEncoder::SetRendererLimit(int renderers) {
    m_rendererLimit.store(std::max(renderers, 0));
}

// Taking the pointer out under the lock lets only one caller release the encoder. The renderers
// are not touched here; Reset ends them.
bool TransitionEncoder::ReleaseEncoder() {
    ILMpegEncoder* mpeg = nullptr;
    {
        std::lock_guard lock(m_runMutex);
        mpeg = m_mpeg;
        m_mpeg = nullptr;
    }
    if (mpeg == nullptr) {
        return false;
    }
    mpeg->RemoveObserver(this);
    mpeg->Release();
    return true;
}

uint32_t TransitionEncoder::AbortEncoding() {
    {
        // Not held while waiting: the run's end takes it to stop the renderers.
        std::lock_guard lock(m_runMutex);
        if (m_mpeg == nullptr) {
            return 0;
        }
        // The store is aborted first, because the encoder may be waiting in it for a frame and
        // could not react to its own abort.
        m_store.Abort();
        m_mpeg->Abort();
    }
    // Signalled by update after the final report, so 0 means that the observers have already been
    // told. The wait gives up after 5000 ms.
    switch (m_finished.Wait(kAbortWaitMs)) {
    case Os::WaitStatus::Signalled:
        return 0;
    case Os::WaitStatus::TimedOut:
        return TRANSITION_ENCODER_WAIT_TIMEOUT;
    default:
        return 0xFFFFFFFFu;
    }
}

void TransitionEncoder::update(QelObservable&, void* record) {
    // The void pointer has to be cast to the base type before dynamic_cast can test what the
    // record is. Records of another type are passed on unchanged.
    auto* base = static_cast<LCommandResult*>(record);
    auto* result = dynamic_cast<LEncodeCommandResult*>(base);
    if (result == nullptr) {
        m_observable.Report(record);
        return;
    }
    // A copy is changed, so the encoder's own record keeps its command and item.
    LEncodeCommandResult ours(*result);
    ours.SetCommandId(TRANSITION_ENCODER_COMMAND_ID);
    const LCommandResultId kind = result->GetResult();
    if (kind == COMMAND_RESULT_COMPLETED) {
        ours.SetAssetItem(RegisterClip());
    }
    const bool ended =
        kind == COMMAND_RESULT_COMPLETED || kind == COMMAND_RESULT_ABORTED || kind == COMMAND_RESULT_FAILED;
    // The renderers are ended before the report, so observers that hear a final result find the
    // run over. Progress and other results skip this.
    if (ended) {
        m_store.Abort();
        Reset();
    }
    m_observable.Report(&ours);
    if (ended) {
        m_finished.Set();
    }
}

void TransitionEncoder::StartEncoder(ILMpegEncoder& mpeg) {
    mpeg.SetThreadCount(m_encoderThreads.load());
    mpeg.SetFrameLender(&LendFrame, &ReturnFrame);
}

// Lends the pixels without copying them. The picture must outlive the call, so it is parked in
// m_lent until ReturnFrame gets the same address back.
int TransitionEncoder::LendFrame(uint32_t frameLow, uint32_t frameHigh, const uint8_t** bytes, void* context) {
    auto* encoder = static_cast<TransitionEncoder*>(context);
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
    // High 1 and low 2 give 4294967298.
    const int64_t index = static_cast<int64_t>(static_cast<uint64_t>(frameHigh) << 32 | frameLow);
    std::unique_ptr<TImage> picture;
    if (encoder == nullptr || bytes == nullptr ||
        encoder->m_store.Take(index, picture) != FrameStore::Taken::Frame) {
        return kNotProvided;
    }
    *bytes = static_cast<const uint8_t*>(picture->GetBits());
    const std::lock_guard lock(encoder->m_lentMutex);
    encoder->m_lent.push_back(std::move(picture));
    return kProvided;
}

void TransitionEncoder::ReturnFrame(const uint8_t* bytes, void* context) {
    auto* encoder = static_cast<TransitionEncoder*>(context);
    if (encoder == nullptr) {
        return;
    }
    std::unique_ptr<TImage> picture;
    {
        const std::lock_guard lock(encoder->m_lentMutex);
        auto& lent = encoder->m_lent;
        // The pixel address is the only key the encoder hands back. An address that was not lent
        // is ignored.
        const auto found = std::find_if(lent.begin(), lent.end(), [&](const std::unique_ptr<TImage>& p) {
            return static_cast<const uint8_t*>(p->GetBits()) == bytes;
        });
        if (found == lent.end()) {
            return;
        }
        picture = std::move(*found);
        lent.erase(found);
    }
    // Done after the lent lock is dropped, so the two locks are never nested here.
    encoder->m_store.Recycle(std::move(picture));
}

int TransitionEncoder::ProvideFrame(uint32_t frameLow, uint32_t frameHigh, void* buffer, void* context) {
    auto* encoder = static_cast<TransitionEncoder*>(context);
    const int64_t index = static_cast<int64_t>(static_cast<uint64_t>(frameHigh) << 32 | frameLow);
    std::unique_ptr<TImage> picture;
    if (encoder == nullptr || buffer == nullptr ||
        encoder->m_store.Take(index, picture) != FrameStore::Taken::Frame) {
        return kNotProvided;
    }
    // The buffer must hold the whole picture. The renderers put only 24-bit pictures of the run's
    // size, so the number of bytes is the same for each frame of a run.
    std::memcpy(buffer, picture->GetBits(), picture->GetSize());
    encoder->m_store.Recycle(std::move(picture));
    return kProvided;
}

} // namespace Velmora
