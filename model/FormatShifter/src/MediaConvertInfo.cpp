// MediaConvertInfo: looking up the converted record and cancelling through the handle.
#include "MediaConvertInfo.h"

#include "FormatShifter/IFormatShifter.h"
#include "FormatShifterTask.h"
#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItemInterface/ILAssetItemInfo.h"

namespace Velmora {

// Answers for one conversion by asking its task at each call, so no outcome is stored here. The
// result record is found in two steps: the converter gives an id and the item looks it up. The
// target is cloned, so the caller's format may go away. A missing task, converter or item gives
// null, false or no action.
MediaConvertInfo::MediaConvertInfo(uint32_t conversionId, std::shared_ptr<FormatShifterTask> task,
                                   std::shared_ptr<ILAssetItem> item, const LMediaFormat& target)
    : m_conversionId(conversionId), m_task(std::move(task)), m_item(std::move(item)),
      m_target(target.Clone()) {}

MediaConvertInfo::~MediaConvertInfo() = default;

std::shared_ptr<ILAssetItemInfo> MediaConvertInfo::GetResultInfo() {
    if (!m_task || !m_task->GetShifter() || !m_item) {
        return nullptr;
    }
    const unsigned long id = m_task->GetShifter()->GetResultInfoId();
    // Id 0 counts as no record, and the item is not searched for it.
    return id != 0 ? m_item->FindInfoByID(id) : nullptr;
}

bool MediaConvertInfo::IsFinished() const {
    return m_task && m_task->IsFinished();
}

void MediaConvertInfo::Cancel() {
    if (m_task) {
        m_task->Cancel();
    }
}

} // namespace Velmora
