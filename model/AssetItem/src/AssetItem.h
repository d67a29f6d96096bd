// AssetItem: the media item shared by the three kinds: id, file, span, format and version records.
#pragma once

#include "AssetItemInterface/ILAssetItem.h"

#include "CoreKit/LFile.h"
#include "TBaseU/TCriticalSection.h"
#include "Utility/LMediaFormat.h"
#include "Utility/LVideoTimeSpan.h"

#include <atomic>
#include <memory>
#include <vector>

namespace Velmora {

class ILAssetItemManager;

// The fields are guarded by the item's re-entrant lock. While holding it an item never takes the
// catalogue's lock nor another item's: what it needs of them is read before it locks itself.
class AssetItem : public virtual ILAssetItem {
public:
    explicit AssetItem(unsigned long id);
    AssetItem(const AssetItem&) = delete;
    AssetItem& operator=(const AssetItem&) = delete;
    ~AssetItem() override;

    std::shared_ptr<ILAssetItem> Clone() override;
    unsigned long GetID() const override { return m_id; }
    TImage* ExtractImage(const LMediaFormat& target, const LVideoTime& position) override;
    TImage* RequestImage(const LMediaFormat& target, const LVideoTime& position,
                         QelObserver* observer) override;
    std::shared_ptr<ILAssetItemInfo> ConvertTo(const LMediaFormat& target) override;
    void RequestConversion(const LMediaFormat& target, QelObserver* observer) override;
    bool GetThumbnailTime(long unused, LVideoTime& time, long long& value) override;
    const LString& GetPathName() override;
    void SetFile(const LFile& file) override;
    const LFile& GetFile() override;
    void AdoptInfo(const LMediaFormat& target) override;
    std::shared_ptr<ILAssetItemInfo> CreateInfo(const LFile& file, const LMediaFormat& format,
                                                const LVideoTimeSpan& span) override;
    std::shared_ptr<ILAssetItemInfo> GetSourceInfo() override;
    std::shared_ptr<ILAssetItemInfo> FindInfo(const LMediaFormat& target) override;
    std::shared_ptr<ILAssetItemInfo> FindInfoByID(unsigned long id) override;
    void AddInfo(std::shared_ptr<ILAssetItemInfo> info) override;
    const LVideoTimeSpan& GetSpan() override;
    void SetSpan(const LVideoTimeSpan& span) override;
    void RecomputeTimes() override;
    void SetFormat(const LMediaFormat& format) override;

    // A copy of the file's path, taken under the lock.
    LString PathCopy();
    // Whether the item's file is `path`, compared under the lock (no copy).
    bool HasPath(const LString& path);
    // The first record marked as source whose file is `path`, under this item's lock; empty when none.
    // (A record of an earlier file keeps its mark after AdoptInfo, but describes another file.)
    std::shared_ptr<ILAssetItemInfo> FindSourceRecord(const LString& path);
    // False only while the item holds no record at all; read without the lock.
    bool HoldsRecords() const { return m_holdsRecords.load(std::memory_order_acquire); }

protected:
    // The kind's analysis of the item's file, run under the lock: a new format, or null. It may set
    // m_span when that is still 0/0.
    virtual std::unique_ptr<LMediaFormat> AnalyzeSource() = 0;
    // A new item of the same kind for `file`, registered with `catalogue`.
    virtual std::shared_ptr<ILAssetItem> RegisterSameKind(ILAssetItemManager& catalogue,
                                                          const LFile& file) = 0;
    // Copies what a kind adds to an item into `clone` (of the same kind).
    virtual void CopyKindFields(AssetItem& clone);

    bool IsSpanUnset() const { return m_span.GetInMilliSec() == 0 && m_span.GetOutMilliSec() == 0; }

    TCriticalSection m_lock;
    LVideoTimeSpan m_span;
    LFile m_file;

private:
    unsigned long chooseInfoId();
    std::shared_ptr<ILAssetItemInfo> createInfoLocked(const LFile& file, const LMediaFormat& format,
                                                      const LVideoTimeSpan& span);
    std::shared_ptr<ILAssetItemInfo> findInfoLocked(const LMediaFormat& target) const;
    std::shared_ptr<ILAssetItemInfo> shareAnalysis(const std::shared_ptr<ILAssetItemInfo>& source);
    std::shared_ptr<ILAssetItemInfo> findOwnSourceRecord() const;
    std::shared_ptr<ILAssetItemInfo> analyse();
    // AnalyzeSource, or the kept analysis of the file in its present state (and the span it gave).
    std::unique_ptr<LMediaFormat> analyseOnce();
    // The source record of another item of this class and path, read before this item locks itself.
    std::shared_ptr<ILAssetItemInfo> findSharedSourceRecord();
    // This item as the catalogue holds it; empty when it is no longer in the catalogue.
    std::shared_ptr<ILAssetItem> catalogueEntry() const;

    // Under the lock, after every change of m_infos.
    void recordsChanged() { m_holdsRecords.store(!m_infos.empty(), std::memory_order_release); }

    std::vector<std::shared_ptr<ILAssetItemInfo>> m_infos;
    std::atomic<bool> m_holdsRecords{false};
    std::shared_ptr<LMediaFormat> m_format;
    const unsigned long m_id;
    unsigned long m_nextInfoId = 1;
};

// True when `left` and `right` are equal read from both sides (equality is not symmetric across kinds).
bool FormatsEqualBothWays(const LMediaFormat& left, const LMediaFormat& right);

} // namespace Velmora
