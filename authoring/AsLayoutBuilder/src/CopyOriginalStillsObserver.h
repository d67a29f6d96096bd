// The stills stage: copying the original pictures onto the disc, and the relay of its results.
#pragma once

#include "ConvertStages.h"
#include "StageTimeEstimate.h"

#include "QelThread/QelObserver.h"
#include "Utility/LCommandResult.h"

#include <functional>
#include <memory>

namespace Velmora {

class ConvertNotifier;
class ILDvdStructManager;

// Turns the picture exporter's results (LCommandResult records) into the run's results: its start
// and progress as stage 5 of the whole run, its abort and failure held back on the notifier. Runs on
// the exporter's thread.
class CopyOriginalStillsObserver : public QelObserver {
public:
    explicit CopyOriginalStillsObserver(ConvertNotifier& notifier);

    void update(QelObservable& observable, void* record) override;
    void SetEstimate(const StageTimeEstimate& estimate) { m_estimate = estimate; }
    LCommandResultId GetLastResult() const { return m_lastResult; }

private:
    ConvertNotifier& m_notifier;
    StageTimeEstimate m_estimate;
    LCommandResultId m_lastResult = COMMAND_RESULT_COMPLETED;
};

// The picture exporter as the copier drives it: Generate runs the export and returns at its end.
// The copier destroys it before its observer goes.
class IOriginalStillExporter {
public:
    virtual ~IOriginalStillExporter() = default;
    virtual void AddObserver(QelObserver* observer) = 0;
    virtual int Generate() = 0;
};

// Makes an exporter over the structure; throws OutOfMemoryException when it cannot.
using OriginalStillExporterFactory = std::function<std::unique_ptr<IOriginalStillExporter>(ILDvdStructManager&)>;

// The original still copier: one per conversion manager.
class OriginalStillCopier : public IOriginalStillsStage {
public:
    OriginalStillCopier(ConvertNotifier& notifier, ILDvdStructManager& structure, OriginalStillExporterFactory makeExporter);

    // The structure's copy-original-pictures option is on and a still list holds pictures.
    bool WillCopyOriginalStills() override;
    void CopyOriginalStills(const StageTimeEstimate& estimate) override;

private:
    ILDvdStructManager& m_structure;
    CopyOriginalStillsObserver m_observer;
    OriginalStillExporterFactory m_makeExporter;
};

} // namespace Velmora
