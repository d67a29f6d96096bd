// The original still copier and its result relay.
#include "CopyOriginalStillsObserver.h"

#include "ConvertNotifier.h"

#include "CoreKit/Exceptions.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"

namespace Velmora {
namespace {

// The stage number of the original pictures in the results.
constexpr unsigned kStillsStage = 5;

} // namespace

CopyOriginalStillsObserver::CopyOriginalStillsObserver(ConvertNotifier& notifier) : m_notifier(notifier) {}

void CopyOriginalStillsObserver::update(QelObservable&, void* record) {
    if (record == nullptr) {
        return;
    }
    const auto& result = *static_cast<const LCommandResult*>(record);
    m_lastResult = result.GetResult();
    switch (result.GetResult()) {
    case COMMAND_RESULT_STARTED:
        // The export is one stage of the run: its start is the stage's first progress, under the
        // run's command id (a restart of the run here would drop its progress back to 0 and report
        // the run's outcome under the exporter's id).
        m_notifier.Progress(m_estimate.OverallPercent(StageTimeEstimate::STILLS, 0), kStillsStage, 0);
        break;
    case COMMAND_RESULT_PROGRESS:
        m_notifier.Progress(m_estimate.OverallPercent(StageTimeEstimate::STILLS, result.GetProgress()),
                            kStillsStage, static_cast<int>(result.GetProgress()));
        break;
    case COMMAND_RESULT_COMPLETED:
        m_notifier.Progress(m_estimate.OverallPercent(StageTimeEstimate::STILLS, 100), kStillsStage, 100);
        break;
    case COMMAND_RESULT_ABORTED:
        m_notifier.SetAborted();
        break;
    case COMMAND_RESULT_FAILED:
        m_notifier.SetErrorCode(result.GetError());
        break;
    default:
        break;
    }
}

OriginalStillCopier::OriginalStillCopier(ConvertNotifier& notifier, ILDvdStructManager& structure,
                                         OriginalStillExporterFactory makeExporter)
    : m_structure(structure), m_observer(notifier), m_makeExporter(std::move(makeExporter)) {}

bool OriginalStillCopier::WillCopyOriginalStills() {
    return m_structure.WillUsePhotoContent();
}

void OriginalStillCopier::CopyOriginalStills(const StageTimeEstimate& estimate) {
    m_observer.SetEstimate(estimate);
    if (!WillCopyOriginalStills()) {
        return;
    }
    std::unique_ptr<IOriginalStillExporter> exporter = m_makeExporter ? m_makeExporter(m_structure) : nullptr;
    if (exporter == nullptr) {
        throw OutOfMemoryException("ExifFileGenerator::ExifFileGenerator");
    }
    exporter->AddObserver(&m_observer);
    (void)exporter->Generate();
}

} // namespace Velmora
