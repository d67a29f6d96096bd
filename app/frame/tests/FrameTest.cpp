// The application object and the main frame on the scripted driver: the command line, the display
// check, the start into the top page in its place with its border, the splash, the free-space
// warning, the hand-over of a second start, capsule lists, the session and power answers, AutoPlay,
// closing with the placement saved and the core stopped, and a start without a scene file.
#include "ReelcraftFrame/CorvanneApp.h"
#include "ReelcraftFrame/MainFrame.h"
#include "PlaybackTest.h"

#include "../../shell/tests/FakeDiscFlowKeeper.h"
#include "EmptyProjectKeepers.h"

#include "ReelcraftPages/RlqUxMainTopPagePanel.h"
#include "ReelcraftShell/FlatMenuBar.h"
#include "ReelcraftShell/FlatPopupMenu.h"
#include "ReelcraftShell/ScenePanel.h"
#include "ReelcraftShell/ShellNames.h"
#include "ReelcraftShell/SplashWnd.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "COM/RunningObjectTable.h"
#include "CommonControls/MessageBox.h"
#include "CoreKit/LRegistry.h"
#include "CoreKit/LString.h"
#include "OsDoubles/AmpleWorkSpace.h"
#include "TestSupport/ScratchFolder.h"
#include "ThemeFixtures/ThemeFixtureBuilder.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/SystemEvents.h"
#include "UiRuntime/Window.h"
#include "os/ChildProgram.h"
#include "os/TempFolder.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

namespace Velmora {
namespace {

using ShellTesting::FakeCoreLog;
using ShellTesting::FakeDiscFlowKeeper;
using namespace Reelcraft;

// Each row is parsed on its own and checked for three results. The rows show that a switch may
// start with a slash or a dash, in either case, with its value after a colon or an equals sign,
// and that the last plain argument wins: of first.rlq and second.rlq the path is second.rlq.
TEST(CommandLineTest, SwitchesAndTheLastPlainArgument) {
    const struct {
        std::vector<std::u16string> arguments;
        // The expected text after the vc switch without its separator. It stays one string with
        // its blanks, "12 34"; splitting it into numbers is left to ParseVideoCapsuleIds.
        const char16_t* ids;
        const char16_t* path;
        bool autoStart;
    } cases[] = {
        {{u"/vc:12 34"}, u"12 34", u"", false},
        {{u"/VC"}, u"", u"", false},
        {{u"-Vc=7"}, u"7", u"", false},
        {{u"first.rlq", u"/autostart", u"second.rlq"}, u"", u"second.rlq", true},
        {{u"/c1", u"/NOCHECK", u"/MCE", u"/other"}, u"", u"", false},
        {{u"/home/user/Holiday.rlq"}, u"", u"/home/user/Holiday.rlq", false}, // an absolute path, no switch
    };
    for (const auto& c : cases) {
        // A fresh record per row, so that a path or a list of one row can't satisfy the next.
        CVelmoraCommandLineInfo info;
        ParseCommandLine(c.arguments, info);
        EXPECT_EQ(info.videoCapsuleIds, CString(c.ids)) << Os::Utf16ToUtf8(c.arguments[0]);
        EXPECT_EQ(info.projectPath, CString(c.path)) << Os::Utf16ToUtf8(c.arguments[0]);
        EXPECT_EQ(info.autoStart, c.autoStart) << Os::Utf16ToUtf8(c.arguments[0]);
    }
    // The table has no columns for these three switches; its fifth row only shows that they leave
    // the list, the path and the autostart mark alone.
    CVelmoraCommandLineInfo flags;
    ParseCommandLine({u"/c1", u"/NOCHECK", u"/MCE"}, flags);
    EXPECT_TRUE(flags.c1 && flags.noCheck && flags.mce);
}

// A screen fails on its size only when both sides are short: 1280 x 720 passes although 720 is
// below 768, while 1023 x 767 misses both by one. Colour depth is judged separately: 16 bits pass
// and 8 fail even at 1024 x 768.
TEST(DisplayTest, OneShortSidePassesBothOrFewColoursFail) {
    const struct {
        int width, height, bits;
        bool usable;
    } cases[] = {{1280, 720, 32, true}, {1024, 768, 32, true}, {800, 600, 32, false},
                 {1024, 768, 8, false}, {1280, 800, 16, true}, {1023, 767, 32, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsDisplayUsable(c.width, c.height, c.bits), c.usable)
            << c.width << "x" << c.height << "x" << c.bits;
    }
}

TEST(HandOverTest, PathIsReadWithinTheMappingAndNeedsItsTerminator) {
    // Eight characters and the terminator make nine units, so sizeof gives 18. The size argument
    // counts bytes, not characters.
    const char16_t whole[] = u"/a/b.rlq";
    EXPECT_EQ(ReadHandOverPath(whole, sizeof(whole)), CString(u"/a/b.rlq"));
    // With 16 bytes all eight characters are there but no zero follows them, so the result is
    // empty rather than an unterminated path.
    EXPECT_EQ(ReadHandOverPath(whole, sizeof(whole) - 2), CString()); // the terminator left out
    EXPECT_EQ(ReadHandOverPath(whole, 3), CString());                 // not even one whole unit
    EXPECT_EQ(ReadHandOverPath(nullptr, 64), CString());
    // The zero at index 1 ends the path although the mapping goes on, and what follows it is
    // ignored. The array itself has no zero at its end, so the reader has to stop at the first
    // one.
    const char16_t early[] = {u'x', 0, u'y', u'z'};
    EXPECT_EQ(ReadHandOverPath(early, sizeof(early)), CString(u"x"));
}

TEST(PlaybackTestTest, DecodesAnMpeg2PictureOfTheShippedOrGivenMovie) {
    EXPECT_TRUE(PlaysTestMovie(u"")); // Data/TestMovie.mpg of the build tree's data folder
    const std::string folder = TestSupport::MakeScratchFolder("movie");
    // This file exists and can be read, so the refusal has to come from decoding it; the missing
    // file below covers the failure to open.
    TestSupport::WriteFileBytes(folder + "/not-a-movie.mpg", std::string(4096, 'x'));
    EXPECT_FALSE(PlaysTestMovie(Os::Utf8ToUtf16(folder + "/not-a-movie.mpg")));
    EXPECT_FALSE(PlaysTestMovie(Os::Utf8ToUtf16(folder + "/missing.mpg")));
}

TEST(CapsuleListTest, BlanksSeparateDecimalIds) {
    EXPECT_EQ(ParseVideoCapsuleIds(u"12   34  7"), (std::vector<uint32_t>{12, 34, 7}));
    EXPECT_EQ(ParseVideoCapsuleIds(u"  5"), (std::vector<uint32_t>{5}));
    EXPECT_EQ(ParseVideoCapsuleIds(u""), (std::vector<uint32_t>{}));
    // The digits before a stray character still count and the rest of that word is skipped, so
    // "9x" gives 9 and the list goes on to 3.
    EXPECT_EQ(ParseVideoCapsuleIds(u"9x 3"), (std::vector<uint32_t>{9, 3}));
}

// Runs the application object in the test's own process with a fake core behind the stage. SetUp
// installs the makers, Start runs start-up, and TearDown takes down whatever is left. The knobs
// m_freeBytes, m_largeDisc and m_ready are read when the stage makes its core, so a test must set
// them before Start.
class FrameTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(m_session.Started());
        // The real core warns below 6 GB free in its work folder: the machine's own free space is
        // not what these tests are about.
        Os::UseAmpleWorkSpace();
        // The maker is kept by the class, not by a frame, and captures this fixture; TearDown
        // therefore has to take it out again.
        CMainFrame::SetStageMaker([this] {
            auto* stage = new CUxStageCustom();
            stage->SetFacadeMaker([this] {
                // The fixture keeps only a borrowed pointer and never deletes the core. What the
                // core does at its end is counted in m_log, which can still be read when the core
                // is gone.
                m_core = new FakeDiscFlowKeeper(m_log);
                m_core->capacity.freeBytes = m_freeBytes;
                m_core->capacity.largeDisc = m_largeDisc;
                m_core->ready = m_ready;
                // The pages the frame enters find the keepers of an empty project.
                m_core->styleKeeper = &m_project.themes;
                m_core->clipKeeper = &m_project.clips;
                m_core->photoKeeper = &m_project.photos;
                m_core->structure = &m_project.structure;
                m_core->catalogue = &m_project.assets;
                return static_cast<ILDiscFlowKeeper*>(m_core);
            });
            return stage;
        });
        // The default for these tests: with this switch start-up skips the playback and remote
        // session checks, whose boxes would otherwise stall a script that has no answer for them.
        CCorvanneApp::SetArguments({u"/AUTOSTART"});
    }
    void TearDown() override {
        // The frame is looked up by class and not through a stored handle, so it is also found
        // when a test stopped at a failed assertion before closing it. It goes before ExitInstance
        // and before the makers are cleared.
        if (HWND frame = FindWindowW(kFrameClassName, nullptr)) {
            DestroyWindow(frame);
        }
        m_app.ExitInstance();
        // These three settings outlive the fixture. A stage maker left in place would call into a
        // destroyed object in the next test, and a left program folder or argument list would
        // change how that test starts.
        CMainFrame::SetStageMaker({});
        CMainFrame::SetProgramFolder({});
        CCorvanneApp::SetArguments({});
        CWnd::DeleteTempMap();
    }
    // Starts the program as its entry does, handling what start-up posts.
    void Start(UiScript& script) {
        // Start-up runs inside the script so that boxes it opens can be answered by steps queued
        // beforehand. The callback hands back no result, hence m_started, which each test checks
        // itself.
        script.Run([this] { m_started = m_app.InitInstance(); });
    }
    // Null once the frame has closed, so a test that looks at the window afterwards takes its
    // handle first.
    CMainFrame* Frame() { return GetMainWindow(); }
    static unsigned long Placement(const char16_t* name) {
        // Load leaves the variable alone when the value is missing, so this start value shows up
        // as a mismatch instead of passing for a stored coordinate.
        unsigned long value = 0xFFFFFFFF;
        LRegistry{LString(kWindowPlacementKey)}.Load(LString(name), value);
        return value;
    }

    // What closing the frame of a first start (no stored placement, the fake core) leaves.
    void ExpectClosedInItsFirstPlace(HWND frame) {
        // The numbers are the 1024 x 738 frame centred on the 1280 x 800 screen: (1280 - 1024) / 2
        // = 128 and (800 - 738) / 2 = 31, which puts the right edge at 1152 and the bottom at 769.
        // ShowCmd 1 is SW_SHOWNORMAL.
        EXPECT_FALSE(IsWindow(frame));
        EXPECT_EQ(Placement(u"ShowCmd"), 1u);
        EXPECT_EQ(Placement(u"Left"), 128u);
        EXPECT_EQ(Placement(u"Top"), 31u);
        EXPECT_EQ(Placement(u"Right"), 1152u);
        EXPECT_EQ(Placement(u"Bottom"), 769u);
        // Exactly one of each: a core stopped or released twice is as wrong as one left running.
        // The log is asked, since m_core may no longer point to a live object.
        EXPECT_EQ(m_log.stopRequests, 1);
        EXPECT_EQ(m_log.releases, 1);
        IUnknown* canceller = nullptr;
        // While the program runs the canceller is found in the running object table; closing has
        // to take it out.
        EXPECT_EQ(GetRunningObject(CLSID_ReelcraftAutoPlayCanceller, &canceller), MK_E_UNAVAILABLE);
    }

    // Declared first and so destroyed last: the application object and the project go while the
    // window session still stands.
    UiTestSession m_session;
    CCorvanneApp m_app;
    FakeCoreLog m_log;
    // The fake core holds plain pointers into this object, and it is destroyed before m_app. Frame
    // and core must therefore be gone by the end of TearDown.
    FrameTesting::EmptyProject m_project;
    FakeDiscFlowKeeper* m_core = nullptr;
    // Well above both warning thresholds, 6 and 12 GiB, so that only the tests about free space
    // meet the warning.
    uint64_t m_freeBytes = 100ull << 30;
    bool m_largeDisc = false;
    bool m_ready = true;
    BOOL m_started = FALSE;
};

TEST_F(FrameTest, StartsOnTheTopPageInItsPlaceAndClosingSavesThePlacement) {
    UiScript script(m_session);
    bool splashDuringStart = false;
    // Start is not used here, because the splash has to be looked up right after InitInstance
    // returns, before the script handles the posted message that removes it.
    script.Run([&] {
        m_started = m_app.InitInstance();
        const HWND splash = FindWindowW(kSplashClassName, u"");
        splashDuringStart = splash && (GetWindowLongW(splash, GWL_EXSTYLE) & WS_EX_TOPMOST);
    });
    ASSERT_TRUE(m_started);
    EXPECT_TRUE(splashDuringStart);
    EXPECT_FALSE(FindWindowW(kSplashClassName, u"")); // gone after 1524
    const HWND frame = FindWindowW(kFrameClassName, nullptr);
    ASSERT_TRUE(frame);
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(Frame()->m_hWnd, frame);
    EXPECT_EQ(GetPropW(frame, kInstanceName), HANDLE(1));
    RECT rect{};
    GetWindowRect(frame, &rect);
    EXPECT_EQ(rect.left, 128);
    EXPECT_EQ(rect.top, 31);
    EXPECT_EQ(rect.right - rect.left, 1024);
    EXPECT_EQ(rect.bottom - rect.top, 738);
    CUxStageCustom* stage = Frame()->GetStage();
    ASSERT_NE(stage, nullptr);
    ASSERT_NE(stage->GetSceneChanger(), nullptr);
    EXPECT_EQ(stage->GetSceneChanger()->GetCurrentScene(), CString(u"TopPage"));
    ASSERT_NE(stage->GetCurrentPanel(), nullptr);
    EXPECT_EQ(stage->GetCurrentPanel()->GetSceneName(), CString(u"TopPage"));
    // The mark comes from the /AUTOSTART argument given in SetUp, carried from the application
    // object to the stage.
    EXPECT_TRUE(stage->autoStartMode);

    MINMAXINFO limits{};
    SendMessageW(frame, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    // The smallest size equals the size of the first start, so the frame can grow but not shrink
    // below its layout.
    EXPECT_EQ(limits.ptMinTrackSize.x, 1024);
    EXPECT_EQ(limits.ptMinTrackSize.y, 738);

    // The border: outline, then the band 3 px on the top and left, 2 px on the right and bottom.
    auto pixelAt = [frame](int x, int y) {
        // The window's own device context counts from the outer corner and includes the border,
        // which a client context would leave out.
        HDC dc = GetWindowDC(frame);
        const COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(frame, dc);
        return colour;
    };
    // The border has another colour while the frame is inactive, so the frame is activated before
    // it is told to paint. The 1 in WM_NCPAINT asks for the whole border instead of a region.
    SetActiveWindow(frame);
    SendMessageW(frame, WM_NCPAINT, 1, 0);
    // At 1024 x 738 the last column is 1023 and the last row 737, both outline. The left band
    // covers columns 1 to 3, the right one 1022 and 1021, and the bottom one rows 736 and 735.
    const struct {
        int x, y;
        COLORREF colour;
    } border[] = {{0, 100, RGB(170, 170, 170)}, {1, 100, RGB(10, 22, 35)},    {3, 100, RGB(10, 22, 35)},
                  {500, 0, RGB(170, 170, 170)}, {500, 3, RGB(10, 22, 35)},    {1023, 100, RGB(170, 170, 170)},
                  {1022, 100, RGB(10, 22, 35)}, {1021, 100, RGB(10, 22, 35)}, {500, 737, RGB(170, 170, 170)},
                  {500, 735, RGB(10, 22, 35)}};
    for (const auto& b : border) {
        EXPECT_EQ(pixelAt(b.x, b.y), b.colour) << b.x << "," << b.y;
    }
    UpdateWindow(frame);
    // Pending painting of the items windows is carried out now, so that the snapshot doesn't catch
    // them half drawn. A stage may lack either kind, hence the check for null.
    for (int kind = 0; kind <= 1; ++kind) {
        if (CItemsWnd* items = stage->GetItemsWnd(kind)) {
            items->UpdateWindow();
        }
    }
    m_session.CompareSnapshot(frame, VELMORA_FRAME_SNAPSHOTS, "reelcraft_top_page");

    UiScript closing(m_session);
    // The close is posted so that the script's loop handles it like a user's; the checks follow
    // only when Run has returned.
    closing.Call([frame] { PostMessageW(frame, WM_CLOSE, 0, 0); }).Run();
    ExpectClosedInItsFirstPlace(frame);
}

TEST_F(FrameTest, AQuitFromOutsideClosesTheFrameAsClosingDoes) {
    // The window system's close of the program's screen posts WM_QUIT: the loop ends, the frame open.
    UiScript script(m_session);
    Start(script);
    ASSERT_TRUE(m_started);
    const HWND frame = Frame()->m_hWnd;
    UiScript quitting(m_session);
    // ExitInstance is called with the frame still open and no WM_CLOSE sent, so it has to do the
    // whole closing itself. TearDown calls it once more, so a second call must do no harm.
    quitting.Run([this] { m_app.ExitInstance(); });
    EXPECT_EQ(Frame(), nullptr);
    ExpectClosedInItsFirstPlace(frame);
}

TEST(PlacementTest, StoredRectanglesMoveIntoTheWorkAreaAndEmptyOnesAreCentred) {
    // This test stands outside the fixture but needs a session of its own, because the placing is
    // reckoned against the work area of its screen, 1280 x 800.
    UiTestSession session;
    ASSERT_TRUE(session.Started());
    // A rectangle is moved, not cut, so its size stays. In the first row the right edge 1624 is
    // 344 past 1280, so the left goes from 600 to 256; the bottom 838 is 38 past 800, so the top
    // goes from 100 to 62. A rectangle without width or height gets the centred default place.
    const struct {
        RECT stored;
        RECT placed;
    } cases[] = {
        {{600, 100, 1624, 838}, {256, 62, 1280, 800}}, // off the right and bottom: moved left and up
        {{-50, -20, 974, 718}, {0, 0, 1024, 738}},     // off the left and top: moved right and down
        {{100, 40, 1124, 778}, {100, 40, 1124, 778}},  // inside: kept
        {{0, 0, 0, 0}, {128, 31, 1152, 769}},          // none stored
        {{10, 10, 10, 500}, {128, 31, 1152, 769}},     // zero width
    };
    for (const auto& c : cases) {
        const RECT placed = PlaceFrameRect(c.stored);
        EXPECT_EQ(placed.left, c.placed.left) << c.stored.left << "," << c.stored.top;
        EXPECT_EQ(placed.top, c.placed.top) << c.stored.left << "," << c.stored.top;
        EXPECT_EQ(placed.right, c.placed.right) << c.stored.left << "," << c.stored.top;
        EXPECT_EQ(placed.bottom, c.placed.bottom) << c.stored.left << "," << c.stored.top;
    }
}

TEST_F(FrameTest, MaximisedFrameCoversTheWorkAreaHidesTheResizeBoxAndIsSavedSo) {
    UiScript script(m_session);
    Start(script);
    ASSERT_TRUE(m_started);
    const HWND frame = Frame()->m_hWnd;
    CItem* box = Frame()->GetStage()->SearchItem(u"SceneChange_ResizeBox", u"CUxItemPlain");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsVisible());
    UiScript maximise(m_session);
    maximise.Call([frame] { ShowWindow(frame, SW_MAXIMIZE); }).Run();
    // The message is sent by hand, so the check below doesn't depend on when the frame would post
    // it after maximising.
    SendMessageW(frame, WM_UPDATE_RESIZE_BOX, 1, 1);
    EXPECT_FALSE(box->IsVisible());
    // A maximised window hangs over the work area by its fixed frame on each side, so the expected
    // edges are f outside 0, 0, 1280 and 800.
    const int f = GetSystemMetrics(SM_CXFIXEDFRAME);
    RECT rect{};
    GetWindowRect(frame, &rect);
    EXPECT_EQ(rect.left, -f);
    EXPECT_EQ(rect.top, -f);
    EXPECT_EQ(rect.right, 1280 + f);
    EXPECT_EQ(rect.bottom, 800 + f);
    UiScript closing(m_session);
    closing.Call([frame] { PostMessageW(frame, WM_CLOSE, 0, 0); }).Run();
    // ShowCmd 3 is SW_SHOWMAXIMIZED. The saved edges are those of the restored window, 128 and
    // 1152, not the maximised ones, so a later restore has a place to go back to.
    EXPECT_EQ(Placement(u"ShowCmd"), 3u);
    EXPECT_EQ(Placement(u"Left"), 128u);
    EXPECT_EQ(Placement(u"Right"), 1152u);
}

TEST_F(FrameTest, RealCoreStartsAndStopsWithTheFrame) {
    // Takes out the maker from SetUp, so no fake core is made: m_core stays null and m_log counts
    // nothing. That is why this test checks the closing by other means than
    // ExpectClosedInItsFirstPlace.
    CMainFrame::SetStageMaker({}); // the workflow core itself
    // The program needs menu themes: the fixture ones are the installed ones.
    const std::string themes = TestSupport::MakeScratchFolder("frame-themes");
    ThemeFixtures::WriteThemes(themes);
    // The themes have to be registered before Start, as the core looks for them while starting.
    // The environment variable must be set, since a string can't be built from a null pointer.
    TestSupport::WriteFileBytes(std::string(std::getenv("VELMORA_REGISTRY_DIR")) + "/machine.reg",
                                "REGEDIT4\n\n" + ThemeFixtures::MachineRegistrySection(themes));
    UiScript script(m_session);
    Start(script);
    ASSERT_TRUE(m_started);
    CUxStageCustom* stage = Frame()->GetStage();
    ASSERT_NE(stage->PeekDiscFlowKeeper(), nullptr);
    EXPECT_EQ(stage->GetSceneChanger()->GetCurrentScene(), CString(u"TopPage"));
    const HWND frame = Frame()->m_hWnd;
    UiScript closing(m_session);
    closing.Call([frame] { PostMessageW(frame, WM_CLOSE, 0, 0); }).Run();
    EXPECT_FALSE(IsWindow(frame));
    // Asked of the class and not of the stage, because the frame is already gone at this point.
    EXPECT_FALSE(CUxStageCustom::LastTeardownGaveUp()); // the core finished and was released
}

TEST_F(FrameTest, ShowingTheCurrentSceneRefreshesItsPage) {
    UiScript script(m_session);
    Start(script);
    ASSERT_TRUE(m_started);
    auto* top = dynamic_cast<RlqUxMainTopPagePanel*>(Frame()->GetStage()->GetCurrentPanel());
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetPageEnteredCount(), 1);
    UiScript again(m_session);
    // The name is given in small letters on purpose: it still matches the current scene, and the
    // scene changer goes on reporting it as TopPage.
    again.Call([this] { Frame()->ShowScene(u"toppage"); }).Run();
    // The same pointer is used as before, so the page is entered again and not made anew.
    EXPECT_EQ(top->GetPageEnteredCount(), 2); // left and entered again
    EXPECT_EQ(Frame()->GetStage()->GetSceneChanger()->GetCurrentScene(), CString(u"TopPage"));
}

TEST_F(FrameTest, MenuKeysReachTheTopPagesBarAndItsCommandsTheFrame) {
    UiScript script(m_session);
    Start(script);
    ASSERT_TRUE(m_started);
    const HWND frame = Frame()->m_hWnd;
    CUxPagePanel* top = Frame()->GetStage()->GetCurrentPanel();
    ASSERT_NE(top, nullptr);
    auto* bar = dynamic_cast<UIFlatToolbarMenu*>(top->GetMenuBarWindow());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetDlgCtrlID(), 124);
    ASSERT_EQ(bar->GetEntryCount(), 4u); // File, Mode, Go, Help
    EXPECT_EQ(bar->GetCurrentIndex(), -1);
    // Reads the highlight from the button itself, so that the bar's index and what the title shows
    // are checked separately.
    const auto selected = [bar](int index) {
        return (bar->GetButton(index)->GetFlags() & UIFlatToolbarChild::kFlagSelected) != 0;
    };
    UiScript keys(m_session);
    // These are the messages Windows makes of the menu keys: a zero in the last argument is Alt
    // alone, a character is Alt with that letter.
    keys.Call([frame] { SendMessageW(frame, WM_SYSCOMMAND, SC_KEYMENU, 0); }) // Alt alone
        .Call([&] {
            EXPECT_EQ(bar->GetCurrentIndex(), 0);
            EXPECT_TRUE(selected(0));
            EXPECT_FALSE(bar->IsMenuOpen());
            // A character in a menu: the bar takes it and the menu closes.
            EXPECT_EQ(SendMessageW(frame, WM_MENUCHAR, 'x', 0), LRESULT{0x10000});
        })
        .Call([&] { EXPECT_EQ(bar->GetCurrentIndex(), 0); })                    // 'x' is no title's
        .Call([frame] { SendMessageW(frame, WM_SYSCOMMAND, SC_KEYMENU, 'g'); }) // Alt+G: the Go menu
        .Call([&] {
            EXPECT_TRUE(bar->IsMenuOpen());
            // Index 2 is the third title, Go, in the order File, Mode, Go, Help.
            EXPECT_EQ(bar->GetCurrentIndex(), 2);
        })
        .Key(VK_RETURN) // its first row: back to the top page, which asks first
        .AnswerBox(IDNO,
                   [](const UiBoxInfo& box) {
                       EXPECT_EQ(Os::Utf16ToUtf8(box.text),
                                 "Save the project before going back to the top page?");
                   })
        .Run();
    // Choosing a row ends the menu and lets the bar go in one step, so the index drops from 2 to
    // -1. Escape needs two steps for that, as the next test shows.
    EXPECT_FALSE(bar->IsMenuOpen());
    EXPECT_EQ(bar->GetCurrentIndex(), -1);
    EXPECT_EQ(Frame()->GetStage()->GetSceneChanger()->GetCurrentScene(), CString(u"TopPage"));
}

// Here the keys themselves are pressed, so turning them into menu commands is tested too. Alt+G
// has to open the Go menu both while the bar already has the keys and straight from the page.
TEST_F(FrameTest, AltFromTheKeyboardReachesTheTopPagesBar) {
    UiScript script(m_session);
    Start(script);
    ASSERT_TRUE(m_started);
    CUxPagePanel* top = Frame()->GetStage()->GetCurrentPanel();
    ASSERT_NE(top, nullptr);
    auto* bar = dynamic_cast<UIFlatToolbarMenu*>(top->GetMenuBarWindow());
    ASSERT_NE(bar, nullptr);
    UiScript keys(m_session);
    keys.Key(VK_MENU) // Alt pressed and released alone: the first title
        .Call([&] {
            EXPECT_EQ(bar->GetCurrentIndex(), 0);
            EXPECT_FALSE(bar->IsMenuOpen());
        })
        .KeyDown(VK_MENU) // Alt+G while the bar has the keys: the Go menu
        .Key('G')
        .KeyUp(VK_MENU)
        .Call([&] {
            EXPECT_TRUE(bar->IsMenuOpen());
            EXPECT_EQ(bar->GetCurrentIndex(), 2);
        })
        .Key(VK_ESCAPE) // the menu closes, its title stays
        .Call([&] {
            // The first Escape only closes the menu and leaves index 2 selected; it takes the
            // second to bring the index back to -1.
            EXPECT_FALSE(bar->IsMenuOpen());
            EXPECT_EQ(bar->GetCurrentIndex(), 2);
        })
        .Key(VK_ESCAPE) // the bar lets the keys go
        .Call([&] { EXPECT_EQ(bar->GetCurrentIndex(), -1); })
        .KeyDown(VK_MENU) // Alt+G from the page: the Go menu
        .Key('G')
        .KeyUp(VK_MENU)
        .Call([&] {
            EXPECT_TRUE(bar->IsMenuOpen());
            EXPECT_EQ(bar->GetCurrentIndex(), 2);
        })
        .Key(VK_ESCAPE)
        .Run();
    EXPECT_FALSE(bar->IsMenuOpen());
}

TEST_F(FrameTest, InactiveBorderIsGrey) {
    UiScript script(m_session);
    Start(script);
    ASSERT_TRUE(m_started);
    const HWND frame = Frame()->m_hWnd;
    CWnd other;
    // Any other top-level window will do: it is there only to take the activation away from the
    // frame.
    ASSERT_TRUE(other.CreateEx(0, nullptr, u"Other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, HWND(), HMENU()));
    SetActiveWindow(other.m_hWnd);
    SendMessageW(frame, WM_NCPAINT, 1, 0);
    HDC dc = GetWindowDC(frame);
    // Only the band changes with the activation, here to grey from the dark blue of the active
    // frame. The outline in column 0 is the same in both states.
    EXPECT_EQ(GetPixel(dc, 1, 100), RGB(130, 130, 130));
    EXPECT_EQ(GetPixel(dc, 0, 100), RGB(170, 170, 170));
    ReleaseDC(frame, dc);
    other.DestroyWindow();
}

struct FreeSpaceCase {
    // Also used as the last part of the generated test's name, so it must be unique and made of
    // letters, digits and underscores.
    const char* name;
    uint64_t freeBytes;
    bool largeDisc;
    // A part of the expected text, looked for inside the message, not the whole message.
    const char* shown; // null: no box
};

// GoogleTest finds this function through the parameter's namespace and prints the case by name
// instead of as raw bytes.
void PrintTo(const FreeSpaceCase& c, std::ostream* out) {
    *out << c.name;
}

// FrameTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class FreeSpaceTest : public FrameTest, public testing::WithParamInterface<FreeSpaceCase> {};

TEST_P(FreeSpaceTest, BelowTheThresholdWarnsWithItsGigabytes) {
    m_freeBytes = GetParam().freeBytes;
    m_largeDisc = GetParam().largeDisc;
    const char* shown = GetParam().shown;
    UiScript script(m_session);
    bool asked = false;
    // An answer is queued only where a box is due. An unexpected box would find no answer, and an
    // expected one that never came is caught afterwards, as asked stays false.
    if (shown) {
        script.AnswerBox(IDOK, [&](const UiBoxInfo& box) {
            asked = true;
            EXPECT_EQ(box.kind, u"TolvaneMessageBox");
            EXPECT_NE(Os::Utf16ToUtf8(box.text).find(shown), std::string::npos) << Os::Utf16ToUtf8(box.text);
            EXPECT_EQ(box.caption, u"Reelcraft");
            EXPECT_EQ(box.style, MB_OK | MB_ICONINFORMATION);
        });
    }
    Start(script);
    ASSERT_TRUE(m_started);
    EXPECT_EQ(asked, shown != nullptr);
    EXPECT_EQ(Frame()->GetStage()->GetSceneChanger()->GetCurrentScene(), CString(u"TopPage"));
}

// The warning is due strictly below the threshold: 6 GiB exactly passes and one byte less warns. A
// large disc raises the limit to 12 GiB, where the same edge is tested.
constexpr uint64_t kGiB = 1ull << 30;
INSTANTIATE_TEST_SUITE_P(
    Thresholds, FreeSpaceTest,
    testing::Values(FreeSpaceCase{"SixGiB", 6 * kGiB, false, nullptr},
                    FreeSpaceCase{"AByteBelowSix", 6 * kGiB - 1, false, "needs 6 GB"},
                    FreeSpaceCase{"AByteBelowTwelveOnALargeDisc", 12 * kGiB - 1, true, "needs 12 GB"},
                    FreeSpaceCase{"TwelveGiBOnALargeDisc", 12 * kGiB, true, nullptr}),
    [](const testing::TestParamInfo<FreeSpaceCase>& info) { return std::string(info.param.name); });

TEST_F(FrameTest, WithoutAutostartThePlaybackAndRemoteTestsWarn) {
    // A remote session (SSH) and a test movie that does not play.
    setenv("SSH_CLIENT", "192.0.2.7 50000 22", 1);
    const std::string folder = TestSupport::MakeScratchFolder("badmovie");
    TestSupport::WriteFileBytes(folder + "/bad.mpg", "no movie");
    // The movie path is read during start-up, so it has to be stored before Start.
    LRegistry{LString(kGeneralKey)}.Save(LString(u"TestMoviePath"),
                                         LString(Os::Utf8ToUtf16(folder + "/bad.mpg")));
    CCorvanneApp::SetArguments({});
    UiScript script(m_session);
    std::vector<std::string> boxes;
    auto note = [&](const UiBoxInfo& box) {
        EXPECT_EQ(box.style, MB_ICONWARNING);
        boxes.push_back(Os::Utf16ToUtf8(box.text));
    };
    // Two answers for two boxes; the checks below also fix their order, the playback warning
    // before the remote one.
    script.AnswerBox(IDOK, note).AnswerBox(IDOK, note);
    Start(script);
    // Taken out before the first assertion, because a fatal failure would otherwise leave the
    // variable set for the later tests of this process.
    unsetenv("SSH_CLIENT");
    ASSERT_TRUE(m_started);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("test movie"), std::string::npos);
    EXPECT_NE(boxes[1].find("remote session"), std::string::npos);
}

TEST_F(FrameTest, AutostartSkipsThePlaybackAndRemoteTests) {
    setenv("SSH_CLIENT", "192.0.2.7 50000 22", 1);
    // Both reasons for a warning are present, a remote session and a movie that can't be opened,
    // so silence can only come from the switch.
    LRegistry{LString(kGeneralKey)}.Save(LString(u"TestMoviePath"), LString(u"/no/such/movie.mpg"));
    CCorvanneApp::SetArguments({u"/AUTOSTART"});
    UiScript script(m_session); // a box would stall the script
    Start(script);
    unsetenv("SSH_CLIENT");
    ASSERT_TRUE(m_started);
    EXPECT_TRUE(m_app.autoStart);
}

TEST_F(FrameTest, FirstBootSetsTheCaptureMethodsOnceAndOtherValuesLeaveThem) {
    LRegistry general{LString(kGeneralKey)};
    LRegistry intake{LString(kCamcorderIntakeKey)};
    auto value = [](LRegistry& key, const char16_t* name) {
        // A start value that HandleFirstBoot doesn't write: getting it back means the value isn't
        // in the registry at all, which differs from a stored 0.
        unsigned long got = 0xABCD;
        key.Load(LString(name), got);
        return got;
    };
    // FirstBoot 2 changes nothing and stays.
    general.Save(LString(u"FirstBoot"), 2ul);
    m_app.HandleFirstBoot();
    EXPECT_EQ(value(general, u"FirstBoot"), 2u);
    EXPECT_EQ(value(intake, u"UseMpegCaptureEdit"), 0xABCDu);

    // FirstBoot 1: thresholds no processor passes give DV and no alert; the highest alert threshold
    // shows the alert.
    general.Save(LString(u"FirstBoot"), 1ul);
    // The two kinds of threshold work in opposite directions. No processor gets above this figure,
    // so both capture values become 0, while an alert threshold this high is one that every
    // processor stays under, so the alert is switched on.
    intake.Save(LString(u"MpegCaptureThresholdEdit"), 0xFFFFFFFFul);
    intake.Save(LString(u"MpegCaptureThresholdAuto"), 0xFFFFFFFFul);
    intake.Save(LString(u"ShowAlertMpegCaptureThresholdEdit"), 0xFFFFFFFFul);
    m_app.HandleFirstBoot();
    // FirstBoot goes from 1 to 0, which marks the first boot as dealt with.
    EXPECT_EQ(value(general, u"FirstBoot"), 0u);
    EXPECT_EQ(value(intake, u"UseMpegCaptureEdit"), 0u);
    EXPECT_EQ(value(intake, u"UseMpegCaptureAuto"), 0u);
    EXPECT_EQ(value(general, u"ShowMPEGCaptureAlertEdit"), 1u);
    EXPECT_EQ(value(general, u"ShowMPEGCaptureAlertEasyrun"), 0u); // missing threshold: no alert
}

TEST_F(FrameTest, SmallScreenEndsWithTheDisplayMessage) {
    // Both sides have to be short, as one alone would still pass. The size is changed before Start
    // because the display is checked during start-up.
    ASSERT_TRUE(ChangeUiScreenSize(800, 600));
    UiScript script(m_session);
    bool asked = false;
    script.AnswerBox(IDOK, [&](const UiBoxInfo& box) {
        asked = true;
        EXPECT_EQ(box.style, MB_ICONERROR);
        EXPECT_NE(Os::Utf16ToUtf8(box.text).find("1024 x 768"), std::string::npos);
    });
    Start(script);
    EXPECT_FALSE(m_started);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(FindWindowW(kFrameClassName, nullptr));
    // Other tests reckon with 1280 x 800. The checks above don't end the test when they fail, so
    // this line is reached in any case.
    ASSERT_TRUE(ChangeUiScreenSize(1280, 800));
}

TEST_F(FrameTest, SecondStartHandsItsPathToTheMarkedFrameEvenUnderADialog) {
    UiScript script(m_session);
    Start(script);
    ASSERT_TRUE(m_started);
    CMainFrame* frame = Frame();
    const std::u16string path = u"/home/user/Projects/Holiday 2026.rlq";

    // A second start with a path, while the about box is open over the frame.
    HWND about = HWND();
    DWORD error = 0;
    BOOL secondStarted = TRUE;
    UiScript second(m_session);
    // The command is posted, because a modal box opened by a sent message would keep this step
    // from returning until the box closed.
    second.Call([frame] { frame->PostMessage(WM_COMMAND, 32790, 0); })
        .Call([&] {
            // Without an open pop-up this call returns the frame itself, which is what the
            // following assertion rules out.
            about = GetLastActivePopup(frame->m_hWnd);
            ASSERT_NE(about, frame->m_hWnd);
            CString version;
            CWnd::FromHandle(about)->GetDlgItemText(1156, version);
            EXPECT_EQ(version, CString(u"2.4.00.00000"));
            EXPECT_FALSE(m_session.Snapshot(about, u"reelcraft_about.png").empty());
            CCorvanneApp::SetArguments({path});
            // The second start is played by the same application object: its name is already
            // taken, so it is refused, and the error tells HandOverToRunningInstance that another
            // instance is there.
            EXPECT_FALSE(m_app.AcquireSingleInstance(error));
            EXPECT_EQ(error, ERROR_ALREADY_EXISTS);
            // False means that this start has to end, whether or not it had a path to hand over.
            secondStarted = m_app.HandOverToRunningInstance(error);
            EXPECT_EQ(GetForegroundWindow(), about); // the pop-up comes forward
            // Closes the about box, so that its modal loop ends and the script can finish.
            PostMessageW(about, WM_COMMAND, IDOK, 0);
        })
        .Run();
    EXPECT_FALSE(secondStarted);
    EXPECT_EQ(frame->GetOpenRequestCount(), 1);
    // Two bytes for each UTF-16 unit and two for the terminator: the 36 units of this path make 74
    // bytes.
    EXPECT_EQ(frame->GetLastHandOverBytes(), 2 * path.size() + 2);
    EXPECT_EQ(frame->GetLastOpenedProject(), CString(path));

    // Without a path the first instance only comes forward.
    UiScript third(m_session);
    third
        .Call([&] {
            // A switch is no path, so nothing is handed over and the count of open requests stays
            // at 1.
            CCorvanneApp::SetArguments({u"/AUTOSTART"});
            EXPECT_FALSE(m_app.AcquireSingleInstance(error));
            EXPECT_FALSE(m_app.HandOverToRunningInstance(error));
        })
        .Run();
    EXPECT_EQ(frame->GetOpenRequestCount(), 1);
}

// The same hand-over as above, but with a real second process, so that the marker, the mapping and
// the message have to work across processes.
TEST_F(FrameTest, SecondProgramHandsItsPathOverAndEnds) {
    UiScript script(m_session);
    Start(script);
    ASSERT_TRUE(m_started);
    CMainFrame* frame = Frame();
    const std::u16string path = u"/home/user/Projects/Sommer.rlq";
    std::u16string program;
    {
        char self[4096] = {};
        const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
        // readlink writes no terminator, so the string below is built from the returned length.
        ASSERT_GT(length, 0);
        const std::string exe(self, static_cast<size_t>(length));
        // The program is expected in the same folder as the test executable.
        program = Os::Utf8ToUtf16(exe.substr(0, exe.rfind('/')) + "/Reelcraft");
    }
    bool ended = false;
    int status = -1;
    UiScript second(m_session);
    second
        .Call([&] {
            Os::ChildProgram child;
            Os::ChildProgramSetup setup;
            setup.program = program;
            setup.arguments = {path};
            ASSERT_EQ(child.Start(setup), 0);
            // The second program sends 1544 and waits for this thread to take it.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            // This thread has to go on handling messages while it waits: the child waits for its
            // answer, so a plain blocking wait would hold up both. The limit of 60 seconds turns a
            // hang into a failure.
            while (!ended && std::chrono::steady_clock::now() < until) {
                UiTestSession::Pump();
                // Sleeps until input arrives or 10 ms have passed, so the loop neither spins nor
                // notices the child's end late.
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
                ended = child.Wait(0);
            }
            if (ended) {
                status = child.ExitCode();
            }
        })
        .Run();
    EXPECT_TRUE(ended);
    // Only that an exit code was fetched is checked, not which one; -1 stands for a child that
    // didn't end in time.
    EXPECT_NE(status, -1);
    EXPECT_EQ(frame->GetOpenRequestCount(), 1);
    EXPECT_EQ(frame->GetLastHandOverBytes(), 2 * path.size() + 2);
    EXPECT_EQ(frame->GetLastOpenedProject(), CString(path));
}

TEST_F(FrameTest, CapsuleListsArriveAsOwnedPayloads) {
    UiScript script(m_session);
    Start(script);
    ASSERT_TRUE(m_started);
    // Registering the same text gives the same number everywhere in the session, so this matches
    // the frame's own registration.
    const UINT message = RegisterWindowMessageW(u"WM_VELMORA_SEND_VIDEO_CAPSULE");
    const HWND frame = Frame()->m_hWnd;
    UiScript send(m_session);
    send.Call([&] {
            // The payload's ownership travels with the message, so the sender has nothing to free.
            PostMessageOwned(frame, message, 0, std::make_unique<VideoCapsuleIdsPayload>(u"12  34 7"));
            // Posted after the real list, so if the frame took the number for a pointer or cleared
            // its list, the check below would fail.
            PostMessageW(frame, message, 0, 0x1234); // a bare address is no list
        })
        .Run();
    // The text is kept as sent, with its double blank; it isn't split into numbers on arrival.
    EXPECT_EQ(m_app.videoCapsuleIds, CString(u"12  34 7"));
}

TEST_F(FrameTest, SessionEndAndSuspendAreAnsweredAndAutoPlayCancelled) {
    UiScript script(m_session);
    Start(script);
    ASSERT_TRUE(m_started);
    const HWND frame = Frame()->m_hWnd;
    // Zero refuses the end of the session, and the next answer refuses the suspend in the same
    // way.
    EXPECT_EQ(SendMessageW(frame, WM_QUERYENDSESSION, 0, 0), 0);
    EXPECT_EQ(SendMessageW(frame, WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 0), BROADCAST_QUERY_DENY);
    // Another power event is simply acknowledged; only the question about suspending is denied.
    EXPECT_EQ(SendMessageW(frame, WM_POWERBROADCAST, PBT_APMQUERYSUSPEND + 7, 0), TRUE);
    EXPECT_EQ(SendMessageW(frame, RegisterWindowMessageW(u"QueryCancelAutoPlay"), 0, 0), 1);
    IUnknown* canceller = nullptr;
    // The lookup hands out a reference of its own, which is released below so that the canceller
    // isn't kept alive by the test.
    ASSERT_EQ(GetRunningObject(CLSID_ReelcraftAutoPlayCanceller, &canceller), S_OK);
    canceller->Release();
    // Neither answer holds the program: it still closes at once.
    UiScript closing(m_session);
    closing.Call([frame] { PostMessageW(frame, WM_CLOSE, 0, 0); }).Run();
    EXPECT_FALSE(IsWindow(frame));
}

TEST_F(FrameTest, NoSceneFileGivesAnEmptyStageAndALogLine) {
    // An empty folder takes the place of the program's own, so no scene file is found. It must be
    // set before Start, and TearDown sets it back.
    CMainFrame::SetProgramFolder(Os::Utf8ToUtf16(TestSupport::MakeScratchFolder("noscene")));
    UiScript script(m_session);
    Start(script);
    ASSERT_TRUE(m_started);
    CUxStageCustom* stage = Frame()->GetStage();
    ASSERT_NE(stage, nullptr);
    // The stage object exists even so, but has neither an items window nor a scene changer. Code
    // that uses the stage has to expect null from both.
    EXPECT_EQ(stage->GetItemsWnd(0), nullptr);
    EXPECT_EQ(stage->GetSceneChanger(), nullptr);
    std::u16string folder;
    ASSERT_TRUE(Os::GetPrivateFolder(folder));
    const std::vector<uint8_t> log = TestSupport::ReadFileData(Os::Utf16ToUtf8(folder) + "/RLQLOG.txt");
    std::u16string text; // the log is UTF-16LE
    // Two bytes make one unit, the low one first: 0x6E and 0x00 give 'n'. The condition i + 1 <
    // size leaves out an odd last byte instead of reading past the end.
    for (size_t i = 0; i + 1 < log.size(); i += 2) {
        text.push_back(static_cast<char16_t>(log[i] | (log[i + 1] << 8)));
    }
    EXPECT_NE(Os::Utf16ToUtf8(text).find("no stage from the scene file"), std::string::npos)
        << Os::Utf16ToUtf8(text);
}

} // namespace
} // namespace Velmora
