// The program's Tolvane painters and the repeat button: the bitmap strip's frames per state and mode,
// icons and captions side by side, the repeat button's messages on the clock, the dialog's bands and
// the group box's top line, with exact pictures of each.
#include "ReelcraftShell/TolvanePainters.h"
#include "ReelcraftShell/WindowUtilities.h"

#include "ShellControlsTesting.h"

#include "Resources/ResourceModule.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TImageBMP.h"
#include "TBaseU/TImagePNG.h"
#include "TBaseU/TResource.h"
#include "TestSupport/ScratchFolder.h"
#include "os/Path.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Velmora {
namespace {

using ShellTesting::ControlsPanel;
using ShellTesting::ControlsTest;
using ShellTesting::PainterSheet;
using ShellTesting::PixelOf;

// The two ids are also the file names 900.bmp and 901.png that SetUp writes, so change both places
// together.
constexpr UINT kStripId = 900;
constexpr UINT kIconId = 901;
constexpr int kFrameWidth = 40;
constexpr int kFrameHeight = 22;

// Frame colours of the test strip: the ordinary four, then the four of the mode.
constexpr COLORREF kFrameColours[8] = {RGB(70, 130, 200),  RGB(120, 190, 240), RGB(200, 60, 50),
                                       RGB(170, 170, 170), RGB(40, 150, 80),   RGB(110, 210, 130),
                                       RGB(220, 140, 30),  RGB(120, 120, 120)};

// Encodes the picture with the writer's format and stores it, creating missing folders first. The
// function returns void because the ASSERT macros need that.
void WritePicture(const std::string& path, const TImage& writer, const TImage& picture) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(writer.Encode(picture, bytes));
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    TestSupport::WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
}

// A module folder with an 8-frame strip (each frame its colour and number) and a round icon.
class PaintersTest : public ControlsTest {
protected:
    // The base class is set up first. The pictures are then written to a scratch folder, the
    // folder is loaded as a resource module, and the module is pushed so that the tests can load
    // pictures by id alone.
    void SetUp() override {
        ControlsTest::SetUp();
        const std::string folder = TestSupport::MakeScratchFolder("painters-module");
        TImage strip;
        ASSERT_TRUE(strip.Create(kFrameWidth, kFrameHeight * 8, 24));
        const HDC dc = strip.GetDC();
        // Without the transparent mode each digit would sit on a box of the background colour
        // instead of on its frame's colour.
        SetBkMode(dc, TRANSPARENT);
        for (int frame = 0; frame < 8; ++frame) {
            // Frames are stacked downwards: frame 3 covers rows 66 to 87 of the 176.
            RECT rect{0, frame * kFrameHeight, kFrameWidth, (frame + 1) * kFrameHeight};
            const HBRUSH brush = CreateSolidBrush(kFrameColours[frame]);
            FillRect(dc, &rect, brush);
            DeleteObject(HGDIOBJ(brush));
            const std::u16string number(1, static_cast<char16_t>(u'0' + frame));
            DrawTextW(dc, number.c_str(), 1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        WritePicture(folder + "/pictures/bitmap/900.bmp", TImageBMP(), strip);
        TImage icon;
        ASSERT_TRUE(icon.Create(16, 16, TPixelFormatARGB32));
        for (int y = 0; y < 16; ++y) {
            uint8_t* row = icon.GetLine(y);
            for (int x = 0; x < 16; ++x) {
                // The centre lies between pixels at 7.5, so distances are doubled to stay whole.
                // Pixel (0, 0) gives 225 + 225 = 450, above 225, and is outside; (1, 4) gives 169
                // + 49 = 218 and is inside.
                const int dx = 2 * x - 15, dy = 2 * y - 15;
                const bool inside = dx * dx + dy * dy <= 15 * 15;
                row[4 * x + 0] = 40;  // blue
                row[4 * x + 1] = 160; // green
                row[4 * x + 2] = 230; // red
                // Only alpha marks the circle. The colour bytes are the same outside it, so a
                // painter that ignored alpha would show a full square.
                row[4 * x + 3] = inside ? 255 : 0;
            }
        }
        WritePicture(folder + "/pictures/png/901.png", TImagePNG(), icon);
        m_module = LoadResourceModule(Os::FromNativePath(folder).c_str());
        ASSERT_NE(m_module, nullptr);
        TResource::PushResource(m_module);
    }
    // Undoes SetUp in reverse: the module leaves the resource stack before it is freed, so the
    // stack does not keep a freed handle.
    void TearDown() override {
        TResource::PopResource();
        FreeResourceModule(m_module);
        ControlsTest::TearDown();
    }
    // Owned by the fixture from LoadResourceModule until TearDown frees it.
    HMODULE m_module = nullptr;
};

// Checks the painter twice: by direct calls on a sheet, where each state can be asked for at once,
// and through real disabled buttons, which choose the state themselves. No picture with id 4242 is
// written, so that load must fail.
TEST_F(PaintersTest, TheBitmapPainterDrawsTheFrameOfEachStateAndNothingWithoutAnImage) {
    TolvaneBitmapButtonPainter painter, modePainter, none;
    EXPECT_EQ(none.GetImageWidth(), 0);
    EXPECT_EQ(none.GetFrameHeight(), 0);
    EXPECT_FALSE(none.LoadBitmapImage(4242));
    ASSERT_TRUE(painter.LoadBitmapImage(kStripId));
    EXPECT_EQ(painter.GetImageWidth(), kFrameWidth);
    EXPECT_EQ(painter.GetFrameHeight(), kFrameHeight);
    ASSERT_TRUE(modePainter.LoadBitmapImage(kStripId));
    // Mode 1 selects the second four frames: normal becomes frame 4 and disabled frame 7.
    modePainter.SetMode(1);

    ControlsPanel panel;
    ASSERT_TRUE(panel.Open(260, 130));
    // Each state's slot, in the order normal, hot, down, disabled; the mode's row; a painter without
    // image drawing over a black field (which stays black).
    PainterSheet sheet([&](CDC* dc) {
        // Black is none of the frame colours, so a pixel that is still black proves that nothing
        // was drawn there.
        dc->FillSolidRect(0, 0, 240, 80, RGB(0, 0, 0));
        for (int row = 0; row < 2; ++row) {
            TolvaneBitmapButtonPainter& each = row == 0 ? painter : modePainter;
            // The second row starts at 26. The first row's slots reach down to 30, but its frames
            // are only 22 high, so the rows do not overlap as long as the painter keeps to the
            // frame's size.
            const int top = row * (kFrameHeight + 4);
            each.DrawNormal(dc, CRect(0, top, 50, top + 30), u"caption");
            each.DrawHot(dc, CRect(50, top, 100, top + 30), u"caption");
            each.DrawDown(dc, CRect(100, top, 150, top + 30), u"caption");
            each.DrawDisable(dc, CRect(150, top, 200, top + 30), u"caption");
        }
        none.DrawNormal(dc, CRect(200, 0, 240, 30), u"caption");
        none.DrawDisable(dc, CRect(200, 30, 240, 60), u"caption");
    });
    // The sheet is 52 high, enough for the second row's frames, which end at 48.
    ASSERT_TRUE(sheet.Make(&panel, CRect(10, 10, 250, 62)));
    // Real buttons, disabled: frame 3, and frame 7 with the mode.
    TolvaneButton disabled, disabledMode;
    ASSERT_TRUE(
        disabled.Create(u"", WS_CHILD | WS_VISIBLE | WS_DISABLED, CRect(10, 80, 50, 102), &panel, 1001));
    ASSERT_TRUE(
        disabledMode.Create(u"", WS_CHILD | WS_VISIBLE | WS_DISABLED, CRect(60, 80, 100, 102), &panel, 1002));
    // The buttons are given the painters' addresses. Both painters are declared before the buttons
    // and so outlive them.
    disabled.SetPainter(&painter);
    disabledMode.SetPainter(&modePainter);
    Compare(panel.m_hWnd, "bitmap_button_states");

    const HWND strip = sheet.m_hWnd;
    // The probes sit two pixels in from a frame's corner, clear of the digit in its middle. For
    // the second row that is y = 26 + 2 = 28.
    EXPECT_EQ(PixelOf(strip, 2, 2), kFrameColours[0]);
    EXPECT_EQ(PixelOf(strip, 52, 2), kFrameColours[1]);
    EXPECT_EQ(PixelOf(strip, 102, 2), kFrameColours[2]);
    EXPECT_EQ(PixelOf(strip, 152, 2), kFrameColours[3]);
    EXPECT_EQ(PixelOf(strip, 2, 28), kFrameColours[4]);
    EXPECT_EQ(PixelOf(strip, 152, 28), kFrameColours[7]);
    // x = 45 is inside the 50 wide slot but past the 40 wide frame, so a stretched frame would
    // fail here.
    EXPECT_EQ(PixelOf(strip, 45, 2), RGB(0, 0, 0));   // the frame's width only
    EXPECT_EQ(PixelOf(strip, 215, 20), RGB(0, 0, 0)); // no image: nothing drawn
    EXPECT_EQ(PixelOf(disabled.m_hWnd, 2, 2), kFrameColours[3]);
    EXPECT_EQ(PixelOf(disabledMode.m_hWnd, 2, 2), kFrameColours[7]);
    panel.DestroyWindow();
}

// The exact pictures carry this test. A painter whose icon failed to load is still used, to show
// that its caption is drawn alone.
TEST_F(PaintersTest, IconsAndCaptionsShareTheMiddleAndAPressedIconMovesDownOnePixel) {
    ControlsPanel panel;
    ASSERT_TRUE(panel.Open(300, 140));
    TolvaneButtonPainterEx left, right, iconOnly, captionOnly;
    ASSERT_TRUE(left.LoadPngImage(kIconId, 0));
    ASSERT_TRUE(right.LoadPngImage(kIconId, 1));
    ASSERT_TRUE(iconOnly.LoadPngImage(kIconId, 0));
    EXPECT_FALSE(captionOnly.LoadPngImage(4242, 0));
    struct Place {
        TolvaneButtonPainterEx* painter;
        const char16_t* caption;
        CRect rect;
        DWORD extra;
    };
    // The last entry must stay the pressed one, because the script below presses buttons.back().
    // Three entries share one painter, so it must draw correctly for buttons in different states.
    const Place places[] = {
        {&left, u"Import", CRect(10, 10, 140, 40), 0},
        {&right, u"Next", CRect(150, 10, 280, 40), 0},
        {&iconOnly, u"", CRect(10, 50, 60, 80), 0},
        {&captionOnly, u"Caption only", CRect(70, 50, 170, 80), 0},
        {&left, u"Disabled", CRect(10, 90, 140, 120), WS_DISABLED},
        {&left, u"Pressed", CRect(150, 90, 280, 120), 0},
    };
    // Held by pointer so that growth of the vector does not move a button object whose window
    // already exists.
    std::vector<std::unique_ptr<TolvaneButton>> buttons;
    for (const Place& place : places) {
        auto button = std::make_unique<TolvaneButton>();
        ASSERT_TRUE(button->Create(place.caption, WS_CHILD | WS_VISIBLE | place.extra, place.rect, &panel,
                                   1001 + static_cast<UINT>(buttons.size())));
        Font(*button);
        button->SetPainter(place.painter);
        buttons.push_back(std::move(button));
    }
    // The same painter pressed and not: the icon one pixel lower, the caption where it was.
    PainterSheet sheet([&](CDC* dc) {
        // The painter is called directly here, without a button to supply a font, so the test
        // selects its own into the context.
        dc->SelectObject(HGDIOBJ(m_font));
        left.DrawNormal(dc, CRect(0, 0, 55, 30), u"Up");
        const int saved = dc->SaveDC();
        // Moving the origin lets both calls use the same rectangle, so any difference between the
        // two halves comes from the pressed state. The second half starts at 59, after a gap of 4,
        // and ends at 59 + 55 = 114, the sheet's width.
        SetViewportOrgEx(dc->m_hDC, 59, 0, nullptr);
        left.DrawDown(dc, CRect(0, 0, 55, 30), u"Up");
        dc->RestoreDC(saved);
    });
    ASSERT_TRUE(sheet.Make(&panel, CRect(180, 50, 294, 80)));
    UiScript script(m_session);
    // The picture is taken between press and release, while the last button is still down.
    script.Press(buttons.back()->m_hWnd, 60, 15)
        .Call([&] { Compare(panel.m_hWnd, "icon_buttons"); })
        .Release(buttons.back()->m_hWnd, 60, 15)
        .Run();
    panel.DestroyWindow();
}

// The parent's repeat messages with the clock's time of each.
struct Repeat {
    WPARAM id;
    // 0 while the hold is short, 1 once it counts as long.
    LPARAM longPress;
    DWORD time;
};

// Hooked onto the panel, it keeps the repeat messages for itself and passes the others on to the
// panel.
class RepeatRecorder : public CSubclassWnd {
public:
    std::vector<Repeat> repeats;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == Reelcraft::WM_BUTTON_REPEAT) {
            // The time is read on arrival, so the tests can compare the gaps between messages
            // exactly.
            repeats.push_back({wParam, lParam, GetTickCount()});
            return 0;
        }
        return CSubclassWnd::WindowProc(message, wParam, lParam);
    }
};

// Time moves by the script's Advance steps, which is why exact times can be expected. The recorder
// is emptied after each phase so that each count covers that phase alone.
TEST_F(PaintersTest, AHeldRepeatButtonTellsItsParentOnTheClockUntilReleased) {
    ControlsPanel panel;
    ASSERT_TRUE(panel.Open(200, 80, 200, 300));
    TolvaneButtonEx button;
    ASSERT_TRUE(button.Create(u"+", WS_CHILD | WS_VISIBLE, CRect(60, 20, 140, 50), &panel, 1040));
    Font(button);
    RepeatRecorder recorder;
    ASSERT_TRUE(recorder.HookWindow(&panel));
    DWORD pressed = 0;
    std::vector<Repeat> first;
    UiScript script(m_session);
    script.Press(button.m_hWnd, 40, 15)
        .Call([&] {
            // Later times are measured from this reading, taken directly after the press.
            pressed = GetTickCount();
            EXPECT_EQ(GetCapture(), button.m_hWnd);
            Compare(panel.m_hWnd, "repeat_button_held");
        })
        .Advance(100)
        .Advance(100)
        .Advance(100)
        .Call([&] {
            ASSERT_EQ(recorder.repeats.size(), 3u);
            for (size_t i = 0; i < 3; ++i) {
                EXPECT_EQ(recorder.repeats[i].id, 1040u);
                EXPECT_EQ(recorder.repeats[i].longPress, 0);
                // The first repeat comes a full interval after the press, not with it: 100, 200
                // and 300 ms.
                EXPECT_EQ(recorder.repeats[i].time - pressed, 100 * (i + 1));
            }
            recorder.repeats.clear();
        })
        .MoveTo(button.m_hWnd, 40, 15 - 151) // far above: every 10 ms (after the tick already set)
        .Advance(100)
        .Advance(10)
        .Advance(10)
        .Call([&] {
            EXPECT_EQ(button.GetInterval(), 10);
            // The tick pending at the move still comes at the old interval, and the two steps of
            // 10 ms bring one each. Only the gap between the last two repeats therefore shows the
            // new interval.
            ASSERT_EQ(recorder.repeats.size(), 3u);
            EXPECT_EQ(recorder.repeats[2].time - recorder.repeats[1].time, 10u);
            recorder.repeats.clear();
        })
        .MoveTo(button.m_hWnd, 40, 15 + 151) // far below: every 200 ms
        .Advance(10)
        .Advance(200)
        .Call([&] {
            EXPECT_EQ(button.GetInterval(), 200);
            // Again the first repeat belongs to the old interval of 10 ms and the second to the
            // new one of 200 ms.
            ASSERT_EQ(recorder.repeats.size(), 2u);
            EXPECT_EQ(recorder.repeats[1].time - recorder.repeats[0].time, 200u);
            recorder.repeats.clear();
        })
        .MoveTo(button.m_hWnd, 40, 15)
        .Advance(200)
        .Call([&] { recorder.repeats.clear(); })
        .Advance(1500) // held for more than 2000 ms by the next ticks
        .Call([&] {
            ASSERT_FALSE(recorder.repeats.empty());
            // The steps so far add up to 300 + 120 + 210 + 200 + 1500 = 2330 ms. The check asks
            // only for more than 2000, so it does not depend on where the last tick falls.
            EXPECT_GT(recorder.repeats.back().time - pressed, 2000u);
            EXPECT_EQ(recorder.repeats.back().longPress, 1);
            EXPECT_TRUE(button.IsLongPress());
            recorder.repeats.clear();
        })
        .Release(button.m_hWnd, 40, 15)
        .Advance(500)
        .Call([&] {
            // 500 ms would bring several repeats at the usual 100 ms, so an empty list shows that
            // the release stopped them.
            EXPECT_TRUE(recorder.repeats.empty());
            EXPECT_FALSE(button.IsLongPress());
        })
        .Press(button.m_hWnd, 40, 15) // a new press starts short
        .Advance(100)
        .Release(button.m_hWnd, 40, 15)
        .Run();
    // The list was empty before the second press, so this is that press's one repeat. Its 0 shows
    // that the long hold before it is not carried over.
    ASSERT_EQ(recorder.repeats.size(), 1u);
    EXPECT_EQ(recorder.repeats[0].longPress, 0);
    // Unhooked before the panel's window is destroyed, so the recorder does not take part in its
    // teardown.
    recorder.HookWindow(HWND{});
    panel.DestroyWindow();
}

TEST_F(PaintersTest, TheDialogBandsAndTheGroupBoxesTopLine) {
    ControlsPanel panel;
    ASSERT_TRUE(panel.Open(300, 220));
    TolvaneDialogPainter3 bands;
    // The style value is the header's height here: rows 0 to 39 are white and the line is row 40.
    bands.SetStyle(40);
    panel.SetPainter(&bands);
    TolvaneGroupBoxPainterNoVLine lineOnly;
    TolvaneGroupBox group;
    ASSERT_TRUE(
        group.Create(u"Output", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, CRect(20, 60, 280, 140), &panel, 1050));
    Font(group);
    group.SetPainter(&lineOnly);
    Compare(panel.m_hWnd, "dialog_bands");

    struct Case {
        int y;
        COLORREF colour;
    };
    // Each band is probed at its first and last row, so a shift of one pixel fails. The lower line
    // is at 220 - 56 = 164, measured from the bottom edge, with 55 white rows below it.
    const Case cases[] = {
        {0, Tolvane::kWhite},         {39, Tolvane::kWhite},         {40, Tolvane::kBandLine},
        {41, Tolvane::kDisabledBack}, {163, Tolvane::kDisabledBack}, {220 - 56, Tolvane::kBandLine},
        {220 - 55, Tolvane::kWhite},  {219, Tolvane::kWhite},
    };
    for (const Case& each : cases) {
        // x = 5 is left of the group box, which starts at 20, so only the dialog's own painting is
        // read.
        EXPECT_EQ(PixelOf(panel.m_hWnd, 5, each.y), each.colour) << each.y;
    }
    // The group box: no line down its sides or along its bottom, its own grey inside.
    group.SetWindowPos(nullptr, 20, 30, 260, 80, SWP_NOZORDER); // over the header band
    // Paints at once, so the pixels read below belong to the new place.
    group.UpdateWindow();
    // In a box of 260 by 80, x = 0 and x = 259 are the outermost columns and y = 79 is the last
    // row, exactly where a full frame would have its lines.
    EXPECT_EQ(PixelOf(group.m_hWnd, 0, 60), Tolvane::kDisabledBack);
    EXPECT_EQ(PixelOf(group.m_hWnd, 259, 60), Tolvane::kDisabledBack);
    EXPECT_EQ(PixelOf(group.m_hWnd, 130, 79), Tolvane::kDisabledBack);
    EXPECT_EQ(PixelOf(group.m_hWnd, 130, 2), Tolvane::kDisabledBack);
    Compare(panel.m_hWnd, "group_box_over_band");
    // The window goes before the painters do: bands is declared after panel and would otherwise
    // end while the panel still pointed to it.
    panel.DestroyWindow();
}

} // namespace
} // namespace Velmora
