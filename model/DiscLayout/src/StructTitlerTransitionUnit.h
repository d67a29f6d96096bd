// StructTitlerTransitionUnit: text over a background, as an opening, laid over a movie, or an end roll.
#pragma once

#include "StructTransitionUnit.h"

#include "DiscLayout/ILStructTitlerTransitionUnit.h"

#include "CoreKit/LString.h"
#include "Utility/LTextProperty.h"

#include <memory>

namespace Velmora {

// Owns its overlapped unit (whose parent is the titler). Shares its background item, and when built
// over a cut's unit its media item, with the titler it was made from.
class StructTitlerTransitionUnit : public StructTransitionUnit,
                                                  public virtual ILStructTitlerTransitionUnit {
public:
    // A titler placed nowhere: no parent, no media or audio item, `background` shared.
    StructTitlerTransitionUnit(const TITLER_TYPE& type, const std::shared_ptr<ILAssetItem>& background,
                               const LGuid& pluginGuid, const LGuid& transitionGuid);
    // A titler that is a cut of its own, with the given items.
    StructTitlerTransitionUnit(StructBase* parent, const TITLER_TYPE& type, const LGuid& pluginGuid,
                               const LGuid& transitionGuid, std::shared_ptr<ILAssetItem> media,
                               std::shared_ptr<ILAssetItem> audio);
    // A titler laid over `covered`, the first unit of the cut `parent`: takes over `source`'s items,
    // identifiers, type and texts, keeps a copy of `covered` with its full span, and takes its own
    // duration off the front of `covered`'s media and audio spans, remembering the in-points. Throws
    // NoSuchElementException "StructMediaUnit::GetDuration" when `source` has no media item (before
    // anything changed).
    StructTitlerTransitionUnit(StructBase* parent, StructTitlerTransitionUnit& source,
                               StructMediaUnit& covered);
    StructTitlerTransitionUnit(const StructTitlerTransitionUnit& other);
    StructTitlerTransitionUnit& operator=(const StructTitlerTransitionUnit&) = delete;
    ~StructTitlerTransitionUnit() override;

    // Null when the copy cannot be made.
    StructTitlerTransitionUnit* Clone() override;

    TITLER_TYPE GetTitlerType() override { return m_titlerType; }
    void SetTitlerType(const TITLER_TYPE& type) override;
    std::shared_ptr<ILAssetItem> GetBackgroundItem() override { return m_backgroundItem; }
    void SetBackgroundItem(std::shared_ptr<ILAssetItem> item) override;
    ILStructMediaUnit* GetOverlappedUnit() override { return m_overlappedUnit.get(); }
    const LString& GetTitleText() override { return m_titleText; }
    void SetTitleText(const LString& text) override { m_titleText = text; }
    const LString& GetSubText() override { return m_subText; }
    void SetSubText(const LString& text) override { m_subText = text; }
    const LTextProperty& GetTextProperty() override { return m_textProperty; }
    void SetTextProperty(const LTextProperty& property) override { m_textProperty = property; }

    StructMediaUnit* overlappedUnit() { return m_overlappedUnit.get(); }
    const LVideoTime& GetSavedVideoInPoint() const { return m_savedVideoInPoint; }
    const LVideoTime& GetSavedAudioInPoint() const { return m_savedAudioInPoint; }
    // The duration `behind` (the unit after the titler) would have once its in-points are given
    // back; its present duration when there is nothing to give back.
    LVideoTime DurationOfRestored(StructMediaUnit& behind);
    // Gives `behind` (the unit after the titler) its saved in-points back; nothing without overlapped
    // unit, and the audio only when `behind` has an audio item.
    void RestoreInPoints(StructMediaUnit& behind);
    // Re-derives the overlapped copy and the saved in-points from `behind` after it changed.
    void RederiveFrom(StructMediaUnit& behind);

private:
    void adoptOverlappedCopy(StructMediaUnit& unit);

    TITLER_TYPE m_titlerType;
    std::unique_ptr<StructMediaUnit> m_overlappedUnit;
    std::shared_ptr<ILAssetItem> m_backgroundItem;
    LString m_titleText;
    LString m_subText;
    LTextProperty m_textProperty;
    LVideoTime m_savedVideoInPoint;
    LVideoTime m_savedAudioInPoint;
};

} // namespace Velmora
