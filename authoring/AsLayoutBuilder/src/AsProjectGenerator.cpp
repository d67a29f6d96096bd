// AsProjectGenerator: the generation steps, the registration count and the progress relay.
#include "AsProjectGenerator.h"

#include "ConvertNotifier.h"

#include "AsBridge/LAsProject.h"
#include "CoreKit/Log.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/StructVisitorBase.h"
#include "Utility/LVideoTime.h"

namespace Velmora {
namespace {

// The stage number of project generation in the results.
constexpr unsigned kGenerationStage = 6;

// Counts every media unit and transition unit of a walk.
class AsProjectRegistrationCountVisitor : public StructVisitorBase {
public:
    // Each unit met counts as one expected engine progress cycle; CountRegistrations adds the
    // units that the structure manager reports by itself.
    void VisitStructMediaUnit(ILStructMediaUnit*) override { ++count; }
    void VisitStructTransitionUnit(ILStructTransitionUnit*) override { ++count; }
    unsigned count = 0;
};

} // namespace

AsProjectGenerateObserver::AsProjectGenerateObserver(ConvertNotifier& notifier) : m_notifier(notifier) {}

// Folds the engine's repeated runs from 0 to 100 into one stage percentage. With 4 registrations,
// 2 finished cycles and a progress of 0.5, (2 * 100 + 50) / 4 gives stage 62.
void AsProjectGenerateObserver::OnProgress(double progress) {
    // Converting a negative double to unsigned is undefined, so a progress at or below zero
    // becomes 0.
    const unsigned percent = progress > 0.0 ? static_cast<unsigned>(progress * 100.0) : 0;
    // Repeated calls at 100 count nothing; a cycle is counted when the next one reports less than
    // 100.
    if (m_lastPercent == 100 && percent < 100) {
        ++m_finishedCycles;
    }
    // The divisor must not be 0, whatever count was stored.
    const unsigned count = m_registrationCount != 0 ? m_registrationCount : 1;
    unsigned stage = (m_finishedCycles * 100 + percent) / count;
    // If the engine runs more cycles than were counted, the quotient passes 100; the notifier
    // still gets at most 100.
    if (stage > 100) {
        stage = 100;
    }
    m_lastPercent = percent;
    m_notifier.Progress(m_estimate.OverallPercent(StageTimeEstimate::PROJECT_GENERATION, stage),
                        kGenerationStage, static_cast<int>(stage));
}

bool AsCallBackFunc(double progress, const void* userData, unsigned long) {
    // The user data is the address of m_observer, as GenerateAsProject registered it, so the
    // generator must live until unregister has run.
    auto* observer = static_cast<AsProjectGenerateObserver*>(const_cast<void*>(userData));
    observer->OnProgress(progress);
    if (observer->IsAbortRequested()) {
        LFILE_LOG(u"AsCallBackFunc - abort requested.\n");
        return true;
    }
    return false;
}

AsProjectGenerator::AsProjectGenerator(ILDvdStructManager& structure, ILAssetItemManager& items,
                                       ILEffectKeeper& effects, ConvertNotifier& notifier,
                                       AsStructCreatorFactory creatorFactory)
    : m_structure(structure), m_items(items), m_effects(effects), m_observer(notifier),
      m_creatorFactory(std::move(creatorFactory)) {}

AsProjectGenerator::~AsProjectGenerator() {
    unregister();
}

// m_project is set while a callback is registered and null otherwise, so a second call, such as
// the destructor's after a run, does nothing.
void AsProjectGenerator::unregister() {
    if (m_observer.m_project != nullptr) {
        (void)m_observer.m_project->ResetProgressCallback();
        m_observer.m_project = nullptr;
    }
}

// With 3 media units and 2 transitions in the walk and a manager total of 10, the count is 16.
// Without a disc root the walk adds 0.
unsigned AsProjectGenerator::CountRegistrations() {
    AsProjectRegistrationCountVisitor visitor;
    if (ILStructDvd* root = m_structure.GetStructDvd()) {
        root->Accept(visitor);
    }
    return visitor.count + m_structure.GetTotalMediaUnitCount() + 1;
}

unsigned long AsProjectGenerator::EstimateGenerationTime() {
    const long long milliseconds = m_structure.GetTotalMovieDuration().GetMilliSec();
    // Whole blocks of 30000 ms count one second each: 95000 ms gives 3 + 15 = 18, and a zero or
    // negative duration gives 15.
    const unsigned long seconds =
        static_cast<unsigned long>(milliseconds > 0 ? milliseconds / 30000 : 0) + 15;
    LFILE_LOG(u"AsProjectGenerator - estimate time %dsec.\n", static_cast<int>(seconds));
    return seconds;
}

void AsProjectGenerator::GenerateAsProject(bool forBurning, const StageTimeEstimate& estimate,
                                           AssetItemConversionList* visualList,
                                           const AudioTimelineResults* audioTimelines,
                                           AssetItemConversionList* audioList, LAsProject& project) {
    // These fields are set before the callback is registered, because the engine may call
    // OnProgress from its own thread from then on. Clearing the flag lets a generator run again
    // after an aborted run.
    m_observer.m_estimate = estimate;
    m_observer.m_registrationCount = CountRegistrations();
    m_observer.m_lastPercent = 0;
    m_observer.m_finishedCycles = 0;
    m_observer.m_abort = 0;

    // Declared before the guard below, so the callback goes before the creator and its structure do.
    std::unique_ptr<IAsStructCreator> creator;
    // A refused callback does not fail the run: it goes on without progress reports, and the abort
    // flag is still checked between the steps.
    if (project.SetProgressCallback(&AsCallBackFunc, &m_observer).IsError()) {
        (void)project.ResetProgressCallback();
        m_observer.m_project = nullptr;
    } else {
        m_observer.m_project = &project;
    }
    // The callback goes on every way out of the run, also when a step throws.
    struct Unregister {
        AsProjectGenerator& generator;
        ~Unregister() { generator.unregister(); }
    } unregisterAtEnd{*this};

    const AsStructCreatorContext context{m_structure, m_effects,      m_items,  project,
                                         visualList,  audioTimelines, audioList};
    creator = m_creatorFactory(context);
    // The Create steps fill the intermediate structure and the creator's GenerateAsProject writes
    // the engine project from it, so it comes last. Once the flag is set, the remaining checks
    // skip everything up to the end.
    creator->CreateMovieStructs();
    if (!m_observer.IsAbortRequested()) {
        creator->CreateSlideshowStructs(forBurning);
    }
    if (!m_observer.IsAbortRequested()) {
        creator->CreateMenuStructs();
    }
    if (!m_observer.IsAbortRequested()) {
        creator->CreateAttackStruct();
    }
    if (!m_observer.IsAbortRequested()) {
        creator->GenerateAsProject(forBurning);
    }
}

} // namespace Velmora
