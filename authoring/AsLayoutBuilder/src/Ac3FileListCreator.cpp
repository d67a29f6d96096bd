// Ac3FileListCreator, its observer, and the audio-timeline stage.
#include "Ac3FileListCreator.h"

#include "AbortableWait.h"
#include "ConversionCollectors.h"
#include "AudioAssetItemConverter.h"
#include "ConvertNotifier.h"
#include "EstimateTimeLog.h"

#include "AsLayoutBuilder/AsLayoutBuilderCodes.h"
#include "AsLayoutBuilder/GenerationExceptions.h"
#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/Log.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructAudio.h"
#include "DiscLayout/ILStructAudioList.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "DiscLayout/ILStructMediaUnitList.h"
#include "DiscLayout/ILStructSlideShow.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "AssetItem/ILAssetItemAudio.h"
#include "QelThread/QelTransaction.h"
#include "Utility/LAudioFormat.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoTime.h"
#include "os/Clock.h"

#include <bit>
#include <system_error>
#include <utility>

namespace Velmora {

namespace {

// A media-unit list that is released when it goes.
struct UnitList {
    // Throwing here means the destructor does not run for a half-made object, so every UnitList
    // that exists holds a non-null list and its destructor can release it unchecked.
    UnitList() : list(ILStructMediaUnitList::Create()) {
        if (list == nullptr) {
            throw OutOfMemoryException("Ac3FileListCreator::CreateAc3");
        }
    }
    ~UnitList() { list->Release(); }
    // The struct holds one reference and gives it back once; a copy would release the same list a
    // second time.
    UnitList(const UnitList&) = delete;
    UnitList& operator=(const UnitList&) = delete;
    ILStructMediaUnitList* list;
};

// The units of cuts first..last of `title`, in order.
void AddRun(ILStructCutList& title, unsigned first, unsigned last, ILStructMediaUnitList& units) {
    // Both ends are included, so `last` must be a valid cut index. RunEnd supplies it, and a
    // single cut is passed as first == last.
    for (unsigned c = first; c <= last; ++c) {
        ILStructCut& cut = *title.GetStructCut(c);
        const unsigned count = cut.GetMediaUnitCount();
        for (unsigned u = 0; u < count; ++u) {
            units.AddMediaUnit(*cut.GetMediaUnit(u));
        }
    }
}

// The last cut of the run of combinable cuts from `start` (the cut itself when it has none).
unsigned RunEnd(ILStructCutList& title, unsigned start) {
    unsigned last = start;
    // A range that ends before its start counts as no range. The callers go on at last + 1, so an
    // inverted range such as start 3, last 2 would give an empty unit list and bring them back to
    // cut 3 for ever.
    if (!title.GetCombinableCutRange(start, last) || last < start) {
        last = start;
    }
    return last;
}

// Records the render in the estimate log when every unit's sound has the same format as the first.
void RecordConversion(ILStructMediaUnitList& units, const LAudioFormat& output, uint64_t elapsedMs,
                      EstimateTimeSession* log) {
    // The log is optional, and an empty list has no first unit to compare the others with.
    if (log == nullptr || units.GetMediaUnitCount() == 0) {
        return;
    }
    const unsigned count = units.GetMediaUnitCount();
    const auto* first =
        dynamic_cast<const LAudioFormat*>(SourceFormatOf(units.GetMediaUnit(0)->GetAudioItem()));
    // Reached both when the first unit has no sound format and when its format is not an
    // LAudioFormat, since the cast gives null for either.
    if (first == nullptr) {
        LFILE_LOG(u"Ac3FileListCreator::createAc3 NoSuchElementException occurs \n");
        return;
    }
    long long totalMs = 0;
    for (unsigned i = 0; i < count; ++i) {
        ILStructMediaUnit& unit = *units.GetMediaUnit(i);
        const LMediaFormat* format = SourceFormatOf(unit.GetAudioItem());
        if (format == nullptr) {
            LFILE_LOG(u"Ac3FileListCreator::createAc3 NoSuchElementException occurs \n");
            return;
        }
        // One log entry names a single source format, so one differing unit drops the whole
        // record. The comparison is asked in both directions, so each format has to accept the
        // other.
        if (!first->IsEqual(format) || !format->IsEqual(first)) {
            return;
        }
        totalMs += unit.GetAudioDuration().GetMilliSec();
    }
    // The milliseconds are summed before the division, so the fractions of single units are not
    // lost: three units of 1500 ms are logged as 4 seconds, where rounding each one down would
    // give 3.
    log->AddAudioConversion(*first, output, static_cast<uint64_t>(totalMs / 1000), elapsedMs / 1000);
}

// Seconds of one title's sound render (tripled for a bilingual title).
unsigned long TitleEstimate(ILStructCutList& title) {
    unsigned long seconds = 0;
    const unsigned cuts = title.GetCutCount();
    for (unsigned c = 0; c < cuts; ++c) {
        ILStructCut& cut = *title.GetStructCut(c);
        const unsigned units = cut.GetMediaUnitCount();
        for (unsigned u = 0; u < units; ++u) {
            ILStructMediaUnit& unit = *cut.GetMediaUnit(u);
            // The rate is how many milliseconds of material count as one second of work, so a
            // higher rate means a shorter estimate. This value stays when neither format below is
            // recognised: a 60000 ms unit then counts 8 seconds.
            unsigned long rate = 7500;
            const auto* video = dynamic_cast<const LVideoFormat*>(SourceFormatOf(unit.GetMediaItem()));
            const auto* audio = dynamic_cast<const LAudioFormat*>(SourceFormatOf(unit.GetAudioItem()));
            // The video test comes first and decides alone; for such a unit the codec and channels
            // of the sound are not looked at.
            if (video != nullptr && video->codec == LVideoFormat::VC_MPEG2_TS &&
                video->transportStreamKind == 1) {
                rate = 650;
            } else if (audio != nullptr) {
                // Six or more channels lower the rate and so lengthen the estimate: 60000 ms of
                // AC_WAV_KIND3 sound counts 33 seconds with two channels and 50 with six.
                const bool many = audio->channels >= 6;
                if (audio->codec == LAudioFormat::AC_WAV_KIND3) {
                    rate = many ? 1200 : 1800;
                } else {
                    rate = many ? 3750 : 7500;
                }
            }
            // A negative length is taken as 0 before the cast to unsigned, which would otherwise
            // turn it into a huge number. Each unit then adds at least one second, however short
            // it is.
            const long long ms = unit.GetDuration().GetMilliSec();
            const unsigned long part = static_cast<unsigned long>(ms > 0 ? ms : 0) / rate;
            seconds += part < 1 ? 1 : part;
        }
    }
    bool multichannel = false;
    bool bilingual = false;
    title.GetAudioTraits(multichannel, bilingual);
    // A bilingual title is rendered three times, as left, main and right sound; see convertTitles.
    return bilingual ? seconds * 3 : seconds;
}

bool IsBilingual(ILStructCutList& title) {
    bool multichannel = false;
    bool bilingual = false;
    title.GetAudioTraits(multichannel, bilingual);
    return bilingual;
}

} // namespace

// Builds the format that one render is asked for. The sampling rate and sample size are fixed;
// `fiveOne` picks the channel layout, and the mask says which source channel to take: 0 for no
// selection, 1 for the left and 2 for the right render.
LAudioFormat Ac3OutputFormat(ILStructMediaUnitList& units, bool fiveOne, uint32_t sourceChannelMask) {
    LAudioFormat format;
    format.codec = LAudioFormat::AC_AC3;
    format.samplingRate = 48000;
    format.bitsPerSample = 16;
    format.selectedChannelMask = sourceChannelMask;
    if (fiveOne) {
        format.channels = 6;
        format.audioMode = LAudioFormat::AM_MULTI_CHANNEL;
        format.bitRate = 448000;
        format.channelMask = 0x3F;
        return format;
    }
    format.channels = 2;
    format.audioMode = LAudioFormat::AM_STEREO;
    format.channelMask = 3;
    format.bitRate = 256000;
    // For stereo the first plain unit sets the bit rate, rounded up to one of three steps: 128000
    // stays, 160000 becomes 192000, and anything above 192000 becomes 256000. Without a plain unit
    // or a known audio format the 256000 set above remains.
    if (ILStructMediaUnit* plain = units.GetFirstPlainMediaUnit()) {
        if (const auto* source = dynamic_cast<const LAudioFormat*>(SourceFormatOf(plain->GetAudioItem()))) {
            format.bitRate = source->bitRate <= 128000 ? 128000 : source->bitRate <= 192000 ? 192000 : 256000;
        }
    }
    return format;
}

AudioTimelineObserver::AudioTimelineObserver(LSignalEvent& event, StageReports& reports)
    : m_event(event), m_reports(reports) {}

AudioTimelineObserver::~AudioTimelineObserver() = default;

// Must run before the observer is attached to a new render: it drops the item and result kind of
// the previous one, so that createAc3 cannot mistake them for the new outcome. The kind -1 means
// nothing has been reported yet.
void AudioTimelineObserver::Prepare(unsigned step, unsigned steps, const StageTimeEstimate& estimate) {
    std::lock_guard lock(m_mutex);
    m_result.reset();
    m_lastKind = -1;
    m_step = step;
    // update divides by this number, so 0 is replaced by 1.
    m_steps = steps == 0 ? 1 : steps;
    m_estimate = estimate;
}

std::shared_ptr<ILAssetItem> AudioTimelineObserver::GetResultItem() const {
    std::lock_guard lock(m_mutex);
    return m_result;
}

void AudioTimelineObserver::update(QelObservable& /*observable*/, void* record) {
    const auto* result = static_cast<const LQivTimelineCommandResult*>(record);
    if (result == nullptr) {
        return;
    }
    const int kind = result->GetResult();
    // Stored before the event is set below, because createAc3 reads the kind as soon as its wait
    // ends.
    m_lastKind = kind;
    switch (kind) {
    case COMMAND_RESULT_PROGRESS: {
        unsigned fraction = 0;
        StageTimeEstimate estimate;
        {
            std::lock_guard lock(m_mutex);
            // Turns the percent of one render into the percent of the stage: step 4 of 6 at 50
            // percent gives (50 + 400) / 6 = 75.
            fraction = (result->GetProgress() + 100 * m_step) / m_steps;
            // Copied so that the report below goes out after the mutex is released; code called
            // from Progress may then use this observer without a deadlock.
            estimate = m_estimate;
        }
        m_reports.Progress(estimate.OverallPercent(StageTimeEstimate::AUDIO_TIMELINE, fraction), 2,
                           static_cast<int>(fraction));
        return;
    }
    case COMMAND_RESULT_COMPLETED: {
        std::lock_guard lock(m_mutex);
        // The item has to be in place before the event wakes createAc3, which fetches it with
        // GetResultItem. The braces end the lock before the event is set.
        m_result = result->GetMediaItem();
    }
        m_event.SetEventActive();
        return;
    case COMMAND_RESULT_FAILED:
        // The error code is recorded before the event, so it is already known when createAc3 wakes
        // and throws.
        m_reports.SetErrorCode(result->GetError());
        m_event.SetEventActive();
        return;
    default:
        return;
    }
}

Ac3FileListCreator::Ac3FileListCreator(StageReports& reports, LSignalEvent& abort,
                                       AudioTimelineRenderFactory makeRender, ILAssetItemManager* items)
    : m_reports(reports), m_abort(abort), m_makeRender(std::move(makeRender)),
      m_observer(m_converted, reports) {
    // Without an item manager there is no MP3 converter, and CreateSlideshowAc3 then hands MP3
    // music to the render as it is.
    if (items != nullptr) {
        try {
            m_slideShowConverter = std::make_unique<SlideShowAudioAssetItemConverter>(*items);
        } catch (const std::bad_alloc&) {
            throw OutOfMemoryException("Ac3FileListCreator::Ac3FileListCreator");
        }
    }
}

Ac3FileListCreator::~Ac3FileListCreator() {
    QelTransaction transaction(&m_lock, QelLockExclusive);
    if (m_render) {
        // The observer is a member of this object, so it is detached before the render is let go;
        // a render kept alive elsewhere would otherwise report to a destroyed observer.
        m_render->removeObserver(&m_observer);
        m_render.reset();
    }
    m_slideShowConverter.reset();
}

// Runs one render from set-up to its end and blocks the calling thread meanwhile. The lock is held
// for set-up, for passing on an abort and for clean-up, but not during the wait, so Abort can
// reach the render from another thread. A reported failure or a cancelled render ends in
// ConversionFailedException.
std::shared_ptr<ILAssetItem> Ac3FileListCreator::createAc3(bool ntsc, ILStructMediaUnitList& units,
                                                           unsigned step, unsigned steps,
                                                           const StageTimeEstimate& estimate,
                                                           EstimateTimeSession* log, bool fiveOne,
                                                           uint32_t sourceChannelMask) {
    const LAudioFormat output = Ac3OutputFormat(units, fiveOne, sourceChannelMask);
    bool started = false;
    uint32_t startTick = 0;
    {
        QelTransaction transaction(&m_lock, QelLockExclusive);
        // One creator runs one render at a time; a second call during a render throws and leaves
        // the running one alone.
        if (m_render) {
            throw ConversionFailedException("Ac3FileListCreator::createAc3");
        }
        // The factory is told whether exactly one source channel is selected: masks 1 and 2 give
        // true, mask 0 gives false.
        m_render = m_makeRender ? m_makeRender(std::popcount(sourceChannelMask) == 1) : nullptr;
        if (!m_render) {
            throw ConversionFailedException("Ac3FileListCreator::createAc3");
        }
        m_render->SetInputMediaUnitList(units);
        m_render->SetOutputFormat(output);
        // Reset before the observer is attached and the render started. Left set from the previous
        // render, the event would end the wait at once; reset after the start, it could wipe out
        // the end of a very quick render.
        m_converted.SetEventInActive();
        m_observer.Prepare(step, steps, estimate);
        m_render->addObserver(&m_observer);
        startTick = Os::GetTickCount();
        started = m_render->StartConversion(ntsc);
    }
    if (started) {
        if (!WaitUnlessAborted(m_converted, m_abort)) {
            // The stage is being cancelled: the render is told and given time to report its end.
            {
                QelTransaction transaction(&m_lock, QelLockExclusive);
                m_render->Abort();
            }
            // A render that still reports completion within 10000 ms of the abort keeps its
            // result. A timeout or any other kind is turned into a failure, so the check at the
            // end throws.
            if (!m_converted.WaitByTimeout(10000) ||
                m_observer.GetLastResultKind() != COMMAND_RESULT_COMPLETED) {
                m_observer.SetLastResultKind(COMMAND_RESULT_FAILED);
            }
        }
        // The unsigned 32-bit difference stays right when the tick counter wraps: from 0xFFFFFF00
        // to 0x00000100 gives 0x200, which is 512 ms.
        const uint64_t elapsed = static_cast<uint32_t>(Os::GetTickCount() - startTick);
        if (m_observer.GetLastResultKind() == COMMAND_RESULT_COMPLETED) {
            RecordConversion(units, output, elapsed, log);
        }
    } else {
        // A refused start sets the error code but does not throw by itself: unless a failure was
        // also reported, the method returns an empty pointer.
        m_reports.SetErrorCode(ASLAYOUTBUILDER_ERROR_PROJECT);
    }
    {
        QelTransaction transaction(&m_lock, QelLockExclusive);
        // Done before the result is judged, so that the throw below also leaves m_render empty;
        // otherwise the next call would be refused as a second render.
        m_render->removeObserver(&m_observer);
        m_render.reset();
    }
    if (m_observer.GetLastResultKind() == COMMAND_RESULT_FAILED) {
        throw ConversionFailedException("Ac3FileListCreator::createAc3");
    }
    return started ? m_observer.GetResultItem() : nullptr;
}

// Gives one item per run of combinable cuts, not per cut: with five cuts of which 1 to 3 combine,
// the list holds three items, for cut 0, cuts 1 to 3 and cut 4. A multichannel title is rendered
// with six channels, others in stereo.
ILAssetItemList Ac3FileListCreator::CreateAc3(bool ntsc, ILStructCutList& title, unsigned step,
                                              unsigned steps, const StageTimeEstimate& estimate,
                                              EstimateTimeSession* log) {
    bool multichannel = false;
    bool bilingual = false;
    title.GetAudioTraits(multichannel, bilingual);
    ILAssetItemList result;
    const unsigned cuts = title.GetCutCount();
    for (unsigned c = 0; c < cuts;) {
        const unsigned last = RunEnd(title, c);
        UnitList units;
        AddRun(title, c, last, *units.list);
        result.items.push_back(createAc3(ntsc, *units.list, step, steps, estimate, log, multichannel, 0));
        c = last + 1;
    }
    return result;
}

ILAssetItemList Ac3FileListCreator::CreateAc3(bool ntsc, ILStructCutList& title, unsigned step,
                                              unsigned steps, const StageTimeEstimate& estimate,
                                              EstimateTimeSession* log, bool left) {
    bool multichannel = false;
    bool bilingual = false;
    title.GetAudioTraits(multichannel, bilingual);
    ILAssetItemList result;
    const unsigned cuts = title.GetCutCount();
    for (unsigned c = 0; c < cuts;) {
        // Only a bilingual title that is not multichannel has separate left and right sound. For
        // other titles no render starts, and the list gets one empty entry per cut.
        if (multichannel || !bilingual) {
            result.items.push_back(nullptr);
            ++c;
            continue;
        }
        const unsigned last = RunEnd(title, c);
        UnitList units;
        AddRun(title, c, last, *units.list);
        // The mask selects the source channel, 1 for left and 2 for right; the output is stereo in
        // both cases.
        result.items.push_back(
            createAc3(ntsc, *units.list, step, steps, estimate, log, false, left ? 1u : 2u));
        c = last + 1;
    }
    return result;
}

// Joins the music of a slide show into one stereo render. Returns an empty pointer when there is
// no music list or no usable entry in it, which is not an error.
std::shared_ptr<ILAssetItem> Ac3FileListCreator::CreateSlideshowAc3(bool ntsc, ILStructSlideShow& show,
                                                                    unsigned step, unsigned steps,
                                                                    const StageTimeEstimate& estimate,
                                                                    EstimateTimeSession* log) {
    UnitList units;
    if (ILStructAudioList* music = show.GetMusicList()) {
        const unsigned count = music->GetAudioCount();
        for (unsigned i = 0; i < count; ++i) {
            std::shared_ptr<ILAssetItemAudio> audio;
            music->GetStructAudio(i)->GetAudio(audio);
            std::shared_ptr<ILAssetItem> item = audio;
            const LMediaFormat* format = SourceFormatOf(item);
            // MP3 music goes through the converter first, and its result takes the place of the
            // item in the unit list. The creator's lock is not held here, so Abort can stop a
            // running conversion.
            if (format != nullptr && format->codec == LAudioFormat::AC_MP3 && m_slideShowConverter) {
                try {
                    item = m_slideShowConverter->ConvertMp3(item);
                } catch (const ConversionFailedException&) {
                    LFILE_LOG(u"CreateSlideshowAc3 - create pcm error.\n");
                    throw ConversionFailedException("ConversionFailedException create pcm error.");
                }
            }
            if (item) {
                units.list->AddMediaUnitByAudioData(item);
            }
        }
    }
    if (units.list->GetMediaUnitCount() == 0) {
        return nullptr;
    }
    return createAc3(ntsc, *units.list, step, steps, estimate, log, false, 0);
}

void Ac3FileListCreator::Abort() {
    // Taking the lock means a render is found either fully set up or not at all. Between renders
    // there is nothing to stop here, and the abort event shared with createAc3 covers that case.
    QelTransaction transaction(&m_lock, QelLockExclusive);
    if (m_slideShowConverter) {
        m_slideShowConverter->Abort();
    }
    if (m_render) {
        m_render->Abort();
        LFILE_LOG(u"Ac3FileListCreator::Abort() called.\n");
    }
}

// Both creators share one abort event and one set of reports, and only the slide-show creator gets
// the item manager. They bind *m_reports while being constructed, so m_reports must stay declared
// ahead of them in the class.
AudioTimelineConverter::AudioTimelineConverter(ConvertNotifier& notifier, ILAssetItemManager& items,
                                               ILDvdStructManager& structure,
                                               AudioTimelineRenderFactory makeRender)
    : m_reports(std::make_unique<StageReports>(notifier)), m_movies(*m_reports, m_abort, makeRender, nullptr),
      m_slideShows(*m_reports, m_abort, makeRender, &items), m_structure(structure) {
    m_abort.SetEventInActive();
}

AudioTimelineConverter::~AudioTimelineConverter() {
    // Destroying a std::thread that is still joinable ends the process, so the early thread is
    // stopped and joined first.
    StopEarly();
}

void AudioTimelineConverter::Convert(bool convertAll, const StageTimeEstimate& estimate,
                                     EstimateTimeSession* log) {
    // Without an early thread the work is done here on the caller's thread. With one, the
    // arguments are ignored, since the thread already runs with those given to StartEarly.
    if (!m_early.joinable()) {
        m_abort.SetEventInActive();
        convert(convertAll, estimate, log);
        return;
    }
    // Ends the hold set by StartEarly, and does so before the join, so that reports need not stay
    // held until the render is over.
    m_reports->Release();
    m_early.join();
    // Read only after the join, which makes the thread's write visible here without a lock. The
    // exchange clears it, so a failure is thrown once.
    if (std::exception_ptr failure = std::exchange(m_earlyFailure, nullptr)) {
        std::rethrow_exception(failure);
    }
}

void AudioTimelineConverter::StartEarly(bool convertAll, const StageTimeEstimate& estimate,
                                        EstimateTimeSession* log) {
    // A thread that has finished but not been joined still counts, so after one StartEarly a
    // second does nothing until Convert or StopEarly has run.
    if (m_early.joinable()) {
        return;
    }
    // Set inactive here, not on the thread: an Abort from now on is never undone.
    m_abort.SetEventInActive();
    // Held before the thread exists, so that its very first report is already held back.
    m_reports->Hold();
    m_earlyFailure = nullptr;
    try {
        // The estimate is copied into the thread, but the log is captured as a pointer and must
        // live until the thread is joined.
        m_early = std::thread([this, convertAll, estimate, log] {
            try {
                convert(convertAll, estimate, log);
            } catch (...) {
                // An exception that left the thread function would end the process; it is kept
                // instead for Convert to throw on its caller's thread.
                m_earlyFailure = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        m_reports->Release(); // no thread to be had: Convert renders in its turn
    }
}

void AudioTimelineConverter::StopEarly() {
    if (!m_early.joinable()) {
        return;
    }
    // The abort comes before the join, which would otherwise last for the rest of the render. A
    // failure caused by the cancelling is then dropped, and the abort event stays set until the
    // next Convert or StartEarly resets it.
    Abort();
    m_early.join();
    m_earlyFailure = nullptr;
    m_reports->Discard();
}

void AudioTimelineConverter::convert(bool convertAll, const StageTimeEstimate& estimate,
                                     EstimateTimeSession* log) {
    const bool ntsc = m_structure.GetStructDvd() != nullptr && m_structure.GetStructDvd()->IsNtsc();
    convertTitles(convertAll, ntsc, estimate, log);
    // Cleared even when no slide show will be rendered, so results of an earlier run do not
    // remain.
    m_results.slideshowFiles.clear();
    if (!m_abort.IsActive() && convertAll) {
        convertSlideShows(ntsc, estimate, log);
    }
}

void AudioTimelineConverter::convertTitles(bool convertAll, bool ntsc, const StageTimeEstimate& estimate,
                                           EstimateTimeSession* log) {
    m_results.mainLists.clear();
    m_results.leftLists.clear();
    m_results.rightLists.clear();
    const unsigned titles = m_structure.GetCutListCount();
    // Each rendered title takes three steps, whether or not its left and right renders do any
    // work: with two titles there are 6 steps, and the main sound of the second is step 4.
    const unsigned steps = 3 * titles;
    unsigned step = 0;
    for (unsigned t = 0; t < titles; ++t) {
        ILStructCutList& title = *m_structure.GetCutList(t);
        if (convertAll || IsBilingual(title)) {
            // The abort is checked before each of the three renders. After it the loop runs on
            // without starting another one.
            if (m_abort.IsActive()) {
                continue;
            }
            ILAssetItemList left = m_movies.CreateLeftAc3(ntsc, title, step++, steps, estimate, log);
            if (m_abort.IsActive()) {
                continue;
            }
            ILAssetItemList main = m_movies.CreateAc3(ntsc, title, step++, steps, estimate, log);
            if (m_abort.IsActive()) {
                continue;
            }
            ILAssetItemList right = m_movies.CreateRightAc3(ntsc, title, step++, steps, estimate, log);
            // The lists are stored together once all three renders are through, so an abort in
            // between leaves no title with only some of its sound.
            m_results.leftLists.push_back(std::move(left));
            m_results.mainLists.push_back(std::move(main));
            m_results.rightLists.push_back(std::move(right));
        } else {
            // A title that is not rendered still gets a list with one empty entry, so the lists of
            // later titles keep their title's index.
            ILAssetItemList empty;
            empty.items.push_back(nullptr);
            m_results.leftLists.push_back(empty);
            m_results.mainLists.push_back(empty);
            m_results.rightLists.push_back(empty);
        }
    }
}

void AudioTimelineConverter::convertSlideShows(bool ntsc, const StageTimeEstimate& estimate,
                                               EstimateTimeSession* log) {
    LFILE_LOG(u"SlideShowAudioTimelineConverter - convert start.\n");
    const unsigned lists = m_structure.GetStillListCount();
    for (unsigned i = 0; i < lists; ++i) {
        ILStructSlideShow* show = m_structure.GetStillList(i)->GetSlideShow();
        if (show == nullptr) {
            continue;
        }
        LFILE_LOG(u"SlideShowAudioTimelineConverter - SlideShow(%d)\n", static_cast<int>(i));
        // Still lists without a slide show add nothing, so the position here is not the still
        // list's number: with shows in lists 0 and 2, the second one is entry 1. A show without
        // music does add an empty entry.
        m_results.slideshowFiles.push_back(
            m_slideShows.CreateSlideshowAc3(ntsc, *show, i, lists, estimate, log));
    }
    LFILE_LOG(u"SlideShowAudioTimelineConverter - convert finished.\n");
}

void AudioTimelineConverter::Abort() {
    // Set before the creators are told, so a render that starts just after their Abort calls finds
    // the event active and ends its wait at once.
    m_abort.SetEventActive();
    m_movies.Abort();
    m_slideShows.Abort();
}

unsigned long AudioTimelineConverter::estimate(bool bilingualOnly, bool withSlideShows) {
    unsigned long seconds = 0;
    const unsigned titles = m_structure.GetCutListCount();
    for (unsigned t = 0; t < titles; ++t) {
        ILStructCutList& title = *m_structure.GetCutList(t);
        if (!bilingualOnly || IsBilingual(title)) {
            seconds += TitleEstimate(title);
        }
    }
    if (withSlideShows) {
        const unsigned lists = m_structure.GetStillListCount();
        for (unsigned i = 0; i < lists; ++i) {
            if (ILStructSlideShow* show = m_structure.GetStillList(i)->GetSlideShow()) {
                if (ILStructAudioList* music = show->GetMusicList()) {
                    // Music counts one second per 10000 units of its total time, so 180000 adds
                    // 18. A show without a music list adds nothing.
                    seconds += static_cast<unsigned long>(music->GetTotalAudioTime() / 10000);
                }
            }
        }
    }
    return seconds;
}

unsigned long AudioTimelineConverter::EstimateTime() {
    const unsigned long seconds = estimate(false, true);
    LFILE_LOG(u"AudioTimelineConverter - estimate time %dsec.\n", static_cast<int>(seconds));
    return seconds;
}

// Matches a Convert with convertAll false, which renders only bilingual titles and no slide shows;
// EstimateTime matches convertAll true.
unsigned long AudioTimelineConverter::EstimateBilingualTime() {
    return estimate(true, false);
}

} // namespace Velmora
