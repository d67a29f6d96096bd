// The drawn widgets' rules that do not depend on a window: the size digit that starts every display
// text, the button's visual state, picture set and text rectangle, its click, and the text field's
// line boxes and character heights.
#pragma once

#include <string>
#include <vector>

namespace Velmora {

// The text after the size digit and its scale factor (a 0 counts as 10; no digit: factor 10, the
// whole text).
struct SizedText {
    std::u16string text;
    int factor = 10;
};
SizedText SplitSizeDigit(const std::u16string& display);

enum class ButtonKind { Plain = 0, Check = 1, RadioLeft = 2, RadioRight = 3 };
enum class ButtonVisual { Dormant = 0, Normal = 1, Pressed = 2, Focused = 3 };

struct TextBox {
    int left, top, right, bottom;
};

struct ButtonState {
    ButtonKind kind = ButtonKind::Plain;
    bool checked = false;
    bool focused = false;

    ButtonVisual Visual(bool enabled, bool selected) const;
    // Whether the checked set of pictures is drawn.
    bool UsesCheckedPictures() const { return kind != ButtonKind::Plain && checked; }
    // A click by the pointer or the keyboard: a check toggles, a radio becomes checked.
    void Click();
    // The text's rectangle inside the button's client rectangle (0, 0, width, height).
    TextBox TextRect(int width, int height) const;
};

// The caption's character height for a button of height `height`.
int ButtonFontHeight(int factor, int height);
// The caption's colour: white, or grey 128 for a dormant button (0x00BBGGRR).
unsigned ButtonTextColour(ButtonVisual visual);

// One line box of a text field of client height `height`, bottom-aligned.
struct TextLine {
    int top, bottom;
    int charHeight;
    bool wordBreak;
};
// The text field's lines: layout 0 one line, 2 one line at half size with word breaks, 4 three lines
// (factors of 0 count as 10).
std::vector<TextLine> StaticLines(int layout, int height, int factor1, int factor2, int factor3);

} // namespace Velmora
