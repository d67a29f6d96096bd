// StructTitlerTransitionUnit: the titler kinds, and how a titler takes and gives back a movie's front.
#include "StructTitlerTransitionUnit.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "Utility/LVideoTimeSpan.h"

#include <new>

namespace Velmora {

namespace {

// The part of `item`'s span from `in` to its out-point.
void startSpanAt(ILAssetItem& item, const LVideoTime& in) {
    // Only the in-point moves: an item running 3000 to 10000 with `in` at 0 afterwards runs 0 to
    // 10000. The out-point has to be read from the old span before the new one replaces it.
    item.SetSpan(LVideoTimeSpan(in, item.GetSpan().GetOutPoint()));
}

} // namespace

// With no media item there is no duration yet, so SetMediaItem has to come before the titler is
// laid over a unit.
StructTitlerTransitionUnit::StructTitlerTransitionUnit(const TITLER_TYPE& type,
                                                       const std::shared_ptr<ILAssetItem>& background,
                                                       const LGuid& pluginGuid, const LGuid& transitionGuid)
    : StructTransitionUnit(nullptr, nullptr, nullptr, pluginGuid, transitionGuid,
                           LMpegConversionState::CONVERSION_NONE),
      m_titlerType(type), m_backgroundItem(background) {}

// Background and overlapped unit stay empty here, so RestoreInPoints does nothing and
// DurationOfRestored gives the unit's present duration.
StructTitlerTransitionUnit::StructTitlerTransitionUnit(StructBase* parent, const TITLER_TYPE& type,
                                                       const LGuid& pluginGuid, const LGuid& transitionGuid,
                                                       std::shared_ptr<ILAssetItem> media,
                                                       std::shared_ptr<ILAssetItem> audio)
    : StructTransitionUnit(parent, media, std::move(audio), pluginGuid, transitionGuid,
                           LMpegConversionState::CONVERSION_NONE),
      m_titlerType(type) {}

// Example: a 3000 ms titler laid over a unit running 0 to 10000 leaves that unit at 3000 to 10000,
// saves 0 as in-point and keeps a copy that still runs 0 to 10000. RestoreInPoints later undoes
// the cut from the saved values.
StructTitlerTransitionUnit::StructTitlerTransitionUnit(StructBase* parent, StructTitlerTransitionUnit& source,
                                                       StructMediaUnit& covered)
    : StructTransitionUnit(parent, source.GetMediaItem(), source.GetAudioItem(), source.GetPluginGuid(),
                           source.GetTransitionGuid(), LMpegConversionState::CONVERSION_QUICK_NEEDED),
      m_titlerType(source.GetTitlerType()), m_titleText(source.GetTitleText()),
      m_subText(source.GetSubText()), m_textProperty(source.GetTextProperty()) {
    // The duration first: a titler without movie fails here, before the covered unit is touched.
    const LVideoTime duration = GetDuration();
    // Must come before the spans below are shortened, or the copy would lack the front that the
    // titler hides.
    adoptOverlappedCopy(covered);
    // The background is a clone of the titler's own media item; the background item of `source` is
    // not taken over.
    if (std::shared_ptr<ILAssetItem> media = GetMediaItem()) {
        m_backgroundItem = media->Clone();
    }
    // The covered sound goes on under the titler: its first part replaces the audio taken from
    // `source`. When the covered unit has no audio, the audio of `source` stays.
    if (std::shared_ptr<ILAssetItem> coveredAudio = covered.GetAudioItem()) {
        const LVideoTimeSpan span = coveredAudio->GetSpan();
        const LVideoTime split = span.GetInPoint() + duration;
        std::shared_ptr<ILAssetItem> audio = CloneAudioItem(coveredAudio);
        if (audio) {
            audio->SetSpan(LVideoTimeSpan(span.GetInPoint(), split));
        }
        SetAudioItem(audio);
        // Both pieces use the same `split`, so the sound passes from titler to movie without gap
        // or overlap.
        coveredAudio->SetSpan(LVideoTimeSpan(split, span.GetOutPoint()));
        m_savedAudioInPoint = span.GetInPoint();
    }
    // The titler keeps its own picture, so the front of the movie is only cut off here, not handed
    // over as the audio is.
    if (std::shared_ptr<ILAssetItem> coveredMedia = covered.GetMediaItem()) {
        const LVideoTimeSpan span = coveredMedia->GetSpan();
        coveredMedia->SetSpan(LVideoTimeSpan(span.GetInPoint() + duration, span.GetOutPoint()));
        m_savedVideoInPoint = span.GetInPoint();
    }
    if (m_overlappedUnit) {
        m_overlappedUnit->SetRecordingDateTime(covered.GetRecordingDateTime());
        SetRecordingDateTime(covered.GetRecordingDateTime());
    }
}

// The virtual bases are named because the most derived class constructs them. The background item
// is shared with `other`, but the overlapped unit has a single owner and is therefore copied in
// the body, with this titler as its parent.
StructTitlerTransitionUnit::StructTitlerTransitionUnit(const StructTitlerTransitionUnit& other)
    : ILStructBase(other), ILStructMediaUnit(other), ILStructTransitionUnit(other),
      ILStructTitlerTransitionUnit(other), StructTransitionUnit(other), m_titlerType(other.m_titlerType),
      m_backgroundItem(other.m_backgroundItem), m_titleText(other.m_titleText), m_subText(other.m_subText),
      m_textProperty(other.m_textProperty), m_savedVideoInPoint(other.m_savedVideoInPoint),
      m_savedAudioInPoint(other.m_savedAudioInPoint) {
    if (other.m_overlappedUnit) {
        adoptOverlappedCopy(*other.m_overlappedUnit);
    }
}

StructTitlerTransitionUnit::~StructTitlerTransitionUnit() = default;

// A failed copy gives null here, while the base class's Clone throws, so callers holding a titler
// must check the result. The bad_alloc thrown by adoptOverlappedCopy ends here as well.
StructTitlerTransitionUnit* StructTitlerTransitionUnit::Clone() {
    try {
        return new StructTitlerTransitionUnit(*this);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Replaces and frees any earlier copy. A null clone becomes bad_alloc, so once this returns
// m_overlappedUnit is set.
void StructTitlerTransitionUnit::adoptOverlappedCopy(StructMediaUnit& unit) {
    m_overlappedUnit.reset(unit.CloneUnit());
    if (!m_overlappedUnit) {
        throw std::bad_alloc();
    }
    // The copy belongs to this titler: its marks must not climb into the tree of the unit it was
    // copied from, which may be gone long before this titler.
    m_overlappedUnit->SetParent(this);
}

void StructTitlerTransitionUnit::SetTitlerType(const TITLER_TYPE& type) {
    m_titlerType = type;
    SetModified();
}

void StructTitlerTransitionUnit::SetBackgroundItem(std::shared_ptr<ILAssetItem> item) {
    m_backgroundItem = std::move(item);
    SetModified();
}

// Only computes, changing no span: with `behind` at 3000 to 10000 and a saved in-point of 0 the
// answer is 10000.
LVideoTime StructTitlerTransitionUnit::DurationOfRestored(StructMediaUnit& behind) {
    std::shared_ptr<ILAssetItem> media = behind.GetMediaItem();
    if (!m_overlappedUnit || !media) {
        return behind.GetDuration();
    }
    return media->GetSpan().GetOutPoint() - m_savedVideoInPoint;
}

void StructTitlerTransitionUnit::RestoreInPoints(StructMediaUnit& behind) {
    if (!m_overlappedUnit) {
        return;
    }
    if (std::shared_ptr<ILAssetItem> media = behind.GetMediaItem()) {
        startSpanAt(*media, m_savedVideoInPoint);
    }
    if (std::shared_ptr<ILAssetItem> audio = behind.GetAudioItem()) {
        startSpanAt(*audio, m_savedAudioInPoint);
    }
}

// Works backwards from a unit whose front is already cut: if `behind` now starts at 4000 and the
// titler lasts 3000, the saved in-point becomes 1000 and the copy starts there. The spans of
// `behind` are not set here. The duration is read first, so a titler without media fails before
// the old copy is replaced.
void StructTitlerTransitionUnit::RederiveFrom(StructMediaUnit& behind) {
    const LVideoTime duration = GetDuration();
    adoptOverlappedCopy(behind);
    if (std::shared_ptr<ILAssetItem> media = m_overlappedUnit->GetMediaItem()) {
        m_savedVideoInPoint = media->GetSpan().GetInPoint() - duration;
        startSpanAt(*media, m_savedVideoInPoint);
    }
    if (std::shared_ptr<ILAssetItem> audio = m_overlappedUnit->GetAudioItem()) {
        m_savedAudioInPoint = audio->GetSpan().GetInPoint() - duration;
        startSpanAt(*audio, m_savedAudioInPoint);
    }
}

} // namespace Velmora
