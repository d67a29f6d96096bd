// The sound converters: the background music of menus and slide shows (stage 1), and the
// slide-show music that the AC-3 stage needs as a 48 kHz stereo WAVE file.
#pragma once

#include "AssetItemConversionList.h"
#include "StageTimeEstimate.h"

#include "FormatShifter/LConvertCommandResult.h"
#include "QelThread/QelObserver.h"
#include "QelThread/QelSyncObject.h"

#include <memory>
#include <mutex>

namespace Velmora {

class ConvertNotifier;
class ConvertedEvent;
class EstimateTimeSession;
class ILAssetItem;
class ILAssetItemManager;
class ILDvdStructManager;
class LSignalEvent;
struct LAudioFormat;

// Keeps the first final result (completed, aborted or failed) of one conversion and sets the event.
class AudioAssetItemConvertObserver : public QelObserver {
public:
    explicit AudioAssetItemConvertObserver(LSignalEvent& event);
    ~AudioAssetItemConvertObserver() override;
    void update(QelObservable& observable, void* record) override;
    // Forgets the kept result; from now on only results about item `itemId` count.
    void Reset(unsigned long itemId);
    bool IsFinished() const;
    LConvertCommandResult GetResult() const;

private:
    LSignalEvent& m_event;
    mutable std::mutex m_mutex;
    LConvertCommandResult m_result;
    bool m_finished = false;
    unsigned long m_itemId = 0;
};

// Background music, one item after the other through the media catalogue's conversion queue.
class AudioAssetItemConverter : public QelSyncObject {
public:
    // `abortEvent`: the conversion manager's, set when the run is cancelled (may be null).
    AudioAssetItemConverter(ConvertNotifier& notifier, ILDvdStructManager& structure, ILAssetItemManager& items,
                            ConvertedEvent* abortEvent);
    ~AudioAssetItemConverter() override;

    // Collect the plan for burning (target code 2) or quick preview (0) and return its estimate.
    unsigned long EstimateForBurning();
    unsigned long EstimateForQuickPreview();
    // Converts the items of the last collection; a failed item sets its error and file on the
    // notifier and throws ConversionFailedException "AudioAssetItemConverter::StartConvert".
    void StartConvert(const StageTimeEstimate& estimate, EstimateTimeSession* log);
    void Abort();
    AssetItemConversionList* GetConversionList() { return &m_list; }

private:
    bool isAborted();

    ConvertNotifier& m_notifier;
    ILDvdStructManager& m_structure;
    ILAssetItemManager& m_items;
    std::unique_ptr<LSignalEvent> m_converted;
    // Lives as long as the converter: the queue may still report after a run gave up waiting.
    AudioAssetItemConvertObserver m_observer;
    ConvertedEvent* m_abortEvent;
    AssetItemConversionList m_list;
    bool m_aborted = false;
};

// One slide-show music item into a 48 kHz stereo WAVE file.
class SlideShowAudioAssetItemConverter : public QelSyncObject {
public:
    explicit SlideShowAudioAssetItemConverter(ILAssetItemManager& items);
    ~SlideShowAudioAssetItemConverter() override;

    // The WAVE target of the item: codec 12, 48000 Hz, 1536000 b/s, stereo. NoSuchElementException or
    // OutOfMemoryException "SlideShowAudioAssetItemConverter::createDestWavFormat" as the sound chooser.
    static std::unique_ptr<LAudioFormat> createDestWavFormat(const std::shared_ptr<ILAssetItem>& item);
    // The WAVE item made from `item`; `item` itself when no target can be built or the run was aborted
    // before; empty when the conversion was aborted or left no rendition.
    // ConversionFailedException "SlideShowAudioAssetItemConverter::ConvertMp3" when it failed.
    std::shared_ptr<ILAssetItem> ConvertMp3(const std::shared_ptr<ILAssetItem>& item);
    void Abort();

private:
    ILAssetItemManager& m_items;
    std::unique_ptr<LSignalEvent> m_converted;
    AudioAssetItemConvertObserver m_observer;
    bool m_aborted = false;
};

} // namespace Velmora
