// The colour scheme's table reader, its process-wide instance and the picker's font set.
#include "ControlsModule.h"

#include "controls/PKRColorScheme.h"
#include "controls/PKRResourceScope.h"
#include "controls/PKRUIFonts.h"

#include "Mfc/AfxWin.h"
#include "UiDriver/TestDriver.h"

#include <gtest/gtest.h>

#include <string>

using namespace Velmora;
using PkrControlsTest::WriteModule;

namespace {

// Each line of the table is one parsing case, and the cases below pair names with the colours
// expected back. A COLORREF keeps red in the low byte, so RGB(1,2,3) is 0x030201. A component
// keeps its low 8 bits, so 300 becomes 300 - 256 = 44. A repeated name takes its last value, and
// components left out count as 0. A missing semicolon is accepted, but CR_LAST, which has no line
// break after it, is not read.
TEST(PkrColorSchemeTest, ReadsTheTableOfItsModule) {
    HMODULE module = WriteModule("// the test's colours\n"
                                 "CR_SELECT=RGB(1,2,3);\n"
                                 "  CR_RED = RGB( 300, 0, 0);  // past the semicolon\n"
                                 "\tCR_TWICE = RGB( 1, 1, 1);\r\n"
                                 "CR_TWICE = RGB( 9, 8, 7);\n"
                                 "CR_OPEN = RGB( 4, 5, 6)\n"
                                 "CR_AFTER = RGB(\t10 ,20,   30 );\n"
                                 "CR_NOTRGB = rgb( 1, 2, 3);\n"
                                 "CR_ONE = RGB( 77);\n"
                                 "CR_NOEQUALS RGB( 1, 2, 3);\n"
                                 "= RGB( 1, 2, 3);\n"
                                 "CR_LAST = RGB( 1, 2, 3)");
    ASSERT_NE(module, nullptr);
    PKRColorScheme scheme(module);
    struct Case {
        const char16_t* name;
        COLORREF colour;
    };
    // Names and the word RGB are matched with their case, so cr_select and CR_NOTRGB both give 0.
    // A null name is a valid look-up and gives 0 too.
    const Case cases[] = {
        {u"CR_SELECT", 0x030201},
        {u"CR_RED", RGB(44, 0, 0)},
        {u"CR_TWICE", RGB(9, 8, 7)},
        {u"CR_OPEN", RGB(4, 5, 6)},
        {u"CR_AFTER", RGB(10, 20, 30)},
        {u"cr_select", 0},
        {u"CR_NOTRGB", 0},
        {u"CR_ONE", RGB(77, 0, 0)},
        {u"CR_NOEQUALS", 0},
        {u"CR_LAST", 0},
        {u"CR_UNKNOWN", 0},
        {nullptr, 0},
    };
    for (const Case& c : cases) {
        // The null name needs its own label, as its length cannot be taken. The others are plain
        // ASCII, so narrowing them character by character loses nothing.
        SCOPED_TRACE(c.name ? std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name))
                            : "null");
        EXPECT_EQ(scheme.GetColor(c.name), c.colour);
    }
    // Look-ups add nothing; the insert-or-find does, as 0.
    const size_t size = scheme.Size();
    EXPECT_EQ(scheme.Entry(u"CR_NEW"), 0u);
    EXPECT_EQ(scheme.Size(), size + 1);
    // For a name already in the table the insert-or-find returns the stored colour and does not
    // reset it to 0.
    EXPECT_EQ(scheme.Entry(u"CR_SELECT"), 0x030201u);
    EXPECT_EQ(scheme.GetScrollBarThickness(), 17);
    FreeResourceModule(module);
}

TEST(PkrColorSchemeTest, ReadsTwoHundredLinesAtMost) {
    std::string table = "// 250 entries\n\n\n";
    for (int i = 1; i <= 250; ++i) {
        table += "CR_LINE" + std::to_string(i) + " = RGB( " + std::to_string(i) + ", 0, 0);\n";
    }
    HMODULE module = WriteModule(table);
    ASSERT_NE(module, nullptr);
    PKRColorScheme scheme(module);
    // The comment is the first line; the empty ones count for nothing.
    EXPECT_EQ(scheme.GetColor(u"CR_LINE199"), RGB(199, 0, 0));
    EXPECT_EQ(scheme.GetColor(u"CR_LINE200"), 0u);
    EXPECT_EQ(scheme.Size(), 199u);
    FreeResourceModule(module);
}

TEST(PkrColorSchemeTest, AModuleWithoutTheTableGivesBlack) {
    // An empty table text writes no ColorDef file, but strings.txt is still written, so the folder
    // loads as a module.
    HMODULE module = WriteModule({});
    ASSERT_NE(module, nullptr);
    PKRColorScheme scheme(module);
    EXPECT_EQ(scheme.Size(), 0u);
    EXPECT_EQ(scheme.GetColor(u"CR_SELECT"), 0u);
    FreeResourceModule(module);
}

// The shared scheme must keep the colours of the picker's own module even when another module is
// the current resource module. The module written here has a different table to make a second read
// visible.
TEST(PkrColorSchemeTest, TheProcessSchemeIsReadOnceFromPkrRes) {
    HMODULE own = WriteModule("CR_SELECT = RGB( 1, 2, 3);\n");
    ASSERT_NE(own, nullptr);
    ASSERT_NE(PKRGetResourceModule(), nullptr) << "pkrRes is not in the build tree";
    COLORREF select = 0;
    {
        // Without an argument the scope selects the picker's own module. It puts the former handle
        // back at the closing brace, which the null check after the block relies on.
        PKRResourceScope scope;
        EXPECT_EQ(AfxGetResourceHandle(), PKRGetResourceModule());
        select = PKRColorScheme::GetInstance()->GetColor(u"CR_SELECT");
        EXPECT_NE(select, 0u);
        // Every name the controls ask for is in the picker's own table.
        for (const char16_t* name : {u"CR_BASIC_WHITE", u"CR_UIRubberBandSelectionTransParentColor",
                                     u"CR_UITolvaneBtn2EdgeColor_DISABLE", u"CR_UIWidgetColors_DIS_FACE"}) {
            // Entry adds an absent name as 0, so a non-zero result proves that the name is in the
            // table and is not black.
            EXPECT_NE(PKRColorScheme::GetInstance()->Entry(name), 0u);
        }
    }
    EXPECT_EQ(AfxGetResourceHandle(), nullptr);
    {
        PKRResourceScope scope(own);
        EXPECT_EQ(AfxGetResourceHandle(), own);
        // CR_SELECT is 0x030201 in the current module, yet the shared scheme still answers with
        // the colour noted in the first block.
        EXPECT_EQ(PKRColorScheme::GetInstance()->GetColor(u"CR_SELECT"), select);
    }
    FreeResourceModule(own);
}

TEST(PkrUIFontsTest, SizeAndFaceComeFromTheModulesStrings) {
    UiTestSession session;
    struct Case {
        std::string strings;
        int points;
        int height;
    };
    // Size comes from string 50003 and face from string 50002. A size of 14 ends up as 12, 10 is
    // taken as it is, and 9 applies when the string is absent. The heights are points * 96 / 72,
    // negated: 12 gives -16, 10 gives -13 (from 13.3) and 9 gives -12. An unknown face falls back
    // to Tahoma.
    const Case cases[] = {
        {"50003\t14\n", 12, -16},
        {"50003\t10\n", 10, -13},
        {"50002\tNo Such Face\n", 9, -12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strings);
        HMODULE module = WriteModule("CR_X = RGB( 1, 1, 1);\n", c.strings);
        ASSERT_NE(module, nullptr);
        // PKRUIFonts is given no module, so the scope has to select this one before the fonts are
        // built.
        PKRResourceScope scope(module);
        PKRUIFonts fonts;
        EXPECT_EQ(fonts.GetPointSize(), c.points);
        EXPECT_EQ(fonts.GetLogFont().lfHeight, c.height);
        EXPECT_EQ(fonts.GetFaceName(), u"Tahoma");
        EXPECT_EQ(fonts.GetLogFont().lfUnderline, 1);
        // The small font does not follow string 50003: it is -11 in all three cases.
        EXPECT_EQ(fonts.GetSmallLogFont().lfHeight, -11);
        EXPECT_NE(fonts.GetNormalFont(), nullptr);
        EXPECT_NE(fonts.GetBoldFont(), nullptr);
        EXPECT_NE(fonts.GetUnderlineFont(), nullptr);
        EXPECT_NE(fonts.GetSmallFont(), nullptr);
        FreeResourceModule(module);
    }
    EXPECT_FALSE(PKRIsFontFaceAvailable(nullptr));
    EXPECT_FALSE(PKRIsFontFaceAvailable(u"No Such Face"));
}

} // namespace
