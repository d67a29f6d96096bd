// StructAudio: an audio entry, its span and its walk.
#include "StructAudio.h"

#include "DiscLayout/ILStructVisitor.h"

#include "AssetItem/ILAssetItemAudio.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "Utility/LMediaFormat.h"
#include "Utility/LVideoTimeSpan.h"

namespace Velmora {

StructAudio::StructAudio(StructBase* parent, std::shared_ptr<ILAssetItemAudio> audio)
    : StructBase(parent), m_audio(std::move(audio)) {
    if (!m_audio) {
        return;
    }
    std::shared_ptr<ILAssetItemInfo> source = m_audio->GetSourceInfo();
    if (!source || source->GetFormat() == nullptr) {
        return;
    }
    m_audio->SetSpan(LVideoTimeSpan(LVideoTime(0), source->GetFormat()->duration));
}

StructAudio::~StructAudio() = default;

void StructAudio::Accept(ILStructVisitor& visitor) {
    visitor.VisitStructAudio(this);
    visitor.LeaveStructAudio(this);
}

ILStructAudio* StructAudio::Clone() {
    return new StructAudio(nullptr, m_audio);
}

int64_t StructAudio::GetAudioTime() {
    if (!m_audio) {
        return 0;
    }
    const LVideoTimeSpan& span = m_audio->GetSpan();
    return span.GetOutMilliSec() - span.GetInMilliSec();
}

} // namespace Velmora
