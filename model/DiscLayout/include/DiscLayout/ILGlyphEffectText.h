// ILGlyphEffectText: a styled text on a menu page (a page title or a button caption).
#pragma once

#include "DiscLayoutInterface/DiscLayoutExport.h"
#include "DiscLayout/ILGlyph.h"

namespace Velmora {

class LString;
class LTextProperty;

class DISCLAYOUT_API ILGlyphEffectText : public virtual ILGlyph {
public:
    // A copy with the same parent, position, text and style, owned by the caller; null when memory
    // runs out.
    virtual ILGlyphEffectText* Clone() = 0;
    // The setters mark the text modified.
    virtual void SetText(const LString& text) = 0;
    virtual const LString& GetText() = 0;
    virtual void SetTextProperty(const LTextProperty& style) = 0;
    // Both answer the same style.
    virtual const LTextProperty& GetTextProperty() = 0;
    virtual const LTextProperty& GetTextProperty() const = 0;
    ~ILGlyphEffectText() override;
};

} // namespace Velmora
