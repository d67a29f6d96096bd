// The keyboard's way into the menus through the default procedure: Alt or F10 pressed and released
// alone, Alt with a character, Alt+Space, and what keeps a release from being the menu key; and F1,
// which asks for help.
#include "WindowTestSupport.h"

#include "UiRuntime/Input.h"
#include "UiRuntime/WindowMessages.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Velmora;
using UiTest::Log;

namespace {

// A focus window that may handle WM_SYSKEYDOWN itself, as a menu's own loop does.
bool g_focusEatsSystemKeys = false;
// With the flag set, the press of Alt never reaches DefWindowProcW, but its release still does.
// The default procedure then sees a release whose press it doesn't know, which must not count as
// the menu key.
LRESULT KeyMenuFocusProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SYSKEYDOWN && g_focusEatsSystemKeys) {
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// One input step: a key by virtual key (down or up), or a left press and release.
struct KeyStep {
    UINT key; // 0: a click
    // Not read for a click, which sends both the press and the release.
    bool down;
};
constexpr KeyStep Press(UINT key) {
    return KeyStep{key, true};
}
constexpr KeyStep Release(UINT key) {
    return KeyStep{key, false};
}
constexpr KeyStep kLeftClick{0, true};

struct KeyMenuCase {
    const char* name;
    std::vector<KeyStep> steps;
    bool focusEatsSystemKeys;
    std::vector<LPARAM> keyMenus; // the SC_KEYMENU commands the top-level window gets, by lParam
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the type. It makes a failure show the case's name instead of its bytes.
void PrintTo(const KeyMenuCase& c, std::ostream* out) {
    *out << c.name;
}

class KeyMenuTest : public UiTest::WindowTest, public testing::WithParamInterface<KeyMenuCase> {};

// A click becomes two inputs handed over in one SendInput call, so no other input gets between
// them. A key step is a single input, which lets a case hold one key while it presses another.
void SendStep(const KeyStep& step) {
    std::vector<INPUT> inputs;
    if (step.key == 0) {
        for (DWORD flags : {DWORD(MOUSEEVENTF_LEFTDOWN), DWORD(MOUSEEVENTF_LEFTUP)}) {
            INPUT input{};
            input.type = INPUT_MOUSE;
            input.mi.dwFlags = flags;
            inputs.push_back(input);
        }
    } else {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = static_cast<WORD>(step.key);
        input.ki.dwFlags = step.down ? 0u : UINT{KEYEVENTF_KEYUP};
        inputs.push_back(input);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Takes every message as a program's loop does, translating keys into characters.
void PumpTranslatingKeys() {
    MSG message;
    while (PeekMessageW(&message, HWND(), 0, 0, PM_REMOVE)) {
        // Queues a character message for a key that has one, which the loop takes before it ends.
        // The letter cases depend on it: with Alt held, the default procedure makes the menu
        // command from the character, not from the key.
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// The class of the focus windows, registered once.
bool HaveFocusClass() {
    // Looks the class up first because a second registration of the same name would fail, and this
    // runs once for every case of both suites.
    WNDCLASSEXW known{};
    known.cbSize = sizeof known;
    return GetClassInfoExW(nullptr, u"KeyMenuFocus", &known) ||
           UiTest::RegisterTestClass(u"KeyMenuFocus", KeyMenuFocusProcedure, HBRUSH());
}

// Nests three windows: the top-level one, a logging child and the focus window inside that. The
// child in the middle logs as well, so a menu command that wrongly went to the parent of the focus
// instead of the top-level window would show up.
TEST_P(KeyMenuTest, TheTopLevelWindowGetsTheMenuKey) {
    const KeyMenuCase& c = GetParam();
    ASSERT_TRUE(HaveFocusClass());
    HWND top = CreateWindowExW(0, UiTest::LoggingClass(), u"Top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50,
                               300, 200, HWND(), HMENU(), nullptr, nullptr);
    ASSERT_TRUE(top);
    HWND inner = CreateWindowExW(0, UiTest::LoggingClass(), u"", WS_CHILD | WS_VISIBLE, 10, 10, 200, 150, top,
                                 HMENU(1), nullptr, nullptr);
    HWND focus = CreateWindowExW(0, u"KeyMenuFocus", u"", WS_CHILD | WS_VISIBLE, 10, 10, 100, 80, inner,
                                 HMENU(2), nullptr, nullptr);
    ASSERT_TRUE(focus);
    SetActiveWindow(top);
    SetFocus(focus);
    // Puts the cursor inside the focus window, so that the click of a case lands there and not on
    // whatever the cursor was over before.
    POINT inside{20, 20};
    ClientToScreen(focus, &inside);
    SetCursorPos(inside.x, inside.y);
    // Takes the messages of creation, activation and focus first, so that after the log is cleared
    // it holds just what the steps cause.
    PumpTranslatingKeys();
    Log().Clear();
    g_focusEatsSystemKeys = c.focusEatsSystemKeys;

    for (const KeyStep& step : c.steps) {
        SendStep(step);
        // The queue is emptied after every step, so a press is fully handled before the next step
        // goes in, as with a user typing.
        PumpTranslatingKeys();
    }
    // The flag is global, so it is put back before the checks and can't reach the next case.
    g_focusEatsSystemKeys = false;

    std::vector<LPARAM> keyMenus;
    for (const UiTest::Logged& entry : Log().Entries()) {
        // The system uses the low four bits of a WM_SYSCOMMAND wParam for itself, so they are
        // masked off before the comparison.
        if (entry.message == WM_SYSCOMMAND && (entry.wParam & 0xFFF0) == SC_KEYMENU) {
            EXPECT_EQ(entry.window, top) << "only the top-level window's procedure sees it";
            keyMenus.push_back(entry.lParam);
        }
    }
    EXPECT_EQ(keyMenus, c.keyMenus);
    // The sign bit of the result means the key is down. A value of 0 or more shows that Alt was
    // let go and can't affect the next case.
    EXPECT_GE(GetAsyncKeyState(VK_MENU), 0);
    DestroyWindow(top);
}

// The expected lParam is 0 for the menu key alone and the character for Alt with a character; an
// empty list means no menu command. 'g' against 'G' shows that Shift takes part in the
// translation. The repeated presses of AltHeldRepeating stand for a held key and still give one
// command, on the release.
const KeyMenuCase kKeyMenuCases[] = {
    {"AltAlone", {Press(VK_MENU), Release(VK_MENU)}, false, {0}},
    {"AltHeldRepeating", {Press(VK_MENU), Press(VK_MENU), Press(VK_MENU), Release(VK_MENU)}, false, {0}},
    {"RightAlt", {Press(VK_RMENU), Release(VK_RMENU)}, false, {0}},
    {"F10", {Press(VK_F10), Release(VK_F10)}, false, {0}},
    {"AltAndALetter", {Press(VK_MENU), Press('G'), Release('G'), Release(VK_MENU)}, false, {'g'}},
    {"AltShiftAndALetter",
     {Press(VK_MENU), Press(VK_SHIFT), Press('G'), Release('G'), Release(VK_SHIFT), Release(VK_MENU)},
     false,
     {'G'}},
    {"AltSpaceFromAChild",
     {Press(VK_MENU), Press(VK_SPACE), Release(VK_SPACE), Release(VK_MENU)},
     false,
     {' '}},
    {"AltAndAnotherKey", {Press(VK_MENU), Press(VK_SHIFT), Release(VK_SHIFT), Release(VK_MENU)}, false, {}},
    {"AltTab", {Press(VK_MENU), Press(VK_TAB), Release(VK_TAB), Release(VK_MENU)}, false, {}},
    {"AltAndAClick", {Press(VK_MENU), kLeftClick, Release(VK_MENU)}, false, {}},
    {"AltF4Closes", {Press(VK_MENU), Press(VK_F4), Release(VK_F4), Release(VK_MENU)}, false, {}},
    {"ShiftF10", {Press(VK_SHIFT), Press(VK_F10), Release(VK_F10), Release(VK_SHIFT)}, false, {}},
    {"F10AfterAnotherKey", {Press(VK_F10), Press('A'), Release('A'), Release(VK_F10)}, false, {}},
    {"APressTheFocusHandledItself", {Press(VK_MENU), Release(VK_MENU)}, true, {}},
    {"AReleaseWithoutItsPress", {Release(VK_MENU)}, false, {}},
};

// The case name becomes part of the test's name, so it must be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Keys, KeyMenuTest, testing::ValuesIn(kKeyMenuCases),
                         [](const testing::TestParamInfo<KeyMenuCase>& info) { return info.param.name; });

// F1 alone: WM_HELP from the focus up through its parents to the top-level window and on to that
// window's owner; with Ctrl or Shift held it is no help request.
struct HelpKeyCase {
    const char* name;
    std::vector<KeyStep> steps;
    int helpRequests; // the WM_HELP the owner of the top-level window gets
};

class HelpKeyTest : public UiTest::WindowTest, public testing::WithParamInterface<HelpKeyCase> {};

void PrintTo(const HelpKeyCase& c, std::ostream* out) {
    *out << c.name;
}

TEST_P(HelpKeyTest, HelpGoesUpToTheOwner) {
    const HelpKeyCase& c = GetParam();
    ASSERT_TRUE(HaveFocusClass());
    HWND owner = CreateWindowExW(0, UiTest::LoggingClass(), u"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20,
                                 400, 300, HWND(), HMENU(), nullptr, nullptr);
    // For a WS_POPUP window the parent argument names an owner, not a parent. Help therefore has
    // to pass from one top-level window to another, beyond the chain of children.
    HWND top = CreateWindowExW(0, UiTest::LoggingClass(), u"Top", WS_POPUP | WS_VISIBLE, 50, 50, 300, 200, owner,
                               HMENU(), nullptr, nullptr);
    HWND focus = CreateWindowExW(0, u"KeyMenuFocus", u"", WS_CHILD | WS_VISIBLE, 10, 10, 100, 80, top,
                                 HMENU(2), nullptr, nullptr);
    ASSERT_TRUE(focus);
    SetActiveWindow(top);
    SetFocus(focus);
    PumpTranslatingKeys();
    Log().Clear();
    for (const KeyStep& step : c.steps) {
        SendStep(step);
        PumpTranslatingKeys();
    }
    int helpRequests = 0;
    for (const UiTest::Logged& entry : Log().Entries()) {
        // The comparison adds 0 or 1. The top-level window logs messages too, so the check on the
        // window keeps its WM_HELP from being counted as the owner's.
        helpRequests += entry.message == WM_HELP && entry.window == owner;
    }
    EXPECT_EQ(helpRequests, c.helpRequests);
    // The owned window goes first, because destroying an owner destroys the windows it owns.
    DestroyWindow(top);
    DestroyWindow(owner);
}

// F1Twice expects 2 for two presses and two releases, so a release asks for nothing.
const HelpKeyCase kHelpKeyCases[] = {
    {"F1", {Press(VK_F1), Release(VK_F1)}, 1},
    {"F1Twice", {Press(VK_F1), Release(VK_F1), Press(VK_F1), Release(VK_F1)}, 2},
    {"ControlF1", {Press(VK_CONTROL), Press(VK_F1), Release(VK_F1), Release(VK_CONTROL)}, 0},
    {"ShiftF1", {Press(VK_SHIFT), Press(VK_F1), Release(VK_F1), Release(VK_SHIFT)}, 0},
    {"F2", {Press(VK_F2), Release(VK_F2)}, 0},
};

INSTANTIATE_TEST_SUITE_P(Keys, HelpKeyTest, testing::ValuesIn(kHelpKeyCases),
                         [](const testing::TestParamInfo<HelpKeyCase>& info) { return info.param.name; });

} // namespace
