// FormatShifterBase: the converters' shared state, reporting and registering of converted files.
#include "FormatShifterBase.h"

#include "FormatShifter/LConvertCommandResult.h"
#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItemInterface/ILAssetItemInfo.h"

#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"
#include "Utility/LVideoTimeSpan.h"

namespace Velmora {

FormatShifterBase::FormatShifterBase(const FormatShifterBase& prototype)
    : IFormatShifter(), m_priority(prototype.GetPriority()) {}

FormatShifterBase::~FormatShifterBase() = default;

// Keeps its own clone of the target, so the caller's format may go away. The two locks are taken
// one after the other, never nested: Notify holds the report lock while observers run, and one
// that calls GetSource would otherwise risk a deadlock.
void FormatShifterBase::SetSource(const std::shared_ptr<ILAssetItem>& item, const LMediaFormat& target) {
    {
        std::lock_guard lock(m_sourceMutex);
        m_source = item;
        m_target.reset(target.Clone());
    }
    std::lock_guard lock(m_reportMutex);
    m_endReported = false;
}

// The returned pointer shares ownership, so the item outlives a ClearSource on another thread
// while the caller uses it.
std::shared_ptr<ILAssetItem> FormatShifterBase::GetSource() const {
    std::lock_guard lock(m_sourceMutex);
    return m_source;
}

void FormatShifterBase::ClearSource() {
    std::lock_guard lock(m_sourceMutex);
    m_source.reset();
    m_target.reset();
}

bool FormatShifterBase::Fail(LConvertCommandResult& result, ERROR_CODE error) {
    result.SetResult(COMMAND_RESULT_FAILED);
    result.SetError(error);
    return false;
}

TImage* FormatShifterBase::ExtractFrame(const LVideoTime&) {
    return nullptr;
}

void FormatShifterBase::Notify(LCommandResult& result) {
    std::lock_guard lock(m_reportMutex);
    if (m_endReported) {
        return;
    }
    // Relies on the order of the result values: completed and everything above it count as an end.
    // The mark is set before observers run, so a report they make from inside the callback is
    // already dropped.
    m_endReported = result.GetResult() >= COMMAND_RESULT_COMPLETED;
    setChanged();
    notifyObservers(&result);
}

void FormatShifterBase::removeObserver(QelObserver* observer) {
    std::lock_guard lock(m_reportMutex);
    QelObservable::removeObserver(observer);
}

void FormatShifterBase::RegisterConvertedFile(const LString& path, LConvertCommandResult& result) {
    LFile file(path, 0);
    file.SetFileRemovedAfterDestroy(true);
    file.SetParentFolderRemovedAfterFileDeleted(true);
    RegisterConvertedFile(file, result);
}

// Needs a source and target still set, so it must come before ClearSource. The local pointer keeps
// the item alive, and with it the span used by reference below.
void FormatShifterBase::RegisterConvertedFile(const LFile& file, LConvertCommandResult& result,
                                              const LVideoTime* duration) {
    const std::shared_ptr<ILAssetItem> item = GetSource();
    const LVideoTimeSpan& span = item->GetSpan();
    m_target->duration = duration ? *duration : span.GetDuration();
    std::shared_ptr<ILAssetItemInfo> info = item->CreateInfo(file, *m_target, span);
    info->SetTemporary(true);
    info->SetConverted(true);
    item->AddInfo(info);
    m_resultInfoId.store(info->GetID());
    result.SetAssetItemInfoID(static_cast<uint32_t>(info->GetID()));
}

} // namespace Velmora
