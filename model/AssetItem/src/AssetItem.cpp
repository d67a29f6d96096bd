// AssetItem: version records, lazy analysis, shared analyses, and requests forwarded to the
// conversion manager.
#include "AssetItem.h"

#include "AnalysisMemo.h"
#include "AssetItemInfo.h"
#include "AssetItemManager.h"
#include "AssetItemObservable.h"
#include "FreeId.h"

#include "AssetItemInterface/ILAssetItemInfo.h"
#include "AssetItem/ILAssetItemManager.h"
#include "CoreKit/Exceptions.h"
#include "FormatShifter/ILFormatShifterManager.h"
#include "FormatShifter/IMediaConvertInfo.h"
#include "FormatShifter/LConvertCommandResult.h"
#include "TBaseU/TAutoLock.h"
#include "Utility/LVideoTime.h"

#include <algorithm>
#include <typeinfo>

namespace Velmora {
namespace {

// The command id of the one-off notice that a requested version already exists.
constexpr LCommandId kExistingVersionCommandId = static_cast<LCommandId>(10000);

// Spans count as equal when both ends agree in milliseconds; this is the measure for finding
// records and for ignoring an unchanged SetSpan.
bool SameMilliseconds(const LVideoTimeSpan& left, const LVideoTimeSpan& right) {
    return left.GetInMilliSec() == right.GetInMilliSec() && left.GetOutMilliSec() == right.GetOutMilliSec();
}

// The times rebuilt on the present video system from the milliseconds they were made with.
LVideoTime RecomputedTime(const LVideoTime& time) {
    return LVideoTime(time.GetUnadjustedMilliSec());
}

LVideoTimeSpan RecomputedSpan(const LVideoTimeSpan& span) {
    return LVideoTimeSpan(RecomputedTime(span.GetInPoint()), RecomputedTime(span.GetOutPoint()));
}

// Tells the observer at once, through a temporary observable, what a finished conversion would
// report. The result lives on this stack frame, so the observer must not keep the pointer.
void NotifyExistingVersion(unsigned long itemId, const ILAssetItemInfo& info, QelObserver* observer) {
    AssetItemObservable observable;
    observable.addObserver(observer);
    observable.MarkChanged();
    LConvertCommandResult result(kExistingVersionCommandId);
    result.SetResult(COMMAND_RESULT_COMPLETED);
    result.SetAssetItemID(static_cast<uint32_t>(itemId));
    result.SetAssetItemInfoID(static_cast<uint32_t>(info.GetID()));
    observable.notifyObservers(&result);
    observable.removeObservers();
}

ILFormatShifterManager* ConversionManager() {
    return GetAssetItemManager()->GetFormatShifterManager();
}

} // namespace

bool FormatsEqualBothWays(const LMediaFormat& left, const LMediaFormat& right) {
    return left.IsEqual(&right) && right.IsEqual(&left);
}

AssetItem::AssetItem(unsigned long id) : m_id(id) {}

AssetItem::~AssetItem() = default;

// Registers a new item for the same file, then hands it this item's format, records and span. The
// format and records are shared, not copied: an edit made in place through one item shows in the
// other.
std::shared_ptr<ILAssetItem> AssetItem::Clone() {
    // The catalogue's lock is taken by the registration, so this item's lock is not held meanwhile.
    std::shared_ptr<ILAssetItem> clone = RegisterSameKind(*GetAssetItemManager(), GetFile());
    auto* target = dynamic_cast<AssetItem*>(clone.get());
    // Covers a refused registration, where `clone` is empty; there is then nothing to fill in.
    if (target == nullptr) {
        return clone;
    }
    std::shared_ptr<LMediaFormat> format;
    std::vector<std::shared_ptr<ILAssetItemInfo>> infos;
    LVideoTimeSpan span;
    {
        // The two items are locked one after the other, never together, so two clones running in
        // opposite directions cannot deadlock.
        TAutoLock lock(&m_lock);
        format = m_format;
        infos = m_infos;
        span = m_span;
    }
    {
        TAutoLock lock(&target->m_lock);
        target->m_format = format;
        target->m_infos = infos;
        target->recordsChanged();
        target->m_span = span;
    }
    CopyKindFields(*target);
    return clone;
}

// Hook for kinds with fields of their own; Clone calls it with neither item locked.
void AssetItem::CopyKindFields(AssetItem&) {}

TImage* AssetItem::ExtractImage(const LMediaFormat& target, const LVideoTime& position) {
    if (target.mediaKind != LMediaFormat::MK_PICTURE) {
        return nullptr;
    }
    ILFormatShifterManager* manager = ConversionManager();
    return manager ? manager->Extract(true, catalogueEntry(), target, position, nullptr) : nullptr;
}

TImage* AssetItem::RequestImage(const LMediaFormat& target, const LVideoTime& position,
                                QelObserver* observer) {
    if (target.mediaKind != LMediaFormat::MK_PICTURE) {
        return nullptr;
    }
    ILFormatShifterManager* manager = ConversionManager();
    return manager ? manager->Extract(false, catalogueEntry(), target, position, observer) : nullptr;
}

// A record that already fits the target and the present span is returned without any conversion.
// Null means there was no conversion manager, no handle or no result.
std::shared_ptr<ILAssetItemInfo> AssetItem::ConvertTo(const LMediaFormat& target) {
    if (std::shared_ptr<ILAssetItemInfo> existing = FindInfo(target)) {
        return existing;
    }
    ILFormatShifterManager* manager = ConversionManager();
    if (manager == nullptr) {
        return nullptr;
    }
    std::shared_ptr<IMediaConvertInfo> handle = manager->Convert(true, catalogueEntry(), target, nullptr);
    return handle ? handle->GetResultInfo() : nullptr;
}

// When the version already exists, the observer is notified before this call returns, on the
// calling thread; without an observer nothing happens.
void AssetItem::RequestConversion(const LMediaFormat& target, QelObserver* observer) {
    if (std::shared_ptr<ILAssetItemInfo> existing = FindInfo(target)) {
        if (observer != nullptr) {
            NotifyExistingVersion(m_id, *existing, observer);
        }
        return;
    }
    if (ILFormatShifterManager* manager = ConversionManager()) {
        manager->Convert(false, catalogueEntry(), target, observer);
    }
}

bool AssetItem::GetThumbnailTime(long, LVideoTime& time, long long& value) {
    TAutoLock lock(&m_lock);
    time = LVideoTime(0);
    value = 0;
    return false;
}

const LString& AssetItem::GetPathName() {
    TAutoLock lock(&m_lock);
    return m_file.GetPathName();
}

void AssetItem::SetFile(const LFile& file) {
    TAutoLock lock(&m_lock);
    m_file = file;
}

const LFile& AssetItem::GetFile() {
    TAutoLock lock(&m_lock);
    return m_file;
}

// Makes an already converted version the item's own file. With no record for `target` the item
// stays unchanged.
void AssetItem::AdoptInfo(const LMediaFormat& target) {
    TAutoLock lock(&m_lock);
    std::shared_ptr<ILAssetItemInfo> info = findInfoLocked(target);
    if (!info) {
        return;
    }
    // FindSourceRecord offers only records marked as source, so clearing the mark keeps this one
    // from being shared as an analysis.
    info->SetSource(false);
    m_file = info->GetFile();
    // The old format described the former file; without it the next GetSourceInfo has to find or
    // make an analysis of the new one.
    m_format.reset();
    // The converted file now is the item's own and must outlive the record.
    m_file.SetFileRemovedAfterDestroy(false);
    m_file.SetParentFolderRemovedAfterFileDeleted(false);
}

// Only builds the record and uses up an id; the item does not list it until AddInfo is called.
std::shared_ptr<ILAssetItemInfo> AssetItem::CreateInfo(const LFile& file, const LMediaFormat& format,
                                                       const LVideoTimeSpan& span) {
    TAutoLock lock(&m_lock);
    return createInfoLocked(file, format, span);
}

// Tries the cheapest source first: the item's own record when its format is known, then another
// item's analysis of the same path, and last the analysis itself.
std::shared_ptr<ILAssetItemInfo> AssetItem::GetSourceInfo() {
    bool hasFormat = false;
    {
        TAutoLock lock(&m_lock);
        hasFormat = m_format != nullptr;
    }
    // Other items are read before this item locks itself, so the catalogue's lock and other items'
    // locks are never taken while this one is held.
    std::shared_ptr<ILAssetItemInfo> shared = hasFormat ? nullptr : findSharedSourceRecord();
    TAutoLock lock(&m_lock);
    // The lock was released during the search, so the format is checked again: another thread may
    // have set it meanwhile, and its result then wins over the shared one.
    if (!m_format && shared) {
        return shareAnalysis(shared);
    }
    if (m_format) {
        if (std::shared_ptr<ILAssetItemInfo> own = findOwnSourceRecord()) {
            return own;
        }
    }
    return analyse();
}

std::shared_ptr<ILAssetItemInfo> AssetItem::FindInfo(const LMediaFormat& target) {
    TAutoLock lock(&m_lock);
    return findInfoLocked(target);
}

std::shared_ptr<ILAssetItemInfo> AssetItem::FindInfoByID(unsigned long id) {
    TAutoLock lock(&m_lock);
    for (const std::shared_ptr<ILAssetItemInfo>& info : m_infos) {
        if (info->GetID() == id) {
            return info;
        }
    }
    return nullptr;
}

// Appended without a check for duplicates; the searches return the first match, so an earlier
// record wins. Each change to the list is followed by recordsChanged under the same lock.
void AssetItem::AddInfo(std::shared_ptr<ILAssetItemInfo> info) {
    TAutoLock lock(&m_lock);
    m_infos.push_back(std::move(info));
    recordsChanged();
}

// An unset span is filled as a side effect of GetSourceInfo. If the analysis fails, the span comes
// back still unset.
const LVideoTimeSpan& AssetItem::GetSpan() {
    bool unset = false;
    {
        TAutoLock lock(&m_lock);
        unset = IsSpanUnset();
    }
    // GetSourceInfo reads the catalogue, so it runs without this item's lock held.
    if (unset) {
        GetSourceInfo();
    }
    TAutoLock lock(&m_lock);
    return m_span;
}

void AssetItem::SetSpan(const LVideoTimeSpan& span) {
    // Declared before the lock so that it is destroyed after the unlock: records whose last
    // reference goes here are then torn down without the item locked.
    std::vector<std::shared_ptr<ILAssetItemInfo>> dropped;
    TAutoLock lock(&m_lock);
    if (SameMilliseconds(span, m_span)) {
        return;
    }
    m_span = span;
    // Records are found by the item's span, so those made for the old one are dropped together
    // with the format.
    dropped.swap(m_infos);
    recordsChanged();
    m_format.reset();
}

void AssetItem::RecomputeTimes() {
    TAutoLock lock(&m_lock);
    m_span = RecomputedSpan(m_span);
    if (m_format) {
        m_format->duration = RecomputedTime(m_format->duration);
    }
    for (const std::shared_ptr<ILAssetItemInfo>& info : m_infos) {
        info->SetSpan(RecomputedSpan(info->GetSpan()));
        // Only this library's own record type offers an editable format; other records get just
        // their span rebuilt.
        if (auto* own = dynamic_cast<AssetItemInfo*>(info.get())) {
            LMediaFormat& format = own->EditFormat();
            format.duration = RecomputedTime(format.duration);
        }
    }
}

// Gives a known format without analysing: the record runs from 0 to the duration, as
// findOwnSourceRecord expects, so GetSourceInfo can return it.
void AssetItem::SetFormat(const LMediaFormat& format) {
    TAutoLock lock(&m_lock);
    const LVideoTimeSpan whole(0, format.duration.GetMilliSec());
    m_infos.push_back(createInfoLocked(m_file, format, whole));
    recordsChanged();
    m_format = CopyFormat(format);
    // A span that already covers frames is a chosen cut and is kept; only an empty one becomes the
    // whole length.
    if (m_span.GetTotalFrameCount() == 0) {
        m_span = whole;
    }
}

// Returns by value, so the text is copied under the lock and stays valid if another thread
// replaces the file.
LString AssetItem::PathCopy() {
    TAutoLock lock(&m_lock);
    return m_file.GetPathName();
}

bool AssetItem::HasPath(const LString& path) {
    TAutoLock lock(&m_lock);
    // Compared from the end: the catalogue asks this of every item, and the paths of one folder
    // differ only towards their end.
    const std::u16string& mine = m_file.GetPathName().Text();
    const std::u16string& other = path.Text();
    return mine.size() == other.size() && std::equal(mine.rbegin(), mine.rend(), other.rbegin());
}

std::shared_ptr<ILAssetItemInfo> AssetItem::FindSourceRecord(const LString& path) {
    TAutoLock lock(&m_lock);
    for (const std::shared_ptr<ILAssetItemInfo>& info : m_infos) {
        if (info->IsSource() && info->GetFile().GetPathName() == path) {
            return info;
        }
    }
    return nullptr;
}

// The caller holds m_lock. The counter moves past each id handed out: after 5 the next search
// starts at 6, even if record 5 was never added.
unsigned long AssetItem::chooseInfoId() {
    const unsigned long candidate = FirstFreeId(m_nextInfoId, m_infos);
    m_nextInfoId = candidate + 1;
    return candidate;
}

std::shared_ptr<ILAssetItemInfo> AssetItem::createInfoLocked(const LFile& file, const LMediaFormat& format,
                                                             const LVideoTimeSpan& span) {
    return std::make_shared<AssetItemInfo>(chooseInfoId(), file, format, span);
}

// The caller holds m_lock. The span must match as well as the format: with an item span of 1000 to
// 4000 ms, a record of 0 to 5000 ms in the same format is passed over.
std::shared_ptr<ILAssetItemInfo> AssetItem::findInfoLocked(const LMediaFormat& target) const {
    for (const std::shared_ptr<ILAssetItemInfo>& info : m_infos) {
        const LMediaFormat* format = info->GetFormat();
        if (format != nullptr && FormatsEqualBothWays(*format, target) &&
            SameMilliseconds(info->GetSpan(), m_span)) {
            return info;
        }
    }
    return nullptr;
}

// The copy takes an id from this item's own numbering, and the format is copied too, so later
// edits here do not reach the item it came from.
std::shared_ptr<ILAssetItemInfo> AssetItem::shareAnalysis(const std::shared_ptr<ILAssetItemInfo>& source) {
    std::shared_ptr<ILAssetItemInfo> copy(source->CloneWithID(chooseInfoId()));
    m_format = CopyFormat(*source->GetFormat());
    m_infos.push_back(copy);
    recordsChanged();
    if (m_span.GetTotalFrameCount() == 0) {
        m_span = copy->GetSpan();
    }
    return copy;
}

// Needs m_format set and m_lock held. It ignores the item's own span and looks for the full
// length: for a 5000 ms format, a record from 0 to 5000.
std::shared_ptr<ILAssetItemInfo> AssetItem::findOwnSourceRecord() const {
    const long long durationMs = m_format->duration.GetMilliSec();
    for (const std::shared_ptr<ILAssetItemInfo>& info : m_infos) {
        const LMediaFormat* format = info->GetFormat();
        if (format != nullptr && FormatsEqualBothWays(*format, *m_format) &&
            info->GetSpan().GetInMilliSec() == 0 && info->GetSpan().GetOutMilliSec() == durationMs) {
            return info;
        }
    }
    return nullptr;
}

std::unique_ptr<LMediaFormat> AssetItem::analyseOnce() {
    const std::optional<FileIdentity> identity = IdentityOf(m_file.GetPathName());
    // Without an identity a later change of the file could not be noticed, so the result is
    // neither looked up nor kept.
    if (!identity) {
        return AnalyzeSource();
    }
    // typeid(*this) gives the item's actual class, so two kinds registered for one file keep
    // separate analyses.
    const AnalysisKey key{typeid(*this), m_file.GetPathName().Text(), *identity, LVideoTime::GetVideoSystem(),
                          CurrentAssetProbeFactory()};
    LVideoTimeSpan whole;
    if (std::unique_ptr<LMediaFormat> kept = KeptAnalysis(key, whole)) {
        if (IsSpanUnset()) {
            m_span = whole;
        }
        return kept;
    }
    // The analysis runs on an unset span, so what it gives an item without one is seen and kept.
    const LVideoTimeSpan given = m_span;
    m_span = LVideoTimeSpan();
    std::unique_ptr<LMediaFormat> analysed = AnalyzeSource();
    whole = m_span;
    // With a given cut of 1000 to 4000 ms and an analysis that sets 0 to 5000, the memo keeps 0 to
    // 5000 and the item gets its cut back. An item without a span keeps what the analysis set.
    if (given.GetInMilliSec() != 0 || given.GetOutMilliSec() != 0) {
        m_span = given;
    }
    // A failed analysis is not kept, so the next request tries again.
    if (analysed) {
        KeepAnalysis(key, *analysed, whole);
    }
    return analysed;
}

// Runs with m_lock held. On failure the item gains neither format nor record.
std::shared_ptr<ILAssetItemInfo> AssetItem::analyse() {
    std::unique_ptr<LMediaFormat> analysed = analyseOnce();
    if (!analysed) {
        return nullptr;
    }
    m_format = std::move(analysed);
    std::shared_ptr<ILAssetItemInfo> info =
        createInfoLocked(m_file, *m_format, LVideoTimeSpan(0, m_format->duration.GetMilliSec()));
    // The mark lets FindSourceRecord offer this record to other items with the same path.
    info->SetSource(true);
    m_infos.push_back(info);
    recordsChanged();
    return info;
}

std::shared_ptr<ILAssetItemInfo> AssetItem::findSharedSourceRecord() {
    AssetItemManager* catalogue = nullptr;
    try {
        // The process's catalogue is always this library's.
        catalogue = static_cast<AssetItemManager*>(GetAssetItemManager());
    } catch (const SingletonHasDestroyedException&) {
        // Without a catalogue there is nobody to share an analysis with.
        return nullptr;
    }
    // PathCopy locks and unlocks this item before the catalogue is entered, which keeps the order
    // of catalogue first, then item.
    return catalogue != nullptr ? catalogue->FindSourceRecord(typeid(*this), PathCopy()) : nullptr;
}

// Gives the conversion manager a shared reference, looked up by id; it is empty once the item has
// left the catalogue. Call it without m_lock, as FindItem takes the catalogue's lock.
std::shared_ptr<ILAssetItem> AssetItem::catalogueEntry() const {
    return GetAssetItemManager()->FindItem(m_id);
}

} // namespace Velmora
