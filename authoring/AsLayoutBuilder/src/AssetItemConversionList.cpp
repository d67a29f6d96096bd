// AssetItemConversionList: entries by item identifier under the list's monitor.
#include "AssetItemConversionList.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/Log.h"
#include "QelThread/QelMonitor.h"
#include "Utility/LAudioFormat.h"
#include "Utility/LVideoFormat.h"

#include <algorithm>
#include <iterator>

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

namespace {

uint32_t BitRateOf(const LMediaFormat& format) {
    if (const auto* video = dynamic_cast<const LVideoFormat*>(&format)) {
        return video->bitRate;
    }
    if (const auto* audio = dynamic_cast<const LAudioFormat*>(&format)) {
        return audio->bitRate;
    }
    return 0;
}

long long SpanMilliSeconds(const std::shared_ptr<ILAssetItem>& item) {
    const LVideoTimeSpan& span = item->GetSpan();
    return std::max<long long>(span.GetOutMilliSec() - span.GetInMilliSec(), 0);
}

} // namespace

int AssetItemConversionInfo::Estimate() {
    if (!m_target) {
        return 0;
    }
    if (m_estimatedSeconds != -1) {
        return m_estimatedSeconds;
    }
    long long seconds = 0;
    switch (m_kind) {
    case KIND_MOVIE:
        seconds = m_source ? static_cast<long long>(SpanMilliSeconds(m_source) / 1000) * BitRateOf(*m_target) / 25165824
                           : 0;
        break;
    case KIND_AUDIO:
        seconds = m_source ? SpanMilliSeconds(m_source) / 10000 : 0;
        break;
    case KIND_STILL: {
        const uint64_t size = (static_cast<uint64_t>(m_target->fileSizeHigh) << 32) | m_target->fileSizeLow;
        seconds = size == 0 ? 3 : static_cast<long long>(size >> 22);
        break;
    }
    }
    m_estimatedSeconds = static_cast<int>(std::min<long long>(seconds, 0x7FFFFFFF));
    return m_estimatedSeconds;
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

void AssetItemConversionList::Add(const AssetItemConversionRequest& request) {
    QelMonitor monitor(this);
    if (!request.item || m_infos.count(request.id) != 0) {
        return;
    }
    LVideoTimeSpan span;
    if (request.span) {
        span = *request.span;
    } else {
        span.SetTotalFrameCount(request.item->GetSpan().GetTotalFrameCount());
    }
    AssetItemConversionInfo info(request.item, request.kind, request.target, span);
    info.SetEstimatedSeconds(request.estimatedSeconds);
    m_infos.emplace(request.id, std::move(info));
}

AssetItemConversionInfo& AssetItemConversionList::GetReferenceAt(unsigned index) {
    QelMonitor monitor(this);
    if (index >= m_infos.size()) {
        throw ArrayIndexOutOfBoundsException("AssetItemConversionList::GetReferenceAt");
    }
    return std::next(m_infos.begin(), index)->second;
}

int AssetItemConversionList::EstimateTime() {
    QelMonitor monitor(this);
    long long total = 0;
    for (auto& [id, info] : m_infos) {
        if (info.GetTargetFormat() != nullptr) {
            total += info.Estimate();
        }
    }
    const int seconds = static_cast<int>(std::min<long long>(total, 0x7FFFFFFF));
    LFILE_LOG(u"AssetItemConversionList - estimate time %dsec.\n", seconds);
    return seconds;
}

int AssetItemConversionList::GetProgress() {
    QelMonitor monitor(this);
    long long weights = 0;
    long long done = 0;
    for (auto& [id, info] : m_infos) {
        const long long weight = info.Estimate();
        const int state = info.GetState();
        const long long percent = state == AssetItemConversionInfo::STATE_IDLE || state == AssetItemConversionInfo::STATE_DONE
                                      ? 100
                                      : std::clamp(info.GetProgress(), 0, 100);
        weights += weight;
        done += weight * percent / 100;
    }
    return weights == 0 ? 0 : static_cast<int>(done * 100 / weights);
}

bool AssetItemConversionList::IsAllConverted() const {
    QelMonitor monitor(this);
    return std::all_of(m_infos.begin(), m_infos.end(), [](const auto& entry) {
        const int state = entry.second.GetState();
        return state == AssetItemConversionInfo::STATE_IDLE || state == AssetItemConversionInfo::STATE_DONE;
    });
}

bool AssetItemConversionList::HasFailedOrAborted() const {
    QelMonitor monitor(this);
    return std::any_of(m_infos.begin(), m_infos.end(), [](const auto& entry) {
        const int state = entry.second.GetState();
        return state == AssetItemConversionInfo::STATE_ABORTED || state == AssetItemConversionInfo::STATE_FAILED;
    });
}

void AssetItemConversionList::AbortAll() {
    QelMonitor monitor(this);
    for (auto& [id, info] : m_infos) {
        if (info.GetTargetFormat() != nullptr && info.IsConverting()) {
            info.SetState(AssetItemConversionInfo::STATE_ABORTED);
        }
    }
}

void AssetItemConversionList::AdoptResults(AssetItemConversionList& from) {
    QelMonitor monitor(this);
    for (auto& [id, info] : m_infos) {
        if (info.GetSourceItem()) {
            try {
                info.SetOutputInfoId(from.FindReferenceById(info.GetSourceItem()->GetID()).GetOutputInfoId());
            } catch (const NoSuchElementException&) {
                // not converted there: the entry keeps what it has
            }
        }
        info.SetState(AssetItemConversionInfo::STATE_DONE);
    }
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
