// ILStructTitlerTransitionUnit: a transition unit that shows text over a background picture or movie.
#pragma once

#include "DiscLayoutInterface/DiscLayoutExport.h"
#include "DiscLayout/ILStructTransitionUnit.h"

#include <cstdint>
#include <memory>

namespace Velmora {

class ILAssetItem;
class LString;
class LTextProperty;

// Where a titler stands; project files store the names "OPENING_TITLER", "OVERWRAP_TITLER" and
// "ENDROLL_TITLER".
enum TITLER_TYPE : int32_t {
    OPENING_TITLER = 0,  // a cut of its own before a chapter
    OVERWRAP_TITLER = 1, // laid over the start of a chapter's movie
    ENDROLL_TITLER = 2,  // a cut of its own after a chapter
};

class DISCLAYOUT_API ILStructTitlerTransitionUnit : public virtual ILStructTransitionUnit {
public:
    virtual TITLER_TYPE GetTitlerType() = 0;
    // Marks the unit modified.
    virtual void SetTitlerType(const TITLER_TYPE& type) = 0;
    virtual std::shared_ptr<ILAssetItem> GetBackgroundItem() = 0;
    // Marks the unit modified.
    virtual void SetBackgroundItem(std::shared_ptr<ILAssetItem> item) = 0;
    // For a titler laid over a movie: a copy of the covered unit with its full span, owned by the
    // titler; null otherwise.
    virtual ILStructMediaUnit* GetOverlappedUnit() = 0;
    // The texts and their look; the setters mark nothing modified.
    virtual const LString& GetTitleText() = 0;
    virtual void SetTitleText(const LString& text) = 0;
    virtual const LString& GetSubText() = 0;
    virtual void SetSubText(const LString& text) = 0;
    virtual const LTextProperty& GetTextProperty() = 0;
    virtual void SetTextProperty(const LTextProperty& property) = 0;
    ~ILStructTitlerTransitionUnit() override;
};

} // namespace Velmora
