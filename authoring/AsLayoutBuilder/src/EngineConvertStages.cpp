// The stage objects of a generator over the suite's converters and the project generator.
#include "ConvertStages.h"

#include "AsProjectGenerator.h"
#include "AsStructCreator.h"
#include "AssetItemConversionList.h"
#include "AudioTimelineResults.h"
#include "ConvertNotifier.h"
#include "CopyOriginalStillsObserver.h"
#include "EstimateTimeLog.h"
#include "ExifFileGenerator.h"
#include "TransitionConverter.h"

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

class TransitionStage : public ITransitionStage {
public:
    explicit TransitionStage(const ConvertStageContext& context)
        : m_converter(context.structure, context.effects, context.notifier) {}
    unsigned long Estimate() override { return m_converter.EstimateTime(); }
    void StartConvert(const StageTimeEstimate& estimate) override { m_converter.StartConvert(estimate); }
    void Abort() override { m_converter.Abort(); }

private:
    TransitionConverter m_converter;
};

class ProjectGeneratorStage : public IProjectStage {
public:
    explicit ProjectGeneratorStage(const ConvertStageContext& context)
        : m_generator(context.structure, context.items, context.effects, context.notifier, &CreateAsStructCreator) {}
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

class ExifExporter : public IOriginalStillExporter {
public:
    explicit ExifExporter(ILDvdStructManager& structure) : m_generator(structure) {}
    void AddObserver(QelObserver* observer) override { m_generator.AddObserver(observer); }
    int Generate() override { return m_generator.Generate(); }

private:
    ExifFileGenerator m_generator;
};

// The run's session of EstimateTime.xml; the file is written when the run lets go of it.
class EstimateLogRun : public IEstimateLogRun {
public:
    EstimateLogRun() { (void)m_log.BeginSession(); }
    EstimateTimeSession* GetSession() override { return m_log.GetCurrentSession(); }

private:
    EstimateTimeLog m_log;
};

} // namespace

ConvertStages MakeEngineConvertStages(const ConvertStageContext& context) {
    ConvertStages stages;
    stages.music = std::make_unique<PassThroughMediaStage>();
    stages.audioTimeline = std::make_unique<PassThroughMediaStage>();
    stages.contents = std::make_unique<PassThroughMediaStage>();
    stages.stills = std::make_unique<OriginalStillCopier>(
        context.notifier, context.structure,
        [](ILDvdStructManager& structure) { return std::make_unique<ExifExporter>(structure); });
    stages.transitions = std::make_unique<TransitionStage>(context);
    stages.project = std::make_unique<ProjectGeneratorStage>(context);
    stages.openEstimateLog = [] { return std::make_unique<EstimateLogRun>(); };
    return stages;
}

} // namespace Velmora
