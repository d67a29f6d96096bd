// VideoTimelineConverter, its observer, and ContentsConverter.
#include "VideoTimelineConverter.h"

#include "AbortableWait.h"
#include "ConversionCollectors.h"
#include "ConvertMediaFormatChoosers.h"
#include "ConvertNotifier.h"
#include "EstimateTimeLog.h"

#include "AsLayoutBuilder/GenerationExceptions.h"
#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "CoreKit/Log.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "DiscLayout/ILStructMediaUnitList.h"
#include "QelThread/QelTransaction.h"
#include "Utility/LMpegConversionState.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoTimeSpan.h"
#include "os/Clock.h"

#include <vector>

namespace Velmora {

namespace {

// Records the render when every unit's movie has the format of the first.
void RecordTimeline(ILStructMediaUnitList& units, const LVideoFormat& output, uint64_t elapsedMs,
                    EstimateTimeSession* log) {
    // A timeline of mixed sources is left out of the log because its time could not be credited to
    // one source format. Without a log, or with no units, nothing is done, so GetMediaUnit(0)
    // below is reached only when a first unit exists.
    const unsigned count = units.GetMediaUnitCount();
    if (log == nullptr || count == 0) {
        return;
    }
    const auto* first =
        dynamic_cast<const LVideoFormat*>(SourceFormatOf(units.GetMediaUnit(0)->GetMediaItem()));
    if (first == nullptr) {
        return;
    }
    // Equality is asked in both directions, so a comparison whose answer depends on which side is
    // asked cannot let a different format through. One unit without a source format drops the
    // whole record.
    for (unsigned i = 1; i < count; ++i) {
        const LMediaFormat* format = SourceFormatOf(units.GetMediaUnit(i)->GetMediaItem());
        if (format == nullptr || !first->IsEqual(format) || !format->IsEqual(first)) {
            return;
        }
    }
    // Both times are cut to whole seconds: 2,900 ms of video rendered in 700 ms is logged as 2 and
    // 0. A negative duration counts as 0 instead of wrapping to a huge unsigned value.
    const long long ms = units.GetTotalDuration().GetMilliSec();
    log->AddVideoConversion(*first, output, static_cast<uint64_t>(ms > 0 ? ms / 1000 : 0), elapsedMs / 1000);
}

// A unit whose pictures the timeline's output would only decode and encode again: a DVD program
// stream of the disc's system in the output's own picture and rates, needing no regulation.
bool CarriesOutputAsItIs(ILStructMediaUnit& unit, const LVideoFormat& output, bool ntsc) {
    const auto* source = dynamic_cast<const LVideoFormat*>(SourceFormatOf(unit.GetMediaItem()));
    // This is a local copy, so trying the default state on it leaves the unit's own conversion
    // state as it was.
    LMpegConversionState state = unit.GetMpegConversionState();
    state.ChangeStateIfPossible(LMpegConversionState::GetDefaultMpegState());
    // The null test has to come first, as every later term reads through source. The codecs differ
    // on purpose: a program stream source is matched against an elementary stream output. All the
    // rest must match exactly, so a source 720 wide for an output 704 wide is rendered.
    return source != nullptr && source->codec == LVideoFormat::VC_MPEG2_PS &&
           output.codec == LVideoFormat::VC_MPEG2_ES &&
           CreateConvertMediaFormatBase::IsDvdLegal(*source, ntsc) && output.conversionState == 0 &&
           output.reencode == 0 && state.GetState() != LMpegConversionState::CONVERSION_STRONG_NEEDED &&
           source->width == output.width && source->height == output.height &&
           source->aspectX == output.aspectX && source->aspectY == output.aspectY &&
           source->frameRate == output.frameRate && source->closedCaptions == output.closedCaptions &&
           source->maxBitRate == output.maxBitRate && source->bitRateMode == output.bitRateMode;
}

// Whether the item's span reaches the last picture of its file.
bool EndsItsFile(const std::shared_ptr<ILAssetItem>& item) {
    // Out frames are exclusive, so with a file of 300 frames a span ending at 300 reaches the end
    // and one ending at 299 does not. An item without a video format never counts as reaching it.
    const auto* source = dynamic_cast<const LVideoFormat*>(SourceFormatOf(item));
    return source != nullptr && item->GetSpan().GetOutFrame() >= source->duration.GetFrameIndex();
}

} // namespace

bool VideoTimelineConverter::PlaysWhereItLies(ILStructMediaUnitList& units, const LVideoFormat& output,
                                              bool ntsc) {
    // Every run of units from one file must go from its first picture to its last without a gap: a
    // part of a file is cut where it is asked to, which only a render does to the picture.
    const unsigned count = units.GetMediaUnitCount();
    // The last unit accepted. It stays null for an empty list, which makes the final return false.
    std::shared_ptr<ILAssetItem> previous;
    for (unsigned i = 0; i < count; ++i) {
        ILStructMediaUnit& unit = *units.GetMediaUnit(i);
        std::shared_ptr<ILAssetItem> item = unit.GetMediaItem();
        if (!item || !CarriesOutputAsItIs(unit, output, ntsc)) {
            return false;
        }
        const LVideoTimeSpan& span = item->GetSpan();
        // Two units join when they name the same path and the second starts on the very frame
        // where the first stopped.
        const bool continues = previous && previous->GetPathName() == item->GetPathName() &&
                               previous->GetSpan().GetOutFrame() == span.GetInFrame();
        // A unit that does not continue the previous one starts a new run: it must begin at frame
        // 0, and the run before it must have reached its file's end. With A of 300 frames and B of
        // 50, the units A 0-100, A 100-300, B 0-50 pass. Were the second A unit to start at 120,
        // it would be refused. A file played whole twice in a row passes as two runs.
        if (!continues && (span.GetInFrame() != 0 || (previous && !EndsItsFile(previous)))) {
            return false;
        }
        previous = item;
    }
    // The loop checks a run's end only when another run follows, so the last one is checked here.
    return previous && EndsItsFile(previous);
}

// A count of 0 is stored as 1 because update divides by it.
VideoTimelineObserver::VideoTimelineObserver(LSignalEvent& event, ConvertNotifier& notifier, unsigned index,
                                             unsigned count, const StageTimeEstimate& estimate)
    : m_event(event), m_notifier(notifier), m_index(index), m_count(count == 0 ? 1 : count),
      m_estimate(estimate) {}

VideoTimelineObserver::~VideoTimelineObserver() = default;

// The lock pairs with the one in update, since the result may be reported on another thread than
// the one asking. The item is null until a completed result has arrived.
std::shared_ptr<ILAssetItem> VideoTimelineObserver::GetOutputItem() const {
    std::lock_guard lock(m_mutex);
    return m_output;
}

// The record is cast unchecked, so this observer may be attached only to something that sends
// LQivTimelineCommandResult records. The three final kinds store their outcome first and set the
// event last, because the thread it wakes reads that outcome at once.
void VideoTimelineObserver::update(QelObservable& /*observable*/, void* record) {
    const auto* result = static_cast<const LQivTimelineCommandResult*>(record);
    if (result == nullptr) {
        return;
    }
    const int kind = result->GetResult();
    switch (kind) {
    case COMMAND_RESULT_PROGRESS: {
        m_lastKind = kind;
        // Spreads one timeline's progress over the whole stage: the second of four timelines
        // (index 1) at 50 gives (50 + 100) / 4 = 37.
        const unsigned percent = (result->GetProgress() + m_index * 100) / m_count;
        m_notifier.Progress(m_estimate.OverallPercent(StageTimeEstimate::VIDEO, percent), 3,
                            static_cast<int>(percent));
        return;
    }
    // The inner braces release the mutex before the event is set, so the woken thread does not run
    // into a lock still held here.
    case COMMAND_RESULT_COMPLETED: {
        std::lock_guard lock(m_mutex);
        m_output = result->GetMediaItem();
    }
        m_lastKind = kind;
        m_event.SetEventActive();
        return;
    case COMMAND_RESULT_ABORTED:
        m_lastKind = kind;
        m_event.SetEventActive();
        return;
    case COMMAND_RESULT_FAILED:
        m_lastKind = kind;
        // The error code reaches the notifier before the waiter wakes and throws, so it is already
        // set when the exception travels up.
        m_notifier.SetErrorCode(result->GetError());
        m_event.SetEventActive();
        return;
    // Other kinds neither change the last kind nor wake the waiter.
    default:
        return;
    }
}

VideoTimelineConverter::VideoTimelineConverter(ConvertNotifier& notifier, ILDvdStructManager& structure,
                                               VideoTimelineRenderFactory makeRender)
    : m_notifier(notifier), m_structure(structure), m_makeRender(std::move(makeRender)) {
    m_abort.SetEventInActive();
}

VideoTimelineConverter::~VideoTimelineConverter() {
    // Taking the lock lets an Abort running on another thread finish with the render before it is
    // destroyed.
    QelTransaction transaction(&m_lock, QelLockExclusive);
    m_current.reset();
}

// The two lists belong together: StartConvert looks up in m_items the items of the units held in
// m_timelines.
void VideoTimelineConverter::Clear() {
    m_timelines.Clear();
    m_items.Clear();
}

// More than an estimate: Collect fills the lists that StartConvert later works through, so this or
// the Snugfit variant has to run first. A negative result becomes 0.
unsigned long VideoTimelineConverter::EstimateForBurning(uint32_t targetBitRate) {
    Clear();
    const int seconds = VideoTimelineVideoCollector::Collect(m_structure, m_timelines, m_items, targetBitRate,
                                                             CreateConvertMediaFormatForBurning());
    LFILE_LOG(u"VideoTimelineConverter - estimate time %dsec.\n", seconds);
    return static_cast<unsigned long>(seconds < 0 ? 0 : seconds);
}

unsigned long VideoTimelineConverter::EstimateForSnugfitBurning(uint32_t targetBitRate) {
    Clear();
    const int seconds = VideoTimelineVideoCollector::Collect(m_structure, m_timelines, m_items, targetBitRate,
                                                             CreateConvertMediaFormatForSnugfitBurning());
    return static_cast<unsigned long>(seconds < 0 ? 0 : seconds);
}

void VideoTimelineConverter::StartConvert(const StageTimeEstimate& estimate,
                                          AssetItemConversionList& contents, EstimateTimeSession* log) {
    // The event stays set after an aborted run, so it is cleared for the converter to be started
    // again.
    m_abort.SetEventInActive();
    const bool ntsc = m_structure.GetStructDvd() != nullptr && m_structure.GetStructDvd()->IsNtsc();
    const unsigned count = m_timelines.GetCount();
    std::vector<bool> inPlace(count, false);
    for (unsigned i = 0; i < count; ++i) {
        // Timelines that play in place never wait on a render, so the abort is also looked for
        // between timelines.
        if (m_abort.IsActive()) {
            throw ConversionAbortedException("VideoTimelineConverter::StartConvert");
        }
        TimelineOutputInfo& info = m_timelines.GetTimelineOutputInfo(i);
        inPlace[i] = PlaysWhereItLies(info.GetMediaUnitList(), info.GetOutputFormat(), ntsc);
        if (inPlace[i]) {
            LFILE_LOG(u"VideoTimelineConverter - timeline %d of %d plays where it lies.\n",
                      static_cast<int>(i + 1), static_cast<int>(count));
            // A timeline left in place counts as finished at once: the second of four reports 2 *
            // 100 / 4 = 50.
            m_notifier.Progress(estimate.OverallPercent(StageTimeEstimate::VIDEO, (i + 1) * 100 / count), 3,
                                static_cast<int>((i + 1) * 100 / count));
            continue;
        }
        generateTimelineOutput(ntsc, info, i, count, estimate, log);
    }
    bool failed = false;
    // Reached only when every needed render has succeeded, as generateTimelineOutput throws
    // otherwise. Each source item of a rendered timeline is then entered in contents with the
    // timeline's single output item, so several units share one output. A unit without an item
    // ends its own timeline only; an exception ends both loops and is reported as an abort.
    for (unsigned i = 0; i < count && !failed; ++i) {
        if (inPlace[i]) {
            continue;
        }
        TimelineOutputInfo& info = m_timelines.GetTimelineOutputInfo(i);
        ILStructMediaUnitList& units = info.GetMediaUnitList();
        const unsigned unitCount = units.GetMediaUnitCount();
        for (unsigned u = 0; u < unitCount; ++u) {
            std::shared_ptr<ILAssetItem> item = units.GetMediaUnit(u)->GetMediaItem();
            if (!item) {
                break;
            }
            try {
                unsigned long sourceId = 0;
                AssetItemConversionInfo entry =
                    m_items.GetAssetItemConversionInfo(item->GetID(), info.GetOutputItem(), sourceId);
                contents.Insert(sourceId, entry);
            } catch (const std::exception&) {
                failed = true;
                break;
            }
        }
    }
    if (failed) {
        throw ConversionAbortedException("VideoTimelineConverter::StartConvert");
    }
}

void VideoTimelineConverter::generateTimelineOutput(bool ntsc, TimelineOutputInfo& info, unsigned index,
                                                    unsigned count, const StageTimeEstimate& estimate,
                                                    EstimateTimeSession* log) {
    const char* const name = "VideoTimelineConverter::generateTimelineOutput";
    // The event and the observer live on this stack frame while the render refers to the observer,
    // so every way out after addObserver has to remove it first.
    LSignalEvent converted;
    VideoTimelineObserver observer(converted, m_notifier, index, count, estimate);
    converted.SetEventInActive();
    uint32_t startTick = 0;
    {
        QelTransaction transaction(&m_lock, QelLockExclusive);
        // One render at a time: m_current is what Abort acts on, and it must be empty before the
        // next one is made.
        if (m_current) {
            throw ConversionFailedException(name);
        }
        m_current = m_makeRender ? m_makeRender() : nullptr;
        if (!m_current) {
            throw OutOfMemoryException(name);
        }
        m_current->SetInputMediaUnitList(info.GetMediaUnitList());
        m_current->SetOutputFormat(info.GetOutputFormat());
        // Attached before the start, so a result reported during StartConversion is not missed.
        m_current->addObserver(&observer);
        startTick = Os::GetTickCount();
        if (!m_current->StartConversion(ntsc)) {
            m_current->removeObserver(&observer);
            m_current.reset();
            throw ConversionFailedException(name);
        }
    }
    // The wait is made without m_lock, which Abort needs in order to reach the render.
    if (!WaitUnlessAborted(converted, m_abort)) {
        // Cancelled: the render is stopped and given time to report its end; without one the
        // timeline counts as aborted.
        {
            QelTransaction transaction(&m_lock, QelLockExclusive);
            m_current->Abort();
        }
        // A failure reported after the cancel counts as an abort, while a render that still
        // completes within the ten seconds keeps its output.
        if (!converted.WaitByTimeout(10000) || observer.GetLastResultKind() == COMMAND_RESULT_FAILED) {
            observer.SetLastResultKind(COMMAND_RESULT_ABORTED);
        }
    }
    // The 32-bit difference stays right when the tick counter wraps: from 0xFFFFFF00 to 0x100 is
    // 512 ms.
    const uint64_t elapsed = static_cast<uint32_t>(Os::GetTickCount() - startTick);
    if (observer.GetLastResultKind() == COMMAND_RESULT_COMPLETED) {
        RecordTimeline(info.GetMediaUnitList(), info.GetOutputFormat(), elapsed, log);
    }
    {
        // Dropped under the lock because Abort may be reading m_current on another thread.
        QelTransaction transaction(&m_lock, QelLockExclusive);
        m_current->removeObserver(&observer);
        m_current.reset();
    }
    if (observer.GetLastResultKind() == COMMAND_RESULT_ABORTED) {
        throw ConversionAbortedException(name);
    }
    if (observer.GetLastResultKind() == COMMAND_RESULT_FAILED) {
        throw ConversionFailedException(name);
    }
    info.SetOutputItem(observer.GetOutputItem());
}

void VideoTimelineConverter::Abort() {
    // The event is set before the lock is taken, so the waiting thread wakes even while the lock
    // is busy. Between renders m_current is null and the event alone stops the run.
    m_abort.SetEventActive();
    QelTransaction transaction(&m_lock, QelLockExclusive);
    if (m_current) {
        m_current->Abort();
    }
}

ContentsConverter::ContentsConverter(ConvertNotifier& notifier, ILDvdStructManager& structure,
                                     ILAssetItemManager& items, ConvertedEvent* abortEvent,
                                     VideoTimelineRenderFactory makeRender)
    : m_notifier(notifier), m_visual(notifier, structure, items, abortEvent, m_contents),
      m_timeline(notifier, structure, std::move(makeRender)) {}

ContentsConverter::~ContentsConverter() = default;

unsigned long ContentsConverter::EstimateForBurning(int targetBitRate) {
    // A negative rate becomes 0; cast directly, -1 would turn into 4294967295.
    const uint32_t rate = static_cast<uint32_t>(targetBitRate < 0 ? 0 : targetBitRate);
    m_visual.Collect(2, rate);
    return m_visual.EstimateTime() + m_timeline.EstimateForBurning(rate);
}

unsigned long ContentsConverter::EstimateForSnugfitBurning(int targetBitRate) {
    const uint32_t rate = static_cast<uint32_t>(targetBitRate < 0 ? 0 : targetBitRate);
    m_visual.Collect(3, rate);
    return m_visual.EstimateTime() + m_timeline.EstimateForSnugfitBurning(rate);
}

unsigned long ContentsConverter::EstimateForQuickPreview(int targetBitRate) {
    // Empties what an earlier burning estimate collected, so a StartConvert after this one finds
    // no timelines to render.
    m_timeline.Clear();
    m_visual.Collect(0, static_cast<uint32_t>(targetBitRate < 0 ? 0 : targetBitRate));
    return m_visual.EstimateTime();
}

void ContentsConverter::StartConvert(const StageTimeEstimate& estimate, EstimateTimeSession* log) {
    m_visual.StartConvert(estimate);
    // The timeline converter clears its own abort event on starting, so a cancel during the visual
    // run has to be caught here through the notifier.
    if (m_notifier.IsAborted()) {
        // The visual run was cancelled; the timelines are not started.
        return;
    }
    m_timeline.StartConvert(estimate, m_contents, log);
}

// Both are told, whichever is running; with no render under way the timeline converter only sets
// its event.
void ContentsConverter::Abort() {
    m_visual.Abort();
    m_timeline.Abort();
}

} // namespace Velmora
