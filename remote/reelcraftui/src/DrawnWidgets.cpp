/*
 * Works out how buttons and text fields look from plain values, without touching a window or a
 * device context. SplitSizeDigit yields the factor, in tenths, that ButtonFontHeight and
 * StaticLines scale by, while ButtonState holds what Click changes and Visual and TextRect read.
 */
#include "DrawnWidgets.h"

namespace Velmora {

SizedText SplitSizeDigit(const std::u16string& display) {
    if (display.empty() || display[0] < u'0' || display[0] > u'9') {
        // A first character that is not a digit counts as the digit 0.
        return {display, 10};
    }
    // "512:30" gives the text "12:30" at factor 5.
    const int digit = display[0] - u'0';
    return {display.substr(1), digit == 0 ? 10 : digit};
}

// Disabled outranks pressed, and pressed outranks focused.
ButtonVisual ButtonState::Visual(bool enabled, bool selected) const {
    if (!enabled) {
        return ButtonVisual::Dormant;
    }
    if (selected) {
        return ButtonVisual::Pressed;
    }
    return focused ? ButtonVisual::Focused : ButtonVisual::Normal;
}

void ButtonState::Click() {
    if (kind == ButtonKind::Check) {
        checked = !checked;
    } else if (kind == ButtonKind::RadioLeft || kind == ButtonKind::RadioRight) {
        // A radio never unchecks itself or its neighbours here; that is left to the caller.
        checked = true;
    }
}

TextBox ButtonState::TextRect(int width, int height) const {
    // Margins follow the height, not the width: a check button of 200 by 40 has its text from 44
    // to 188.
    const int h = height;
    switch (kind) {
    case ButtonKind::Check:
        return {h * 110 / 100, 0, width - h * 30 / 100, height};
    case ButtonKind::RadioLeft:
        return {h * 120 / 100, 0, width - h * 30 / 100, height};
    case ButtonKind::RadioRight:
        return {h * 30 / 100, 0, width - h * 80 / 100, height};
    case ButtonKind::Plain:
        break;
    }
    return {h * 30 / 100, 0, width - h * 30 / 100, height};
}

int ButtonFontHeight(int factor, int height) {
    return factor * height / 10;
}

unsigned ButtonTextColour(ButtonVisual visual) {
    return visual == ButtonVisual::Dormant ? 0x808080u : 0xFFFFFFu;
}

std::vector<TextLine> StaticLines(int layout, int height, int factor1, int factor2, int factor3) {
    auto factor = [](int f) { return f == 0 ? 10 : f; };
    const int h = height;
    if (layout == 4) {
        // With a height of 100 and factors of 10, the boxes are 0-40, 40-80 and 80-100, each with
        // characters 40, 20 and 20 high.
        const int v = h * 4 / 10;
        return {{0, v, v * factor(factor1) / 10, false},
                {v, 2 * v, (v * factor(factor2) / 10) / 2, true},
                {2 * v, 2 * v + h * 2 / 10, (h * 2 / 10) * factor(factor3) / 10, false}};
    }
    if (layout == 2) {
        return {{0, h, (factor(factor1) * h / 10) / 2, true}};
    }
    return {{0, h, h * factor(factor1) / 10, false}};
}

} // namespace Velmora
