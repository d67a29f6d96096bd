// GlyphEffectText: a styled text glyph, the title of a page or the caption of a button.
#pragma once

#include "Glyph.h"

#include "DiscLayout/ILGlyphEffectText.h"

#include "CoreKit/LString.h"
#include "Utility/LTextProperty.h"

namespace Velmora {

class GlyphEffectText : public Glyph, public virtual ILGlyphEffectText {
public:
    GlyphEffectText(StructBase* parent, const LString& text, const LGlyphCoordinate& position,
                    const LTextProperty& style);
    GlyphEffectText(const GlyphEffectText& other);
    // The glyph's assignment plus text and style.
    GlyphEffectText& operator=(const GlyphEffectText& other);
    ~GlyphEffectText() override;

    void Accept(ILStructVisitor& visitor) override;
    ILGlyphEffectText* Clone() override;
    void SetText(const LString& text) override;
    const LString& GetText() override { return m_text; }
    void SetTextProperty(const LTextProperty& style) override;
    const LTextProperty& GetTextProperty() override { return m_textProperty; }
    const LTextProperty& GetTextProperty() const override { return m_textProperty; }

private:
    LString m_text;
    LTextProperty m_textProperty;
};

} // namespace Velmora
