// The stages of a generation run as the conversion manager and its thread drive them.
#pragma once

#include "StageTimeEstimate.h"

#include <functional>
#include <memory>

class LAsProject;

namespace Velmora {

class AssetItemConversionList;
class ConvertNotifier;
class ConvertedEvent;
class EstimateTimeSession;
class ILAssetItemManager;
class ILDvdStructManager;
class ILEffectKeeper;
struct AudioTimelineResults;

// Stage 1: the background music of menus and slide shows.
class IBackgroundMusicStage {
public:
    virtual ~IBackgroundMusicStage() = default;
    // Collects the plan for the target and returns its estimate in seconds.
    virtual unsigned long EstimateForBurning() = 0;
    virtual unsigned long EstimateForQuickPreview() = 0;
    virtual void StartConvert(const StageTimeEstimate& estimate, EstimateTimeSession* log) = 0;
    virtual void Abort() = 0;
    // The plan of the last collection, which the project generation reads.
    virtual AssetItemConversionList* GetConversionList() = 0;
};

// Stage 2: the AC-3 sound of titles and slide shows.
class IAudioTimelineStage {
public:
    virtual ~IAudioTimelineStage() = default;
    // Titles and slide shows; or the audio part only (the quick preview of a small structure).
    virtual unsigned long EstimateFull() = 0;
    virtual unsigned long EstimateAudioOnly() = 0;
    // Called when the run starts, with what StartConvert will be given: the renders may begin at once,
    // beside the background music (they need nothing of it). Their progress and failures are held
    // until StartConvert, which takes the renders over; StopEarly ends renders that StartConvert
    // will not take (the run ended before the stage's turn).
    virtual void StartEarly(bool /*audioTimeline*/, const StageTimeEstimate& /*estimate*/,
                            EstimateTimeSession* /*log*/) {}
    virtual void StopEarly() {}
    virtual void StartConvert(bool audioTimeline, const StageTimeEstimate& estimate,
                              EstimateTimeSession* log) = 0;
    virtual void Abort() = 0;
    virtual const AudioTimelineResults* GetResults() = 0;
};

// Stage 3: movies and pictures (for burning through the video timelines).
class IContentsStage {
public:
    virtual ~IContentsStage() = default;
    // Each collects the plans for its target; burning and fit-to-disc include the timelines' estimate.
    virtual unsigned long EstimateForBurning(int targetBitrate) = 0;
    virtual unsigned long EstimateForSnugfitBurning(int targetBitrate) = 0;
    virtual unsigned long EstimateForQuickPreview(int targetBitrate) = 0;
    virtual void StartConvert(const StageTimeEstimate& estimate, EstimateTimeSession* log) = 0;
    virtual void Abort() = 0;
    // The contents plan, which the project generation reads.
    virtual AssetItemConversionList* GetConversionList() = 0;
};

// Stage 5 (run fourth, burning only): the original pictures into the image folder.
class IOriginalStillsStage {
public:
    virtual ~IOriginalStillsStage() = default;
    // Whether the structure asks for its original pictures on the disc.
    virtual bool WillCopyOriginalStills() = 0;
    // Returns when the copy has ended; its results go to the notifier.
    virtual void CopyOriginalStills(const StageTimeEstimate& estimate) = 0;
};

// Stage 4: menu motions, link transitions, the opening movie and the movie shake.
class ITransitionStage {
public:
    virtual ~ITransitionStage() = default;
    virtual unsigned long Estimate() = 0;
    // Called when the run starts: renders that need nothing of the earlier stages may begin at once,
    // beside them. What they give reaches the structure only in StartConvert.
    virtual void StartEarly() {}
    virtual void StartConvert(const StageTimeEstimate& estimate) = 0;
    virtual void Abort() = 0;
};

// Stage 6: the engine project from the structure and the conversion results.
class IProjectStage {
public:
    virtual ~IProjectStage() = default;
    virtual unsigned long Estimate(bool logged) = 0;
    virtual void GenerateAsProject(bool forBurning, const StageTimeEstimate& estimate,
                                   AssetItemConversionList* visualList,
                                   const AudioTimelineResults* audioTimelines,
                                   AssetItemConversionList* audioList, LAsProject& project) = 0;
    virtual void Abort() = 0;
};

// The conversion time history of one run: open from the start of the run to its end; its end
// writes the history file, whatever way the run ended. Never throws.
class IEstimateLogRun {
public:
    virtual ~IEstimateLogRun() = default;
    // The run's session, which the converters add their measured conversions to (may be null).
    virtual EstimateTimeSession* GetSession() = 0;
};

// The stage objects of one conversion manager, in the order the manager makes them.
struct ConvertStages {
    std::unique_ptr<IBackgroundMusicStage> music;
    std::unique_ptr<IAudioTimelineStage> audioTimeline;
    std::unique_ptr<IContentsStage> contents;
    std::unique_ptr<IOriginalStillsStage> stills;
    std::unique_ptr<ITransitionStage> transitions;
    std::unique_ptr<IProjectStage> project;
    // Opens the history at the start of a run.
    std::function<std::unique_ptr<IEstimateLogRun>()> openEstimateLog;
};

// What the stages are made from; all borrowed from the conversion manager and its owner.
struct ConvertStageContext {
    ConvertNotifier& notifier;
    ILDvdStructManager& structure;
    ILAssetItemManager& items;
    ILEffectKeeper& effects;
    ConvertedEvent& abortEvent;
};

using ConvertStageFactory = std::function<ConvertStages(const ConvertStageContext&)>;

// The stages of the suite's converters, generator and history file.
ConvertStages MakeEngineConvertStages(const ConvertStageContext& context);

} // namespace Velmora
