// LTextProperty: the defaults and the equality of text styles.
#include "Utility/LTextProperty.h"

#include <tuple>

namespace Velmora {

// The scrolling flag is how a text moves, not how it looks: it is left out of the comparison.
auto LTextProperty::styleFields() const {
    return std::tie(m_fontColor, m_fontColorAlpha, m_autoFontSize, m_fontSize, m_singleByteFontFace.Text(),
                    m_multiByteFontFace.Text(), m_bold, m_italic, m_horizontalAlignment, m_verticalAlignment,
                    m_edgeColor, m_edgeColorAlpha, m_edgeWidth, m_shade, m_shadeColor, m_shadeAlpha,
                    m_shadeBlur, m_shadeXOffset, m_shadeYOffset, m_gradationType, m_gradationInitialColor,
                    m_gradationInitialColorAlpha, m_gradationFinalColor, m_gradationFinalColorAlpha);
}

LTextProperty::LTextProperty() = default;

LTextProperty::~LTextProperty() = default;

bool LTextProperty::operator==(const LTextProperty& other) const {
    return styleFields() == other.styleFields();
}

} // namespace Velmora
