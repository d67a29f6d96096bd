// Ac3FileListCreator: renders lists of media units into 48 kHz AC-3 files; and AudioTimelineConverter,
// the audio-timeline stage (stage 2) that renders every title's sound (main, left and right lists)
// and every slide show's music.
#pragma once

#include "AudioTimelineResults.h"
#include "StageTimeEstimate.h"
#include "TimelineRender.h"

#include "CoreKit/LSignalEvent.h"
#include "QelThread/QelObserver.h"
#include "QelThread/QelRWLock.h"

#include <atomic>
#include <exception>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace Velmora {

class ConvertNotifier;
class StageReports;
class EstimateTimeSession;
class ILAssetItemManager;
class ILDvdStructManager;
class ILStructCutList;
class ILStructMediaUnitList;
class ILStructSlideShow;
class SlideShowAudioAssetItemConverter;
struct LAudioFormat;

// The AC-3 format of one render: 5.1 at 448000 b/s, or stereo at the bit rate that follows the first
// plain unit's sound (up to 128000: 128000, up to 192000: 192000, else 256000; no such unit: 256000).
LAudioFormat Ac3OutputFormat(ILStructMediaUnitList& units, bool fiveOne, uint32_t sourceChannelMask);

class AudioTimelineObserver : public QelObserver {
public:
    AudioTimelineObserver(LSignalEvent& event, StageReports& reports);
    ~AudioTimelineObserver() override;
    void update(QelObservable& observable, void* record) override;

    // Before each render.
    void Prepare(unsigned step, unsigned steps, const StageTimeEstimate& estimate);
    std::shared_ptr<ILAssetItem> GetResultItem() const;
    int GetLastResultKind() const { return m_lastKind; }
    void SetLastResultKind(int kind) { m_lastKind = kind; }

private:
    LSignalEvent& m_event;
    StageReports& m_reports;
    mutable std::mutex m_mutex;
    std::shared_ptr<ILAssetItem> m_result;
    unsigned m_step = 0;
    unsigned m_steps = 1;
    StageTimeEstimate m_estimate;
    std::atomic<int> m_lastKind{-1};
};

class Ac3FileListCreator {
public:
    // `reports`: where its progress and failures go. `abort`: the stage's abort event, which also ends
    // a render's wait. `items`: for slide-show music that must become WAVE first (null: the creator
    // renders titles only).
    Ac3FileListCreator(StageReports& reports, LSignalEvent& abort, AudioTimelineRenderFactory makeRender,
                       ILAssetItemManager* items);
    virtual ~Ac3FileListCreator();
    Ac3FileListCreator(const Ac3FileListCreator&) = delete;
    Ac3FileListCreator& operator=(const Ac3FileListCreator&) = delete;

    // Renders `units` into one AC-3 file; empty when the render did not start (error 310001 set).
    // ConversionFailedException "Ac3FileListCreator::createAc3" when it failed or no render could be
    // made.
    std::shared_ptr<ILAssetItem> createAc3(bool ntsc, ILStructMediaUnitList& units, unsigned step, unsigned steps,
                                           const StageTimeEstimate& estimate, EstimateTimeSession* log, bool fiveOne,
                                           uint32_t sourceChannelMask);
    // The main list of a title: one entry per run of combinable cuts.
    ILAssetItemList CreateAc3(bool ntsc, ILStructCutList& title, unsigned step, unsigned steps,
                              const StageTimeEstimate& estimate, EstimateTimeSession* log);
    // The left or right channel list of a title; one empty entry per cut when the title is
    // multi-channel or not bilingual.
    ILAssetItemList CreateAc3(bool ntsc, ILStructCutList& title, unsigned step, unsigned steps,
                              const StageTimeEstimate& estimate, EstimateTimeSession* log, bool left);
    ILAssetItemList CreateLeftAc3(bool ntsc, ILStructCutList& title, unsigned step, unsigned steps,
                                  const StageTimeEstimate& estimate, EstimateTimeSession* log) {
        return CreateAc3(ntsc, title, step, steps, estimate, log, true);
    }
    ILAssetItemList CreateRightAc3(bool ntsc, ILStructCutList& title, unsigned step, unsigned steps,
                                   const StageTimeEstimate& estimate, EstimateTimeSession* log) {
        return CreateAc3(ntsc, title, step, steps, estimate, log, false);
    }
    // One AC-3 file of the slide show's music (MP3 first turned into WAVE); empty without music.
    std::shared_ptr<ILAssetItem> CreateSlideshowAc3(bool ntsc, ILStructSlideShow& show, unsigned step,
                                                    unsigned steps, const StageTimeEstimate& estimate,
                                                    EstimateTimeSession* log);
    // Stops the running WAVE conversion and the running render. Any thread.
    void Abort();

private:
    StageReports& m_reports;
    LSignalEvent& m_abort;
    AudioTimelineRenderFactory m_makeRender;
    LSignalEvent m_converted;
    AudioTimelineObserver m_observer;
    QelRWLock m_lock;
    std::unique_ptr<SlideShowAudioAssetItemConverter> m_slideShowConverter;
    std::unique_ptr<ISkeldaTimeline> m_render;
};

class AudioTimelineConverter {
public:
    AudioTimelineConverter(ConvertNotifier& notifier, ILAssetItemManager& items, ILDvdStructManager& structure,
                           AudioTimelineRenderFactory makeRender = &MakeSkeldaAudioTimeline);
    ~AudioTimelineConverter();
    AudioTimelineConverter(const AudioTimelineConverter&) = delete;
    AudioTimelineConverter& operator=(const AudioTimelineConverter&) = delete;

    // Clears the results, renders the titles, then (unless aborted meanwhile) the slide shows. A title
    // is rendered when `convertAll` or when it is bilingual; the slide shows only with `convertAll`.
    // After StartEarly: passes on what the early run reported, waits for its end and ends as it did
    // (its exception thrown here).
    void Convert(bool convertAll, const StageTimeEstimate& estimate, EstimateTimeSession* log);
    // Starts what Convert does on a thread of its own, before the stage's turn: its progress and
    // failures are held until Convert. `log` must last until Convert or StopEarly.
    void StartEarly(bool convertAll, const StageTimeEstimate& estimate, EstimateTimeSession* log);
    // Ends an early run that Convert will not take: aborted, waited for, its reports and outcome
    // dropped.
    void StopEarly();
    void Abort();
    // Seconds for all titles and slide shows; for the bilingual titles only.
    unsigned long EstimateTime();
    unsigned long EstimateBilingualTime();

    const AudioTimelineResults& GetResults() const { return m_results; }
    const std::vector<ILAssetItemList>& GetMainAc3Lists() const { return m_results.mainLists; }
    const std::vector<ILAssetItemList>& GetLeftAc3Lists() const { return m_results.leftLists; }
    const std::vector<ILAssetItemList>& GetRightAc3Lists() const { return m_results.rightLists; }
    const std::vector<std::shared_ptr<ILAssetItem>>& GetSlideShowAc3Files() const { return m_results.slideshowFiles; }

private:
    void convert(bool convertAll, const StageTimeEstimate& estimate, EstimateTimeSession* log);
    void convertTitles(bool convertAll, bool ntsc, const StageTimeEstimate& estimate, EstimateTimeSession* log);
    void convertSlideShows(bool ntsc, const StageTimeEstimate& estimate, EstimateTimeSession* log);
    unsigned long estimate(bool bilingualOnly, bool withSlideShows);

    AudioTimelineResults m_results;
    LSignalEvent m_abort;
    std::unique_ptr<StageReports> m_reports;
    Ac3FileListCreator m_movies;
    Ac3FileListCreator m_slideShows;
    ILDvdStructManager& m_structure;
    std::thread m_early;
    std::exception_ptr m_earlyFailure;
};

} // namespace Velmora
