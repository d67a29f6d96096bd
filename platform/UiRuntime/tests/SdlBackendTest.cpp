// The SDL2 back end as a person drives it (SDL's offscreen driver, events pushed into SDL's queue):
// pointer positions scaled back, keys and the text a layout gives, resizes as display changes, file
// drops, the system clipboard, and the last frame saved when the native window closes.
#include "WindowTestSupport.h"

#include "UiRuntime/Clipboard.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/SystemEvents.h"
#include "os/Text.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace Velmora;
using UiTest::Log;

namespace {

// Must match the "2" that SetUp puts into VELMORA_UI_SCALE. The tests multiply screen coordinates
// by it to get native pixels, so the 320 x 240 screen is 640 x 480 in the native window.
constexpr int kScale = 2;

// Each test gets a freshly started runtime with one focused popup that logs its messages. A test
// pushes events into SDL's queue, pumps, and then reads the log, so nothing is heard before the
// pump.
class SdlBackendTest : public UiTest::PinnedFontsTest {
protected:
    void SetUp() override {
        UiTest::PinnedFontsTest::SetUp();
        // The driver and the scale are set before StartUiRuntime, because SDL picks its video
        // driver when its video part starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("VELMORA_UI_SCALE", "2", 1);
        Os::SetTestClock(&m_clock);
        UiRuntimeOptions options;
        options.backend = UiBackend::Sdl;
        options.screenWidth = 320;
        options.screenHeight = 240;
        ASSERT_TRUE(StartUiRuntime(options));
        // A popup without a caption or border has its client origin at its window origin, (20,
        // 20). The pointer test relies on that when it turns screen positions into client ones.
        m_window = CreateWindowExW(0, UiTest::LoggingClass(), u"", WS_POPUP | WS_VISIBLE, 20, 20, 200, 150,
                                   HWND(), HMENU(), nullptr, nullptr);
        ASSERT_TRUE(m_window);
        // Keys go to the focused window, so without this the key tests would find nothing logged
        // for m_window. The messages of creation and focus are then pumped out and cleared, which
        // leaves each test only what its own events cause.
        SetFocus(m_window);
        UiTest::PumpAll();
        Log().Clear();
    }
    // The runtime stops while the test clock is still in place, and only then is the clock taken
    // away, before m_clock dies with the fixture. The last-frame variable is removed so that the
    // next test does not write a picture too.
    void TearDown() override {
        StopUiRuntime();
        Os::SetTestClock(nullptr);
        unsetenv("VELMORA_UI_SCALE");
        unsetenv("VELMORA_UI_LAST_FRAME");
    }

    // Takes the event by value so that it can stamp it without changing the caller's, which some
    // tests push again. SDL_PushEvent answers 1 when the event was queued, 0 when a filter dropped
    // it and a negative number on error. A failed ASSERT leaves only this helper; the test itself
    // runs on.
    static void Push(SDL_Event event) {
        event.common.timestamp = SDL_GetTicks();
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    // The key code is what the user's layout gives and the scancode is the place on the keyboard;
    // tests make them differ on purpose. The modifiers travel only in the event, since pushing an
    // event does not change SDL's own keyboard state.
    static void PushKey(SDL_Keycode key, SDL_Scancode code, bool down, Uint16 mods = KMOD_NONE) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = code;
        event.key.keysym.mod = mods;
        Push(event);
    }
    static void PushFocus(bool gained) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        Push(event);
    }
    // The text is UTF-8. strncpy stops one byte short of the array, and the zeroed event supplies
    // the terminator.
    static void PushText(const char* utf8) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
        Push(event);
    }
    // Messages of the window of the kinds kept, after the queue was looked at.
    std::vector<UINT> Pumped(const std::vector<UINT>& kept) {
        UiTest::PumpAll();
        return Log().Messages(m_window, kept);
    }
    // Gives the wParam of each WM_CHAR for m_window in order of arrival, one UTF-16 unit apiece,
    // so a character sent twice shows up as two entries.
    std::vector<Velmora::WPARAM> CharsSeen() {
        std::vector<WPARAM> chars;
        for (const UiTest::Logged& entry : Log().Entries()) {
            if (entry.window == m_window && entry.message == WM_CHAR) {
                chars.push_back(entry.wParam);
            }
        }
        return chars;
    }

    UiTest::HandClock m_clock;
    HWND m_window;
};

// Pumps like a program's loop: translating keys into characters.
void TranslatingPump() {
    MSG message;
    // PeekMessageW does not wait, so the loop ends once the queue is empty. The characters
    // TranslateMessage posts are picked up by later turns of the same loop.
    while (PeekMessageW(&message, HWND(), 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

TEST_F(SdlBackendTest, PointerPositionsAreScaledBackToTheScreen) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    // The extra 1 puts the pointer on the second native pixel of a screen pixel: 100 * 2 + 1 =
    // 201, and 201 / 2 must go down to 100, not up to 101. In the same way 121 gives 60.
    motion.motion.x = 100 * kScale + 1;
    motion.motion.y = 60 * kScale + 1;
    Push(motion);
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.state = SDL_PRESSED;
    press.button.x = motion.motion.x;
    press.button.y = motion.motion.y;
    Push(press);
    // The same event is used again, so the release happens exactly where the press did.
    press.type = SDL_MOUSEBUTTONUP;
    press.button.state = SDL_RELEASED;
    Push(press);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // One notch towards the user is -1 in SDL and -WHEEL_DELTA in the message.
    wheel.wheel.y = -1;
    Push(wheel);
    UiTest::PumpAll();
    POINT cursor{};
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 100);
    EXPECT_EQ(cursor.y, 60);
    std::vector<UiTest::Logged> entries = Log().Entries();
    std::vector<UINT> seen;
    for (const UiTest::Logged& entry : entries) {
        if (entry.window == m_window && (entry.message == WM_LBUTTONDOWN || entry.message == WM_LBUTTONUP ||
                                         entry.message == WM_MOUSEWHEEL)) {
            seen.push_back(entry.message);
            // The window stands at (20, 20), so the client position is 100 - 20 = 80 and 60 - 20 =
            // 40. The wheel message is not checked this way because its lParam holds screen
            // coordinates.
            if (entry.message == WM_LBUTTONDOWN) {
                EXPECT_EQ(GET_X_LPARAM(entry.lParam), 80); // client coordinates of (100, 60)
                EXPECT_EQ(GET_Y_LPARAM(entry.lParam), 40);
            }
            if (entry.message == WM_MOUSEWHEEL) {
                EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(entry.wParam), -WHEEL_DELTA);
            }
        }
    }
    // Comparing the whole list checks the order and also that each message came once.
    EXPECT_EQ(seen, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEWHEEL}));
}

TEST_F(SdlBackendTest, KeysGoAsVirtualKeysAndOtherLayoutsTextAsCharacters) {
    // A key whose text is what the US layout gives goes as itself.
    PushKey(SDLK_a, SDL_SCANCODE_A, true);
    // SDL reports the text after the key press that made it. If both the key and the text became
    // characters, CharsSeen would hold two.
    PushText("a");
    PushKey(SDLK_a, SDL_SCANCODE_A, false);
    TranslatingPump();
    EXPECT_EQ(Log().Messages(m_window, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}),
              (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
    EXPECT_EQ(CharsSeen(), std::vector<WPARAM>{u'a'});

    // A key whose text on the user's layout is not what the US layout gives goes as that text, and
    // its release goes nowhere.
    Log().Clear();
    // The place is that of Q on a US keyboard, but the text that follows is é, which the US layout
    // does not give there. The virtual key alone would therefore produce the wrong character.
    PushKey(SDLK_a, SDL_SCANCODE_Q, true);
    PushText("\xC3\xA9"); // é
    PushKey(SDLK_a, SDL_SCANCODE_Q, false);
    TranslatingPump();
    // The two UTF-8 bytes C3 A9 must arrive as the single unit 0xE9.
    EXPECT_EQ(CharsSeen(), std::vector<WPARAM>{0xE9});
    for (const UiTest::Logged& entry : Log().Entries()) {
        // VK_PACKET is the virtual key Windows uses for a character without a key of its own. The
        // loop also passes when no key message came at all; it only rules out a real virtual key.
        // LOWORD drops whatever the upper half of wParam carries.
        if (entry.message == WM_KEYDOWN || entry.message == WM_KEYUP) {
            EXPECT_EQ(LOWORD(entry.wParam), VK_PACKET);
        }
    }

    // Text with no key (an input method) and keys with no text.
    Log().Clear();
    PushText("\xE2\x82\xAC"); // €
    PushKey(SDLK_F5, SDL_SCANCODE_F5, true);
    PushKey(SDLK_F5, SDL_SCANCODE_F5, false);
    TranslatingPump();
    // The list has the euro sign alone: its three UTF-8 bytes make one unit, and F5 adds no
    // character.
    EXPECT_EQ(CharsSeen(), std::vector<WPARAM>{0x20AC});
    bool f5 = false;
    for (const UiTest::Logged& entry : Log().Entries()) {
        f5 |= entry.message == WM_KEYDOWN && entry.wParam == VK_F5;
    }
    EXPECT_TRUE(f5);
}

TEST_F(SdlBackendTest, AltReachesTheMenusButNotWhenSdlMovesTheKeyboard) {
    // Pumps, collects the lParam of each SC_KEYMENU command the window got, and clears the log so
    // that the next step starts from nothing. Any other check on the log must therefore come
    // before the call.
    const auto keyMenus = [this] {
        TranslatingPump();
        std::vector<LPARAM> seen;
        for (const UiTest::Logged& entry : Log().Entries()) {
            // The low four bits of an SC_ command's wParam are used by the system, so they are
            // masked off before comparing.
            if (entry.window == m_window && entry.message == WM_SYSCOMMAND &&
                (entry.wParam & 0xFFF0) == SC_KEYMENU) {
                seen.push_back(entry.lParam);
            }
        }
        Log().Clear();
        return seen;
    };
    // Alt alone, and Alt with a letter whose text SDL reports too: one character, one menu key.
    PushKey(SDLK_LALT, SDL_SCANCODE_LALT, true, KMOD_LALT);
    PushKey(SDLK_LALT, SDL_SCANCODE_LALT, false);
    // The braces make a list of one entry with the value 0, not an empty list: Alt alone gives one
    // menu command without a letter.
    EXPECT_EQ(keyMenus(), std::vector<LPARAM>{0});
    PushKey(SDLK_LALT, SDL_SCANCODE_LALT, true, KMOD_LALT);
    PushKey(SDLK_f, SDL_SCANCODE_F, true, KMOD_LALT);
    PushText("f");
    PushKey(SDLK_f, SDL_SCANCODE_F, false, KMOD_LALT);
    PushKey(SDLK_LALT, SDL_SCANCODE_LALT, false);
    // Pumped here, ahead of keyMenus, because the character messages must be read before the
    // lambda clears the log. A WM_CHAR beside the WM_SYSCHAR would mean the letter was taken once
    // from the key and again from SDL's text.
    TranslatingPump();
    EXPECT_EQ(Log().Messages(m_window, {WM_SYSCHAR, WM_CHAR}), std::vector<UINT>{WM_SYSCHAR});
    EXPECT_EQ(keyMenus(), std::vector<LPARAM>{'f'});

    // The releases SDL sends as the native window loses the keyboard, and a release after it came
    // back with Alt held, are no menu key; AltGr is no Alt.
    PushKey(SDLK_LALT, SDL_SCANCODE_LALT, true, KMOD_LALT);
    PushKey(SDLK_LALT, SDL_SCANCODE_LALT, false);
    PushFocus(false);
    EXPECT_EQ(keyMenus(), std::vector<LPARAM>{});
    // Here Alt goes down before the keyboard comes back, so the release that follows belongs to a
    // press made elsewhere and must not open a menu.
    PushKey(SDLK_LALT, SDL_SCANCODE_LALT, true, KMOD_LALT);
    PushFocus(true);
    PushKey(SDLK_LALT, SDL_SCANCODE_LALT, false);
    EXPECT_EQ(keyMenus(), std::vector<LPARAM>{});
    // AltGr sits at the place of the right Alt key, so the scancode alone cannot tell them apart;
    // the key code and the modifier do.
    PushKey(SDLK_MODE, SDL_SCANCODE_RALT, true, KMOD_MODE);
    PushKey(SDLK_MODE, SDL_SCANCODE_RALT, false);
    EXPECT_EQ(keyMenus(), std::vector<LPARAM>{});
    // GetKeyState is negative while a key is down. Were Alt left down after the focus changes,
    // later letters would come as WM_SYSCHAR.
    EXPECT_GE(GetKeyState(VK_MENU), 0);
}

TEST_F(SdlBackendTest, AResizedNativeWindowIsADisplayChange) {
    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    // SDL gives the new size in native pixels: 800 x 600 here, which must become a screen of 400 x
    // 300.
    resize.window.data1 = 400 * kScale;
    resize.window.data2 = 300 * kScale;
    Push(resize);
    UiTest::PumpAll();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 400);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 300);
    bool heard = false;
    for (const UiTest::Logged& entry : Log().Entries()) {
        // WM_DISPLAYCHANGE packs the width into the low word of lParam and the height into the
        // high word.
        heard |= entry.window == m_window && entry.message == WM_DISPLAYCHANGE &&
                 entry.lParam == MAKELPARAM(400, 300);
    }
    EXPECT_TRUE(heard);
}

TEST_F(SdlBackendTest, DroppedFilesReachTheHandlerWithTheWindowBeneath) {
    HWND dropWindow;
    POINT dropPoint{};
    std::vector<std::u16string> dropped;
    // The handler writes into locals of this test by reference, so the previous one has to be put
    // back before they go out of scope.
    UiFileDropHandler previous =
        SetUiFileDropHandler([&](HWND window, POINT point, const std::vector<std::u16string>& paths) {
            dropWindow = window;
            dropPoint = point;
            dropped = paths;
        });
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    // The drop events pushed below carry no position, so the pointer is moved first. Native (100,
    // 100) is (50, 50) on the screen, which lies inside the window.
    motion.motion.x = 50 * kScale;
    motion.motion.y = 50 * kScale;
    Push(motion);
    SDL_Event drop{};
    drop.type = SDL_DROPBEGIN;
    Push(drop);
    for (const char* path : {"/media/clips/one.mpg", "/media/clips/tw\xC3\xB6.avi"}) {
        drop.type = SDL_DROPFILE;
        // The receiver of a drop event frees the path with SDL_free, so each event needs its own
        // copy from SDL's allocator.
        drop.drop.file = SDL_strdup(path);
        Push(drop);
    }
    drop.type = SDL_DROPCOMPLETE;
    // The reused event still points at the second path, which now belongs to the event already
    // queued; it must not go out twice.
    drop.drop.file = nullptr;
    Push(drop);
    UiTest::PumpAll();
    SetUiFileDropHandler(previous);
    EXPECT_EQ(dropWindow, m_window);
    EXPECT_EQ(dropPoint.x, 50);
    EXPECT_EQ(dropPoint.y, 50);
    // The handler assigns rather than appends, so finding both paths shows that they came together
    // in one call. The name with ö also checks the way from UTF-8 to UTF-16.
    EXPECT_EQ(dropped, (std::vector<std::u16string>{u"/media/clips/one.mpg", u"/media/clips/tw\u00F6.avi"}));
}

TEST_F(SdlBackendTest, ClipboardTextReachesTheSystemClipboard) {
    ASSERT_TRUE(OpenClipboard(m_window));
    ASSERT_TRUE(EmptyClipboard());
    const char16_t text[] = u"Zo\u00EB";
    // sizeof counts the terminating zero, which CF_UNICODETEXT needs to mark its end: four units,
    // eight bytes.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof text);
    std::memcpy(GlobalLock(block), text, sizeof text);
    GlobalUnlock(block);
    // Once SetClipboardData has taken the block it belongs to the clipboard, so the test does not
    // free it.
    SetClipboardData(CF_UNICODETEXT, block);
    ASSERT_TRUE(CloseClipboard());
    UiTest::PumpAll();
    char* shared = SDL_GetClipboardText();
    ASSERT_NE(shared, nullptr);
    EXPECT_STREQ(shared, "Zo\xC3\xAB");
    SDL_free(shared);
    // Empties the clipboard again so that the text does not stay behind for whatever runs next.
    ASSERT_TRUE(OpenClipboard(m_window));
    EmptyClipboard();
    CloseClipboard();
}

TEST_F(SdlBackendTest, ClosingTheNativeWindowSavesItsLastFrameAndEndsTheLoop) {
    std::u16string path = UiTest::ScratchFile(u"sdl-last-frame.png");
    // Set only after SetUp has started the runtime, so the path has to be looked up when the
    // window closes, not at the start.
    setenv("VELMORA_UI_LAST_FRAME", Os::Utf16ToUtf8(path).c_str(), 1);
    HDC dc = GetDC(m_window);
    RECT all{0, 0, 200, 150};
    FillRect(dc, &all, HBRUSH(GetStockObject(GRAY_BRUSH)));
    ReleaseDC(m_window, dc);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    MSG message{};
    int taken = 0;
    // GetMessageW answers 0 for WM_QUIT, which ends the loop and leaves that message in the
    // structure for the check below. The limit ends the loop if other messages keep coming without
    // a quit.
    while (GetMessageW(&message, HWND(), 0, 0) && taken < 1000) {
        DispatchMessageW(&message);
        ++taken;
    }
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    int width = 0;
    int height = 0;
    // The picture is saved in native pixels. (60, 60) is (30, 30) on the screen, inside the grey
    // window; (5, 5) falls on screen pixel (2, 2), outside it, where the screen is black.
    EXPECT_EQ(UiTest::PngPixel(path, 30 * kScale, 30 * kScale, &width, &height), 0x808080u);
    EXPECT_EQ(UiTest::PngPixel(path, 5, 5), 0x000000u);
    EXPECT_EQ(width, 320 * kScale);
    EXPECT_EQ(height, 240 * kScale);
    UiTest::KeepSnapshot(path);
}

} // namespace
