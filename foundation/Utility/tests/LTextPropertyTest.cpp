// LTextProperty: defaults, copies and an equality that leaves out only the scrolling flag.
#include "Utility/LTextProperty.h"

#include "CoreKit/LString.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace Velmora;

TEST(LTextProperty, DefaultsAreCentredWithoutGradation) {
    // Const, so the getters read below also have to be callable on a constant object.
    const LTextProperty p;
    EXPECT_EQ(p.GetHorizontalAlignment(), LTextProperty::HA_CENTER);
    EXPECT_EQ(p.GetVerticalAlignment(), LTextProperty::VA_MIDDLE);
    EXPECT_EQ(p.GetGradationType(), LTextProperty::GRADATION_NONE);
    // One stray non-zero default shows up as a non-zero sum, so a single check covers the colours,
    // alphas, sizes and offsets. A failure gives only the total, not the getter it came from.
    EXPECT_EQ(p.GetFontColor() + p.GetFontColorAlpha() + p.GetFontSize() + p.GetEdgeColor() +
                  p.GetEdgeColorAlpha() + p.GetEdgeWidth() + p.GetShadeColor() + p.GetShadeAlpha() +
                  p.GetShadeBlur() + p.GetShadeXOffset() + p.GetShadeYOffset() +
                  p.GetGradationInitialColor() + p.GetGradationInitialColorAlpha() +
                  p.GetGradationFinalColor() + p.GetGradationFinalColorAlpha(),
              0u);
    EXPECT_FALSE(p.IsAutoFontSize() || p.IsBold() || p.IsItalic() || p.IsShade() || p.IsScrollingText());
    EXPECT_TRUE(p.GetSingleByteFontFace().IsEmpty());
    EXPECT_TRUE(p.GetMultiByteFontFace().IsEmpty());
}

TEST(LTextProperty, EveryFieldButScrollingTakesPartInEquality) {
    // Each entry sets one field to a value other than its default, for example an edge width of 2
    // against 0. An entry that set the default would leave the two objects equal and fail the loop
    // below.
    const std::function<void(LTextProperty&)> changes[] = {
        [](LTextProperty& p) { p.SetFontColor(0x00FF00); },
        [](LTextProperty& p) { p.SetFontColorAlpha(128); },
        [](LTextProperty& p) { p.SetAutoFontSize(true); },
        [](LTextProperty& p) { p.SetFontSize(24); },
        [](LTextProperty& p) { p.SetSingleByteFontFace(LString(u"DejaVu Sans")); },
        [](LTextProperty& p) { p.SetMultiByteFontFace(LString(u"DejaVu Serif")); },
        [](LTextProperty& p) { p.SetBold(true); },
        [](LTextProperty& p) { p.SetItalic(true); },
        [](LTextProperty& p) { p.SetHorizontalAlignment(LTextProperty::HA_RIGHT); },
        [](LTextProperty& p) { p.SetVerticalAlignment(LTextProperty::VA_BOTTOM); },
        [](LTextProperty& p) { p.SetEdgeColor(1); },
        [](LTextProperty& p) { p.SetEdgeColorAlpha(1); },
        [](LTextProperty& p) { p.SetEdgeWidth(2); },
        [](LTextProperty& p) { p.SetShade(true); },
        [](LTextProperty& p) { p.SetShadeColor(1); },
        [](LTextProperty& p) { p.SetShadeAlpha(1); },
        [](LTextProperty& p) { p.SetShadeBlur(1); },
        [](LTextProperty& p) { p.SetShadeXOffset(1); },
        [](LTextProperty& p) { p.SetShadeYOffset(1); },
        [](LTextProperty& p) { p.SetGradationType(LTextProperty::GRADATION_CIRCLE); },
        [](LTextProperty& p) { p.SetGradationInitialColor(1); },
        [](LTextProperty& p) { p.SetGradationInitialColorAlpha(1); },
        [](LTextProperty& p) { p.SetGradationFinalColor(1); },
        [](LTextProperty& p) { p.SetGradationFinalColorAlpha(1); },
    };
    const LTextProperty base;
    int index = 0;
    for (const auto& change : changes) {
        // A fresh object per change keeps the differences from adding up. On a shared one, the
        // first change would hide a later field that equality ignores.
        LTextProperty changed;
        change(changed);
        EXPECT_FALSE(changed == base) << "change " << index++;
    }
    LTextProperty scrolling;
    scrolling.SetScrollingText(true);
    EXPECT_TRUE(scrolling == base);
}

TEST(LTextProperty, CopiesCarryTheScrollingFlag) {
    LTextProperty original;
    original.SetScrollingText(true);
    original.SetSingleByteFontFace(LString(u"DejaVu Sans"));
    // With all 32 bits set, a copy through a narrower type would lose part of the value and show.
    original.SetGradationFinalColor(0xFFFFFFFFu);
    const LTextProperty copy(original);
    LTextProperty assigned;
    // Assignment to an existing object runs the assignment operator; an initialiser would run the
    // copy constructor a second time.
    assigned = original;
    // The braced list needs one element type, and &assigned is a pointer to non-const, hence the
    // cast.
    for (const LTextProperty* p : {&copy, static_cast<const LTextProperty*>(&assigned)}) {
        // Equality ignores this flag, so the comparison on the next line would not notice that a
        // copy had lost it.
        EXPECT_TRUE(p->IsScrollingText());
        EXPECT_TRUE(*p == original);
        EXPECT_EQ(p->GetGradationFinalColor(), 0xFFFFFFFFu);
    }
}

} // namespace
