// LWindow and LFontFamily over a headless UI runtime.
#include "CoreKit/Exceptions.h"
#include "CoreKit/LFontFamily.h"
#include "CoreKit/LString.h"
#include "CoreKit/LWindow.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace Velmora;

namespace {

// Runs the window and font wrappers against a real runtime window that each test gets afresh.
// SetUp starts the runtime and makes one top-level window; the tests wrap that handle, change the
// window's state and see which wrapper calls are then refused. The font tests list families
// through the same window and read the names back by index.
class WindowClassesTest : public testing::Test {
protected:
    // The font variable is set before the runtime starts because fontconfig reads it when it loads
    // its configuration.
    void SetUp() override {
        // Fonts where DejaVu Sans is "Arial Black" and Liberation Sans "Arial", in that order.
        setenv("FONTCONFIG_FILE", VELMORA_UI_TEST_RENAMED_FONTS_CONF, 1);
        ASSERT_TRUE(StartUiRuntime(UiRuntimeOptions{}));
        m_window = CreateTopLevelWindow(u"", 0, 0, 640, 480);
        // A fatal failure in SetUp keeps the test body from running, so no test works on a null
        // window.
        ASSERT_TRUE(m_window);
    }
    void TearDown() override { StopUiRuntime(); }

    std::vector<std::u16string> Names(const LFontFamily& families) {
        std::vector<std::u16string> names;
        for (int i = 0; i < families.GetCount(); ++i) {
            names.emplace_back(families.GetFontName(static_cast<unsigned>(i)).GetString());
        }
        return names;
    }

    HWND m_window;
};

// Only Exception is named by the caller; Fn is deduced. An exception of another type is not caught
// here and fails the test by escaping.
template <typename Exception, typename Fn>
void ExpectThrowWithMessage(Fn fn, const std::string& message) {
    try {
        fn();
        ADD_FAILURE() << "no exception, expected " << message;
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), message);
    }
}

} // namespace

TEST_F(WindowClassesTest, WindowGivesItsRectAndContext) {
    LWindow window(m_window);
    RECT rect = window.GetRect();
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 640);
    EXPECT_EQ(rect.bottom, 480);
    EXPECT_EQ(window.GetHwnd(), m_window);
    HDC dc = window.GetDC();
    ASSERT_TRUE(dc);
    EXPECT_TRUE(SetPixelV(dc, 1, 1, RGB(1, 2, 3)));
    EXPECT_EQ(ReleaseDC(m_window, dc), 1);
    LWindow copy(window);
    EXPECT_EQ(copy.GetHwnd(), m_window);
}

TEST_F(WindowClassesTest, DisabledOrInvalidWindowsAreRefused) {
    LWindow window(m_window);
    EnableWindow(m_window, false);
    ExpectThrowWithMessage<InvalidWindowException>([&] { LWindow other(m_window); }, "LWindow::checkValidWindow");
    // This wrapper was made while the window was enabled, so the check must run on each use and
    // not just in the constructor.
    ExpectThrowWithMessage<InvalidWindowException>([&] { window.GetRect(); }, "LWindow::checkValidWindow");
    LOGFONTW request{};
    request.lfCharSet = DEFAULT_CHARSET;
    ExpectThrowWithMessage<InvalidWindowException>([&] { LFontFamily families(window, request); },
                                                   "LWindow::checkValidWindow");
    // Enabled again first, so that the next refusal comes from the destruction and not from the
    // disabled state.
    EnableWindow(m_window, true);
    DestroyWindow(m_window);
    ExpectThrowWithMessage<InvalidWindowException>([&] { window.GetDC(); }, "LWindow::checkValidWindow");
    ExpectThrowWithMessage<InvalidWindowException>([&] { LWindow none(HWND(nullptr)); }, "LWindow::checkValidWindow");
}

TEST_F(WindowClassesTest, FontFamilyKeepsANameThatAnEarlierOneContains) {
    LWindow window(m_window);
    LOGFONTW request{};
    request.lfCharSet = DEFAULT_CHARSET;
    LFontFamily families(window, request);
    std::vector<std::u16string> names = Names(families);
    auto black = std::find(names.begin(), names.end(), u"Arial Black");
    auto arial = std::find(names.begin(), names.end(), u"Arial");
    ASSERT_NE(black, names.end());
    ASSERT_NE(arial, names.end());
    EXPECT_LT(black, arial); // listed first, and still not hiding "Arial"
    for (const std::u16string& name : names) {
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 1);
    }
    // The count itself is the first index out of range: with 5 families, 0 to 4 are valid.
    ExpectThrowWithMessage<ArrayIndexOutOfBoundsException>(
        [&] { families.GetFontName(static_cast<unsigned>(families.GetCount())); }, "LFontFamily::GetFontName");
}

TEST_F(WindowClassesTest, FontFamilyOfOneFaceListsItOnce) {
    LWindow window(m_window);
    LOGFONTW request{};
    request.lfCharSet = DEFAULT_CHARSET;
    std::u16string face = u"arial";
    // Copies five characters without a terminator; the zero-initialised struct supplies it.
    std::copy(face.begin(), face.end(), request.lfFaceName);
    LFontFamily families(window, request);
    // The lower-case request comes back in the font's own spelling, and "Arial Black" is not taken
    // for a match.
    EXPECT_EQ(Names(families), (std::vector<std::u16string>{u"Arial"}));
}
