// StructMediaUnit: spans, division, joining and the same-title test of media units.
#include "StructMediaUnit.h"

#include "DiscLayout/ILStructVisitor.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItem/ILAssetItemAudio.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LString.h"
#include "CoreKit/Log.h"
#include "Utility/LAudioFormat.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoTimeSpan.h"

#include <new>
#include <typeinfo>

namespace Velmora {

namespace {

// A copy of the source record's format as `Format`; std::bad_cast for a record of another kind.
template <class Format> Format sourceFormat(const std::shared_ptr<ILAssetItem>& item) {
    if (!item) {
        throw NoSuchElementException("StructMediaUnit::getVideoFormat");
    }
    std::shared_ptr<ILAssetItemInfo> info = item->GetSourceInfo();
    if (!info || info->GetFormat() == nullptr) {
        throw NoSuchElementException("StructMediaUnit::getVideoFormat");
    }
    return dynamic_cast<const Format&>(*info->GetFormat());
}

bool isMpeg2Stream(int32_t codec) {
    return codec == LVideoFormat::VC_MPEG2_PS || codec == LVideoFormat::VC_MPEG2_ES;
}

uint32_t bitRateClass(uint32_t bitRate) {
    if (bitRate <= 128000) {
        return 128000;
    }
    return bitRate <= 192000 ? 192000 : 256000;
}

bool sameVideoFields(const LVideoFormat& a, const LVideoFormat& b) {
    return a.videoSystem == b.videoSystem && a.frameRate == b.frameRate &&
           a.closedCaptions == b.closedCaptions && a.width == b.width && a.height == b.height &&
           a.aspectX == b.aspectX && a.aspectY == b.aspectY && IsMpeg1Codec(a.codec) == IsMpeg1Codec(b.codec);
}

// `next` continues `item`: the same file, starting at the frame where `item` ends.
bool continues(ILAssetItem& item, ILAssetItem& next) {
    return item.GetPathName() == next.GetPathName() &&
           item.GetSpan().GetOutFrame() == next.GetSpan().GetInFrame();
}

// `item` then runs from its own in-point to the out-point of `next`.
void extendTo(ILAssetItem& item, ILAssetItem& next) {
    item.SetSpan(LVideoTimeSpan(item.GetSpan().GetInPoint(), next.GetSpan().GetOutPoint()));
}

} // namespace

bool IsMpeg1Codec(int32_t codec) {
    return codec == LVideoFormat::VC_MPEG1_PS || codec == LVideoFormat::VC_MPEG1_ES;
}

LVideoTime TimeAtFrame(long long frame) {
    LVideoTime time;
    time.SetFrameIndex(frame);
    return time;
}

std::shared_ptr<ILAssetItem> CloneAudioItem(const std::shared_ptr<ILAssetItem>& item) {
    if (!item) {
        return {};
    }
    std::shared_ptr<ILAssetItem> clone = item->Clone();
    if (dynamic_cast<ILAssetItemAudio*>(clone.get()) == nullptr) {
        return {};
    }
    return clone;
}

StructMediaUnit::StructMediaUnit(StructBase* parent) : StructBase(parent) {}

StructMediaUnit::StructMediaUnit(StructBase* parent, const std::shared_ptr<ILAssetItem>& media,
                                 std::shared_ptr<ILAssetItem> audio, const LVideoSource& source)
    : StructBase(parent), m_mediaItem(media), m_audioItem(std::move(audio)),
      m_bilingual(source.IsBilingual()), m_recordingDateTime(source.GetRecordingDate()),
      m_canCreateSubtitle(source.GetRecordingDate().IsValid()),
      m_conversionState(source.GetConversionState()) {
    SetModified();
}

StructMediaUnit::StructMediaUnit(StructBase* parent, const std::shared_ptr<ILAssetItem>& media,
                                 std::shared_ptr<ILAssetItem> audio, const LMpegConversionState& state)
    : StructBase(parent), m_mediaItem(media), m_audioItem(std::move(audio)), m_conversionState(state) {
    SetModified();
}

StructMediaUnit::StructMediaUnit(const StructMediaUnit& other)
    : ILStructBase(other), ILStructMediaUnit(other), StructBase(other),
      m_mediaItem(other.m_mediaItem ? other.m_mediaItem->Clone() : nullptr),
      m_audioItem(CloneAudioItem(other.m_audioItem)), m_bilingual(other.m_bilingual),
      m_recordingDateTime(other.m_recordingDateTime), m_canCreateSubtitle(other.m_canCreateSubtitle),
      m_conversionState(other.m_conversionState) {}

StructMediaUnit::~StructMediaUnit() = default;

void StructMediaUnit::Accept(ILStructVisitor& visitor) {
    visitor.VisitStructMediaUnit(this);
    visitor.LeaveStructMediaUnit(this);
}

void StructMediaUnit::SetMediaItem(std::shared_ptr<ILAssetItem> item) {
    m_mediaItem = std::move(item);
    SetModified();
}

void StructMediaUnit::SetAudioItem(std::shared_ptr<ILAssetItem> item) {
    m_audioItem = std::move(item);
    SetModified();
}

LVideoTime StructMediaUnit::GetDuration() {
    if (!m_mediaItem) {
        throw NoSuchElementException("StructMediaUnit::GetDuration");
    }
    return m_mediaItem->GetSpan().GetDuration();
}

LVideoTime StructMediaUnit::GetAudioDuration() {
    if (!m_audioItem) {
        throw NoSuchElementException("StructMediaUnit::GetDuration");
    }
    return m_audioItem->GetSpan().GetDuration();
}

void StructMediaUnit::ChangeMpegConversionState(const LMpegConversionState& state) {
    m_conversionState.ChangeStateIfPossible(state);
    SetModified();
}

StructMediaUnit* StructMediaUnit::Clone() {
    try {
        return new StructMediaUnit(*this);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

StructMediaUnit* StructMediaUnit::DivideAt(const LVideoTime& offset) {
    std::unique_ptr<StructMediaUnit> rest(Clone());
    if (!rest) {
        throw OutOfMemoryException("StructMediaUnit::DivideAt");
    }
    divideAssetItem(m_mediaItem.get(), rest->m_mediaItem.get(), offset);
    if (m_audioItem && rest->m_audioItem) {
        divideAssetItem(m_audioItem.get(), rest->m_audioItem.get(), offset);
    }
    SetModified();
    return rest.release();
}

void StructMediaUnit::divideAssetItem(ILAssetItem* item, ILAssetItem* second, const LVideoTime& offset) {
    if (item == nullptr || second == nullptr) {
        throw NoSuchElementException("StructMediaUnit::divideAssetItem");
    }
    const LVideoTimeSpan span = item->GetSpan();
    const LVideoTime split = TimeAtFrame(span.GetInFrame() + offset.GetFrameIndex());
    second->SetSpan(LVideoTimeSpan(split, span.GetOutPoint()));
    item->SetSpan(LVideoTimeSpan(span.GetInPoint(), split));
    SetModified();
}

bool StructMediaUnit::TryCombine(std::unique_ptr<StructMediaUnit>& next) {
    if (!m_mediaItem || !next || !next->m_mediaItem) {
        throw NoSuchElementException("StructMediaUnit::TryCombine");
    }
    if (!continues(*m_mediaItem, *next->m_mediaItem)) {
        return false;
    }
    // Only when both units have sound must it continue too; otherwise this unit keeps its own.
    const bool bothAudio = m_audioItem && next->m_audioItem;
    if (bothAudio && !continues(*m_audioItem, *next->m_audioItem)) {
        return false;
    }
    if (bothAudio) {
        extendTo(*m_audioItem, *next->m_audioItem);
    }
    extendTo(*m_mediaItem, *next->m_mediaItem);
    next.reset();
    SetModified();
    return true;
}

LVideoFormat StructMediaUnit::getVideoFormat() {
    return sourceFormat<LVideoFormat>(m_mediaItem);
}

LAudioFormat StructMediaUnit::getAudioFormat() {
    return sourceFormat<LAudioFormat>(m_audioItem);
}

bool StructMediaUnit::CanBeStoredSameDvdTitle(StructMediaUnit& earlier) {
    try {
        const LVideoFormat mine = getVideoFormat();
        const LVideoFormat theirs = earlier.getVideoFormat();
        if (!sameVideoFields(mine, theirs)) {
            return false;
        }
        if (!isMpeg2Stream(mine.codec) || !isMpeg2Stream(theirs.codec)) {
            return true;
        }
        const LAudioFormat myAudio = getAudioFormat();
        const LAudioFormat theirAudio = earlier.getAudioFormat();
        if (myAudio.audioMode == LAudioFormat::AM_STEREO && theirAudio.audioMode == LAudioFormat::AM_STEREO) {
            return bitRateClass(myAudio.bitRate) == bitRateClass(theirAudio.bitRate);
        }
        return true;
    } catch (const NoSuchElementException&) {
        LFILE_LOG(u"StructMediaUnit::CanBeStoredSameDvdTitle() can't get media format.\n");
        return false;
    }
}

} // namespace Velmora
