// LTextProperty: the text style of titles, captions and menu texts (fonts, colours, edge, shade,
// gradation, alignment, scrolling).
#pragma once

#include "Utility/UtilityExport.h"

#include "CoreKit/LString.h"

#include <cstdint>

namespace Velmora {

// A value record. Colours are stored and compared unchanged; no setter limits or corrects its value.
// One thread at a time, or a copy.
class UTILITY_API LTextProperty {
public:
    // The words are those the project file uses.
    enum HORIZONTAL_ALIGNMENT : int32_t {
        HA_LEFT = 0,   // "left"
        HA_CENTER = 1, // "center"
        HA_RIGHT = 2,  // "right"
    };
    enum VERTICAL_ALIGNMENT : int32_t {
        VA_TOP = 0,    // "top"
        VA_MIDDLE = 1, // "middle"
        VA_BOTTOM = 2, // "bottom"
    };
    enum GRADATION_TYPE : int32_t {
        GRADATION_NONE = 0,
        GRADATION_LEFT_RIGHT = 1, // "left_right"
        GRADATION_UP_DOWN = 2,    // "up_down"
        GRADATION_CIRCLE = 3,     // "circle"
        GRADATION_SOLID = 4,      // "solid"
    };

    // Centre and middle alignment, no gradation, every colour, size and flag 0 or false.
    LTextProperty();
    LTextProperty(const LTextProperty& other) = default;
    LTextProperty& operator=(const LTextProperty& other) = default;
    virtual ~LTextProperty();

    // Every field but the scrolling flag equal (font faces compared as texts).
    bool operator==(const LTextProperty& other) const;

    uint32_t GetFontColor() const { return m_fontColor; }
    void SetFontColor(const uint32_t& color) { m_fontColor = color; }
    unsigned GetFontColorAlpha() const { return m_fontColorAlpha; }
    void SetFontColorAlpha(unsigned alpha) { m_fontColorAlpha = alpha; }
    bool IsAutoFontSize() const { return m_autoFontSize; }
    void SetAutoFontSize(bool automatic) { m_autoFontSize = automatic; }
    unsigned GetFontSize() const { return m_fontSize; }
    void SetFontSize(unsigned size) { m_fontSize = size; }
    // The face for Latin text.
    const LString& GetSingleByteFontFace() const { return m_singleByteFontFace; }
    void SetSingleByteFontFace(const LString& face) { m_singleByteFontFace = face; }
    // The face for double-byte text.
    const LString& GetMultiByteFontFace() const { return m_multiByteFontFace; }
    void SetMultiByteFontFace(const LString& face) { m_multiByteFontFace = face; }
    bool IsBold() const { return m_bold; }
    void SetBold(bool bold) { m_bold = bold; }
    bool IsItalic() const { return m_italic; }
    void SetItalic(bool italic) { m_italic = italic; }
    HORIZONTAL_ALIGNMENT GetHorizontalAlignment() const { return m_horizontalAlignment; }
    void SetHorizontalAlignment(const HORIZONTAL_ALIGNMENT& alignment) { m_horizontalAlignment = alignment; }
    VERTICAL_ALIGNMENT GetVerticalAlignment() const { return m_verticalAlignment; }
    void SetVerticalAlignment(const VERTICAL_ALIGNMENT& alignment) { m_verticalAlignment = alignment; }
    uint32_t GetEdgeColor() const { return m_edgeColor; }
    void SetEdgeColor(const uint32_t& color) { m_edgeColor = color; }
    unsigned GetEdgeColorAlpha() const { return m_edgeColorAlpha; }
    void SetEdgeColorAlpha(unsigned alpha) { m_edgeColorAlpha = alpha; }
    unsigned GetEdgeWidth() const { return m_edgeWidth; }
    void SetEdgeWidth(unsigned width) { m_edgeWidth = width; }
    // Whether a drop shadow is drawn.
    bool IsShade() const { return m_shade; }
    void SetShade(bool shade) { m_shade = shade; }
    uint32_t GetShadeColor() const { return m_shadeColor; }
    void SetShadeColor(const uint32_t& color) { m_shadeColor = color; }
    unsigned GetShadeAlpha() const { return m_shadeAlpha; }
    void SetShadeAlpha(unsigned alpha) { m_shadeAlpha = alpha; }
    unsigned GetShadeBlur() const { return m_shadeBlur; }
    void SetShadeBlur(unsigned blur) { m_shadeBlur = blur; }
    unsigned GetShadeXOffset() const { return m_shadeXOffset; }
    void SetShadeXOffset(unsigned offset) { m_shadeXOffset = offset; }
    unsigned GetShadeYOffset() const { return m_shadeYOffset; }
    void SetShadeYOffset(unsigned offset) { m_shadeYOffset = offset; }
    const GRADATION_TYPE& GetGradationType() const { return m_gradationType; }
    void SetGradationType(const GRADATION_TYPE& type) { m_gradationType = type; }
    const uint32_t& GetGradationInitialColor() const { return m_gradationInitialColor; }
    void SetGradationInitialColor(const uint32_t& color) { m_gradationInitialColor = color; }
    unsigned GetGradationInitialColorAlpha() const { return m_gradationInitialColorAlpha; }
    void SetGradationInitialColorAlpha(unsigned alpha) { m_gradationInitialColorAlpha = alpha; }
    const uint32_t& GetGradationFinalColor() const { return m_gradationFinalColor; }
    void SetGradationFinalColor(const uint32_t& color) { m_gradationFinalColor = color; }
    unsigned GetGradationFinalColorAlpha() const { return m_gradationFinalColorAlpha; }
    void SetGradationFinalColorAlpha(unsigned alpha) { m_gradationFinalColorAlpha = alpha; }
    bool IsScrollingText() const { return m_scrollingText; }
    void SetScrollingText(bool scrolling) { m_scrollingText = scrolling; }

private:
    // References to every field but the scrolling flag, for the equality.
    auto styleFields() const;

    uint32_t m_fontColor = 0;
    uint32_t m_fontColorAlpha = 0;
    bool m_autoFontSize = false;
    uint32_t m_fontSize = 0;
    LString m_singleByteFontFace;
    LString m_multiByteFontFace;
    bool m_bold = false;
    bool m_italic = false;
    HORIZONTAL_ALIGNMENT m_horizontalAlignment = HA_CENTER;
    VERTICAL_ALIGNMENT m_verticalAlignment = VA_MIDDLE;
    uint32_t m_edgeColor = 0;
    uint32_t m_edgeColorAlpha = 0;
    uint32_t m_edgeWidth = 0;
    bool m_shade = false;
    uint32_t m_shadeColor = 0;
    uint32_t m_shadeAlpha = 0;
    uint32_t m_shadeBlur = 0;
    uint32_t m_shadeXOffset = 0;
    uint32_t m_shadeYOffset = 0;
    GRADATION_TYPE m_gradationType = GRADATION_NONE;
    uint32_t m_gradationInitialColor = 0;
    uint32_t m_gradationInitialColorAlpha = 0;
    uint32_t m_gradationFinalColor = 0;
    uint32_t m_gradationFinalColorAlpha = 0;
    bool m_scrollingText = false;
};

} // namespace Velmora
