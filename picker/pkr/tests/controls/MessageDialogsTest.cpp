// The picker's own dialogs on the scripted driver: the image check box's frames, its right-button box
// and focus band; the message box's layout, button sets, answers and its announcement; the name
// dialog with a source that refuses and one that accepts; the notice without its extra line; the
// property dialog's texts, folders by class, missing dates and empty preview. Pictures of each.
#include "browser/PKRViewItem.h"
#include "controls/PKRCheckButton.h"
#include "controls/PKRColorScheme.h"
#include "controls/PKRResourceScope.h"
#include "controls/UIMessageDlg.h"
#include "sources/PKRContentsManager.h"

#include "ListViewTestSupport.h"
#include "ManagerFixture.h"
#include "MessageLogWindow.h"
#include "PkrCheckPage.h"
#include "ScrollTestSupport.h"

#include "CommonControls/Controls.h"
#include "CommonControls/Dialogs.h"
#include "TBaseU/TImage.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"
#include "os/SystemTime.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace Velmora;

namespace {

// The marker pixel each frame of the test strips carries at its top-left corner.
COLORREF FrameMarker(int frame) {
    // Each step moves red up by 20 and blue down by 10, so no two frames share a colour and one
    // pixel tells which frame was painted. Frame 3 gives RGB(70, 40, 170) and frame 11 RGB(230,
    // 40, 90). Red must stay within a byte, which holds up to frame 12.
    return RGB(10 + frame * 20, 40, 200 - frame * 10);
}

// Read from the metrics, so the expected heights below follow the caption size in force instead of
// a fixed number.
int CaptionHeight() {
    return GetSystemMetrics(SM_CYCAPTION);
}

// GetWindowRect answers in screen coordinates. Only the top-left corner is converted to the
// dialog's client area, and the unchanged width and height are added back to it.
RECT ClientRectOf(HWND dialog, UINT id) {
    RECT rect{};
    GetWindowRect(GetDlgItem(dialog, static_cast<int>(id)), &rect);
    POINT corner{rect.left, rect.top};
    ScreenToClient(dialog, &corner);
    return RECT{corner.x, corner.y, corner.x + (rect.right - rect.left), corner.y + (rect.bottom - rect.top)};
}

// The buffer starts zeroed, so a control without text gives an empty string. Texts longer than 255
// characters would come back cut, which matters if a longer one is ever compared.
std::u16string TextOf(HWND dialog, UINT id) {
    char16_t text[256] = {};
    GetWindowTextW(GetDlgItem(dialog, static_cast<int>(id)), text, 256);
    return text;
}

// The session is declared before the resource scope, so it is built first and destroyed last, and
// the scope lives entirely inside it.
class PkrMessageDialogsTest : public PkrDrivesTest {
protected:
    // The base fixture is set up first. A missing resource module fails with ASSERT, which makes
    // the framework skip the test body instead of running it without dialog templates.
    void SetUp() override {
        PkrDrivesTest::SetUp();
        ASSERT_NE(PKRGetResourceModule(), nullptr);
    }
    UiTestSession m_session;
    PKRResourceScope m_scope;
};

// Compares two things at each stage: the frame number the button reports and the marker pixel it
// painted. The asserted numbers fit check state times 4, plus 0 at rest, 1 pressed, 2 disabled and
// 3 hovered: checked and hovered is 1 * 4 + 3 = 7, indeterminate and disabled is 2 * 4 + 2 = 10.
TEST_F(PkrMessageDialogsTest, CheckBoxFramesFollowStateHoverAndPress) {
    const HWND parent = PkrControlsTest::MakeMessageLogWindow({}, RECT{0, 0, 300, 120});
    // The wrapper only borrows the parent's handle so that the buttons can be created on it. It is
    // detached again before the window is destroyed at the end.
    CWnd host;
    host.Attach(parent);
    PKRCheckButton check;
    ASSERT_TRUE(check.Create(u"Show it again", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTO3STATE,
                             RECT{10, 10, 200, 30}, &host, 5));
    PKRCheckButton right;
    // The bit 0x20 in the style puts the box at the right end of the control, which the marker
    // check further down relies on.
    ASSERT_TRUE(right.Create(u"Right", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | 0x20, RECT{10, 40, 200, 60},
                             &host, 6));
    const HWND box = check.GetSafeHwnd();
    // UpdateWindow forces a pending paint through first; otherwise the pixel could still show the
    // previous frame.
    const auto marker = [&](HWND window, int x) {
        UpdateWindow(window);
        return PkrScrollTest::PixelOf(window, x, 2, false);
    };
    EXPECT_EQ(check.CurrentFrame(), 0);
    EXPECT_EQ(marker(box, 2), FrameMarker(0)) << "frame 0, 2 px in";
    EXPECT_EQ(marker(box, 170), check.GetPainter().BackgroundColour());
    EXPECT_EQ(PkrScrollTest::PixelOf(box, 1, 10, false), RGB(215, 221, 224)) << "kind 0's ground";
    // The control runs from x 10 to 200, so it is 190 wide. Less the 2 px gap and a 20 px frame,
    // the frame starts at x 168, where its marker must be.
    EXPECT_EQ(marker(right.GetSafeHwnd(), 190 - 2 - 20), FrameMarker(0))
        << "a right-button box 2 px from the edge";

    check.SetCheck(BST_INDETERMINATE);
    check.EnableWindow(FALSE);
    EXPECT_EQ(check.CurrentFrame(), 10);
    EXPECT_EQ(marker(box, 2), FrameMarker(10)) << "indeterminate, disabled";
    // The button is enabled again before the mouse script, since a disabled window takes no mouse
    // input. Starting from checked makes the click step on to indeterminate, the third state of
    // BS_AUTO3STATE.
    check.EnableWindow(TRUE);
    check.SetCheck(BST_CHECKED);

    std::vector<int> frames;
    // Stores the reported frame and at once checks that the same frame is on the screen, so a
    // state change without a repaint fails here too.
    const auto keep = [&] {
        frames.push_back(check.CurrentFrame());
        EXPECT_EQ(marker(box, 2), FrameMarker(frames.back()));
    };
    // The steps are only queued here and take effect in Run. The move between press and release
    // shows that pressed wins over hovered, as the frame stays 5. The move after the release
    // brings hover back, now on the indeterminate state: 2 * 4 + 3 = 11.
    UiScript script(m_session);
    script.MoveTo(box, 60, 10)
        .Call(keep)
        .Press(box, 60, 10)
        .Call(keep)
        .MoveTo(box, 61, 10)
        .Call(keep)
        .Release(box, 61, 10)
        .MoveTo(box, 62, 10)
        .Call(keep);
    script.Run();
    EXPECT_EQ(frames, (std::vector<int>{7, 5, 5, 11}))
        << "hover, pressed, pressed while hovered, the next state";
    // Back to checked with the pointer still over the box. Frame 7 instead of 5 shows that the
    // release really ended the pressed state.
    check.SetCheck(BST_CHECKED);
    UiScript again(m_session);
    again.MoveTo(box, 63, 10).Call(keep);
    again.Run();
    EXPECT_EQ(frames.back(), 7) << "checked and hovered after the press";

    // The focused box shows a 2-px band of (229, 154, 44) under its text.
    check.SetFocus();
    UpdateWindow(box);
    bool band = false;
    // Walks down column 40 for two neighbouring rows in the focus colour followed by one that is
    // not, which is the lower edge of the band. The row itself is not fixed, because it depends on
    // the text's height.
    for (int y = 0; y < 20 && !band; ++y) {
        band = PkrScrollTest::PixelOf(box, 40, y, false) == PKRCheckPainter::kFocusColour &&
               PkrScrollTest::PixelOf(box, 40, y + 1, false) == PKRCheckPainter::kFocusColour &&
               PkrScrollTest::PixelOf(box, 40, y + 2, false) != PKRCheckPainter::kFocusColour;
    }
    EXPECT_TRUE(band);
    PkrScrollTest::CompareSnapshot(m_session, parent, u"pkr_check_boxes.png");
    // The buttons go while their parent still exists, then the borrowed handle is let go, and only
    // then is the parent destroyed.
    check.DestroyWindow();
    right.DestroyWindow();
    host.Detach();
    DestroyWindow(parent);
}

// One short and one six-line text take the box through both of its layouts. Both styles have the
// same low bits, so each shows a single button, and 0x30 adds an icon.
TEST_F(PkrMessageDialogsTest, TheMessageBoxLaysItselfOutAroundItsText) {
    struct Case {
        const char16_t* text;
        UINT style;
        bool tall;
    };
    for (const Case& each :
         {Case{u"The disc is full.", 0x00, false},
          Case{u"First line\nSecond line\nThird line\nFourth line\nFifth line\nSixth line", 0x30, true}}) {
        SCOPED_TRACE(each.tall);
        UIMessageDlg box(each.text, each.style, 0);
        box.SetTitle(u"Picker");
        UiScript script(m_session);
        // The check runs while the box is open, before IDOK closes it, so the window and its
        // controls can still be measured.
        script.AnswerBox(IDOK, [&](const UiBoxInfo& info) {
            EXPECT_EQ(info.kind, u"UIMessageDlg");
            EXPECT_EQ(info.text, each.text);
            EXPECT_EQ(info.caption, u"Picker");
            EXPECT_EQ(info.style, each.style);
            RECT window{};
            GetWindowRect(info.window, &window);
            const int width = window.right - window.left;
            const int height = window.bottom - window.top;
            const RECT button = ClientRectOf(info.window, 201);
            // The short box is pinned to fixed numbers that agree with the formula used for the
            // tall one: (309 - 93) / 2 = 108, a 93 px button in the middle.
            if (!each.tall) {
                EXPECT_EQ(width, 309);
                EXPECT_EQ(button.left, 108);
            } else {
                const RECT text = box.GetTextRect();
                // Makes sure the six lines really produced a tall text; the sums below describe
                // only that layout. With a text 100 px high the window is the caption plus 161,
                // and the button starts at 161 - 36 = 125, that is 25 below the text's height.
                ASSERT_GE(text.bottom - text.top, 60);
                EXPECT_EQ(height, CaptionHeight() + (text.bottom - text.top) + 61);
                EXPECT_EQ(button.top, height - (CaptionHeight() + 36));
                EXPECT_EQ(button.left, (width - 93) / 2);
            }
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(info.window, 202)));
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(info.window, 203)));
            PkrScrollTest::CompareSnapshot(m_session, info.window,
                                           each.tall ? u"pkr_message_tall.png" : u"pkr_message_set0.png");
        });
        INT_PTR result = 0;
        // DoModal has to run inside the script, which is what answers the box; called on its own
        // it would wait for a user.
        script.Run([&] { result = box.DoModal(); });
        EXPECT_EQ(result, IDOK);
    }
}

// Each row opens a fresh box, presses one button and checks what DoModal returns. The control id
// says nothing about the answer: 201 means Yes, Retry or OK depending on the style.
TEST_F(PkrMessageDialogsTest, ButtonSetsTheirTextsAndAnswers) {
    struct Click {
        UINT style;
        UINT button;
        int answer;
    };
    const std::vector<Click> clicks = {
        {4, 201, IDYES},   {4, 203, IDNO},     {2, 201, IDRETRY},  {2, 202, IDIGNORE}, {2, 203, IDABORT},
        {3, 201, IDYES},   {3, 202, IDNO},     {3, 203, IDCANCEL}, {1, 202, IDCANCEL}, {1, 201, IDOK},
        {5, 201, IDRETRY}, {5, 202, IDIGNORE}, {0, 201, IDOK}};
    for (const Click& click : clicks) {
        // Style and button in one number, so a failure in style 4 on button 203 is reported as
        // 4203.
        SCOPED_TRACE(click.style * 1000 + click.button);
        UIMessageDlg box(u"Replace the clip?", click.style, 7);
        std::vector<std::u16string> texts;
        UiScript script(m_session);
        script.Call([&] {
            const HWND window = box.GetSafeHwnd();
            // A hidden button is recorded as "-", so comparing the texts also checks which buttons
            // are visible. Style 4 leaves out the middle one and uses 201 and 203.
            for (UINT id : {201u, 202u, 203u}) {
                texts.push_back(IsWindowVisible(GetDlgItem(window, static_cast<int>(id))) ? TextOf(window, id)
                                                                                          : u"-");
            }
            // One picture of each set.
            if (click.button == 201 && click.style != 0) {
                // The style becomes a single digit in the file name, so style 3 compares
                // pkr_message_set3.png. Style 0 is left out because the layout test already takes
                // its picture.
                const std::u16string name = u"pkr_message_set" +
                                            std::u16string(1, static_cast<char16_t>(u'0' + click.style)) +
                                            u".png";
                PkrScrollTest::CompareSnapshot(m_session, window, name);
            }
            // The button's click.
            box.SendMessage(WM_COMMAND, MAKEWPARAM(click.button, BN_CLICKED), 0);
        });
        INT_PTR result = 0;
        script.Run([&] { result = box.DoModal(); });
        EXPECT_EQ(result, click.answer);
        // Style 0 has no branch here. That its other two buttons stay hidden is checked in the
        // layout test.
        if (click.style == 4) {
            EXPECT_EQ(texts, (std::vector<std::u16string>{u"&Yes", u"-", u"&No"}));
        } else if (click.style == 2) {
            EXPECT_EQ(texts, (std::vector<std::u16string>{u"&Retry", u"&Ignore", u"&Abort"}));
        } else if (click.style == 3) {
            EXPECT_EQ(texts, (std::vector<std::u16string>{u"&Yes", u"&No", u"Cancel"}));
        } else if (click.style == 1) {
            EXPECT_EQ(texts, (std::vector<std::u16string>{u"OK", u"Cancel", u"-"}));
        } else if (click.style == 5) {
            EXPECT_EQ(texts, (std::vector<std::u16string>{u"&Retry", u"Cancel", u"-"}))
                << "202 keeps its text";
        }
    }
    // Escape is cancel.
    UIMessageDlg box(u"Stop?", 4, 0);
    UiScript escape(m_session);
    escape.Key(VK_ESCAPE);
    INT_PTR result = 0;
    escape.Run([&] { result = box.DoModal(); });
    EXPECT_EQ(result, IDCANCEL);
}

// A source that renames every item but to "bad".
class RenamingSource : public ScriptedSource {
public:
    // The call is noted before it is judged, so refused names are in the list as well. Null
    // arguments are stored as empty strings, and the output string is left untouched.
    HRESULT RenameItem(const char16_t* url, const char16_t* name, std::u16string*) override {
        renamed.emplace_back(url ? url : u"", name ? name : u"");
        return std::u16string(name ? name : u"") == u"bad" ? E_FAIL : S_OK;
    }
    std::vector<std::pair<std::u16string, std::u16string>> renamed;
};

// Follows one dialog through two refusals and a success. A refused name must bring up the message
// and leave the dialog open with its text; only an accepted name ends it with IDOK.
TEST_F(PkrMessageDialogsTest, TheNameDialogAsksTheManagerAndRepeatsWhenRefused) {
    RenamingSource* source = nullptr;
    PKRSourceMakers makers;
    // The maker hands the source over and keeps a plain pointer to it, so the test can read the
    // recorded calls later. That pointer is used only before the manager is released.
    makers.explorer = [&source](uint32_t) -> std::unique_ptr<PKRContentsSource> {
        auto made = std::make_unique<RenamingSource>();
        source = made.get();
        return made;
    };
    // The makers must be in place before Start, because the source has to exist right after it;
    // the assertion below checks that the maker really ran.
    PKRContentsManager::UseSourceMakers(&makers);
    PKRContentsManager::GetInstance()->Start();
    PKRContentsManager::GetInstance()->SetMessageTitle(u"Picker");
    ASSERT_NE(source, nullptr);
    CString refusal;
    // The expected message is taken from the same string resource, so a changed wording does not
    // break the test.
    refusal.LoadString(10032);

    UINameDlg dialog(u"file:///C:/clip.mpg", u"clip.mpg", nullptr);
    // A function and not a handle: the dialog has no window until DoModal runs, so OK can only be
    // looked up when a step reaches it.
    const std::function<HWND()> ok = [&] { return GetDlgItem(dialog.GetSafeHwnd(), IDOK); };
    const auto boxCheck = [&](const UiBoxInfo& box) {
        EXPECT_EQ(box.kind, u"UIMessageDlg");
        EXPECT_EQ(box.text, refusal.GetString());
        EXPECT_EQ(box.caption, u"Picker");
        EXPECT_EQ(box.style, 0x30u) << "the exclamation icon, one button";
    };
    UiScript script(m_session);
    script
        .Call([&] {
            EXPECT_EQ(TextOf(dialog.GetSafeHwnd(), UINameDlg::kNameLabel), u"\"clip.mpg\"");
            EXPECT_FALSE(IsWindowEnabled(ok())) << "nothing typed";
        })
        .Text(u"bad")
        .Call([&] { EXPECT_TRUE(IsWindowEnabled(ok())); })
        .Click(ok, 20, 10)
        .AnswerBox(IDOK, boxCheck)
        .Call([&] {
            // The refusal count goes up once per message box. The second click sends the same kept
            // text again, which shows that a refusal does not block another try.
            EXPECT_EQ(dialog.GetRefusals(), 1);
            EXPECT_EQ(TextOf(dialog.GetSafeHwnd(), UINameDlg::kEdit), u"bad") << "kept";
            PkrScrollTest::CompareSnapshot(m_session, dialog.GetSafeHwnd(), u"pkr_name_dialog.png");
        })
        .Click(ok, 20, 10)
        .AnswerBox(IDOK, boxCheck)
        .Call([&] {
            EXPECT_EQ(dialog.GetRefusals(), 2) << "each time";
            SetDlgItemTextW(dialog.GetSafeHwnd(), UINameDlg::kEdit, u"");
        })
        .Call([&] {
            EXPECT_FALSE(IsWindowEnabled(ok())) << "emptied";
            // The clicks left the focus on OK, and typed characters go to the focused control, so
            // the edit needs the focus back before the next text.
            SetFocus(GetDlgItem(dialog.GetSafeHwnd(), UINameDlg::kEdit));
        })
        .Text(std::u16string(45, u'n'))
        .Call([&] {
            // 45 characters are typed and the field keeps 40. They are then replaced by "good"
            // without pressing OK, so the long name never reaches the source.
            EXPECT_EQ(TextOf(dialog.GetSafeHwnd(), UINameDlg::kEdit).size(), 40u) << "at most 40";
            SetDlgItemTextW(dialog.GetSafeHwnd(), UINameDlg::kEdit, u"good");
        })
        .Click(ok, 20, 10);
    INT_PTR result = 0;
    script.Run([&] { result = dialog.DoModal(); });
    EXPECT_EQ(result, IDOK);
    // Two refused tries with "bad" and one accepted "good" make three calls, and the last one must
    // carry the item's full address.
    ASSERT_EQ(source->renamed.size(), 3u);
    EXPECT_EQ(source->renamed.back(),
              (std::pair<std::u16string, std::u16string>{u"file:///C:/clip.mpg", u"good"}));
    // The recorded calls are read before this line. The makers are a local variable registered by
    // address, so they must be unregistered before the test returns.
    PKRContentsManager::ReleaseInstance();
    PKRContentsManager::UseSourceMakers(nullptr);
}

// Opens the notice with and without its extra line and compares the two layouts, so no absolute
// position has to be fixed. If the line were 16 px high, the shorter window would lose 16 px and
// each control would sit 16 px higher at the same left edge.
TEST_F(PkrMessageDialogsTest, TheNoticeWithoutItsExtraLineIsShorterByIt) {
    struct Layout {
        int height = 0;
        RECT ok{};
        RECT cancel{};
        RECT check{};
        int lineHeight = 0;
    };
    // Opens the dialog once, fills in the layout while it is on the screen and closes it from the
    // script. The third argument decides whether the box is ticked before closing.
    const auto measure = [&](bool extra, Layout& layout, bool checkIt) {
        UIPIMDialog dialog(extra, nullptr);
        UiScript script(m_session);
        script.Call([&] {
            const HWND window = dialog.GetSafeHwnd();
            RECT rect{};
            GetWindowRect(window, &rect);
            layout.height = rect.bottom - rect.top;
            layout.ok = ClientRectOf(window, IDOK);
            layout.cancel = ClientRectOf(window, IDCANCEL);
            layout.check = ClientRectOf(window, UIPIMDialog::kCheck);
            // The line's height is taken only where the control exists; without it the field keeps
            // its initial 0.
            if (HWND line = GetDlgItem(window, UIPIMDialog::kExtraLine)) {
                RECT lineRect{};
                GetWindowRect(line, &lineRect);
                layout.lineHeight = lineRect.bottom - lineRect.top;
            }
            const RECT place = dialog.GetPicturePlace();
            UpdateWindow(window);
            EXPECT_EQ(PkrScrollTest::PixelOf(window, place.left, place.top, false), RGB(0xEE, 0xF2, 0xF8))
                << "bitmap 300 at the placeholder's corner";
            PkrScrollTest::CompareSnapshot(m_session, window,
                                           extra ? u"pkr_notice_extra.png" : u"pkr_notice.png");
            if (checkIt) {
                dialog.GetCheckBox().SetCheck(BST_CHECKED);
            }
            // The box is ticked before this call, and the result is read after DoModal has
            // returned, so the dialog must carry the answer over from the control when it closes.
            dialog.EndDialog(IDOK);
        });
        script.Run([&] { dialog.DoModal(); });
        EXPECT_EQ(dialog.GetCheckResult(), checkIt) << "read after closing";
    };
    Layout with;
    Layout without;
    // One run ticks the box and the other does not, so both values of the check result are
    // covered.
    measure(true, with, true);
    measure(false, without, false);
    // Without this guard a missing line would make the comparisons below 0 against 0, and they
    // would prove nothing.
    ASSERT_GT(with.lineHeight, 0);
    EXPECT_EQ(with.height - without.height, with.lineHeight);
    for (auto [a, b] : {std::pair{with.ok, without.ok}, std::pair{with.cancel, without.cancel},
                        std::pair{with.check, without.check}}) {
        EXPECT_EQ(a.top - b.top, with.lineHeight) << "moved up by the line's height";
        EXPECT_EQ(a.left, b.left);
    }
}

// Fills a movie and a server item with different properties and reads the dialog's fields for
// each, then for an empty list. The texts come from the first entry alone; the second one is there
// to show that it is ignored.
TEST_F(PkrMessageDialogsTest, ThePropertyDialogShowsTheFirstContent) {
    using PkrListTest::FakeItem;
    PkrListTest::ItemShelf items;
    // 1536 bytes are 1.5 * 1024, which must read "1.50 KB"; the server's 2048 bytes give "2.00
    // KB".
    FakeItem* movie = items.Make(u"Beach.mpg", PkrListTest::kFileKind, 1536);
    PKRPropertySet* set = movie->GetProperties();
    set->SetString(static_cast<int32_t>(0x8F0003EEu), u"MPEG movie");
    set->SetString(static_cast<int32_t>(0x8F000002u), u"file:///C:/Movies/Beach.mpg");
    set->SetString(500, u"C:\\Movies\\Beach.mpg");
    // C: stands for a folder of a fixed name here: the dialog names the folder as the user's own path.
    drives[0].mountPoint = u"/media/SYSTEM";
    Os::SystemTime when{};
    when.wYear = 2024;
    when.wMonth = 3;
    when.wDay = 5;
    when.wHour = 13;
    when.wMinute = 45;
    Os::FileTime created{};
    Os::SystemTimeToFileTime(when, created);
    set->SetFileTime(static_cast<int32_t>(0x8F0003E8u), &created);
    // Only the low half is zero, so the value as a whole is not. The dialog must still treat it as
    // a missing date.
    Os::FileTime halfZero{0, created.dwHighDateTime};
    set->SetFileTime(static_cast<int32_t>(0x8F0003E9u), &halfZero);
    set->SetFileTime(static_cast<int32_t>(0x8F0003EAu), &created);
    FakeItem* server = items.Make(u"Concert", PkrListTest::kFileKind, 2048);
    server->GetProperties()->SetString(static_cast<int32_t>(0x8F000002u), u"qs://server/Concert");
    // The server item carries a local-looking path on purpose: its folder must stay "-" although
    // this property is filled in.
    server->GetProperties()->SetString(500, u"C:\\elsewhere\\Concert");

    struct Case {
        PKRViewItem* first;
        bool none;
        const char16_t* picture;
    };
    for (const Case& each : {Case{movie, false, u"pkr_property_dialog.png"}, Case{server, false, nullptr},
                             Case{nullptr, true, nullptr}}) {
        PKRViewItemArray contents;
        if (each.first) {
            contents.Add(each.first);
            // The other item always goes second, so each one is tried in the first place and in
            // the ignored one.
            contents.Add(each.first == movie ? server : movie);
        }
        UIPropertyDlg dialog(&contents, nullptr);
        std::vector<std::u16string> texts;
        UiScript script(m_session);
        script.Call([&] {
            const HWND window = dialog.GetSafeHwnd();
            // The order of ids fixes the indexes used below: 0 name, 1 type, 2 folder, 3 size, and
            // 4 to 6 the three dates.
            for (UINT id : {1007u, 1014u, 1008u, 1009u, 1010u, 1011u, 1012u}) {
                texts.push_back(TextOf(window, id));
            }
            if (dialog.GetPreview().GetSafeHwnd()) {
                UpdateWindow(dialog.GetPreview().GetSafeHwnd());
                EXPECT_EQ(dialog.GetPreview().GetFrameCount(), 0u) << "no thumbnail";
                EXPECT_EQ(PkrScrollTest::PixelOf(dialog.GetPreview().GetSafeHwnd(), 10, 10, false),
                          PkrScrollTest::SchemeColour(u"CR_DIALOG_BASE"));
            }
            if (each.picture) {
                PkrScrollTest::CompareSnapshot(m_session, window, each.picture);
            }
            dialog.EndDialog(IDOK);
        });
        script.Run([&] { dialog.DoModal(); });
        // With no contents the fields keep what the dialog template put there, which is where the
        // "-" of a missing value comes from.
        if (each.none) {
            EXPECT_EQ(texts, (std::vector<std::u16string>{u"", u"", u"-", u"", u"-", u"-", u"-"}))
                << "the template";
        } else if (each.first == movie) {
            ASSERT_EQ(texts.size(), 7u);
            EXPECT_EQ(texts[0], u"Beach.mpg") << "only the first";
            EXPECT_EQ(texts[1], u"MPEG movie");
            EXPECT_EQ(texts[2], u"/media/SYSTEM/Movies") << "never a drive letter";
            EXPECT_EQ(texts[3], u"1.50 KB");
            EXPECT_NE(texts[4], u"-");
            // Only the year is looked for, so the test does not depend on how the rest of the date
            // is written. The third date was set from the same time as the first and must read the
            // same.
            EXPECT_NE(texts[4].find(u"2024"), std::u16string::npos);
            EXPECT_EQ(texts[5], u"-") << "a zero half leaves the template's text";
            EXPECT_EQ(texts[6], texts[4]);
        } else {
            EXPECT_EQ(texts[2], u"-") << "a server's item shows no folder";
            EXPECT_EQ(texts[3], u"2.00 KB");
        }
    }
}

// Checks the painter without any button: every frame is drawn side by side on one page and
// recognised by its marker.
TEST_F(PkrMessageDialogsTest, TheTourPageShowsEveryCheckBoxFrame) {
    PkrScrollTest::CompareTourPage<PkrCheckPage>(
        m_session, u"Check page", u"pkr_check_page.png", [](HWND window) {
            // Each frame's marker where the painter put it.
            const HWND frames = GetDlgItem(window, 60);
            UpdateWindow(frames);
            for (int frame = 0; frame < PKRCheckPainter::kFrames; ++frame) {
                // Frames stand 35 px apart starting at x 8, so frame 3 is read at x 113 and must
                // show RGB(70, 40, 170).
                EXPECT_EQ(PkrScrollTest::PixelOf(frames, 8 + frame * 35, 11, false), FrameMarker(frame))
                    << frame;
            }
        });
}

} // namespace
