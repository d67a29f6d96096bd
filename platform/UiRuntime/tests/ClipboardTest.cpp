// The clipboard: text converted through the ANSI code page, one opener at a time, ownership and
// WM_DESTROYCLIPBOARD, rendering on demand, listeners and the sequence number.
#include "WindowTestSupport.h"

#include "UiRuntime/Clipboard.h"
#include "os/GlobalMemory.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

using namespace Velmora;
using UiTest::Log;

namespace {

// Runs the clipboard through its usual sequence of open, empty, set and close, and checks the
// formats it offers, the bytes it returns and the messages it causes. Block builds the movable
// memory that SetClipboardData expects; a successful call passes ownership to the clipboard, so
// the tests do not free those blocks. Bytes copies data back out for comparison. The fixture
// starts each test with an emptied clipboard and a cleared message log. In the rendering test a
// window procedure supplies the data later, when the clipboard asks for it.
HGLOBAL Block(const void* bytes, size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    void* at = GlobalLock(block);
    std::memcpy(at, bytes, size);
    GlobalUnlock(block);
    return block;
}

// Copies the full size of the block, so terminating zeros are part of the result and the string
// stays valid after the unlock. The handle must refer to a live block.
std::string Bytes(HANDLE data) {
    size_t size = GlobalSize(data);
    auto* at = static_cast<const char*>(GlobalLock(data));
    std::string bytes(at, size);
    GlobalUnlock(data);
    return bytes;
}

// The clipboard outlives a single test, so the fixture empties it both before and after.
class ClipboardTest : public UiTest::WindowTest {
protected:
    void SetUp() override {
        UiTest::WindowTest::SetUp();
        m_window = MakeWindow();
        ASSERT_TRUE(OpenClipboard(m_window));
        ASSERT_TRUE(EmptyClipboard());
        ASSERT_TRUE(CloseClipboard());
        // Messages still waiting from creating the window and emptying the clipboard are delivered
        // here and then dropped from the log, so a test sees only what it caused itself.
        UiTest::PumpAll();
        Log().Clear();
    }
    void TearDown() override {
        if (OpenClipboard(HWND())) {
            EmptyClipboard();
            CloseClipboard();
        }
        UiTest::WindowTest::TearDown();
    }
    // The window is created without WS_VISIBLE and stays hidden. Its class records the messages
    // that the tests later look up through Log().
    static HWND MakeWindow() {
        return CreateWindowExW(0, UiTest::LoggingClass(), u"", WS_POPUP, 0, 0, 50, 50, HWND(), HMENU(),
                               nullptr, nullptr);
    }
    HWND m_window;
};

TEST_F(ClipboardTest, UnicodeTextReadsAsAnsiTextThroughCodePage1252) {
    // The expected bytes below hold for this code page only, so another one stops the test here.
    ASSERT_EQ(Os::AnsiCodePage(), "WINDOWS-1252");
    ASSERT_TRUE(OpenClipboard(m_window));
    ASSERT_TRUE(EmptyClipboard());
    const char16_t text[] = u"Zo\u00EB";
    HGLOBAL block = Block(text, sizeof text);
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, block), block);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    // One format was set and the other is derived from it; enumeration lists the set one first.
    // Passing 0 starts the list, passing a format asks for the next, and a result of 0 ends it.
    EXPECT_EQ(CountClipboardFormats(), 2);
    EXPECT_EQ(EnumClipboardFormats(0), CF_UNICODETEXT);
    EXPECT_EQ(EnumClipboardFormats(CF_UNICODETEXT), CF_TEXT);
    EXPECT_EQ(EnumClipboardFormats(CF_TEXT), 0u);

    HANDLE ansi = GetClipboardData(CF_TEXT);
    ASSERT_NE(ansi, nullptr);
    // The explicit length 4 keeps the terminator in the comparison. U+00EB is the single byte 0xEB
    // in this code page.
    EXPECT_EQ(Bytes(ansi), std::string("\x5A\x6F\xEB\x00", 4));
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), block);
    EXPECT_TRUE(CloseClipboard());
}

// A text code page 1252 cannot hold is not offered as CF_TEXT (it would arrive with its characters
// lost); a text it holds is, on the same clipboard.
TEST_F(ClipboardTest, UnicodeTextTheCodePageCannotHoldIsNotOfferedAsAnsiText) {
    ASSERT_TRUE(OpenClipboard(m_window));
    ASSERT_TRUE(EmptyClipboard());
    const char16_t held[] = u"Zo\u00EB";
    const char16_t lost[] = u"Zo\u00EB \u65E5\u672C";
    // The size travels separately because the arrays turn into pointers inside the tuple. The text
    // that does not fit comes first: the second round sets new text without emptying, so CF_TEXT
    // must appear as soon as the data allows it.
    for (const auto& [text, size, offered] :
         {std::tuple{lost, sizeof lost, false}, std::tuple{held, sizeof held, true}}) {
        SCOPED_TRACE(offered);
        HGLOBAL block = Block(text, size);
        EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, block), block);
        EXPECT_EQ(IsClipboardFormatAvailable(CF_TEXT), offered ? TRUE : FALSE);
        EXPECT_EQ(CountClipboardFormats(), offered ? 2 : 1);
        EXPECT_EQ(GetClipboardData(CF_TEXT) != nullptr, offered);
        EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), block);
    }
    EXPECT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, AnsiTextReadsAsUnicodeText) {
    ASSERT_TRUE(OpenClipboard(m_window));
    ASSERT_TRUE(EmptyClipboard());
    SetClipboardData(CF_TEXT, Block("Caf\xE9", 5));
    HANDLE unicode = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(unicode, nullptr);
    std::string bytes = Bytes(unicode);
    // Four characters and a terminator make 5 units of 2 bytes.
    ASSERT_EQ(bytes.size(), 10u);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(bytes.data()), 4), u"Caf\u00E9");
    // New text replaces the conversion too.
    SetClipboardData(CF_TEXT, Block("Tea", 4));
    // The conversion made for the first text must not be handed out again once the CF_TEXT behind
    // it has been replaced.
    bytes = Bytes(GetClipboardData(CF_UNICODETEXT));
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(bytes.data())), u"Tea");
    CloseClipboard();
}

TEST_F(ClipboardTest, OneThreadAtATimeHasItOpen) {
    // The fixture has closed the clipboard, so reading and closing are both refused with the same
    // error.
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
    EXPECT_FALSE(CloseClipboard());
    EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);

    ASSERT_TRUE(OpenClipboard(m_window));
    EXPECT_EQ(GetOpenClipboardWindow(), m_window);
    BOOL opened = TRUE;
    DWORD error = 0;
    // The last error belongs to a thread, so it is fetched inside the thread that failed. The join
    // comes before the results are read.
    std::thread other([&] {
        opened = OpenClipboard(HWND());
        error = GetLastError();
    });
    other.join();
    EXPECT_FALSE(opened);
    EXPECT_EQ(error, ERROR_ACCESS_DENIED);
    EXPECT_TRUE(CloseClipboard());
    std::thread after([&] {
        opened = OpenClipboard(HWND());
        // The second thread closes what it opened; otherwise TearDown could not open the clipboard
        // to empty it.
        CloseClipboard();
    });
    after.join();
    EXPECT_TRUE(opened);
}

TEST_F(ClipboardTest, EmptyingTellsTheFormerOwnerAndTheListenersHearOfTheChange) {
    HWND other = MakeWindow();
    ASSERT_TRUE(AddClipboardFormatListener(other));
    DWORD sequence = GetClipboardSequenceNumber();
    ASSERT_TRUE(OpenClipboard(m_window));
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_EQ(GetClipboardOwner(), m_window);
    SetClipboardData(CF_UNICODETEXT, Block(u"one", 8));
    ASSERT_TRUE(CloseClipboard());
    // The number only has to grow: emptying and setting may each advance it, so no exact step is
    // expected.
    EXPECT_GT(GetClipboardSequenceNumber(), sequence);
    UiTest::PumpAll();
    // Emptying and setting took place within one open period, and the listener hears of them in a
    // single message. It is posted, which is why the queue is pumped first.
    EXPECT_EQ(Log().Messages(other, {WM_CLIPBOARDUPDATE}), std::vector<UINT>{WM_CLIPBOARDUPDATE});

    Log().Clear();
    ASSERT_TRUE(OpenClipboard(other));
    ASSERT_TRUE(EmptyClipboard());
    // No pumping is needed here: the former owner receives this message while EmptyClipboard is
    // still running.
    EXPECT_EQ(Log().Messages(m_window, {WM_DESTROYCLIPBOARD}), std::vector<UINT>{WM_DESTROYCLIPBOARD});
    EXPECT_EQ(GetClipboardOwner(), other);
    EXPECT_EQ(CountClipboardFormats(), 0);
    ASSERT_TRUE(CloseClipboard());
    ASSERT_TRUE(RemoveClipboardFormatListener(other));
    DestroyWindow(other);
}

// Renders CF_UNICODETEXT when asked; counts the requests.
int g_renders = 0;
// The two requests differ in who has the clipboard open. For WM_RENDERFORMAT the reader already
// holds it, so the data is set directly; for WM_RENDERALLFORMATS nobody does, so the procedure
// opens and closes it itself. Both texts are 4 characters and a terminator, 10 bytes.
LRESULT RenderingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_RENDERFORMAT && wParam == CF_UNICODETEXT) {
        ++g_renders;
        SetClipboardData(CF_UNICODETEXT, Block(u"late", 10));
        return 0;
    }
    if (message == WM_RENDERALLFORMATS) {
        ++g_renders;
        if (OpenClipboard(window)) {
            SetClipboardData(CF_UNICODETEXT, Block(u"last", 10));
            CloseClipboard();
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(ClipboardTest, AFormatPromisedIsRenderedOnDemandAndWhenItsOwnerGoes) {
    ASSERT_TRUE(UiTest::RegisterTestClass(u"ClipboardRenderer", RenderingProcedure, HBRUSH()));
    HWND owner = CreateWindowExW(0, u"ClipboardRenderer", u"", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(),
                                 nullptr, nullptr);
    g_renders = 0;
    ASSERT_TRUE(OpenClipboard(owner));
    ASSERT_TRUE(EmptyClipboard());
    // A null handle promises the format without supplying data, and null is also what comes back.
    // The promised format and the CF_TEXT derived from it count as available at once.
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, nullptr), nullptr);
    ASSERT_TRUE(CloseClipboard());
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));

    ASSERT_TRUE(OpenClipboard(m_window));
    HANDLE ansi = GetClipboardData(CF_TEXT); // renders the Unicode text first
    ASSERT_NE(ansi, nullptr);
    EXPECT_EQ(Bytes(ansi), std::string("late\0", 5));
    EXPECT_EQ(g_renders, 1);
    ASSERT_TRUE(CloseClipboard());

    // A second promise, kept when the owner is destroyed.
    ASSERT_TRUE(OpenClipboard(owner));
    // Emptying discards the text already rendered, so the next promise is open again.
    ASSERT_TRUE(EmptyClipboard());
    SetClipboardData(CF_UNICODETEXT, nullptr);
    ASSERT_TRUE(CloseClipboard());
    // The owner is asked for everything still promised before its window is gone, which raises the
    // count from 1 to 2. The text then stays readable although the clipboard has no owner.
    DestroyWindow(owner);
    EXPECT_EQ(g_renders, 2);
    EXPECT_EQ(GetClipboardOwner(), HWND());
    ASSERT_TRUE(OpenClipboard(m_window));
    std::string bytes = Bytes(GetClipboardData(CF_UNICODETEXT));
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(bytes.data())), u"last");
    ASSERT_TRUE(CloseClipboard());
    // A class can be unregistered only when none of its windows are left; afterwards the name is
    // free to be registered again.
    UnregisterClassW(u"ClipboardRenderer", nullptr);
}

} // namespace
