// The stage objects of a generator over the suite's converters and the project generator.
#include "ConvertStages.h"

#include "AsProjectGenerator.h"
#include "AssetItemConversionList.h"
#include "AudioTimelineResults.h"
#include "ConvertNotifier.h"
#include "CopyOriginalStillsObserver.h"

#include "AsLayoutBuilder/GenerationExceptions.h"

namespace Velmora {
namespace {

// A stage whose media the engine takes as they are: nothing to plan, nothing to convert.
class PassThroughMediaStage : public IBackgroundMusicStage, public IAudioTimelineStage, public IContentsStage {
public:
    unsigned long EstimateForBurning() override { return 0; }
    unsigned long EstimateForQuickPreview() override { return 0; }
    unsigned long EstimateFull() override { return 0; }
    unsigned long EstimateAudioOnly() override { return 0; }
    unsigned long EstimateForBurning(int) override { return 0; }
    unsigned long EstimateForSnugfitBurning(int) override { return 0; }
    unsigned long EstimateForQuickPreview(int) override { return 0; }
    void StartConvert(const StageTimeEstimate&, EstimateTimeSession*) override {}
    void StartConvert(bool, const StageTimeEstimate&, EstimateTimeSession*) override {}
    void Abort() override {}
    AssetItemConversionList* GetConversionList() override { return &m_list; }
    const AudioTimelineResults* GetResults() override { return &m_results; }

private:
    AssetItemConversionList m_list;
    AudioTimelineResults m_results;
};

class PassThroughTransitionStage : public ITransitionStage {
public:
    unsigned long Estimate() override { return 0; }
    void StartConvert(const StageTimeEstimate&) override {}
    void Abort() override {}
};

class ProjectGeneratorStage : public IProjectStage {
public:
    ProjectGeneratorStage(const ConvertStageContext& context, AsStructCreatorFactory creators)
        : m_generator(context.structure, context.items, context.effects, context.notifier, std::move(creators)) {}
    unsigned long Estimate(bool) override { return m_generator.EstimateGenerationTime(); }
    void GenerateAsProject(bool forBurning, const StageTimeEstimate& estimate, AssetItemConversionList* visualList,
                           const AudioTimelineResults* audioTimelines, AssetItemConversionList* audioList,
                           LAsProject& project) override {
        m_generator.GenerateAsProject(forBurning, estimate, visualList, audioTimelines, audioList, project);
    }
    void Abort() override { m_generator.Abort(); }

private:
    AsProjectGenerator m_generator;
};

std::unique_ptr<IAsStructCreator> NoStructCreator(const AsStructCreatorContext&) {
    throw AuthorScriptProjectErrorException("AsProjectGenerator::GenerateAsProject");
}

} // namespace

ConvertStages MakeEngineConvertStages(const ConvertStageContext& context) {
    ConvertStages stages;
    stages.music = std::make_unique<PassThroughMediaStage>();
    stages.audioTimeline = std::make_unique<PassThroughMediaStage>();
    stages.contents = std::make_unique<PassThroughMediaStage>();
    stages.stills = std::make_unique<OriginalStillCopier>(context.notifier, context.structure, nullptr);
    stages.transitions = std::make_unique<PassThroughTransitionStage>();
    stages.project = std::make_unique<ProjectGeneratorStage>(context, &NoStructCreator);
    return stages;
}

} // namespace Velmora
