// The transcoder: a queue of conversions worked off by one thread, each a one-clip timeline of the
// movie rendered by the media engine into an MPEG-2 DVD program stream in the work-and-capture folder.
#include "ClipRecoder/ILClipRecoder.h"
#include "ClipRecoder/LClipRecoderResult.h"

#include "CoreKit/LFile.h"
#include "CoreKit/LFileUtility.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/LTemporaryNameCreator.h"
#include "CoreKit/Log.h"
#include "MediaEngine/IQivMediaObject.h"
#include "MediaEngine/IQivRenderNotify.h"
#include "MediaEngine/QivRenderer.h"
#include "MediaEngine/QivTimeline.h"
#include "MediaEngine/TSkeldaMediaObjectManager.h"
#include "QelThread/QelObservable.h"
#include "Utility/LResolutionSet.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoSource.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <thread>

namespace Velmora {

// Turns queued movies into DVD program streams, one after the other, on a worker thread. Convert
// checks a request and puts it on the queue; Run takes the front entry and ConvertOne opens the
// movie, builds the timeline, starts the renderer and waits for its end. RenderWatch links the
// renderer to the observers: it passes progress on through Reports and wakes the worker when the
// render is over. One mutex guards the queue, the flags and the current renderer, which is how
// Abort and Destroy reach a render from other threads. A second lock, inside Reports, covers the
// delivery of reports.
ILClipRecoder::~ILClipRecoder() = default;

namespace {

constexpr int32_t kDefaultBitRate = 8000000;
constexpr int32_t kLowestBitRate = 4000000;
constexpr int32_t kHighestBitRate = 9000000;
constexpr uint32_t kPeakBitRate = 9000000;
constexpr uint32_t kSoundBitRate = 448000;
// The media engine's codes are cast unchanged, so an observer reads the same numbers whether the
// failure was found here or by the renderer.
constexpr ERROR_CODE kErrorSource = static_cast<ERROR_CODE>(QIV_RENDER_ERROR_SOURCE);
constexpr ERROR_CODE kErrorOutput = static_cast<ERROR_CODE>(QIV_RENDER_ERROR_OUTPUT);

// Holds its own copies, so the caller's source and format may go away once Convert has returned.
// The bit rate is the final one, already passed through VideoBitRate.
struct Conversion {
    LVideoSource source;
    LResolutionSet format;
    int32_t bitRate;
};

// The height is not compared with the video system here; DvdRequest takes the frame rate from the
// video system and the size from the format. A half-width picture fails on the 720 test.
bool IsFullDvdPicture(const LResolutionSet& format) {
    return format.IsMpeg2() && format.GetWidth() == 720 &&
           (format.GetHeight() == 480 || format.GetHeight() == 576);
}

// A low rate is replaced, not raised to the limit: 0 and 3,999,999 both give 8,000,000, while
// 4,000,000 is kept. 9,500,000 gives 9,000,000.
int32_t VideoBitRate(int32_t asked) {
    if (asked < kLowestBitRate) {
        return kDefaultBitRate;
    }
    return std::min(asked, kHighestBitRate);
}

// The observable of the transcoder: every report is delivered under one lock that RemoveObserver
// takes too, so a removed observer is never called afterwards.
class Reports final : public QelObservable {
public:
    // Observers get a pointer to the conversion's one result object, which is changed for the next
    // report, so they must copy what they want to keep. The lock is held until the last observer
    // has returned; a slow observer therefore holds up the conversion's reports.
    void Deliver(LClipRecoderResult& result) {
        std::lock_guard lock(m_delivering);
        setChanged();
        notifyObservers(&result);
    }
    // Called from another thread, this waits for a delivery in progress to finish before the
    // observer is taken out.
    void Remove(QelObserver* observer) {
        std::lock_guard lock(m_delivering);
        removeObserver(observer);
    }

private:
    // Recursive: an observer may remove itself from inside its update.
    std::recursive_mutex m_delivering;
};

// Follows one render: whole-percent progress to the observers, and its end.
class RenderWatch final : public IQivRenderNotify {
public:
    RenderWatch(Reports& reports, LClipRecoderResult& result) : m_reports(reports), m_result(result) {}

    int Notify(int type, int value) override {
        if (type == QIV_NOTIFY_RENDER_PROGRESS) {
            // The renderer counts in hundredths of a percent: 4250 becomes 42. 4200 and 4299 both
            // give 42, so the second of them sends no report.
            const int percent = std::clamp(value / 100, 0, 100);
            if (percent != m_percent) {
                m_percent = percent;
                // The result is changed without a lock. That works because the worker leaves it
                // alone from the start of the render until WaitForEnd returns.
                m_result.SetResult(COMMAND_RESULT_PROGRESS);
                m_result.SetProgress(static_cast<uint32_t>(percent));
                m_reports.Deliver(m_result);
            }
        } else if (type == QIV_NOTIFY_RENDER_ENDED) {
            std::lock_guard lock(m_mutex);
            m_end = value;
            m_changed.notify_all();
        }
        return 0;
    }
    int Error(int64_t code, const QivRenderErrorInfo&) override {
        if (code < 0) {
            return 1; // a damaged packet is skipped
        }
        std::lock_guard lock(m_mutex);
        // A later error replaces an earlier one. The code is only stored here; the conversion's
        // outcome is still decided by the end value given to Notify.
        m_error = code;
        return 0;
    }
    int WaitForEnd() {
        std::unique_lock lock(m_mutex);
        // The optional tells "not ended yet" from any end value, zero included, and an end that
        // arrives before the worker starts waiting is not lost. There is no time limit: the worker
        // stays here until the renderer reports its end.
        m_changed.wait(lock, [this] { return m_end.has_value(); });
        return *m_end;
    }
    int64_t GetError() {
        std::lock_guard lock(m_mutex);
        // Zero means that no error was recorded; the callers then report the output error instead.
        return m_error;
    }

private:
    Reports& m_reports;
    LClipRecoderResult& m_result;
    // Starts below the range so that a first progress of 0 percent is reported too.
    int m_percent = -1;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<int> m_end;
    int64_t m_error = 0;
};

// Media objects are given back with Release, not deleted, so the unique_ptr in ConvertOne needs
// this deleter.
struct MediaRelease {
    void operator()(IQivMediaObject* media) const { media->Release(); }
};

void RemoveFile(const LString& path) {
    if (!path.IsEmpty() && LFileUtility::IsFileExist(path)) {
        LFileUtility::DeleteFileW(path);
    }
}

// The size, aspect and frame rate come from the format; the sound is the same for every
// conversion: AC-3 stereo at 48 kHz.
QivRenderRequest DvdRequest(const LResolutionSet& format, int32_t bitRate, const LString& output) {
    QivRenderRequest request;
    request.mode = QIV_RENDER_MODE_MPEG;
    request.streamType = QIV_RENDER_STREAM_MPEG2_PROGRAM;
    QivMpegRenderSettings& mpeg = request.mpeg;
    mpeg.outputPath = output.Text();
    const bool pal = format.GetVideoSystem() == VS_PAL;
    mpeg.video.width = format.GetWidth();
    mpeg.video.height = format.GetHeight();
    mpeg.video.aspectX = static_cast<uint32_t>(format.GetAspectRatio().GetHorizontal());
    mpeg.video.aspectY = static_cast<uint32_t>(format.GetAspectRatio().GetVertical());
    // 25 frames a second for PAL, otherwise 30000/1001, about 29.97. The exact fraction avoids the
    // drift a rounded rate would bring.
    mpeg.video.rateNumerator = pal ? 25 : 30000;
    mpeg.video.rateDenominator = pal ? 1 : 1001;
    mpeg.mpegVideo.version = QIV_MPEG_VIDEO_2;
    mpeg.mpegVideo.variableBitRate = true;
    mpeg.mpegVideo.bitRate = static_cast<uint32_t>(bitRate);
    // The peak must not be below the average rate. With rates from VideoBitRate the result is
    // 9,000,000: an average of 6,000,000 may rise to that in difficult scenes.
    mpeg.mpegVideo.maxBitRate = std::max<uint32_t>(kPeakBitRate, static_cast<uint32_t>(bitRate));
    mpeg.mpegVideo.intraMatrix = QivDefaultIntraMatrix();
    mpeg.mpegVideo.nonIntraMatrix = QivDiscNonIntraMatrix();
    mpeg.mpegVideo.topFieldFirst = true;
    mpeg.audio.samplingRate = 48000;
    mpeg.audio.channels = 2;
    mpeg.audio.channelMask = 3;
    mpeg.audio.kind = QIV_RENDER_AUDIO_AC3;
    mpeg.audio.ac3.bitRate = kSoundBitRate;
    return request;
}

class ClipRecoder final : public ILClipRecoder {
public:
    ClipRecoder() = default;

    // Kept apart from the constructor so that a thread that cannot be created becomes a false
    // result, with an object that Destroy can still free.
    bool Start() {
        try {
            m_thread = std::thread([this] { Run(); });
            return true;
        } catch (...) {
            return false;
        }
    }

    void AddObserver(QelObserver* observer) override { m_reports.addObserver(observer); }
    void RemoveObserver(QelObserver* observer) override { m_reports.Remove(observer); }

    // The flags are set and the renderer stopped under the lock, but the join comes after its
    // release, because the worker needs the same lock to finish its conversion. Called on the
    // worker's own thread, the join would wait for itself. After a failed Start there is no thread
    // to join and the object is just deleted.
    void Destroy() override {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_queue.clear();
            m_abortCurrent = true;
            if (m_renderer) {
                m_renderer->Stop();
            }
            m_wake.notify_all();
        }
        if (m_thread.joinable()) {
            m_thread.join();
        }
        delete this;
    }

    int32_t Convert(const LVideoSource& source, const LResolutionSet& format, int32_t bitRate) override {
        // These tests read only the arguments, so they need no lock. The movie itself is not
        // opened here: an unreadable file is accepted and fails later, in ConvertOne.
        if (source.GetSourceFile().IsNullFile() || !IsFullDvdPicture(format)) {
            return -1;
        }
        std::lock_guard lock(m_mutex);
        if (m_stopping) {
            return -1;
        }
        m_queue.push_back(Conversion{source, format, VideoBitRate(bitRate)});
        m_wake.notify_all();
        return 0;
    }

    // Asks the renderer to stop and returns without waiting; the ABORTED report follows from the
    // worker. If the render has already ended, m_renderer is empty and the conversion is reported
    // as it ended. With nothing running, only the queue is cleared.
    void Abort() override {
        std::lock_guard lock(m_mutex);
        m_queue.clear();
        if (m_running) {
            m_abortCurrent = true;
            if (m_renderer) {
                m_renderer->Stop();
            }
        }
    }

    int32_t GetQueuedCount() override {
        std::lock_guard lock(m_mutex);
        // The running conversion has already left the queue: with two requested and the first
        // under way, this gives 1.
        return static_cast<int32_t>(m_queue.size());
    }

private:
    ~ClipRecoder() override = default;

    void Run() {
        for (;;) {
            std::optional<Conversion> next;
            {
                std::unique_lock lock(m_mutex);
                // The condition is tested before sleeping, so a request queued while the worker
                // was busy is picked up at once.
                m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
                if (m_stopping) {
                    return;
                }
                next.emplace(std::move(m_queue.front()));
                m_queue.pop_front();
                m_running = true;
                // Cleared in the same locked step that takes the conversion, so an abort meant for
                // the previous one cannot end this one.
                m_abortCurrent = false;
            }
            try {
                // Runs without the lock, so Convert, Abort and GetQueuedCount stay usable during a
                // long render.
                ConvertOne(*next);
            } catch (const std::exception& error) {
                // A conversion that cannot even be reported leaves the queue working.
                LFILE_LOG(u"ClipRecoder - conversion failed(%s)\n", error.what());
            }
            std::lock_guard lock(m_mutex);
            m_running = false;
            // Also covers the ways out of ConvertOne that leave the renderer set, such as a failed
            // start or an exception.
            m_renderer.reset();
        }
    }

    // Reports a conversion's end; the last report of one conversion comes before the next is taken
    // from the queue, so an observer that counts the queue then sees only those still to come.
    void End(LClipRecoderResult& result, LCommandResultId kind, ERROR_CODE error = ERROR_CODE{}) {
        result.SetResult(kind);
        result.SetError(error);
        // While the transcoder is being destroyed, the final report is dropped. The lock taken in
        // IsStopping is free again before the delivery, so an observer may call Convert or
        // GetQueuedCount from its update.
        if (!IsStopping()) {
            m_reports.Deliver(result);
        }
    }

    bool IsStopping() {
        std::lock_guard lock(m_mutex);
        return m_stopping;
    }

    void ConvertOne(const Conversion& conversion) {
        LClipRecoderResult result;
        result.SetVideoSource(conversion.source);
        const LFile& file = conversion.source.GetSourceFile();
        result.SetName(conversion.source.GetName().IsEmpty() ? file.GetFileTitle()
                                                             : conversion.source.GetName());
        // Sent before the movie is opened, so a movie that cannot be read still reports STARTED
        // and then FAILED.
        result.SetResult(COMMAND_RESULT_STARTED);
        m_reports.Deliver(result);

        const LString input = file.GetPathName();
        int32_t opened = 0;
        std::unique_ptr<IQivMediaObject, MediaRelease> media(
            TSkeldaMediaObjectManager::Instance().CreateMediaObject(input.GetString(), &opened));
        // At least one frame is needed, because the clip below ends at frame count minus one.
        if (!media || !media->HasVideo() || media->GetVideoInfo().frameCount <= 0) {
            End(result, COMMAND_RESULT_FAILED, kErrorSource);
            return;
        }
        const int64_t frames = media->GetVideoInfo().frameCount;
        auto timeline = std::make_shared<QivTimeline>();
        auto group = std::make_shared<QivGroup>();
        auto track = std::make_shared<QivTrack>();
        auto clip = std::make_shared<QivClip>();
        group->SetKind(QIV_GROUP_VIDEO);
        timeline->AddGroup(group, 0);
        group->AddTrack(track, 0);
        track->AddClip(clip, 0);
        clip->SetTimelineStart(0);
        // The end is the last frame's index, not the count: 300 frames run from 0 to 299, both on
        // the timeline and in the media.
        clip->SetTimelineEnd(frames - 1);
        clip->SetMediaIn(0);
        clip->SetMediaOut(frames - 1);
        clip->SetMediaObject(media.get(), input.Text());
        clip->SetSoundEnabled(media->HasAudio());

        LString output;
        const LFolder& folder = LUnique::GetInstance()->GetWorkAndCaptureFolder();
        // The output name is made only after the source has proved usable, so a bad source needs
        // no clean-up.
        if (!LTemporaryNameCreator::CreateTempFileName(folder.GetPath(), u"MOV", u"mpg", output)) {
            End(result, COMMAND_RESULT_FAILED, kErrorOutput);
            return;
        }
        std::shared_ptr<QivRenderer> renderer = timeline->GetRenderer();
        RenderWatch watch(m_reports, result);
        if (renderer->SetRequest(DvdRequest(conversion.format, conversion.bitRate, output)) != QIV_S_OK) {
            RemoveFile(output);
            End(result, COMMAND_RESULT_FAILED, kErrorOutput);
            return;
        }
        {
            std::lock_guard lock(m_mutex);
            if (m_abortCurrent) {
                RemoveFile(output);
                End(result, COMMAND_RESULT_ABORTED);
                return;
            }
            // Set under the lock that guards the abort flag, so an Abort from here on finds a
            // renderer to stop.
            m_renderer = renderer;
        }
        if (renderer->Start(&watch, 0) != QIV_S_OK) {
            RemoveFile(output);
            const int64_t code = watch.GetError();
            End(result, COMMAND_RESULT_FAILED,
                static_cast<ERROR_CODE>(code != 0 ? code : QIV_RENDER_ERROR_OUTPUT));
            return;
        }
        // A Stop that came while the render was being started still ends it.
        {
            std::lock_guard lock(m_mutex);
            if (m_abortCurrent) {
                renderer->Stop();
            }
        }
        const int end = watch.WaitForEnd();
        {
            std::lock_guard lock(m_mutex);
            m_renderer.reset();
        }
        // Let go while the watch, which the renderer was given at its start, still exists, and
        // before the output is removed or handed to the observers.
        renderer.reset();
        if (end == QIV_RENDER_END_COMPLETED) {
            // Copies the source's settings and then changes just the file and the transcodable
            // flag; the output file is kept and named in the COMPLETED report.
            LVideoSource converted(conversion.source);
            converted.SetSourceFile(LFile(output, 0));
            converted.SetTranscodable(false);
            result.SetVideoSource(converted);
            // The last progress from the renderer may have been below 100, so the value is set
            // here.
            result.SetProgress(100);
            End(result, COMMAND_RESULT_COMPLETED);
        } else if (end == QIV_RENDER_END_ABORTED) {
            RemoveFile(output);
            End(result, COMMAND_RESULT_ABORTED);
        } else {
            RemoveFile(output);
            const int64_t code = watch.GetError();
            End(result, COMMAND_RESULT_FAILED,
                static_cast<ERROR_CODE>(code != 0 ? code : QIV_RENDER_ERROR_OUTPUT));
        }
    }

    Reports m_reports;
    // Guards the queue, the renderer and the three flags. The reports have their own lock.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Conversion> m_queue;
    // Shared with ConvertOne, so the renderer stays alive while another thread calls Stop on it.
    std::shared_ptr<QivRenderer> m_renderer;
    bool m_running = false;
    bool m_abortCurrent = false;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace

// Gives null both when memory is short and when the thread cannot start. In the second case
// Destroy frees the object, since the destructor is private.
ILClipRecoder* CreateClipRecoder() {
    auto* recoder = new (std::nothrow) ClipRecoder();
    if (recoder != nullptr && !recoder->Start()) {
        recoder->Destroy();
        return nullptr;
    }
    return recoder;
}

} // namespace Velmora
