// AssetItemConversionList: the conversion plan of a run's media items, keyed by item identifier.
#pragma once

#include "CoreKit/LString.h"
#include "QelThread/QelSyncObject.h"
#include "Utility/LMediaFormat.h"
#include "Utility/LVideoTimeSpan.h"

#include <map>
#include <memory>
#include <optional>

namespace Velmora {

class ILAssetItem;

// One item's conversion: target format (none: usable as it is), estimate, progress, state
// (0 idle, 1 converting, 3 aborted, 4 failed, 5 done), estimate rule (0 movie, 1 audio, 2 still),
// the id of the converted rendition inside the source item (-1 none) and the part to convert.
// Copies clone the target format.
class AssetItemConversionInfo {
public:
    enum State : int { STATE_IDLE = 0, STATE_CONVERTING = 1, STATE_ABORTED = 3, STATE_FAILED = 4, STATE_DONE = 5 };
    enum Kind : int { KIND_MOVIE = 0, KIND_AUDIO = 1, KIND_STILL = 2 };

    AssetItemConversionInfo(std::shared_ptr<ILAssetItem> source, Kind kind, const LMediaFormat* target,
                            const LVideoTimeSpan& span);
    AssetItemConversionInfo(const AssetItemConversionInfo& other);
    AssetItemConversionInfo& operator=(const AssetItemConversionInfo& other);
    AssetItemConversionInfo& operator=(AssetItemConversionInfo&& other) noexcept;
    ~AssetItemConversionInfo();

    const LMediaFormat* GetTargetFormat() const { return m_target.get(); }
    const std::shared_ptr<ILAssetItem>& GetSourceItem() const { return m_source; }
    Kind GetKind() const { return m_kind; }
    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }
    int GetProgress() const { return m_progress; }
    void SetProgress(int progress) { m_progress = progress; }
    int GetEstimatedSeconds() const { return m_estimatedSeconds; }
    void SetEstimatedSeconds(int seconds) { m_estimatedSeconds = seconds; }
    long GetOutputInfoId() const { return m_outputInfoId; }
    void SetOutputInfoId(long id) { m_outputInfoId = id; }
    const LVideoTimeSpan& GetSpan() const { return m_span; }
    // Converting in state 1; every other state is finished.
    bool IsConverting() const { return m_state == STATE_CONVERTING; }

    // The estimated seconds, worked out once and cached: 0 without target; else by kind: movies
    // (span seconds x target bit rate / 25165824), sound (span ms / 10000), stills (target size in
    // units of 4 MiB, 3 when the size is not known).
    int Estimate();

    // The file the authoring engine is to read for the item: the converted rendition's file, or the
    // source item's own file while there is no rendition (none planned, or not made yet).
    LString GetConvertedFilePath() const;

private:
    std::unique_ptr<LMediaFormat> m_target;
    int m_estimatedSeconds = -1;
    int m_progress = 0;
    std::shared_ptr<ILAssetItem> m_source;
    int m_state = STATE_IDLE;
    Kind m_kind;
    long m_outputInfoId = -1;
    LVideoTimeSpan m_span;
};

// What a collector hands a plan: the item under its identifier, the estimate rule, the target (borrowed;
// the plan keeps a clone; null: used as it is), an initial estimate (-1: worked out later) and, for
// parts of movies, the span to convert (else the item's whole frame count).
struct AssetItemConversionRequest {
    unsigned long id = 0;
    std::shared_ptr<ILAssetItem> item;
    AssetItemConversionInfo::Kind kind = AssetItemConversionInfo::KIND_MOVIE;
    const LMediaFormat* target = nullptr;
    int estimatedSeconds = -1;
    std::optional<LVideoTimeSpan> span;
};

// Every operation holds the list's monitor. The first entry for an identifier wins. An entry's state,
// progress and rendition id are read and written under the list's monitor only (a converter that
// changes an entry it holds a reference to enters the monitor first).
class AssetItemConversionList : public QelSyncObject {
public:
    AssetItemConversionList();
    ~AssetItemConversionList() override;

    // Builds an entry from the request unless its identifier is present; a request without item is
    // ignored.
    void Add(const AssetItemConversionRequest& request);
    // The entry at `index` in identifier order; ArrayIndexOutOfBoundsException
    // "AssetItemConversionList::GetReferenceAt" past the end.
    AssetItemConversionInfo& GetReferenceAt(unsigned index);
    // The sum of the estimates of the entries that have a target.
    int EstimateTime();
    // The percent done, each entry weighted by its estimate; 0 for an empty plan or no weight.
    int GetProgress();
    // Every entry idle or done.
    bool IsAllConverted() const;
    // Some entry aborted or failed.
    bool HasFailedOrAborted() const;
    // Every converting entry that has a target becomes aborted.
    void AbortAll();
    // Takes, for each entry, the output info id of the entry of its source item in `from` (none found:
    // kept), and marks it done.
    void AdoptResults(AssetItemConversionList& from);

    // Inserts a copy of `info` under `id` unless the id is present.
    void Insert(unsigned long id, const AssetItemConversionInfo& info);
    // The entry, or null (also for id -1). The entry stays valid until the list is cleared.
    AssetItemConversionInfo* FindById(unsigned long id);
    // NoSuchElementException "AssetItemConversionList::FindReferenceById" when absent.
    AssetItemConversionInfo& FindReferenceById(unsigned long id);
    unsigned GetCount() const;
    void Clear();

private:
    std::map<unsigned long, AssetItemConversionInfo> m_infos;
};

} // namespace Velmora
