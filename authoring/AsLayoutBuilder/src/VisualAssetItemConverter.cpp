// VisualAssetItemConverter and its observer.
#include "VisualAssetItemConverter.h"

#include <algorithm>
#include <chrono>

#include "AbortableWait.h"
#include "ConversionCollectors.h"
#include "ConvertNotifier.h"
#include "ConvertedEvent.h"

#include "AsLayoutBuilder/AsLayoutBuilderCodes.h"
#include "AsLayoutBuilder/GenerationExceptions.h"
#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "AssetItem/ILAssetItemManager.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LSignalEvent.h"
#include "CoreKit/Log.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructDvd.h"
#include "FormatShifter/LConvertCommandResult.h"
#include "QelThread/QelMonitor.h"
#include "QelThread/QelThread.h"
#include "Utility/LVideoFormat.h"

namespace Velmora {

namespace {

// The file that made an item fail: its rendition's when it has one, else its own.
LFile FailedFile(AssetItemConversionInfo& info) {
    const std::shared_ptr<ILAssetItem>& source = info.GetSourceItem();
    if (!source) {
        return LFile();
    }
    // A negative id means that no rendition has been reported. The observer stores the id from
    // progress reports too, so an item that fails halfway can already name its rendition here.
    if (info.GetOutputInfoId() >= 0) {
        if (std::shared_ptr<ILAssetItemInfo> rendition =
                source->FindInfoByID(static_cast<unsigned long>(info.GetOutputInfoId()))) {
            return rendition->GetFile();
        }
    }
    return source->GetFile();
}

} // namespace

AssetItemConvertObserver::AssetItemConvertObserver(ConvertNotifier& notifier, AssetItemConversionList& list,
                                                   LSignalEvent& converted, ConvertedEvent* abortEvent)
    : m_notifier(notifier), m_list(list), m_converted(converted), m_abortEvent(abortEvent) {}

AssetItemConvertObserver::~AssetItemConvertObserver() = default;

// Called from update with the monitors of the observer and the plan held. A plan that already
// holds a failed or aborted item sends no percentage: the rest is given up, the run is marked
// aborted and StartConvert is woken.
void AssetItemConvertObserver::reportProgress() {
    if (m_list.HasFailedOrAborted()) {
        m_list.AbortAll();
        m_notifier.SetAborted();
        m_converted.SetEventActive();
        return;
    }
    // A negative progress is raised to 0 before the cast below, because -1 as an unsigned number
    // would become a huge percentage.
    const int progress = std::max(m_list.GetProgress(), 0);
    m_notifier.Progress(m_estimate.OverallPercent(StageTimeEstimate::VIDEO, static_cast<unsigned>(progress)),
                        3, progress);
}

// StartConvert counts an item before it requests the conversion. Counted afterwards, a final
// report that arrives during the request would find nothing to take off, and Settle would later
// wait for a report that has already come.
void AssetItemConvertObserver::Requested() {
    const std::lock_guard<std::mutex> hold(m_outstandingMutex);
    ++m_outstanding;
}

void AssetItemConvertObserver::finished() {
    const std::lock_guard<std::mutex> hold(m_outstandingMutex);
    // A final report beyond the number requested leaves the count at 0 instead of driving it
    // negative.
    if (m_outstanding > 0) {
        --m_outstanding;
    }
    m_outstandingDone.notify_all();
}

// Returns at once when nothing is outstanding. Otherwise it cancels and waits in rounds of at most
// 100 ms, so 300 rounds give up after about 30 seconds with a line in the log.
void AssetItemConvertObserver::Settle(ILAssetItemManager& items) {
    std::unique_lock<std::mutex> hold(m_outstandingMutex);
    for (int round = 0; m_outstanding > 0; ++round) {
        if (round == 300) {
            LFILE_LOG(u"AssetItemConvertObserver::Settle - %d conversions did not end.\n", m_outstanding);
            return;
        }
        // The mutex is not recursive and finished() takes it, so it must be free during the
        // cancellation; a report delivered from within that call would otherwise block for ever.
        hold.unlock();
        items.CancelConversions();
        hold.lock();
        m_outstandingDone.wait_for(hold, std::chrono::milliseconds(100),
                                   [this] { return m_outstanding == 0; });
    }
}

void AssetItemConvertObserver::update(QelObservable& /*observable*/, void* record) {
    const auto* result = static_cast<const LConvertCommandResult*>(record);
    if (result == nullptr) {
        return;
    }
    // A final report ends its conversion whatever the plan makes of it; the count drops only once
    // the report has been handled, under the monitor.
    struct Final {
        AssetItemConvertObserver& observer;
        bool final;
        // This object is declared before both monitors and is therefore destroyed after them. The
        // early returns below pass through here as well, so a final report for an unknown or
        // already settled item still lowers the count.
        ~Final() {
            if (final) {
                observer.finished();
            }
        }
    } final{*this, result->GetResult() == COMMAND_RESULT_COMPLETED ||
                       result->GetResult() == COMMAND_RESULT_FAILED ||
                       result->GetResult() == COMMAND_RESULT_ABORTED};
    // The observer's monitor comes first and the plan's second. Code that needs both has to keep
    // this order, or two threads could each hold one and wait for the other.
    QelMonitor monitor(this);
    // The entries' states belong to the plan: they are read and written under its monitor only.
    QelMonitor plan(&m_list);
    AssetItemConversionInfo* info = m_list.FindById(result->GetAssetItemID());
    // Just an item that is still converting accepts a report, so its first final result stands and
    // a late or repeated one changes nothing.
    if (info == nullptr || info->GetState() != AssetItemConversionInfo::STATE_CONVERTING) {
        return;
    }
    switch (result->GetResult()) {
    case COMMAND_RESULT_COMPLETED:
        info->SetProgress(100);
        info->SetOutputInfoId(static_cast<long>(result->GetAsestItemInfoID()));
        // The state is set before reportProgress and IsAllConverted look at the plan, so that this
        // item already counts as done there.
        info->SetState(AssetItemConversionInfo::STATE_DONE);
        reportProgress();
        if (!m_list.IsAllConverted()) {
            // With other items still open, a completed one normally just returns and leaves the
            // run waiting. If the abort event is set, the item is turned from done to aborted and
            // the run is woken early.
            if (m_abortEvent == nullptr || !m_abortEvent->IsSet()) {
                return;
            }
            info->SetState(AssetItemConversionInfo::STATE_ABORTED);
            m_list.AbortAll();
            m_notifier.SetAborted();
        }
        m_converted.SetEventActive();
        return;
    case COMMAND_RESULT_FAILED:
        info->SetState(AssetItemConversionInfo::STATE_FAILED);
        m_list.AbortAll();
        // The error is recorded before the event is raised, because StartConvert asks the notifier
        // for a failure as soon as it wakes.
        m_notifier.SetError(result->GetError(), FailedFile(*info));
        m_converted.SetEventActive();
        return;
    case COMMAND_RESULT_ABORTED:
        info->SetState(AssetItemConversionInfo::STATE_ABORTED);
        m_list.AbortAll();
        m_notifier.SetAborted();
        m_converted.SetEventActive();
        return;
    default:
        // Every result that is not final lands here and is taken as progress. The rendition id is
        // kept now so that FailedFile can use it if the item fails later.
        info->SetProgress(static_cast<int>(result->GetProgress()));
        info->SetOutputInfoId(static_cast<long>(result->GetAsestItemInfoID()));
        reportProgress();
        return;
    }
}

// The observer is bound to `m_list` and to the event behind `m_converted`, so both members must
// stay declared before `m_observer` in the class.
VisualAssetItemConverter::VisualAssetItemConverter(ConvertNotifier& notifier, ILDvdStructManager& structure,
                                                   ILAssetItemManager& items, ConvertedEvent* abortEvent,
                                                   AssetItemConversionList& contents)
    : m_notifier(notifier), m_structure(structure), m_items(items),
      m_converted(std::make_unique<LSignalEvent>()), m_abortEvent(abortEvent), m_contents(contents),
      m_observer(notifier, m_list, *m_converted, abortEvent) {}

VisualAssetItemConverter::~VisualAssetItemConverter() = default;

void VisualAssetItemConverter::Collect(int targetCode, uint32_t targetBitRate) {
    m_list.Clear();
    m_contents.Clear();
    if (targetCode == 0) {
        // Without a disc structure the movies are planned as not NTSC.
        const bool ntsc = m_structure.GetStructDvd() != nullptr && m_structure.GetStructDvd()->IsNtsc();
        const unsigned folders = m_structure.GetCutListCount();
        for (unsigned i = 0; i < folders; ++i) {
            ConversionVideoCollector::processStructCutList(*m_structure.GetCutList(i), m_list, m_contents, 0,
                                                           targetBitRate, ntsc);
        }
    }
    ConversionStillCollectorVisitor(m_structure, m_list, m_contents, targetCode, targetBitRate).Collect();
}

unsigned long VisualAssetItemConverter::EstimateTime() {
    const int seconds = m_list.EstimateTime();
    // A negative estimate becomes 0, since the unsigned result would otherwise be enormous.
    return static_cast<unsigned long>(seconds < 0 ? 0 : seconds);
}

void VisualAssetItemConverter::StartConvert(const StageTimeEstimate& estimate) {
    {
        QelMonitor monitor(this);
        m_aborted = false;
    }
    // However the run ends (a failure throws), the conversions still queued for the observer are
    // given up and their last reports awaited before it returns.
    struct Settle {
        AssetItemConvertObserver& observer;
        ILAssetItemManager& items;
        ~Settle() { observer.Settle(items); }
    } settle{m_observer, m_items};
    // The event starts active so that a plan with no item to queue passes the wait below instead
    // of blocking on reports that will never come.
    m_converted->SetEventActive();
    m_observer.SetStageEstimate(estimate);
    const unsigned count = m_list.GetCount();
    for (unsigned i = 0; i < count; ++i) {
        // The monitor is held for the whole step. An Abort from another thread therefore either
        // sets its flag before this item is looked at, or waits until the item is queued and then
        // cancels it with the others.
        QelMonitor monitor(this);
        if (m_aborted || m_notifier.IsFailed()) {
            break;
        }
        AssetItemConversionInfo& info = m_list.GetReferenceAt(i);
        const LMediaFormat* target = info.GetTargetFormat();
        if (target == nullptr) {
            continue;
        }
        const std::shared_ptr<ILAssetItem>& source = info.GetSourceItem();
        LFILE_LOG(u"VisualAssetItemConverter::AllConversionToAllAsync() converting : %s\n",
                  source ? source->GetPathName() : LString());
        LFILE_LOG(u"  format.mediaType = %d\n", static_cast<int>(target->mediaKind));
        LFILE_LOG(u"  format.codec = %d\n", static_cast<int>(target->codec));
        if (const auto* video = dynamic_cast<const LVideoFormat*>(target)) {
            LFILE_LOG(video->bitRateMode == 1 ? u"  format.m_BitrateData.m_bitrateMode = CBR\n"
                                              : u"  format.m_BitrateData.m_bitrateMode = VBR\n");
            LFILE_LOG(u"  format.m_BitrateData.m_bitrate = %d\n", static_cast<int>(video->bitRate));
            LFILE_LOG(u"  format.m_BitrateData.m_maxBitrate = %d\n", static_cast<int>(video->maxBitRate));
        }
        if (!source) {
            // Nothing would ever report on this item: it fails at once, and the items already
            // queued are given up so that the run does not wait for them.
            {
                QelMonitor plan(&m_list);
                info.SetState(AssetItemConversionInfo::STATE_FAILED);
                m_list.AbortAll();
            }
            m_notifier.SetErrorCode(ASLAYOUTBUILDER_ERROR_CONVERSION_FAILED);
            m_items.CancelConversions();
            m_converted->SetEventActive();
            break;
        }
        {
            QelMonitor plan(&m_list);
            // This has to precede the request, because the observer ignores reports on an item
            // that is not converting.
            info.SetState(AssetItemConversionInfo::STATE_CONVERTING);
        }
        // Cleared before the request: a quick conversion may report during the call, and clearing
        // afterwards would wipe out its wake.
        m_converted->SetEventInActive();
        m_observer.Requested();
        source->RequestConversion(*target, &m_observer);
    }
    if (m_abortEvent != nullptr) {
        if (!WaitUnlessAborted(*m_converted, m_abortEvent->GetSignalEvent())) {
            // Cancelled while items were converting: the queue gives them up, and the plan and the
            // run are marked aborted here, whatever the queue still reports.
            m_items.CancelConversions();
            m_list.AbortAll();
            m_notifier.SetAborted();
        }
    } else {
        m_converted->Wait();
    }
    // Reached after a normal end, a failure and an abort alike; just a recorded failure throws.
    if (m_notifier.IsFailed()) {
        throw ConversionFailedException("VisualAssetItemConverter::StartConvert");
    }
    bool aborted = false;
    {
        QelMonitor monitor(this);
        aborted = m_aborted;
    }
    // The abort event may have been set although the wait ended through a report, in which case
    // the branch above cancelled nothing.
    if (!aborted && m_abortEvent != nullptr && m_abortEvent->IsSet()) {
        m_items.CancelConversions();
        QelThread::sleep(10);
    }
    // The contents plan takes over all results or none, so a run that ended early leaves it as
    // Collect filled it.
    if (m_list.IsAllConverted()) {
        m_contents.AdoptResults(m_list);
    }
}

void VisualAssetItemConverter::Abort() {
    {
        QelMonitor monitor(this);
        // The flag is set before the cancellation. The other way round, the loop in StartConvert
        // could queue one more item after the cancellation, which would then miss it.
        m_aborted = true;
    }
    m_items.CancelConversions();
}

} // namespace Velmora
