// AssetItemConversionList: entries by item identifier under the list's monitor.
#include "AssetItemConversionList.h"

#include "AssetItem/ILAssetItem.h"
#include "AssetItem/ILAssetItemInfo.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "QelThread/QelMonitor.h"

namespace Velmora {

AssetItemConversionInfo::AssetItemConversionInfo(std::shared_ptr<ILAssetItem> source, Kind kind,
                                                 const LMediaFormat* target, const LVideoTimeSpan& span)
    : m_target(target != nullptr ? target->Clone() : nullptr), m_source(std::move(source)), m_kind(kind),
      m_span(span) {}

AssetItemConversionInfo::AssetItemConversionInfo(const AssetItemConversionInfo& other)
    : m_target(other.m_target ? other.m_target->Clone() : nullptr), m_estimatedSeconds(other.m_estimatedSeconds),
      m_progress(other.m_progress), m_source(other.m_source), m_state(other.m_state), m_kind(other.m_kind),
      m_outputInfoId(other.m_outputInfoId), m_span(other.m_span) {}

AssetItemConversionInfo& AssetItemConversionInfo::operator=(const AssetItemConversionInfo& other) {
    if (this != &other) {
        *this = AssetItemConversionInfo(other);
    }
    return *this;
}

AssetItemConversionInfo& AssetItemConversionInfo::operator=(AssetItemConversionInfo&& other) noexcept = default;

AssetItemConversionInfo::~AssetItemConversionInfo() = default;

LString AssetItemConversionInfo::GetConvertedFilePath() const {
    if (!m_source) {
        return LString();
    }
    if (m_outputInfoId >= 0) {
        if (std::shared_ptr<ILAssetItemInfo> rendition = m_source->FindInfoByID(static_cast<unsigned long>(m_outputInfoId))) {
            return rendition->GetFile().GetPathName();
        }
    }
    return m_source->GetPathName();
}

AssetItemConversionList::AssetItemConversionList() = default;

AssetItemConversionList::~AssetItemConversionList() = default;

void AssetItemConversionList::Insert(unsigned long id, const AssetItemConversionInfo& info) {
    QelMonitor monitor(this);
    m_infos.emplace(id, info);
}

AssetItemConversionInfo* AssetItemConversionList::FindById(unsigned long id) {
    QelMonitor monitor(this);
    if (id == static_cast<unsigned long>(-1)) {
        return nullptr;
    }
    auto found = m_infos.find(id);
    return found != m_infos.end() ? &found->second : nullptr;
}

AssetItemConversionInfo& AssetItemConversionList::FindReferenceById(unsigned long id) {
    QelMonitor monitor(this);
    AssetItemConversionInfo* info = FindById(id);
    if (info == nullptr) {
        throw NoSuchElementException("AssetItemConversionList::FindReferenceById");
    }
    return *info;
}

unsigned AssetItemConversionList::GetCount() const {
    QelMonitor monitor(this);
    return static_cast<unsigned>(m_infos.size());
}

void AssetItemConversionList::Clear() {
    QelMonitor monitor(this);
    m_infos.clear();
}

} // namespace Velmora
