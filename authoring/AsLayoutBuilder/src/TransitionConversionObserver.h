// TransitionConversionObserver: copies the transition encoder's results into the transition being
// encoded, wakes the waiting run when it ends and reports the run's progress.
#pragma once

#include "StageTimeEstimate.h"

#include "QelThread/QelObserver.h"

#include <atomic>

namespace Velmora {

class ConvertNotifier;
class TransitionConversionInfo;
class TransitionConversionList;

class TransitionConversionObserver : public QelObserver {
public:
    TransitionConversionObserver(ConvertNotifier& notifier, TransitionConversionList& list);
    ~TransitionConversionObserver() override;

    // `record` is an LEncodeCommandResult. Ignored without a current transition.
    void update(QelObservable& observable, void* record) override;

    void SetStageEstimate(const StageTimeEstimate& estimate) { m_estimate = estimate; }
    void SetCurrentInfo(TransitionConversionInfo* info) { m_current = info; }
    TransitionConversionInfo* GetCurrentInfo() const { return m_current; }

private:
    ConvertNotifier& m_notifier;
    StageTimeEstimate m_estimate;
    TransitionConversionList& m_list;
    std::atomic<TransitionConversionInfo*> m_current{nullptr};
};

} // namespace Velmora
