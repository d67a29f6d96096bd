// GlyphEffectText: text, style, copies and the walk of a text glyph.
#include "GlyphEffectText.h"

#include "DiscLayout/ILStructVisitor.h"

#include <new>

namespace Velmora {

GlyphEffectText::GlyphEffectText(StructBase* parent, const LString& text, const LGlyphCoordinate& position,
                                 const LTextProperty& style)
    : Glyph(parent, position), m_text(text), m_textProperty(style) {}

GlyphEffectText::GlyphEffectText(const GlyphEffectText& other)
    : ILStructBase(other), ILGlyph(other), ILGlyphEffectText(other), Glyph(other), m_text(other.m_text),
      m_textProperty(other.m_textProperty) {}

GlyphEffectText& GlyphEffectText::operator=(const GlyphEffectText& other) {
    Glyph::operator=(other);
    m_text = other.m_text;
    m_textProperty = other.m_textProperty;
    return *this;
}

GlyphEffectText::~GlyphEffectText() = default;

void GlyphEffectText::Accept(ILStructVisitor& visitor) {
    visitor.VisitGlyphEffectText(this);
    visitor.LeaveGlyphEffectText(this);
}

ILGlyphEffectText* GlyphEffectText::Clone() {
    return new (std::nothrow) GlyphEffectText(*this);
}

void GlyphEffectText::SetText(const LString& text) {
    m_text = text;
    SetModified();
}

void GlyphEffectText::SetTextProperty(const LTextProperty& style) {
    m_textProperty = style;
    SetModified();
}

} // namespace Velmora
