// VisualAssetItemConverter: the stills (every target) and the quick-preview movies of a run, all
// handed to the media catalogue's conversion queue at once (stage 3).
#pragma once

#include "AssetItemConversionList.h"
#include "StageTimeEstimate.h"

#include "QelThread/QelObserver.h"
#include "QelThread/QelSyncObject.h"

#include <cstdint>
#include <memory>

namespace Velmora {

class ConvertNotifier;
class ConvertedEvent;
class EstimateTimeSession;
class ILAssetItemManager;
class ILDvdStructManager;
class LSignalEvent;

// Records the queue's results in the plan and wakes the run when the last item has ended, an item
// failed or the run was aborted. Called on the queue's threads.
class AssetItemConvertObserver : public QelObserver, public QelSyncObject {
public:
    AssetItemConvertObserver(ConvertNotifier& notifier, AssetItemConversionList& list, LSignalEvent& converted,
                             ConvertedEvent* abortEvent);
    ~AssetItemConvertObserver() override;
    void update(QelObservable& observable, void* record) override;
    void SetStageEstimate(const StageTimeEstimate& estimate) { m_estimate = estimate; }

private:
    void reportProgress();

    ConvertNotifier& m_notifier;
    StageTimeEstimate m_estimate;
    AssetItemConversionList& m_list;
    LSignalEvent& m_converted;
    ConvertedEvent* m_abortEvent;
};

class VisualAssetItemConverter : public QelSyncObject {
public:
    VisualAssetItemConverter(ConvertNotifier& notifier, ILDvdStructManager& structure, ILAssetItemManager& items,
                             ConvertedEvent* abortEvent, AssetItemConversionList& contents);
    ~VisualAssetItemConverter() override;

    // Empties the own plan and the contents plan; for target code 0 collects the quick-preview movies
    // of every movie folder, then for every code the stills.
    void Collect(int targetCode, uint32_t targetBitRate);
    // The estimate of the own plan.
    unsigned long EstimateTime();
    // Queues every item that has a target and waits for their end. A failed item throws
    // ConversionFailedException "VisualAssetItemConverter::StartConvert"; an abort returns (the
    // notifier is marked aborted). When all are done the contents plan takes the results.
    void StartConvert(const StageTimeEstimate& estimate);
    void Abort();
    AssetItemConversionList& GetConversionList() { return m_list; }

private:
    ConvertNotifier& m_notifier;
    ILDvdStructManager& m_structure;
    ILAssetItemManager& m_items;
    std::unique_ptr<LSignalEvent> m_converted;
    ConvertedEvent* m_abortEvent;
    AssetItemConversionList m_list;
    AssetItemConversionList& m_contents;
    AssetItemConvertObserver m_observer;
    bool m_aborted = false;
};

} // namespace Velmora
