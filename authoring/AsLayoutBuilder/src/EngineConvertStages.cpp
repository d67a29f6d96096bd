// The stage objects of a generator over the suite's converters and the project generator.
#include "ConvertStages.h"

#include "Ac3FileListCreator.h"
#include "AsProjectGenerator.h"
#include "AsStructCreator.h"
#include "AssetItemConversionList.h"
#include "AudioAssetItemConverter.h"
#include "AudioTimelineResults.h"
#include "ConvertNotifier.h"
#include "CopyOriginalStillsObserver.h"
#include "EstimateTimeLog.h"
#include "ExifFileGenerator.h"
#include "TimelineRender.h"
#include "TransitionConverter.h"
#include "VideoTimelineConverter.h"

namespace Velmora {
namespace {

// Fits the suite's converters to the stage interfaces that the conversion thread drives. Each
// wrapper holds its converter or generator by value and forwards the calls, so the pointers it
// hands out live no longer than the stage. MakeEngineConvertStages builds the whole set from one
// context. The music and contents converters are given the abort event itself, while the audio
// timeline, transition and project stages are stopped through Abort alone. The history log is not
// built with the stages but opened through a function when a run asks for it.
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

// The thread calls StartEarly first and then either StartConvert, when the stage's turn comes, or
// StopEarly, when the run ends before it.
class AudioTimelineStage : public IAudioTimelineStage {
public:
    // The items come before the structure here, the other way round from the music and contents
    // converters. The function that makes the timelines is handed in as the last argument.
    explicit AudioTimelineStage(const ConvertStageContext& context)
        : m_converter(context.notifier, context.items, context.structure, &MakeSkeldaAudioTimeline) {}
    unsigned long EstimateFull() override { return m_converter.EstimateTime(); }
    // The interface and the converter name this differently: the audio-only estimate is the
    // converter's bilingual one.
    unsigned long EstimateAudioOnly() override { return m_converter.EstimateBilingualTime(); }
    void StartEarly(bool audioTimeline, const StageTimeEstimate& estimate,
                    EstimateTimeSession* log) override {
        m_converter.StartEarly(audioTimeline, estimate, log);
    }
    void StopEarly() override { m_converter.StopEarly(); }
    void StartConvert(bool audioTimeline, const StageTimeEstimate& estimate,
                      EstimateTimeSession* log) override {
        m_converter.Convert(audioTimeline, estimate, log);
    }
    void Abort() override { m_converter.Abort(); }
    // Points into the converter, so it is never null and stays valid as long as the stage does.
    const AudioTimelineResults* GetResults() override { return &m_converter.GetResults(); }

private:
    AudioTimelineConverter m_converter;
};

// Movies and pictures: the stills (and the quick-preview movies) through the conversion queue, the
// burning movies through the video timelines; the contents plan that the project generation reads.
class ContentsStage : public IContentsStage {
public:
    explicit ContentsStage(const ConvertStageContext& context)
        : m_converter(context.notifier, context.structure, context.items, &context.abortEvent) {}
    // All three estimates take the target bitrate, unlike those of the other stages.
    unsigned long EstimateForBurning(int targetBitrate) override {
        return m_converter.EstimateForBurning(targetBitrate);
    }
    unsigned long EstimateForSnugfitBurning(int targetBitrate) override {
        return m_converter.EstimateForSnugfitBurning(targetBitrate);
    }
    unsigned long EstimateForQuickPreview(int targetBitrate) override {
        return m_converter.EstimateForQuickPreview(targetBitrate);
    }
    void StartConvert(const StageTimeEstimate& estimate, EstimateTimeSession* log) override {
        m_converter.StartConvert(estimate, log);
    }
    void Abort() override { m_converter.Abort(); }
    // The thread passes this list to the project stage as its visual list, after StartConvert has
    // returned.
    AssetItemConversionList* GetConversionList() override { return m_converter.GetConversionList(); }

private:
    ContentsConverter m_converter;
};

// No log session reaches this stage, so its time shows in the thread's timing report but is not
// added to the history from here.
class TransitionStage : public ITransitionStage {
public:
    explicit TransitionStage(const ConvertStageContext& context)
        : m_converter(context.structure, context.effects, context.notifier) {}
    unsigned long Estimate() override { return m_converter.EstimateTime(); }
    void StartEarly() override { m_converter.StartEarly(); }
    void StartConvert(const StageTimeEstimate& estimate) override { m_converter.StartConvert(estimate); }
    void Abort() override { m_converter.Abort(); }

private:
    TransitionConverter m_converter;
};

// Has to run after the music, audio timeline and contents stages, because it reads what they
// produced.
class ProjectGeneratorStage : public IProjectStage {
public:
    explicit ProjectGeneratorStage(const ConvertStageContext& context)
        : m_generator(context.structure, context.items, context.effects, context.notifier,
                      &CreateAsStructCreator) {}
    // The argument is ignored: burning and the other modes get the same estimate.
    unsigned long Estimate(bool) override { return m_generator.EstimateGenerationTime(); }
    // visualList and audioList have the same type, so swapping them would still compile. The
    // thread passes the contents list first and the music list last.
    void GenerateAsProject(bool forBurning, const StageTimeEstimate& estimate,
                           AssetItemConversionList* visualList, const AudioTimelineResults* audioTimelines,
                           AssetItemConversionList* audioList, LAsProject& project) override {
        m_generator.GenerateAsProject(forBurning, estimate, visualList, audioTimelines, audioList, project);
    }
    void Abort() override { m_generator.Abort(); }

private:
    AsProjectGenerator m_generator;
};

// Lives for one copy only: OriginalStillCopier makes it, attaches its observer, runs Generate and
// destroys it on return, before the observer can go.
class ExifExporter : public IOriginalStillExporter {
public:
    explicit ExifExporter(ILDvdStructManager& structure) : m_generator(structure) {}
    void AddObserver(QelObserver* observer) override { m_generator.AddObserver(observer); }
    // The copier drops this number; the outcome reaches the run through the observer.
    int Generate() override { return m_generator.Generate(); }

private:
    ExifFileGenerator m_generator;
};

// The run's session of EstimateTime.xml; the file is written when the run lets go of it.
class EstimateLogRun : public IEstimateLogRun {
public:
    // The old history has already been read by the constructor of m_log. BeginSession does not
    // throw, so its result can be dropped here, and a session that could not be made simply leaves
    // the run without one.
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
    // This stage needs no wrapper, since OriginalStillCopier implements the interface itself. It
    // takes a function and not a finished exporter because each copy makes a new one.
    stages.stills = std::make_unique<OriginalStillCopier>(
        context.notifier, context.structure,
        [](ILDvdStructManager& structure) { return std::make_unique<ExifExporter>(structure); });
    stages.transitions = std::make_unique<TransitionStage>(context);
    stages.project = std::make_unique<ProjectGeneratorStage>(context);
    // Reading the file and dating the new session thus happen at the start of each run, not when
    // the stages are made.
    stages.openEstimateLog = [] { return std::make_unique<EstimateLogRun>(); };
    return stages;
}

} // namespace Velmora
