// The stage objects of a generator over the suite's converters and the project generator.
#include "ConvertStages.h"

#include "Ac3FileListCreator.h"
#include "AsProjectGenerator.h"
#include "AsStructCreator.h"
#include "AssetItemConversionList.h"
#include "AudioAssetItemConverter.h"
#include "AudioTimelineResults.h"
#include "ConvertNotifier.h"
#include "ConvertObservable.h"
#include "CopyOriginalStillsObserver.h"
#include "EstimateTimeLog.h"
#include "ExifFileGenerator.h"
#include "SkeldaTimeline.h"
#include "TimelineRender.h"
#include "TransitionConverter.h"
#include "VisualAssetItemConverter.h"

#include "QelThread/QelObserver.h"

namespace Velmora {
namespace {

// Target codes of the conversion plans.
constexpr int kTargetQuickPreview = 0;
constexpr int kTargetBurning = 2;
constexpr int kTargetSnugfitBurning = 3;

class MusicStage : public IBackgroundMusicStage {
public:
    explicit MusicStage(const ConvertStageContext& context)
        : m_converter(context.notifier, context.structure, context.items, &context.abortEvent) {}
    unsigned long EstimateForBurning() override { return m_converter.EstimateForBurning(); }
    unsigned long EstimateForQuickPreview() override { return m_converter.EstimateForQuickPreview(); }
    void StartConvert(const StageTimeEstimate& estimate, EstimateTimeSession* log) override {
        m_converter.StartConvert(estimate, log);
    }
    void Abort() override { m_converter.Abort(); }
    AssetItemConversionList* GetConversionList() override { return m_converter.GetConversionList(); }

private:
    AudioAssetItemConverter m_converter;
};

// A timeline render of the media engine as the AC-3 stage drives it: the engine's records are
// passed on as render results, on the render's threads.
class SkeldaRender : public ITimelineRender, public QelObserver {
public:
    explicit SkeldaRender(std::unique_ptr<SkeldaTimeline> timeline) : m_timeline(std::move(timeline)) {
        m_timeline->addObserver(this);
    }
    ~SkeldaRender() override {
        m_timeline->removeObserver(this);
        m_timeline->ReleaseTimelineObjects();
    }
    void SetInputMediaUnitList(ILStructMediaUnitList& units) override { (void)m_timeline->SetInputMediaUnitList(units); }
    void SetOutputFormat(const LMediaFormat& format) override { m_timeline->SetOutputFormat(format); }
    void AddObserver(QelObserver* observer) override { m_observable.addObserver(observer); }
    void RemoveObserver(QelObserver* observer) override { m_observable.removeObserver(observer); }
    bool StartConversion(bool ntsc) override { return m_timeline->StartConversion(ntsc); }
    bool Abort() override { return m_timeline->Abort(); }

    void update(QelObservable&, void* record) override {
        if (record == nullptr) {
            return;
        }
        const auto& incoming = *static_cast<const LQivTimelineCommandResult*>(record);
        LTimelineRenderResult result;
        result.SetCommandId(incoming.GetCommandId());
        result.SetResult(incoming.GetResult());
        result.SetProgress(incoming.GetProgress());
        result.SetError(incoming.GetError());
        result.SetOutputItem(incoming.GetMediaItem());
        m_observable.Send(&result);
    }

private:
    std::unique_ptr<SkeldaTimeline> m_timeline;
    ConvertObservable m_observable;
};

std::unique_ptr<ITimelineRender> MakeAudioRender(bool oneChannel) {
    if (oneChannel) {
        return std::make_unique<SkeldaRender>(std::make_unique<SkeldaAudioTimeline1ch>());
    }
    return std::make_unique<SkeldaRender>(std::make_unique<SkeldaAudioTimeline>());
}

class AudioTimelineStage : public IAudioTimelineStage {
public:
    explicit AudioTimelineStage(const ConvertStageContext& context)
        : m_converter(context.notifier, context.items, context.structure, &MakeAudioRender) {}
    unsigned long EstimateFull() override { return m_converter.EstimateTime(); }
    unsigned long EstimateAudioOnly() override { return m_converter.EstimateBilingualTime(); }
    void StartConvert(bool audioTimeline, const StageTimeEstimate& estimate, EstimateTimeSession* log) override {
        m_converter.Convert(audioTimeline, estimate, log);
    }
    void Abort() override { m_converter.Abort(); }
    const AudioTimelineResults* GetResults() override { return &m_converter.GetResults(); }

private:
    AudioTimelineConverter m_converter;
};

// Movies and pictures: the stills (and the quick-preview movies) through the conversion queue; the
// contents plan that the project generation reads.
class ContentsStage : public IContentsStage {
public:
    explicit ContentsStage(const ConvertStageContext& context)
        : m_visual(context.notifier, context.structure, context.items, &context.abortEvent, m_contents) {}
    unsigned long EstimateForBurning(int targetBitrate) override { return collect(kTargetBurning, targetBitrate); }
    unsigned long EstimateForSnugfitBurning(int targetBitrate) override {
        return collect(kTargetSnugfitBurning, targetBitrate);
    }
    unsigned long EstimateForQuickPreview(int targetBitrate) override {
        return collect(kTargetQuickPreview, targetBitrate);
    }
    void StartConvert(const StageTimeEstimate& estimate, EstimateTimeSession*) override {
        m_visual.StartConvert(estimate);
    }
    void Abort() override { m_visual.Abort(); }
    AssetItemConversionList* GetConversionList() override { return &m_contents; }

private:
    unsigned long collect(int target, int targetBitrate) {
        m_visual.Collect(target, static_cast<uint32_t>(targetBitrate));
        return m_visual.EstimateTime();
    }
    // Before the converter, which fills it.
    AssetItemConversionList m_contents;
    VisualAssetItemConverter m_visual;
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
    stages.music = std::make_unique<MusicStage>(context);
    stages.audioTimeline = std::make_unique<AudioTimelineStage>(context);
    stages.contents = std::make_unique<ContentsStage>(context);
    stages.stills = std::make_unique<OriginalStillCopier>(
        context.notifier, context.structure,
        [](ILDvdStructManager& structure) { return std::make_unique<ExifExporter>(structure); });
    stages.transitions = std::make_unique<TransitionStage>(context);
    stages.project = std::make_unique<ProjectGeneratorStage>(context);
    stages.openEstimateLog = [] { return std::make_unique<EstimateLogRun>(); };
    return stages;
}

} // namespace Velmora
