// The window tree: classes, creation and destruction in Win32's message order, z-order, finding,
// longs, text, properties, geometry with its messages, subclass chains, stale handles and threads.
#include "WindowTestSupport.h"

#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Velmora;
using UiTest::Log;

namespace {

class WindowTreeTest : public UiTest::WindowTest {
protected:
    // The windows belong to the logging class, so tests can read their messages from Log(). For
    // WS_CHILD the parent argument is the parent and id the control's number; for WS_POPUP it
    // names the owner.
    HWND Make(DWORD style, HWND parent, int x = 0, int y = 0, int width = 100, int height = 80, int id = 0) {
        return CreateWindowExW(0, UiTest::LoggingClass(), u"", style, x, y, width, height, parent, HMENU(id),
                               nullptr, nullptr);
    }
};

TEST_F(WindowTreeTest, CreationAndDestructionSendWin32sMessagesInOrder) {
    HWND parent = Make(WS_POPUP | WS_THICKFRAME | WS_VISIBLE, HWND(), 10, 10, 200, 150);
    ASSERT_TRUE(parent);
    // The list given to Messages picks the kinds to compare, so other messages may come in between
    // without breaking the test; the order of the picked ones must match.
    EXPECT_EQ(Log().Messages(parent, {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE,
                                      WM_MOVE, WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}),
              (std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE,
                                 WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}));
    HWND child = Make(WS_CHILD | WS_VISIBLE, parent, 5, 5, 50, 40, 7);
    ASSERT_TRUE(child);
    std::vector<UiTest::Logged> entries = Log().Entries();
    auto notify = std::find_if(entries.begin(), entries.end(), [&](const UiTest::Logged& entry) {
        return entry.window == parent && entry.message == WM_PARENTNOTIFY;
    });
    ASSERT_NE(notify, entries.end());
    // WM_PARENTNOTIFY packs the event in the low word of wParam and the child's control id, 7
    // here, in the high word; lParam carries the child's handle.
    EXPECT_EQ(notify->wParam, MAKEWPARAM(WM_CREATE, 7));
    EXPECT_EQ(notify->lParam, static_cast<LPARAM>(child.Value()));

    // Destroying the parent: WM_DESTROY parent then child, WM_NCDESTROY child then parent.
    Log().Clear();
    ASSERT_TRUE(DestroyWindow(parent));
    // Window and message go into one list because the order between parent and child matters,
    // which a list for one window could not show.
    std::vector<std::pair<HWND, UINT>> ends;
    for (const UiTest::Logged& entry : Log().Entries()) {
        if (entry.message == WM_DESTROY || entry.message == WM_NCDESTROY) {
            ends.emplace_back(entry.window, entry.message);
        }
    }
    EXPECT_EQ(ends,
              (std::vector<std::pair<HWND, UINT>>{
                  {parent, WM_DESTROY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}, {parent, WM_NCDESTROY}}));
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));

    // WM_CREATE answering -1: WM_DESTROY and WM_NCDESTROY come, then CreateWindowExW gives null.
    Log().Clear();
    // The logging class answers WM_CREATE with this value. SetUp puts it back to 0 for the next
    // test.
    UiTest::g_createAnswer = -1;
    EXPECT_FALSE(Make(WS_POPUP, HWND()));
    // The failed creation leaves no handle to ask with, so the log is asked with a null window.
    EXPECT_EQ(Log().Messages(HWND(), {WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}),
              (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
}

TEST_F(WindowTreeTest, ClassesAreUniqueByNameIgnoringCase) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"Velmora-Pactui-Test";
    ATOM atom = RegisterClassExW(&windowClass);
    ASSERT_NE(atom, 0);
    windowClass.lpszClassName = u"VELMORA-pactui-test";
    // Clearing the last error first proves that the code read below was set by the refused
    // registration and not by an earlier call.
    SetLastError(0);
    EXPECT_EQ(RegisterClassExW(&windowClass), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);

    HWND byAtom = CreateWindowExW(0, MAKEINTATOM(atom), u"Main", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(),
                                  nullptr, nullptr);
    ASSERT_TRUE(byAtom);
    char16_t name[64];
    // The count leaves out the terminator: 7 + 1 + 6 + 1 + 4 = 19. The name comes back spelled as
    // registered, though lookups ignore case.
    EXPECT_EQ(GetClassNameW(byAtom, name, 64), 19);
    EXPECT_EQ(std::u16string(name), u"Velmora-Pactui-Test");
    EXPECT_EQ(FindWindowW(u"velmora-PACTUI-test", nullptr), byAtom);
    // Titles are matched without regard to case as well: the window was made as "Main".
    EXPECT_EQ(FindWindowW(nullptr, u"MAIN"), byAtom);
    // A class stays registered while a window of it exists, so the same call succeeds only after
    // DestroyWindow below.
    EXPECT_EQ(UnregisterClassW(u"Velmora-Pactui-Test", nullptr), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    DestroyWindow(byAtom);
    EXPECT_TRUE(UnregisterClassW(u"Velmora-Pactui-Test", nullptr));

    EXPECT_FALSE(
        CreateWindowExW(0, u"NoSuchClass", u"", WS_POPUP, 0, 0, 1, 1, HWND(), HMENU(), nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    // A child needs a parent; WS_CHILD with a null one is refused with an error of its own.
    EXPECT_FALSE(Make(WS_CHILD, HWND()));
    EXPECT_EQ(GetLastError(), ERROR_TLW_WITH_WSCHILD);
}

// Two procedures for one class name, each counting what its windows get.
std::vector<HWND> g_firstModuleWindows;
std::vector<HWND> g_secondModuleWindows;
// Answers 1 where SecondModuleProcedure answers 2, so the result of SendMessageW tells which
// procedure a window got; the lists tell which windows each one served.
LRESULT FirstModuleProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER + 7) {
        g_firstModuleWindows.push_back(window);
        return 1;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
LRESULT SecondModuleProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER + 7) {
        g_secondModuleWindows.push_back(window);
        return 2;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(WindowTreeTest, ClassesAreTheirModulesUnlessGlobal) {
    // Two modules (a library's and the program's, null) register one name with procedures of their own.
    static char library;
    // A module handle serves here as an identity. The address of a static gives one that is not
    // null and differs from that of any other static.
    const auto libraryModule = reinterpret_cast<HINSTANCE>(&library);
    const HINSTANCE program = nullptr;
    const char16_t* const name = u"Velmora-Module-Menu";
    const auto registerIn = [name](HINSTANCE module, WNDPROC procedure, UINT style = 0) {
        return UiTest::RegisterTestClass(name, procedure, HBRUSH(), 0, style, module);
    };
    // GetClassInfoExW returns the class's atom as its BOOL, so the cast recovers it; 0 means that
    // the module sees no such class.
    const auto atomIn = [name](HINSTANCE module) {
        WNDCLASSEXW found{};
        found.cbSize = sizeof found;
        return static_cast<ATOM>(GetClassInfoExW(module, name, &found));
    };
    const auto create = [](const char16_t* className, HINSTANCE module) {
        return CreateWindowExW(0, className, u"", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), module, nullptr);
    };
    ASSERT_TRUE(registerIn(program, FirstModuleProcedure));
    ASSERT_TRUE(registerIn(libraryModule, SecondModuleProcedure))
        << "another module's class of the same name lives beside it";
    const ATOM libraryAtom = atomIn(libraryModule);
    EXPECT_NE(libraryAtom, 0);
    EXPECT_EQ(libraryAtom, atomIn(program)) << "one name, one atom";
    SetLastError(0);
    EXPECT_FALSE(registerIn(libraryModule, FirstModuleProcedure));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS) << "the same module twice";

    // Each module's windows get its own procedure, by name and by atom.
    g_firstModuleWindows.clear();
    g_secondModuleWindows.clear();
    HWND programWindow = create(u"VELMORA-module-menu", program);
    // Both classes share one atom, so the atom cannot tell them apart: the module argument decides
    // which procedure the window gets.
    HWND libraryWindow = create(MAKEINTATOM(libraryAtom), libraryModule);
    ASSERT_TRUE(programWindow);
    ASSERT_TRUE(libraryWindow);
    EXPECT_EQ(SendMessageW(programWindow, WM_USER + 7, 0, 0), 1);
    EXPECT_EQ(SendMessageW(libraryWindow, WM_USER + 7, 0, 0), 2);
    EXPECT_EQ(g_firstModuleWindows, std::vector<HWND>{programWindow});
    EXPECT_EQ(g_secondModuleWindows, std::vector<HWND>{libraryWindow});
    // The class long and the window's GWLP_HINSTANCE show that the window is tied to the library's
    // class and module, beyond how it answers messages.
    EXPECT_EQ(GetClassLongPtrW(libraryWindow, GCLP_WNDPROC),
              reinterpret_cast<ULONG_PTR>(&SecondModuleProcedure));
    EXPECT_EQ(GetWindowLongPtrW(libraryWindow, GWLP_HINSTANCE), reinterpret_cast<LONG_PTR>(libraryModule));
    WNDCLASSEXW found{};
    found.cbSize = sizeof found;
    ASSERT_TRUE(GetClassInfoExW(libraryModule, name, &found));
    EXPECT_EQ(found.lpfnWndProc, &SecondModuleProcedure);
    EXPECT_EQ(found.hInstance, libraryModule);
    ASSERT_TRUE(GetClassInfoExW(program, name, &found));
    EXPECT_EQ(found.lpfnWndProc, &FirstModuleProcedure);

    // A module with no class of the name finds neither; unregistering one leaves the other.
    static char third;
    const auto otherModule = reinterpret_cast<HINSTANCE>(&third);
    EXPECT_FALSE(create(name, otherModule));
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    EXPECT_FALSE(GetClassInfoExW(otherModule, name, &found));
    EXPECT_FALSE(UnregisterClassW(name, otherModule));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
    // The window has to go first, since a class with windows cannot be unregistered.
    DestroyWindow(libraryWindow);
    EXPECT_TRUE(UnregisterClassW(name, libraryModule));
    EXPECT_FALSE(GetClassInfoExW(libraryModule, name, &found));
    // The program's window was made before the library's class went away and must still reach its
    // own procedure.
    EXPECT_EQ(SendMessageW(programWindow, WM_USER + 7, 0, 0), 1);
    ASSERT_TRUE(GetClassInfoExW(program, name, &found));
    EXPECT_EQ(found.lpfnWndProc, &FirstModuleProcedure);
    HWND again = create(name, program);
    EXPECT_EQ(SendMessageW(again, WM_USER + 7, 0, 0), 1);
    DestroyWindow(again);
    DestroyWindow(programWindow);
    EXPECT_TRUE(UnregisterClassW(name, program));

    // A global class is found from every module, after a module's own class of the name; a second
    // global class of the name fails, and only its module unregisters it.
    ASSERT_TRUE(registerIn(libraryModule, SecondModuleProcedure, CS_GLOBALCLASS));
    SetLastError(0);
    EXPECT_FALSE(registerIn(otherModule, FirstModuleProcedure, CS_GLOBALCLASS));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    ASSERT_TRUE(GetClassInfoExW(otherModule, name, &found));
    EXPECT_EQ(found.lpfnWndProc, &SecondModuleProcedure);
    // The program's own class was unregistered above, so the name now leads to the library's
    // global class and the answer is 2.
    HWND fromProgram = create(name, program);
    ASSERT_TRUE(fromProgram);
    EXPECT_EQ(SendMessageW(fromProgram, WM_USER + 7, 0, 0), 2);
    DestroyWindow(fromProgram);
    ASSERT_TRUE(registerIn(program, FirstModuleProcedure)) << "a module's own class beside a global one";
    // With both classes present the module's own one is found before the global one, so the answer
    // turns from 2 to 1.
    HWND own = create(name, program);
    EXPECT_EQ(SendMessageW(own, WM_USER + 7, 0, 0), 1);
    DestroyWindow(own);
    EXPECT_FALSE(UnregisterClassW(name, otherModule)) << "another module's global class";
    // The program's class and the library's global one are removed separately, each through its
    // own module. The name is gone from every module only after both.
    EXPECT_TRUE(UnregisterClassW(name, program));
    EXPECT_TRUE(UnregisterClassW(name, libraryModule));
    EXPECT_FALSE(GetClassInfoExW(program, name, &found));
}

TEST_F(WindowTreeTest, TreeZOrderFindingAndMessageOnlyWindows) {
    HWND top = Make(WS_POPUP | WS_VISIBLE, HWND());
    HWND first = Make(WS_CHILD, top, 0, 0, 10, 10, 1);
    HWND second = Make(WS_CHILD, top, 0, 0, 10, 10, 2);
    HWND third = Make(WS_CHILD, top, 0, 0, 10, 10, 3);
    // Children keep creation order, each new one at the bottom.
    EXPECT_EQ(GetWindow(top, GW_CHILD), first);
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
    EXPECT_EQ(GetWindow(third, GW_HWNDPREV), second);
    EXPECT_EQ(GetWindow(first, GW_HWNDLAST), third);
    EXPECT_EQ(GetDlgItem(top, 2), second);
    EXPECT_EQ(GetDlgCtrlID(third), 3);
    // Moving to the top gives third, first, second. The flags make the call ignore the zero
    // position and size.
    ASSERT_TRUE(SetWindowPos(third, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_EQ(GetWindow(top, GW_CHILD), third);
    // The second argument names the window to stand behind, so third goes just below first: first,
    // third, second.
    ASSERT_TRUE(SetWindowPos(third, first, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), third);
    EXPECT_EQ(GetParent(second), top);
    EXPECT_TRUE(IsChild(top, second));
    EXPECT_EQ(GetAncestor(second, GA_ROOT), top);
    // GA_PARENT of a top-level window is the desktop, whereas GA_ROOT above stops at the top-level
    // window itself.
    EXPECT_EQ(GetAncestor(top, GA_PARENT), GetDesktopWindow());

    // Owned popups: a popup's parent is its owner; it goes with its owner.
    HWND owned = Make(WS_POPUP, second);
    // The popup was made with second, a child, yet a child cannot own: the owner becomes its
    // top-level window, top.
    EXPECT_EQ(GetWindow(owned, GW_OWNER), top);
    EXPECT_EQ(GetParent(owned), top);
    // Owning is not parenthood. An owned popup stands beside its owner below the desktop, so it is
    // no child of it.
    EXPECT_FALSE(IsChild(top, owned));
    EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), owned) << "a new top-level window comes to the top";

    // Message-only windows: found only below HWND_MESSAGE.
    HWND hidden = CreateWindowExW(0, UiTest::LoggingClass(), u"MsgWnd", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                  HMENU(0xFFFF), nullptr, nullptr);
    ASSERT_TRUE(hidden);
    // A plain search goes through top-level windows and misses it; the search below has to name
    // HWND_MESSAGE as the parent.
    EXPECT_FALSE(FindWindowW(nullptr, u"MsgWnd"));
    EXPECT_EQ(FindWindowExW(HWND_MESSAGE, HWND(), nullptr, u"msgwnd"), hidden);
    EXPECT_FALSE(IsWindowVisible(hidden));
    // The id comes back as 65535, not sign-extended to -1.
    EXPECT_EQ(GetDlgCtrlID(hidden), 0xFFFF);

    int counted = 0;
    // The callback is a plain function pointer, so the lambda can capture nothing and the counter
    // travels through the LPARAM. Returning TRUE keeps the enumeration going.
    EnumChildWindows(
        top,
        [](HWND, LPARAM data) {
            ++*reinterpret_cast<int*>(data);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&counted));
    // The three children count; the owned popup and the message-only window are outside top's
    // subtree.
    EXPECT_EQ(counted, 3);
    DestroyWindow(top);
    EXPECT_FALSE(IsWindow(owned));
    // The message-only window has no tie to top, so it survives and needs a DestroyWindow of its
    // own.
    EXPECT_TRUE(IsWindow(hidden));
    DestroyWindow(hidden);
}

TEST_F(WindowTreeTest, LongsTextAndProperties) {
    HWND window = Make(WS_POPUP, HWND());
    // The setter returns the previous value, and extra bytes start at zero. Eight bytes at offset
    // 8 fill the second half of the 16.
    EXPECT_EQ(SetWindowLongPtrW(window, 8, 0x1122334455667788), 0);
    EXPECT_EQ(GetWindowLongPtrW(window, 8), 0x1122334455667788);
    // The 32-bit getter reads four bytes at the same offset, which on a little-endian machine are
    // the low half of the value.
    EXPECT_EQ(GetWindowLongW(window, 8), 0x55667788);
    SetLastError(0);
    // Offset 9 would need bytes 9 to 16, one past the end. As 0 can also be a stored value, the
    // last error is what marks the failure.
    EXPECT_EQ(GetWindowLongPtrW(window, 9), 0) << "past the 16 extra bytes";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    SetWindowLongPtrW(window, GWLP_USERDATA, 99);
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), 99);

    Log().Clear();
    // A style change is announced before and after it is stored, so both messages must be in the
    // log, in that order.
    SetWindowLongPtrW(window, GWL_STYLE, WS_POPUP | WS_BORDER);
    EXPECT_EQ(Log().Messages(window, {WM_STYLECHANGING, WM_STYLECHANGED}),
              (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), WS_POPUP | WS_BORDER);

    ASSERT_TRUE(SetWindowTextW(window, u"Reelcraft 2"));
    char16_t text[8];
    // Eight places hold seven characters and the terminator. GetWindowTextLengthW below still
    // reports the full 11, so the stored text was not cut.
    EXPECT_EQ(GetWindowTextW(window, text, 8), 7) << "cut to the buffer";
    EXPECT_EQ(std::u16string(text), u"Reelcra");
    EXPECT_EQ(GetWindowTextLengthW(window), 11);

    const char16_t* mark = u"Global\\069F9F06-939F-4768-BE7F-265E64393E60";
    ASSERT_TRUE(SetPropW(window, mark, reinterpret_cast<HANDLE>(1)));
    // Property names ignore case too: the value set under the upper-case name is found by the
    // lower-case one.
    EXPECT_EQ(GetPropW(window, u"global\\069f9f06-939f-4768-be7f-265e64393e60"), reinterpret_cast<HANDLE>(1));
    // Removing hands back the stored value, and a later lookup gives null.
    EXPECT_EQ(RemovePropW(window, mark), reinterpret_cast<HANDLE>(1));
    EXPECT_EQ(GetPropW(window, mark), nullptr);
    DestroyWindow(window);
}

TEST_F(WindowTreeTest, GeometryChangesGoThroughWindowPosMessages) {
    HWND window = CreateWindowExW(0, UiTest::LoggingClass(), u"", WS_OVERLAPPEDWINDOW, 50, 40, 300, 200,
                                  HWND(), HMENU(), nullptr, nullptr);
    RECT client{};
    ASSERT_TRUE(GetClientRect(window, &client));
    // The frame takes 4 on each side and the caption 19 at the top, so 300 x 200 leaves a client
    // area of 292 x 173.
    EXPECT_EQ(client.right, 300 - 8);
    EXPECT_EQ(client.bottom, 200 - 8 - 19);
    RECT adjusted{0, 0, 100, 100};
    // The same sizes the other way round: a client of 100 x 100 grows by 4 on the left, right and
    // bottom and by 4 + 19 = 23 at the top.
    AdjustWindowRectEx(&adjusted, WS_OVERLAPPEDWINDOW, FALSE, 0);
    EXPECT_EQ(adjusted.left, -4);
    EXPECT_EQ(adjusted.top, -23);
    EXPECT_EQ(adjusted.right, 104);
    EXPECT_EQ(adjusted.bottom, 104);

    Log().Clear();
    ASSERT_TRUE(MoveWindow(window, 60, 70, 400, 250, TRUE));
    std::vector<UiTest::Logged> entries = Log().Entries();
    std::vector<UINT> order;
    LPARAM sized = 0;
    for (const UiTest::Logged& entry : entries) {
        if (entry.message == WM_WINDOWPOSCHANGING || entry.message == WM_NCCALCSIZE ||
            entry.message == WM_WINDOWPOSCHANGED || entry.message == WM_SIZE || entry.message == WM_MOVE) {
            order.push_back(entry.message);
        }
        if (entry.message == WM_SIZE) {
            sized = entry.lParam;
        }
    }
    // WM_SIZE and WM_MOVE come after WM_WINDOWPOSCHANGED, and the client area is worked out
    // between the two position messages.
    EXPECT_EQ(order, (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_SIZE,
                                        WM_MOVE}));
    // WM_SIZE carries the client size, not the window's: 400 - 8 = 392 wide and 250 - 27 = 223
    // high.
    EXPECT_EQ(sized, MAKELPARAM(392, 250 - 27));
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 60);
    // The bottom edge is the new top plus the height, 70 + 250.
    EXPECT_EQ(rect.bottom, 320);

    // A move alone keeps the client size: no WM_SIZE.
    Log().Clear();
    // SWP_NOSIZE makes the call ignore the two zeros, so the window keeps 400 x 250 and just moves
    // to (10, 10).
    SetWindowPos(window, HWND(), 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(Log().Messages(window, {WM_SIZE, WM_MOVE}), (std::vector<UINT>{WM_MOVE}));

    // Children: client coordinates map through the frames.
    HWND child = CreateWindowExW(0, UiTest::LoggingClass(), u"", WS_CHILD | WS_BORDER, 5, 6, 50, 40, window,
                                 HMENU(1), nullptr, nullptr);
    POINT point{0, 0};
    ClientToScreen(child, &point);
    // Window left 10, frame 4, child's x 5 and child's border 1 make 20; downwards 10 + 23 + 6 + 1
    // makes 40.
    EXPECT_EQ(point.x, 10 + 4 + 5 + 1);
    EXPECT_EQ(point.y, 10 + 23 + 6 + 1);
    ScreenToClient(window, &point);
    // The window's client area starts at screen x 14, so 20 becomes 6: the child's x of 5 plus its
    // border.
    EXPECT_EQ(point.x, 6);

    // Maximising fills the work area with the frame outside it; restoring comes back.
    ShowWindow(window, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(IsZoomed(window));
    GetWindowRect(window, &rect);
    // The screen is 1280 wide and the frame of 4 hangs over on either side, from -4 to 1284.
    EXPECT_EQ(rect.left, -4);
    EXPECT_EQ(rect.right, 1284);
    ShowWindow(window, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(window));
    WINDOWPLACEMENT placement{};
    GetWindowPlacement(window, &placement);
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
    // The flag remembers that the window was maximised before it was minimised, while
    // rcNormalPosition still holds the place from before both.
    EXPECT_EQ(placement.flags, static_cast<UINT>(WPF_RESTORETOMAXIMIZED));
    EXPECT_EQ(placement.rcNormalPosition.left, 10);
    ShowWindow(window, SW_RESTORE);
    EXPECT_TRUE(IsZoomed(window)) << "a window minimised from maximised restores to maximised";
    // The first restore undid the minimising, this one undoes the maximising and brings back left
    // 10 and width 400.
    ShowWindow(window, SW_RESTORE);
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.right - rect.left, 400);
    DestroyWindow(window);
}

// Two subclass procedures over the class's: the newest sees each message first and passes it on.
WNDPROC g_before[2];
// Newer adds 2 and Older adds 1, so the numbers show the order in which the two were called.
std::vector<int> g_seen;

// Passes on through g_before[1], the procedure it replaced. Without that call neither Older nor
// the class procedure would see the message.
LRESULT Newer(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER + 5) {
        g_seen.push_back(2);
    }
    return CallWindowProcW(g_before[1], window, message, wParam, lParam);
}

LRESULT Older(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER + 5) {
        g_seen.push_back(1);
    }
    return CallWindowProcW(g_before[0], window, message, wParam, lParam);
}

TEST_F(WindowTreeTest, SubclassChainsCallTheNewestFirst) {
    HWND window = Make(WS_POPUP, HWND());
    // SetWindowLongPtrW returns the procedure it replaces. Older goes in first, so g_before[0] is
    // the class's procedure and g_before[1] is Older.
    g_before[0] =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Older)));
    g_before[1] =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Newer)));
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(Newer));
    Log().Clear();
    UiTest::g_userAnswer = 31;
    EXPECT_EQ(SendMessageW(window, WM_USER + 5, 0, 0), 0);
    EXPECT_EQ(SendMessageW(window, WM_USER + 1, 0, 0), 31) << "the class procedure answers at the end";
    EXPECT_EQ(g_seen, (std::vector<int>{2, 1}));
    // The message stands once in the class procedure's log, so it went down the whole chain and
    // was handled once at its end.
    EXPECT_EQ(Log().Messages(window, {WM_USER + 5}), (std::vector<UINT>{WM_USER + 5}));
    // Taking the newer one out leaves the older one and then the class procedure.
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_before[1]));
    // g_before[1] is Older, so writing it back unlinked Newer. Older still passes on through
    // g_before[0], and the list should now hold just its 1.
    g_seen.clear();
    SendMessageW(window, WM_USER + 5, 0, 0);
    EXPECT_EQ(g_seen, (std::vector<int>{1}));
    DestroyWindow(window);
}

TEST_F(WindowTreeTest, StaleHandlesAndOtherThreadsAreRefused) {
    HWND window = Make(WS_POPUP, HWND());
    ASSERT_TRUE(DestroyWindow(window));
    RECT rect{};
    // Pairs each result with the call's name, so a failing check in the loop says which call
    // accepted the dead handle.
    struct Call {
        const char* name;
        bool failed;
    };
    SetLastError(0);
    // The calls themselves run here, left to right as a braced list demands; the loop below only
    // looks at the results.
    std::vector<Call> calls = {
        {"IsWindow", !IsWindow(window)},
        {"DestroyWindow", !DestroyWindow(window)},
        {"GetWindowRect", !GetWindowRect(window, &rect)},
        {"SetWindowTextW", !SetWindowTextW(window, u"x")},
        {"PostMessageW", !PostMessageW(window, WM_USER, 0, 0)},
        {"SetTimer", SetTimer(window, 1, 100, nullptr) == 0},
        {"GetDC", !GetDC(window)},
    };
    for (const Call& call : calls) {
        EXPECT_TRUE(call.failed) << call.name;
    }
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    SendMessageW(window, WM_USER, 0, 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    HWND reused = Make(WS_POPUP, HWND());
    EXPECT_NE(reused, window) << "a new window never takes a destroyed one's handle";
    EXPECT_FALSE(IsWindow(window));

    // Another thread may ask and post, but not change or draw: that asserts in debug builds.
    BOOL asked = FALSE;
    // asked is written by the worker and read after join(), which orders the two without a lock.
    std::thread([&] {
        asked = IsWindowVisible(reused) == FALSE && PostMessageW(reused, WM_USER, 0, 0);
    }).join();
    EXPECT_TRUE(asked);
    // Starts as TRUE so that a refused move shows as a change to FALSE.
    BOOL moved = TRUE;
    DWORD error = 0;
    // In a debug build the statement runs in a child process that must die with this message, so
    // the locals here stay unchanged. With NDEBUG it runs in place, which is why the values are
    // checked only then.
    EXPECT_DEBUG_DEATH(std::thread([&] {
                           moved = MoveWindow(reused, 1, 1, 5, 5, TRUE);
                           error = GetLastError();
                       }).join(),
                       "off the window's thread");
#ifdef NDEBUG
    EXPECT_FALSE(moved);
    EXPECT_EQ(error, ERROR_ACCESS_DENIED);
#endif
    // A window that can be shown is the UI thread's; other threads may make message-only ones.
    HWND shown = HWND(1u);
    HWND messageOnly;
    // shown starts as a non-null handle, so finding it null under NDEBUG proves that the refused
    // creation really returned null.
    EXPECT_DEBUG_DEATH(std::thread([&] { shown = Make(WS_POPUP, HWND()); }).join(), "off the UI thread");
#ifdef NDEBUG
    EXPECT_FALSE(shown);
#endif
    std::thread([&] {
        // The window is created and destroyed on the same thread, since changing it from another
        // one is refused.
        messageOnly = Make(0, HWND_MESSAGE);
        DestroyWindow(messageOnly);
    }).join();
    // The window is already gone by now; the value kept from Make only tells that its creation
    // succeeded.
    EXPECT_TRUE(messageOnly);
    DestroyWindow(reused);
    // The worker posted WM_USER to reused and nothing has pumped since, so the queue is run once
    // more after that window is destroyed.
    UiTest::PumpAll();
}

} // namespace
