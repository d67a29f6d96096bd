// ConvertThread: one generation run: the six stages in their fixed order, then the outcome.
#pragma once

#include "StageTimeEstimate.h"

#include "QelThread/QelThread.h"
#include "Utility/LCommandId.h"

#include <array>
#include <string>

class LAsProject;

namespace Velmora {

class ConvertManager;
class ConvertNotifier;
class ConvertedEvent;
class EstimateTimeSession;
struct ConvertStages;

// Made by the conversion manager, started non-joinable; the thread library destroys it when run
// returns, and its destruction sets the manager's finished event. Nothing leaves run as an
// exception: every way out sends one final result (aborted, failed or completed).
class ConvertThread : public QelThread {
public:
    // `mode` 6001, 6002 or 6003; `project` borrowed for the run.
    ConvertThread(LCommandId mode, ConvertManager& manager, LAsProject* project);
    ~ConvertThread() override;

    void run() override;

    // The "ConvertThread succeeded." table of estimated against measured seconds per stage.
    static std::u16string TimingReport(const StageTimeEstimate& estimate,
                                       const std::array<unsigned long, StageTimeEstimate::COUNT>& measured);

private:
    // Steps from the started result to the report; false when an abort ended the sequence.
    bool runStages(EstimateTimeSession* log);
    bool abortRequested() const;

    LCommandId m_mode;
    LAsProject* m_project;
    ConvertNotifier& m_notifier;
    ConvertStages& m_stages;
    const StageTimeEstimate m_estimate;
    ConvertedEvent& m_finishedEvent;
    ConvertedEvent& m_abortEvent;
    std::array<unsigned long, StageTimeEstimate::COUNT> m_measured{};
};

} // namespace Velmora
