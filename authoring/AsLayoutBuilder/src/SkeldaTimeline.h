// SkeldaTimeline: the timeline renders behind ISkeldaTimeline - AC-3 of the units' sound (all
// channels, or one channel copied into every output channel) and MPEG-1/MPEG-2 video elementary
// streams of their pictures.
#pragma once

#include "ISkeldaTimeline.h"

#include "CoreKit/LString.h"
#include "MediaEngine/IQivDecodeRequest.h"
#include "MediaEngine/IQivRenderNotify.h"
#include "QelThread/QelObservable.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace Velmora {

class IQivBasebandObject;
class IQivMediaObject;
class LFile;
class QivRenderer;
class QivTimeline;
class QivTrack;
class ILStructMediaUnit;
struct LAudioFormat;
struct QivRenderRequest;

class SkeldaTimeline : public ISkeldaTimeline,
                       public IQivRenderNotify,
                       public IQivDecodeRequest,
                       public QelObservable {
public:
    SkeldaTimeline();
    ~SkeldaTimeline() override;

    void addObserver(QelObserver* observer) override { QelObservable::addObserver(observer); }
    void removeObserver(QelObserver* observer) override { QelObservable::removeObserver(observer); }
    void removeObservers() override { QelObservable::removeObservers(); }
    unsigned SetInputMediaUnitList(ILStructMediaUnitList& units) override;
    void SetOutputFormat(const LMediaFormat& format) override;
    bool Abort() override;
    void NotifyObservers(LQivTimelineCommandResult& result) override;
    void ReleaseTimelineObjects() override;

    // The render's notifications (start, progress in hundredths of a percent, end) and errors.
    int Notify(int type, int value) override;
    int Error(int64_t code, const QivRenderErrorInfo& info) override;
    // Silence: black pictures and zero samples.
    int32_t GetPicture(uint32_t stream, uint32_t frameLow, uint32_t frameHigh, uint8_t* buffer, uint32_t length,
                       QivDecodeResult* result) override;
    int32_t FillBuffer(uint32_t stream, uint32_t first, uint32_t second, uint32_t sampleFrames, uint8_t* buffer,
                       uint32_t* length) override;

    // Waits for the end of the render (set also when it failed); false on time-out.
    bool WaitForFinish(uint32_t milliseconds);
    // The error code of the render; 0 when none.
    int GetErrorCode() const { return m_errorCode.load(); }
    // The path of the render's output, empty before a render started.
    LString GetOutputPath() const;

protected:
    bool IsAborted() const { return m_aborted.load(); }
    const LMediaFormat* GetOutputFormat() const { return m_outputFormat.get(); }
    ILStructMediaUnitList* GetUnitList() const { return m_units; }
    // Replaces the unit list (taking it over).
    void AdoptUnitList(ILStructMediaUnitList* units);
    // What every start checks first: not aborted, no timeline yet, an output format and units.
    bool CanStart();
    // A temporary name for the output ("AUD"/"VID" + six hex digits), kept as the output path.
    bool ReserveOutput(const char16_t* prefix, const char16_t* extension);
    // Takes the timeline and starts its render with `request`; false when the engine refuses.
    bool StartRender(std::shared_ptr<QivTimeline> timeline, const QivRenderRequest& request);
    // A unit whose source cannot be read (no item, no file, no such stream): the read error, and
    // false for StartConversion to return.
    bool FailSource();
    // The item the completed output becomes.
    virtual std::shared_ptr<ILAssetItem> RegisterOutput(const LFile& file) = 0;
    // A baseband object of silence for a track of the picture (NTSC or PAL) and sound settings.
    IQivBasebandObject* CreateSilence(bool ntsc, uint32_t samplingRate, uint32_t channels, uint32_t channelMask);

private:
    void setFinished();
    void send(int kind, int progress, int error, std::shared_ptr<ILAssetItem> item);

    std::shared_ptr<QivTimeline> m_timeline;
    std::shared_ptr<QivRenderer> m_renderer;
    mutable std::mutex m_engineMutex;
    std::atomic<bool> m_aborted{false};
    std::atomic<int> m_retryCount{0};
    std::unique_ptr<LMediaFormat> m_outputFormat;
    ILStructMediaUnitList* m_units = nullptr;
    std::mutex m_eventMutex;
    std::condition_variable m_eventChanged;
    bool m_finished = false;
    bool m_second = false;
    LString m_outputPath;
    std::atomic<int> m_errorCode{0};
    std::mutex m_notifyMutex;
};

// AC-3 of the units' sound, every source channel the unit's own format selects. Units of one file
// that follow each other without a gap are joined into one source.
class SkeldaAudioTimeline : public SkeldaTimeline {
public:
    ~SkeldaAudioTimeline() override;
    unsigned SetInputMediaUnitList(ILStructMediaUnitList& units) override;
    bool StartConversion(bool ntsc) override;

protected:
    std::shared_ptr<ILAssetItem> RegisterOutput(const LFile& file) override;
    // How a unit's file gives its channels: `media` opened on it, `source` the unit's sound format.
    virtual bool SelectChannels(IQivMediaObject& media, const LAudioFormat* source) const;
    virtual const char* Name() const { return "SkeldaAudioTimeline"; }

private:
    // Silence on `track` for the span of the unit's pictures, for a unit whose file has no sound.
    bool AddSilence(QivTrack& track, ILStructMediaUnit& unit, const LAudioFormat& output, bool ntsc,
                    int index);
};

// AC-3 made from the one source channel the output format's source mask selects (1 left, 2 right),
// copied into every output channel: the left or right programme of a bilingual recording.
class SkeldaAudioTimeline1ch : public SkeldaAudioTimeline {
public:
    ~SkeldaAudioTimeline1ch() override;
    // Units are taken as they are, one source each.
    unsigned SetInputMediaUnitList(ILStructMediaUnitList& units) override;

protected:
    bool SelectChannels(IQivMediaObject& media, const LAudioFormat* source) const override;
    const char* Name() const override { return "SkeldaAudioTimeline1ch"; }
};

// An MPEG-1 (codec 4, ".m1v") or MPEG-2 (codec 7, ".m2v") video elementary stream of the units'
// pictures; any other output codec is refused.
class SkeldaVideoTimeline : public SkeldaTimeline {
public:
    ~SkeldaVideoTimeline() override;
    bool StartConversion(bool ntsc) override;

protected:
    std::shared_ptr<ILAssetItem> RegisterOutput(const LFile& file) override;
};

} // namespace Velmora
