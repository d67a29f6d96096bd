// TransitionConversionObserver: results into the current transition, then the run's progress.
#include "TransitionConversionObserver.h"

#include "ConvertNotifier.h"
#include "TransitionConversionInfo.h"

#include "FormatShifter/LEncodeCommandResult.h"

namespace Velmora {

// Turns each encoder result into state on the current info, passes the run's overall percentage to
// the notifier, and wakes the waiting thread on a final result. TransitionConversionInfo::encode
// sets the current info before attaching this observer and clears it after detaching. The list is
// held by reference and weighs the percentage over all transitions.
TransitionConversionObserver::TransitionConversionObserver(ConvertNotifier& notifier, TransitionConversionList& list)
    : m_notifier(notifier), m_list(list) {}

TransitionConversionObserver::~TransitionConversionObserver() = default;

void TransitionConversionObserver::update(QelObservable& /*observable*/, void* record) {
    TransitionConversionInfo* info = m_current;
    const auto* result = static_cast<const LEncodeCommandResult*>(record);
    if (result == nullptr || info == nullptr) {
        return;
    }
    bool ended = true;
    switch (result->GetResult()) {
    case COMMAND_RESULT_COMPLETED:
        info->SetProgress(100);
        info->SetResultItem(result->GetAssetItem());
        // Set after the item, so a thread that reads the done state finds the movie in place.
        info->SetState(TransitionConversionInfo::STATE_DONE);
        break;
    case COMMAND_RESULT_FAILED:
        info->SetProgress(static_cast<int>(result->GetProgress()));
        info->SetErrorCode(static_cast<int>(result->GetError()));
        info->SetState(TransitionConversionInfo::STATE_FAILED);
        break;
    case COMMAND_RESULT_ABORTED:
        info->SetProgress(static_cast<int>(result->GetProgress()));
        info->SetState(TransitionConversionInfo::STATE_ABORTED);
        break;
    default:
        info->SetProgress(static_cast<int>(result->GetProgress()));
        ended = false;
        break;
    }
    m_notifier.Progress(m_estimate.OverallPercent(StageTimeEstimate::MENUS_AND_TRANSITIONS, m_list.GetProgress()), 4);
    // Signalled last: the woken thread reads state and result at once and then tears the encoder
    // down.
    if (ended) {
        info->GetFinishedEvent().SetEventActive();
    }
}

} // namespace Velmora
