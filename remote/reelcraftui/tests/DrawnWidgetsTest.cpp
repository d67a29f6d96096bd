// The drawn widgets' size digits, visual states, clicks and text boxes.
#include "DrawnWidgets.h"

#include <gtest/gtest.h>

namespace Velmora {
namespace {

// Checks the sizing rules and state changes of the drawn widgets by value, without opening a
// window. A leading digit in a display text is split off as a font factor in tenths, which then
// scales the height of a button or of a text line. Button states are driven through clicks and
// flags, and the resulting picture, colour and text box are compared.
TEST(DrawnWidgetsTest, SizeDigitScalesTheFont) {
    struct Case {
        std::u16string display;
        std::u16string text;
        int factor;
    };
    // The digit 0 stands for ten tenths, the same factor as a text without a digit gets.
    const Case cases[] = {{u"0-", u"-", 10}, {u"7Sort by name", u"Sort by name", 7}, {u"", u"", 10},
                          {u"Plain", u"Plain", 10}};
    for (const Case& c : cases) {
        const SizedText sized = SplitSizeDigit(c.display);
        EXPECT_EQ(sized.text, c.text);
        EXPECT_EQ(sized.factor, c.factor);
    }
    EXPECT_EQ(ButtonFontHeight(SplitSizeDigit(u"0-").factor, 55), 55) << "the button's full height";
    // 59 * 7 / 10 is 41.3, cut to 41.
    EXPECT_EQ(ButtonFontHeight(7, 59), 41);
}

TEST(DrawnWidgetsTest, ButtonsStatesAndClicks) {
    ButtonState plain;
    // Dormant wins over the second flag, which gives Pressed once the first one is true.
    EXPECT_EQ(plain.Visual(false, true), ButtonVisual::Dormant);
    EXPECT_EQ(ButtonTextColour(ButtonVisual::Dormant), 0x808080u);
    EXPECT_EQ(ButtonTextColour(ButtonVisual::Normal), 0xFFFFFFu);
    EXPECT_EQ(plain.Visual(true, true), ButtonVisual::Pressed);
    plain.focused = true;
    EXPECT_EQ(plain.Visual(true, false), ButtonVisual::Focused);
    plain.Click();
    EXPECT_FALSE(plain.UsesCheckedPictures());

    ButtonState check{ButtonKind::Check};
    check.Click();
    EXPECT_TRUE(check.UsesCheckedPictures());
    check.Click();
    EXPECT_FALSE(check.checked) << "a check clicked twice is unchecked";
    ButtonState radio{ButtonKind::RadioRight};
    radio.Click();
    radio.Click();
    EXPECT_TRUE(radio.checked) << "a radio clicked twice stays checked";

    struct Case {
        ButtonKind kind;
        int left, right;
    };
    const Case cases[] = {{ButtonKind::Plain, 30, 270}, {ButtonKind::Check, 110, 270},
                          {ButtonKind::RadioLeft, 120, 270}, {ButtonKind::RadioRight, 30, 220}};
    for (const Case& c : cases) {
        const TextBox box = ButtonState{c.kind}.TextRect(300, 100);
        EXPECT_EQ(box.left, c.left);
        EXPECT_EQ(box.right, c.right);
    }
}

TEST(DrawnWidgetsTest, TextFieldLines) {
    // The bands take 40, 40 and 20 of the 100. Factor 7 gives 28 in the first; the middle one
    // wraps onto two lines, so 40 * 8 / 10 = 32 is halved to 16; factor 0 fills the last with 20.
    const std::vector<TextLine> three = StaticLines(4, 100, 7, 8, 0);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ((std::vector<int>{three[0].top, three[0].bottom, three[0].charHeight}), (std::vector<int>{0, 40, 28}));
    EXPECT_EQ((std::vector<int>{three[1].top, three[1].bottom, three[1].charHeight}), (std::vector<int>{40, 80, 16}));
    EXPECT_EQ((std::vector<int>{three[2].top, three[2].bottom, three[2].charHeight}), (std::vector<int>{80, 100, 20}));
    EXPECT_TRUE(three[1].wordBreak);
    // Two lines share the height equally: 50 * 7 / 10 = 35. A count of 0 gives one line of the
    // full height.
    EXPECT_EQ(StaticLines(2, 100, 7, 0, 0)[0].charHeight, 35);
    EXPECT_EQ(StaticLines(0, 80, 0, 0, 0)[0].charHeight, 80);
}

} // namespace
} // namespace Velmora
