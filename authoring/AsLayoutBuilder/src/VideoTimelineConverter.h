// VideoTimelineConverter: the burning movies of every movie folder rendered as timelines (stage 3);
// and ContentsConverter, which groups it with the visual converter and the contents plan.
#pragma once

#include "AssetItemConversionList.h"
#include "StageTimeEstimate.h"
#include "TimelineRender.h"
#include "VideoTimelineLists.h"
#include "VisualAssetItemConverter.h"

#include "CoreKit/LSignalEvent.h"
#include "QelThread/QelObserver.h"
#include "QelThread/QelRWLock.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace Velmora {

class ConvertNotifier;
class ConvertedEvent;
class EstimateTimeSession;
class ILAssetItemManager;
class ILDvdStructManager;

// Turns one timeline's results into the run's progress (stage 3) and keeps its output item.
class VideoTimelineObserver : public QelObserver {
public:
    VideoTimelineObserver(LSignalEvent& event, ConvertNotifier& notifier, unsigned index, unsigned count,
                          const StageTimeEstimate& estimate);
    ~VideoTimelineObserver() override;
    void update(QelObservable& observable, void* record) override;
    int GetLastResultKind() const { return m_lastKind; }
    void SetLastResultKind(int kind) { m_lastKind = kind; }
    std::shared_ptr<ILAssetItem> GetOutputItem() const;

private:
    LSignalEvent& m_event;
    ConvertNotifier& m_notifier;
    unsigned m_index;
    unsigned m_count;
    StageTimeEstimate m_estimate;
    std::atomic<int> m_lastKind{-1};
    mutable std::mutex m_mutex;
    std::shared_ptr<ILAssetItem> m_output;
};

class VideoTimelineConverter {
public:
    VideoTimelineConverter(ConvertNotifier& notifier, ILDvdStructManager& structure,
                           VideoTimelineRenderFactory makeRender = &MakeSkeldaVideoTimeline);
    ~VideoTimelineConverter();
    VideoTimelineConverter(const VideoTimelineConverter&) = delete;
    VideoTimelineConverter& operator=(const VideoTimelineConverter&) = delete;

    // Empty both lists and plan the timelines with the burning or the snug-fit chooser; the seconds.
    unsigned long EstimateForBurning(uint32_t targetBitRate);
    unsigned long EstimateForSnugfitBurning(uint32_t targetBitRate);
    // Empties both lists.
    void Clear();
    // Renders every timeline, then enters each unit's part of its timeline's output into `contents`
    // under the unit's own item id. A timeline that plays where it lies (below) is not rendered and
    // enters nothing: its units are then read from their own files with their own spans.
    // ConversionAbortedException or ConversionFailedException
    // ("VideoTimelineConverter::StartConvert" / "VideoTimelineConverter::generateTimelineOutput").
    void StartConvert(const StageTimeEstimate& estimate, AssetItemConversionList& contents, EstimateTimeSession* log);
    // Activates the abort signal and stops the timeline rendering now. Any thread.
    void Abort();

    // Whether rendering `units` into `output` would only decode and encode pictures that a disc takes
    // as they are: every unit is an MPEG-2 program stream legal for the disc's system (`ntsc`) with
    // the output's picture, closed captions and rates, needing no regulation, and the units from one
    // file follow each other without a gap from its first picture to its last.
    static bool PlaysWhereItLies(ILStructMediaUnitList& units, const LVideoFormat& output, bool ntsc);

    VideoTimelineConvertInfoList& GetTimelines() { return m_timelines; }
    VideoTimelineAssetItemInfoList& GetItems() { return m_items; }

private:
    void generateTimelineOutput(bool ntsc, TimelineOutputInfo& info, unsigned index, unsigned count,
                                const StageTimeEstimate& estimate, EstimateTimeSession* log);

    ConvertNotifier& m_notifier;
    ILDvdStructManager& m_structure;
    VideoTimelineRenderFactory m_makeRender;
    LSignalEvent m_abort;
    VideoTimelineConvertInfoList m_timelines;
    VideoTimelineAssetItemInfoList m_items;
    QelRWLock m_lock;
    std::unique_ptr<ISkeldaTimeline> m_current;
};

class ContentsConverter {
public:
    ContentsConverter(ConvertNotifier& notifier, ILDvdStructManager& structure, ILAssetItemManager& items,
                      ConvertedEvent* abortEvent, VideoTimelineRenderFactory makeRender = &MakeSkeldaVideoTimeline);
    ~ContentsConverter();

    // Burning: stills for target 2 and the burning timelines; snug-fit: stills for 3 and the snug-fit
    // timelines; preview: movies and stills for 0 (no timelines).
    unsigned long EstimateForBurning(int targetBitRate);
    unsigned long EstimateForSnugfitBurning(int targetBitRate);
    unsigned long EstimateForQuickPreview(int targetBitRate);
    void StartConvert(const StageTimeEstimate& estimate, EstimateTimeSession* log);
    void Abort();
    AssetItemConversionList* GetConversionList() { return &m_contents; }
    VisualAssetItemConverter& GetVisualConverter() { return m_visual; }
    VideoTimelineConverter& GetTimelineConverter() { return m_timeline; }

private:
    ConvertNotifier& m_notifier;
    AssetItemConversionList m_contents;
    VisualAssetItemConverter m_visual;
    VideoTimelineConverter m_timeline;
};

} // namespace Velmora
