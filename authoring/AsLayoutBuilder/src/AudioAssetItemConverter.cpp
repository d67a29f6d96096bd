// The background-music converter, its observer, and the slide-show WAVE converter.
#include "AudioAssetItemConverter.h"

#include "AbortableWait.h"
#include "ConversionCollectors.h"
#include "ConvertNotifier.h"
#include "ConvertedEvent.h"

#include "AsLayoutBuilder/AsLayoutBuilderCodes.h"
#include "AsLayoutBuilder/GenerationExceptions.h"
#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "AssetItem/ILAssetItemManager.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LSignalEvent.h"
#include "CoreKit/Log.h"
#include "QelThread/QelMonitor.h"
#include "QelThread/QelThread.h"
#include "Utility/LAudioFormat.h"

namespace Velmora {

namespace {

// The event the run waits on together with the manager's abort; a converter without one waits on its
// own event only.
bool WaitForEnd(LSignalEvent& converted, ConvertedEvent* abortEvent) {
    // False means the run was cancelled before the converter reported; true means the observer has
    // set the event and its result can be read.
    if (abortEvent == nullptr) {
        converted.Wait();
        return true;
    }
    return WaitUnlessAborted(converted, abortEvent->GetSignalEvent());
}

} // namespace

// The event is held by reference, so it must outlive the observer. Both converters declare
// m_converted before m_observer, which creates the event first and destroys it last.
AudioAssetItemConvertObserver::AudioAssetItemConvertObserver(LSignalEvent& event)
    : m_event(event), m_result(static_cast<LCommandId>(10000)) {}

AudioAssetItemConvertObserver::~AudioAssetItemConvertObserver() = default;

// Filters the queue's reports down to one final result for the item named in the last Reset,
// stores it, then wakes the waiting run.
void AudioAssetItemConvertObserver::update(QelObservable& /*observable*/, void* record) {
    const auto* result = static_cast<const LConvertCommandResult*>(record);
    if (result == nullptr) {
        return;
    }
    const LCommandResultId kind = result->GetResult();
    // These two are interim reports; setting the event for them would end the wait with no final
    // result stored.
    if (kind == COMMAND_RESULT_STARTED || kind == COMMAND_RESULT_PROGRESS) {
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        // A report about another item, such as a late answer from a cancelled run, must neither
        // replace the result nor wake the current wait.
        if (m_finished || result->GetAssetItemID() != m_itemId) {
            return;
        }
        m_result = *result;
        m_finished = true;
    }
    if (kind == COMMAND_RESULT_FAILED) {
        LFILE_LOG(u"AudioAssetItemConvertObserver - error(%d).\n", static_cast<int>(result->GetError()));
    }
    // Set only after the result is stored, and outside the lock, so a woken thread finds the
    // result in GetResult without waiting for this one.
    m_event.SetEventActive();
}

// Does not touch the event: callers deactivate it themselves, and do both before RequestConversion
// so that an immediate answer is not lost.
void AudioAssetItemConvertObserver::Reset(unsigned long itemId) {
    std::lock_guard lock(m_mutex);
    m_finished = false;
    m_itemId = itemId;
    m_result = LConvertCommandResult(static_cast<LCommandId>(10000));
}

bool AudioAssetItemConvertObserver::IsFinished() const {
    std::lock_guard lock(m_mutex);
    return m_finished;
}

// Returns a copy made under the lock, so a report arriving on another thread cannot change it
// while the caller reads it.
LConvertCommandResult AudioAssetItemConvertObserver::GetResult() const {
    std::lock_guard lock(m_mutex);
    return m_result;
}

AudioAssetItemConverter::AudioAssetItemConverter(ConvertNotifier& notifier, ILDvdStructManager& structure,
                                                 ILAssetItemManager& items, ConvertedEvent* abortEvent)
    : m_notifier(notifier), m_structure(structure), m_items(items), m_converted(std::make_unique<LSignalEvent>()),
      m_observer(*m_converted), m_abortEvent(abortEvent) {}

AudioAssetItemConverter::~AudioAssetItemConverter() = default;

// Collecting clears the old plan first, so StartConvert works on whichever estimate was asked for
// last. A negative sum becomes 0, since the unsigned cast would turn -1 into a huge number.
unsigned long AudioAssetItemConverter::EstimateForBurning() {
    ConversionAudioCollector().Collect(m_structure, m_list, 2);
    const int seconds = m_list.EstimateTime();
    LFILE_LOG(u"AudioAssetItemConverter - estimate time %dsec.\n", seconds);
    return static_cast<unsigned long>(seconds < 0 ? 0 : seconds);
}

unsigned long AudioAssetItemConverter::EstimateForQuickPreview() {
    ConversionAudioCollector().Collect(m_structure, m_list, 0);
    const int seconds = m_list.EstimateTime();
    return static_cast<unsigned long>(seconds < 0 ? 0 : seconds);
}

bool AudioAssetItemConverter::isAborted() {
    QelMonitor monitor(this);
    return m_aborted || (m_abortEvent != nullptr && m_abortEvent->IsSet());
}

// Converts strictly one item at a time: request, wait, record the rendition, report progress.
// Cancelling ends the run by a plain return, failure by an exception; entries finished before that
// keep their done state.
void AudioAssetItemConverter::StartConvert(const StageTimeEstimate& estimate, EstimateTimeSession* /*log*/) {
    {
        QelMonitor monitor(this);
        // Forgets an Abort made before this call; a set abort event still stops the run at the
        // first check below.
        m_aborted = false;
    }
    // Read once, so the plan must not be cleared or collected again during the run: `info` is a
    // reference into it and is kept across the wait.
    const unsigned count = m_list.GetCount();
    for (unsigned i = 0; i < count; ++i) {
        if (isAborted()) {
            return;
        }
        AssetItemConversionInfo& info = m_list.GetReferenceAt(i);
        if (info.GetTargetFormat() != nullptr) {
            const std::shared_ptr<ILAssetItem> source = info.GetSourceItem();
            if (!source) {
                m_notifier.SetErrorCode(ASLAYOUTBUILDER_ERROR_CONVERSION_FAILED);
                throw ConversionFailedException("AudioAssetItemConverter::StartConvert");
            }
            {
                // Abort sets its flag under this same monitor. Either the flag is seen here and
                // nothing is queued, or the request is already queued when Abort cancels the
                // queue.
                QelMonitor monitor(this);
                // Without this, the signal left by the previous item would end the next wait at
                // once.
                m_converted->SetEventInActive();
                m_observer.Reset(source->GetID());
                if (m_aborted) {
                    return;
                }
                source->RequestConversion(*info.GetTargetFormat(), &m_observer);
            }
            if (!WaitForEnd(*m_converted, m_abortEvent)) {
                // Cancelled while converting: the queue is told; its late answer, if any, goes to
                // the observer, which outlives the run.
                m_items.CancelConversions();
                return;
            }
            const LConvertCommandResult result = m_observer.GetResult();
            switch (result.GetResult()) {
            case COMMAND_RESULT_COMPLETED:
                // A completion that arrives together with a cancel is dropped, and the entry is
                // not marked done.
                if (isAborted()) {
                    return;
                }
                {
                    QelMonitor plan(&m_list); // the entries' states are read under the plan's monitor
                    info.SetOutputInfoId(static_cast<long>(result.GetAsestItemInfoID()));
                    info.SetState(AssetItemConversionInfo::STATE_DONE);
                }
                break;
            case COMMAND_RESULT_FAILED:
                // The notifier gets the cause and the file before the throw, because the exception
                // carries only the method name.
                m_notifier.SetError(result.GetError(), source->GetFile());
                throw ConversionFailedException("AudioAssetItemConverter::StartConvert");
            default:
                return;
            }
        }
        // Entries without target count as well. With three entries the integer division reports
        // 33, 66 and 100.
        const unsigned done = static_cast<unsigned>((i + 1) * 100 / count);
        m_notifier.Progress(estimate.OverallPercent(StageTimeEstimate::BACKGROUND_MUSIC, done), 1,
                            static_cast<int>(done));
    }
}

// The flag goes first: if the queue were cancelled before it was set, StartConvert could still
// queue the next item afterwards.
void AudioAssetItemConverter::Abort() {
    {
        QelMonitor monitor(this);
        m_aborted = true;
    }
    m_items.CancelConversions();
}

SlideShowAudioAssetItemConverter::SlideShowAudioAssetItemConverter(ILAssetItemManager& items)
    : m_items(items), m_converted(std::make_unique<LSignalEvent>()), m_observer(*m_converted) {}

SlideShowAudioAssetItemConverter::~SlideShowAudioAssetItemConverter() = default;

// Starts from a clone of the source format, so every field not overwritten below keeps the
// source's value.
std::unique_ptr<LAudioFormat> SlideShowAudioAssetItemConverter::createDestWavFormat(
    const std::shared_ptr<ILAssetItem>& item) {
    const char* const name = "SlideShowAudioAssetItemConverter::createDestWavFormat";
    std::shared_ptr<ILAssetItemInfo> info = item ? item->GetSourceInfo() : nullptr;
    if (!info || info->GetFormat() == nullptr) {
        throw NoSuchElementException(name);
    }
    std::unique_ptr<LMediaFormat> clone(info->GetFormat()->Clone());
    if (!clone) {
        throw OutOfMemoryException(name);
    }
    auto* audio = dynamic_cast<LAudioFormat*>(clone.get());
    if (audio == nullptr) {
        throw NoSuchElementException(name);
    }
    // Ownership moves only after the cast has succeeded; on the throw above, `clone` still frees
    // the object.
    clone.release();
    std::unique_ptr<LAudioFormat> wav(audio);
    wav->codec = LAudioFormat::AC_LPCM;
    wav->samplingRate = 48000;
    // 48000 samples x 2 channels x 16 bits = 1536000, so it must change together with the rate and
    // channel count.
    wav->bitRate = 1536000;
    wav->channelMask = 3;
    wav->audioMode = LAudioFormat::AM_STEREO;
    wav->channels = 2;
    return wav;
}

std::shared_ptr<ILAssetItem> SlideShowAudioAssetItemConverter::ConvertMp3(const std::shared_ptr<ILAssetItem>& item) {
    {
        QelMonitor monitor(this);
        m_aborted = false;
    }
    std::unique_ptr<LAudioFormat> wav;
    // An empty item also ends here and is handed back, so `item` is set in everything that
    // follows.
    try {
        wav = createDestWavFormat(item);
    } catch (const std::exception&) {
        return item;
    }
    {
        QelMonitor monitor(this);
        m_converted->SetEventInActive();
        m_observer.Reset(item->GetID());
        if (m_aborted) {
            return item;
        }
        item->RequestConversion(*wav, &m_observer);
    }
    // No abort event takes part here: even after Abort, the wait ends only when the observer
    // receives a final result for this item.
    m_converted->Wait();
    const LConvertCommandResult result = m_observer.GetResult();
    switch (result.GetResult()) {
    case COMMAND_RESULT_COMPLETED: {
        QelThread::sleep(10);
        // Looked up with the same format that was requested, then registered as an item of its own
        // so callers can use it like any other sound.
        std::shared_ptr<ILAssetItemInfo> rendition = item->FindInfo(*wav);
        if (!rendition) {
            return nullptr;
        }
        return m_items.RegisterAudioWithFormat(rendition->GetFile(), *rendition->GetFormat());
    }
    case COMMAND_RESULT_FAILED:
        LFILE_LOG(u"SlideShowAudioAssetItemConverter::ConvertMp3() failed : %s\n", item->GetPathName());
        throw ConversionFailedException("SlideShowAudioAssetItemConverter::ConvertMp3");
    default:
        return nullptr;
    }
}

// Same order as in AudioAssetItemConverter::Abort, for the same reason.
void SlideShowAudioAssetItemConverter::Abort() {
    {
        QelMonitor monitor(this);
        m_aborted = true;
    }
    m_items.CancelConversions();
}

} // namespace Velmora
