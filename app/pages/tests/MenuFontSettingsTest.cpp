// The menu font dialog on the scripted driver over the workflow core's menu manager, with a menu tree
// generated from the fixture motion theme for two titles: the slider's place, a change made and
// undone, the edge and font colour switches, applying to the selected menu only, apply now then
// Cancel, and the Japanese face; and the font lists with the pinned fonts and with reports the system
// may give.
#include "ReelcraftPages/DlgColorSelect.h"
#include "ReelcraftPages/DlgMenuFontSettings.h"
#include "ReelcraftPages/FontTypeList.h"

#include "MovieTitles.h"
#include "PagesTesting.h"
#include "PageStubs.h"

#include "ReelcraftShell/ShellNames.h"

#include "AssetItem/ILAssetItemManager.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/LRegistry.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscLayout/ILGlyphEffectText.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructMenuGroup.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "MediaFixtures/FixturePath.h"
#include "Mfc/AfxWin.h"
#include "PageKeeper/ILPageKeeper.h"
#include "StyleKeeper/ILStyleKeeper.h"
#include "StyleKeeper/ThemeMenuType.h"
#include "TBaseU/TResource.h"
#include "TestSupport/ScratchFolder.h"
#include "ThemeFixtures/ThemeFixtureBuilder.h"
#include "Utility/LFirstPlaySetting.h"
#include "Utility/LTextProperty.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoSystemSetting.h"
#include "os/Registry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace Velmora {
namespace {

// A theme manager whose selected theme is of the kind the test says; the rest is the core's.
class KindOfTheme : public Stubs::StubILDvdTheme {
public:
    // A test sets this before it builds the dialog. Motion is the default, so tests that leave it
    // alone run with a motion theme.
    int menuType = MOTION_MENU;
    int GetMenuType() const override { return menuType; }
};
// Hands out its own embedded theme, so the pointer is good for as long as this category lives. The
// cast is needed because the overridden getter is const yet returns a pointer to a non-const
// theme.
class CategoryOfTheme : public Stubs::StubILThemeCategory {
public:
    KindOfTheme theme;
    ILDvdTheme* GetSelectedTheme() const override { return const_cast<KindOfTheme*>(&theme); }
};
// Stands between the dialog and the core's theme manager. The selected category is the fake one,
// while a text reset is counted here and then carried out by the real manager, so a test can check
// both that it was asked for and how often.
class ThemesOfKind : public Stubs::StubILStyleKeeper {
public:
    // The real manager is held by reference and not owned, so this object has to be destroyed
    // before the core is released. TearDown keeps that order.
    ThemesOfKind(ILActionRunnerManager& runner, ILDvdStructManager& structure, ILStyleKeeper& real)
        : StubILStyleKeeper(runner, structure), m_real(real) {}
    ILThemeCategory* GetSelectedThemeCategory() override { return &category; }
    int ResetTextProperties() override {
        ++resets;
        return m_real.ResetTextProperties();
    }
    CategoryOfTheme category;
    int resets = 0;

private:
    ILStyleKeeper& m_real;
};

// Each test starts with a finished menu tree, the top menu selected and a visible parent window
// for the dialog. The dialog gets the fake theme manager but the real page keeper, so what it
// applies lands in real menus, where TitleLook reads it back.
class MenuFontSettingsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        ASSERT_TRUE(m_resources.Loaded());
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, u"Reelcraft", WS_POPUP | WS_VISIBLE, 40, 40, 800, 600,
                                      HWND(), HMENU()));
        const std::string themes = TestSupport::MakeScratchFolder("menu-font-themes");
        ThemeFixtures::InstallThemes(themes);
        // The registry text points at the theme folder just installed, so both are in place before
        // the core is created. The environment variable must be set, since a std::string cannot be
        // built from a null pointer.
        TestSupport::WriteFileBytes(std::string(std::getenv("VELMORA_REGISTRY_DIR")) + "/machine.reg",
                                    "REGEDIT4\n\n" + ThemeFixtures::MachineRegistrySection(themes));
        // The video system and first-play choices are made before the core is created and the
        // menus are generated.
        LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
        LFirstPlaySetting::SetFirstPlayToTopMenuTemporary(true);
        m_facade = CreateDiscFlowKeeper();
        ASSERT_NE(m_facade, nullptr);
        // Two titles of one movie each.
        ILDvdStructManager& structure = m_facade->GetDvdStructManager();
        ASSERT_TRUE(PagesTesting::AddMovieTitles(structure, 2));
        ILStyleKeeper& style = m_facade->GetStyleKeeper();
        // The category at index 1 is selected next, so at least two must exist.
        ASSERT_GE(style.GetThemeCategoryCount(), 2u);
        style.SelectThemeCategory(1);
        style.SelectTheme(0);
        // The category and theme are chosen first, then the structure is marked as modified, and
        // only then is the tree generated, so that generation works from the new selection.
        style.MarkDvdStructModified();
        style.GenerateDvdStructTree();
        // The tree is not taken as ready when the call above returns. Messages are pumped until
        // generation has ended and a top menu exists, because the selection at the end of SetUp
        // and every test depend on that menu.
        ASSERT_TRUE(PagesTesting::PumpUntil([&] { return !style.IsGenerating() && TopMenu() != nullptr; }));
        m_runner = CreateActionRunnerManager();
        // The fake manager borrows the runner, the structure and the real manager. The runner is a
        // separate one made for this fixture and is released by hand in TearDown.
        m_themes = std::make_unique<ThemesOfKind>(*m_runner, structure, style);
        Pages().SelectMenu(TopMenu());
    }
    // Google Test calls this even when an assertion in SetUp failed, so the runner may still be
    // null here. The fake theme manager goes first because it refers to the runner and to the core
    // released after it.
    void TearDown() override {
        m_themes.reset();
        if (m_runner) {
            m_runner->Release();
        }
        PagesTesting::ReleaseCore(m_facade);
        m_parent.DestroyWindow();
        // Clears the temporary CWnd wrappers that GetDlgItem and FromHandle made for window
        // handles during the test.
        CWnd::DeleteTempMap();
    }
    ILPageKeeper& Pages() { return m_facade->GetPageKeeper(); }
    // Gives null while there is no disc structure, no top menu group or an empty group. SetUp
    // relies on this to poll for the tree while it is being generated.
    ILStructMenu* TopMenu() {
        ILStructDvd* dvd = m_facade->GetDvdStructManager().GetStructDvd();
        ILStructMenuGroup* top = dvd ? dvd->GetTopMenuGroup() : nullptr;
        return top && top->GetMenuCount() > 0 ? top->GetStructMenu(0) : nullptr;
    }
    // Takes the first menu of the first category 3 group, or null when there is none. It serves as
    // the second menu that must stay untouched when only the top menu is changed.
    ILStructMenu* ChapterMenu() {
        ILStructDvd* dvd = m_facade->GetDvdStructManager().GetStructDvd();
        ILStructMenuGroup* group =
            dvd && dvd->GetCategory3GroupCount() > 0 ? dvd->GetCategory3Group(0) : nullptr;
        return group && group->GetMenuCount() > 0 ? group->GetStructMenu(0) : nullptr;
    }
    // The title look of a menu, as the menu manager has it now.
    LTextProperty TitleLook(ILStructMenu* menu) {
        // The text can only be asked for from the selected menu, so the wanted menu is selected,
        // read, and the top menu selected again. The selection before the call is not restored: it
        // is the top menu afterwards, whatever it was. The text object belongs to the caller and
        // is freed here; without one, a default property is returned.
        Pages().SelectMenu(menu);
        std::unique_ptr<ILGlyphEffectText> copy(Pages().GetGlyphEffectTextFromSlectedMenu());
        Pages().SelectMenu(TopMenu());
        return copy ? copy->GetTextProperty() : LTextProperty();
    }
    // Looks at the control's own visible style bit, not at IsWindowVisible, which would also need
    // every parent window to be visible. A missing control counts as not visible.
    bool Visible(DlgMenuFontSettings& dialog, int id) {
        CWnd* control = dialog.GetDlgItem(id);
        return control && (control->GetStyle() & WS_VISIBLE) != 0;
    }
    bool ApplyEnabled(DlgMenuFontSettings& dialog) {
        CWnd* apply = dialog.GetDlgItem(DlgMenuFontSettings::IDC_APPLY);
        return apply && apply->IsWindowEnabled();
    }
    // A control's notification, as the control sends it.
    static void Notify(CWnd& dialog, int id, WORD code) {
        // The control id goes in the low word and the notification code in the high word, with the
        // control's handle as lParam. SendMessage returns only after the dialog has handled it, so
        // a test can check the result on its next line. The control must exist.
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, code),
                           static_cast<LPARAM>(dialog.GetDlgItem(id)->m_hWnd.Value()));
    }
    static void Command(CWnd& dialog, int id) { Notify(dialog, id, BN_CLICKED); }
    // SetCurSel does not notify the parent window, so the selection change is sent by hand. The
    // target value is used directly as the index in the list box.
    static void ShowTarget(CWnd& dialog, int target) {
        static_cast<CListBox*>(dialog.GetDlgItem(DlgMenuFontSettings::IDC_TARGETS))->SetCurSel(target);
        Notify(dialog, DlgMenuFontSettings::IDC_TARGETS, LBN_SELCHANGE);
    }

    // Members are destroyed in reverse order, so the session, declared first, outlasts the
    // resources and the parent window.
    UiTestSession m_session;
    PagesTesting::ProgramResources m_resources;
    CWnd m_parent;
    ILDiscFlowKeeper* m_facade = nullptr;
    // Owned by the fixture through Release, not through a smart pointer, hence the explicit call
    // in TearDown.
    ILActionRunnerManager* m_runner = nullptr;
    std::unique_ptr<ThemesOfKind> m_themes;
};

TEST_F(MenuFontSettingsTest, TheSliderShowsForButtonsOnlyAndAnUndoneChangeLeavesApplyOff) {
    for (const int kind : {static_cast<int>(MOTION_MENU), static_cast<int>(GREAT_MENU)}) {
        // Set before the dialog is constructed, so the dialog sees the wanted kind from the start.
        // Each round of the loop has its own dialog and script.
        m_themes->category.theme.menuType = kind;
        DlgMenuFontSettings dialog(m_themes.get(), &Pages(), &m_parent);
        UiScript script(m_session);
        script
            .Call([&] {
                // The title: no slider, whatever the theme.
                ShowTarget(dialog, DlgMenuFontSettings::Title);
                EXPECT_FALSE(Visible(dialog, DlgMenuFontSettings::IDC_FONT_SIZE));
                EXPECT_FALSE(Visible(dialog, DlgMenuFontSettings::IDC_SIZE_LABEL));
                EXPECT_FALSE(Visible(dialog, DlgMenuFontSettings::IDC_SIZE_VALUE_LABEL));
                EXPECT_FALSE(ApplyEnabled(dialog));
                if (kind == MOTION_MENU) {
                    PagesTesting::WriteSnapshot(m_session, dialog.m_hWnd, "DlgMenuFontSettings");
                }
                ShowTarget(dialog, DlgMenuFontSettings::Buttons);
                // For the motion kind the slider and its label are expected to be visible, for the
                // great kind hidden. The kind is printed on failure to tell the two rounds apart.
                EXPECT_EQ(Visible(dialog, DlgMenuFontSettings::IDC_FONT_SIZE), kind != GREAT_MENU) << kind;
                EXPECT_EQ(Visible(dialog, DlgMenuFontSettings::IDC_SIZE_LABEL), kind != GREAT_MENU) << kind;
                if (kind == MOTION_MENU) {
                    PagesTesting::WriteSnapshot(m_session, dialog.m_hWnd, "DlgMenuFontSettings-buttons");
                }
                // Bold on: changed; off again: as it was.
                const bool bold = dialog.IsDlgButtonChecked(DlgMenuFontSettings::IDC_BOLD) == BST_CHECKED;
                // CheckDlgButton changes the box without notifying the dialog, so the click is
                // sent separately. If bold starts off, the box goes on and Apply is enabled, then
                // off and Apply is disabled again. The dialog therefore has to compare with the
                // original look; a flag that merely recorded an edit would leave Apply on.
                dialog.CheckDlgButton(DlgMenuFontSettings::IDC_BOLD, bold ? BST_UNCHECKED : BST_CHECKED);
                Command(dialog, DlgMenuFontSettings::IDC_BOLD);
                EXPECT_TRUE(ApplyEnabled(dialog));
                EXPECT_TRUE(dialog.IsChanged(DlgMenuFontSettings::Buttons));
                dialog.CheckDlgButton(DlgMenuFontSettings::IDC_BOLD, bold ? BST_CHECKED : BST_UNCHECKED);
                Command(dialog, DlgMenuFontSettings::IDC_BOLD);
                EXPECT_FALSE(ApplyEnabled(dialog));
                // Posted rather than sent, so this step returns before the dialog handles the
                // command and leaves its modal loop.
                dialog.PostMessage(WM_COMMAND, IDCANCEL, 0);
            })
            .Run([&] { dialog.DoModal(); });
    }
}

TEST_F(MenuFontSettingsTest, EdgeAndFontColourSwitchesStoreWidthAndAlpha) {
    DlgMenuFontSettings dialog(m_themes.get(), &Pages(), &m_parent);
    // Fetches the dialog's working copy afresh at each call, so every check sees what the latest
    // colour choice stored, before anything is applied to a menu.
    const auto property = [&] { return dialog.GetCopy(DlgMenuFontSettings::Title)->GetTextProperty(); };
    // Answers the colour dialog that the swatch button opens: colour or none, then OK.
    const auto answer = [](bool on) {
        // Runs while the colour dialog is open and therefore the active window. The choice is sent
        // so that it has taken effect before OK is posted to close that dialog.
        return [on] {
            CWnd* colors = CWnd::FromHandle(GetActiveWindow());
            colors->SendMessage(WM_COMMAND, on ? DlgColorSelect::IDC_USE_COLOR : DlgColorSelect::IDC_NO_COLOR,
                                0);
            colors->PostMessage(WM_COMMAND, IDOK, 0);
        };
    };
    UiScript script(m_session);
    script
        .Call([&] {
            ShowTarget(dialog, DlgMenuFontSettings::Title);
            // The width is put into the dialog's copy directly, past its controls. Starting from 3
            // makes the next check telling: choosing a colour must write a width of 1, not keep
            // the old one.
            LTextProperty wide = property();
            wide.SetEdgeWidth(3);
            dialog.GetCopy(DlgMenuFontSettings::Title)->SetTextProperty(wide);
            // The button opens a modal colour dialog. A sent command would not return until that
            // dialog closed, so this step could not end and let the next one answer it.
            dialog.PostMessage(WM_COMMAND, DlgMenuFontSettings::IDC_EDGE_COLOR, 0);
        })
        .Call(answer(true))
        .Call([&] {
            EXPECT_EQ(property().GetEdgeWidth(), 1u);
            dialog.PostMessage(WM_COMMAND, DlgMenuFontSettings::IDC_EDGE_COLOR, 0);
        })
        .Call(answer(false))
        .Call([&] {
            // Choosing no edge colour is stored as a width of 0, so the edge goes from 3 to 1 to 0
            // over the two answers.
            EXPECT_EQ(property().GetEdgeWidth(), 0u);
            dialog.PostMessage(WM_COMMAND, DlgMenuFontSettings::IDC_FONT_COLOR, 0);
        })
        .Call(answer(false))
        .Call([&] {
            // For the font colour the switch is the alpha: no colour stores 0, and using a colour
            // again stores 255, fully opaque.
            EXPECT_EQ(property().GetFontColorAlpha(), 0u);
            dialog.PostMessage(WM_COMMAND, DlgMenuFontSettings::IDC_FONT_COLOR, 0);
        })
        .Call(answer(true))
        .Call([&] {
            EXPECT_EQ(property().GetFontColorAlpha(), 255u);
            dialog.PostMessage(WM_COMMAND, IDCANCEL, 0);
        })
        .Run([&] { dialog.DoModal(); });
}

TEST_F(MenuFontSettingsTest, ApplyingWithoutEveryMenuChangesTheSelectedMenuOnly) {
    // Without a second menu the test could not tell a change to one menu from a change to all of
    // them.
    ASSERT_NE(ChapterMenu(), nullptr);
    // Both looks are read before the dialog is built. TitleLook leaves the top menu selected,
    // which makes it the menu the dialog applies to.
    const bool chapterBold = TitleLook(ChapterMenu()).IsBold();
    const bool topBold = TitleLook(TopMenu()).IsBold();
    DlgMenuFontSettings dialog(m_themes.get(), &Pages(), &m_parent);
    UiScript script(m_session);
    script
        .Call([&] {
            ShowTarget(dialog, DlgMenuFontSettings::Title);
            // No click is sent for this box, so the choice counts only if the dialog reads the
            // box's state when it applies.
            dialog.CheckDlgButton(DlgMenuFontSettings::IDC_EVERY_MENU, BST_UNCHECKED);
            dialog.CheckDlgButton(DlgMenuFontSettings::IDC_BOLD, topBold ? BST_UNCHECKED : BST_CHECKED);
            Command(dialog, DlgMenuFontSettings::IDC_BOLD);
            dialog.PostMessage(WM_COMMAND, IDOK, 0);
        })
        .Run([&] { EXPECT_EQ(dialog.DoModal(), IDOK); });
    // The new look may arrive after DoModal has returned, so messages are pumped until it shows.
    ASSERT_TRUE(PagesTesting::PumpUntil([&] { return TitleLook(TopMenu()).IsBold() != topBold; }));
    // Checked only after the top menu has changed. Any earlier, the chapter menu would look
    // untouched simply because nothing had been applied yet.
    EXPECT_EQ(TitleLook(ChapterMenu()).IsBold(), chapterBold);
}

TEST_F(MenuFontSettingsTest, AppliedNowStaysAfterCancel) {
    const bool topBold = TitleLook(TopMenu()).IsBold();
    DlgMenuFontSettings dialog(m_themes.get(), &Pages(), &m_parent);
    UiScript script(m_session);
    script
        .Call([&] {
            ShowTarget(dialog, DlgMenuFontSettings::Title);
            dialog.CheckDlgButton(DlgMenuFontSettings::IDC_BOLD, topBold ? BST_UNCHECKED : BST_CHECKED);
            Command(dialog, DlgMenuFontSettings::IDC_BOLD);
            EXPECT_TRUE(ApplyEnabled(dialog));
            // Sent, not posted, so the apply has been handled when the next check runs, and the
            // dialog stays open for further edits.
            Command(dialog, DlgMenuFontSettings::IDC_APPLY);
            // Fresh copies of what the menu manager now holds: nothing left to apply.
            EXPECT_FALSE(ApplyEnabled(dialog));
            // An edit after the apply is dropped by Cancel.
            dialog.CheckDlgButton(DlgMenuFontSettings::IDC_ITALIC, BST_CHECKED);
            Command(dialog, DlgMenuFontSettings::IDC_ITALIC);
            dialog.PostMessage(WM_COMMAND, IDCANCEL, 0);
        })
        .Run([&] { EXPECT_EQ(dialog.DoModal(), IDCANCEL); });
    // Bold must differ from its starting value although the dialog returned IDCANCEL: Cancel does
    // not take back what Apply has already handed over.
    ASSERT_TRUE(PagesTesting::PumpUntil([&] { return TitleLook(TopMenu()).IsBold() != topBold; }));
}

TEST_F(MenuFontSettingsTest, InJapaneseModeTheFirstEntryWritesTheJapaneseFaceAsTheSingleByteFace) {
    // Japanese mode is read from this registry value, so it is saved before the dialog is
    // constructed. The first check in the script confirms that the dialog picked it up.
    LRegistry(LString(Reelcraft::kGeneralKey)).Save(LString(u"IsJapanese"), 1ul);
    // The menu's multi-byte face is noted before any change, as it is the name that must end up as
    // the single-byte face.
    const LString japanese = TitleLook(TopMenu()).GetMultiByteFontFace();
    DlgMenuFontSettings dialog(m_themes.get(), &Pages(), &m_parent);
    UiScript script(m_session);
    script
        .Call([&] {
            EXPECT_TRUE(dialog.IsJapanese());
            ShowTarget(dialog, DlgMenuFontSettings::Title);
            auto* single =
                static_cast<CComboBox*>(dialog.GetDlgItem(DlgMenuFontSettings::IDC_SINGLE_BYTE_FACE));
            // In this mode row 0 of the single-byte list is a text from the resources and not a
            // font family.
            CString first;
            single->GetLBText(0, first);
            CString entry;
            entry.LoadString(FontTypeList::IDS_MULTI_BYTE_ENTRY);
            EXPECT_EQ(first, entry);
            single->SetCurSel(0);
            Notify(dialog, DlgMenuFontSettings::IDC_SINGLE_BYTE_FACE, CBN_SELCHANGE);
            // Choosing that row must yield the name of the Japanese face. Storing the row's own
            // text would put a label where a font name belongs.
            EXPECT_EQ(dialog.GetEffectiveSingleByteFace(DlgMenuFontSettings::Title), japanese);
            dialog.PostMessage(WM_COMMAND, IDOK, 0);
        })
        .Run([&] { EXPECT_EQ(dialog.DoModal(), IDOK); });
    // After OK the same name has to reach the menu itself, not just the dialog's copy, again with
    // a wait until it arrives.
    ASSERT_TRUE(
        PagesTesting::PumpUntil([&] { return TitleLook(TopMenu()).GetSingleByteFontFace() == japanese; }));
}

TEST_F(MenuFontSettingsTest, TheFaceListsShowEachFaceInItselfAndTipsFollowThePointer) {
    DlgMenuFontSettings dialog(m_themes.get(), &Pages(), &m_parent);
    bool tipShown = false;
    UiScript script(m_session);
    script
        .Call([&] {
            UIFontComboBox& faces = dialog.GetFaceBox(DlgMenuFontSettings::IDC_SINGLE_BYTE_FACE);
            // Masking with both bits and comparing with both demands that each is set. Owner
            // drawing lets every row use its own font, while the strings flag keeps the names
            // readable through GetLBText.
            EXPECT_EQ(faces.GetStyle() & (CBS_OWNERDRAWFIXED | CBS_HASSTRINGS),
                      DWORD(CBS_OWNERDRAWFIXED | CBS_HASSTRINGS));
            ASSERT_GT(faces.GetCount(), 0);
            // The preview height follows from the row height: rows 20 pixels high would give 1 -
            // 20 = -19.
            EXPECT_EQ(faces.GetPreviewHeight(), 1 - static_cast<int>(faces.SendMessage(CB_GETITEMHEIGHT, 0)))
                << "the previews were started";
            // Previews are finished after the dialog has opened, so the check for the first face
            // has to wait until none are pending.
            ASSERT_TRUE(PagesTesting::PumpUntil([&] { return !faces.IsPreviewing(); }));
            CString first;
            faces.GetLBText(0, first);
            EXPECT_TRUE(faces.HasPreview(first.Str())) << "the face's name drawn in the face";
            faces.ShowDropDown(TRUE);
            PagesTesting::WriteSnapshot(m_session, HWND(), "DlgMenuFontSettings-faces");
            faces.ShowDropDown(FALSE);
            // Outside Japanese mode the multi-byte list is hidden and not previewed.
            EXPECT_FALSE(dialog.GetFaceBox(DlgMenuFontSettings::IDC_MULTI_BYTE_FACE).IsPreviewing());
            EXPECT_EQ(dialog.GetFaceBox(DlgMenuFontSettings::IDC_MULTI_BYTE_FACE).GetPreviewHeight(), -12);
        })
        .Call([&] {
            // The pointer over the centre alignment button, its message addressed to the dialog: the
            // tooltips are told of the button under the point, in the button's own coordinates.
            CRect button;
            dialog.GetDlgItem(DlgMenuFontSettings::IDC_ALIGN_CENTER)->GetWindowRect(&button);
            MSG moved{};
            moved.hwnd = dialog.m_hWnd;
            moved.message = WM_MOUSEMOVE;
            // A point 3 right and 2 down from the button's corner. With the button at (200, 150)
            // on screen and the dialog's client area at (100, 100), pt is (203, 152), the dialog's
            // lParam holds (103, 52), and the relayed message must hold (3, 2).
            moved.pt = POINT{button.left + 3, button.top + 2};
            POINT inDialog = moved.pt;
            // Converts in place, so it works on a copy and leaves pt in screen coordinates, as a
            // real message has it.
            ScreenToClient(dialog.m_hWnd, &inDialog);
            moved.lParam = MAKELPARAM(inDialog.x, inDialog.y);
            const MSG relayed = dialog.TipMessageOf(moved);
            EXPECT_EQ(relayed.hwnd, dialog.GetDlgItem(DlgMenuFontSettings::IDC_ALIGN_CENTER)->m_hWnd);
            EXPECT_EQ(relayed.lParam, MAKELPARAM(3, 2));
            // PreTranslateMessage is virtual, so calling it through CWnd still reaches the
            // dialog's own handling. This starts the tooltip's delay, which the following step of
            // 600 lets pass.
            static_cast<CWnd&>(dialog).PreTranslateMessage(&moved);
        })
        .Advance(600)
        .Call([&] {
            CToolTipCtrl& tips = dialog.GetTips();
            // Kept in a variable because the tooltip's window can only be asked while the dialog
            // is open; the check follows after DoModal.
            tipShown = tips.IsWindowVisible() != FALSE;
            // A key's message carries its point but no coordinates of its own to convert.
            MSG key{};
            key.hwnd = dialog.m_hWnd;
            key.message = WM_KEYDOWN;
            // The lParam of a key message holds the repeat count and key data. Converting it as a
            // point would corrupt it, so it must come back unchanged even though the pointer is
            // over the button.
            key.lParam = 0x1234;
            CRect button;
            dialog.GetDlgItem(DlgMenuFontSettings::IDC_ALIGN_CENTER)->GetWindowRect(&button);
            key.pt = POINT{button.left + 3, button.top + 2};
            EXPECT_EQ(dialog.TipMessageOf(key).lParam, LPARAM(0x1234));
            dialog.PostMessage(WM_COMMAND, IDCANCEL, 0);
        })
        .Run([&] { dialog.DoModal(); });
    EXPECT_TRUE(tipShown);
}

TEST_F(MenuFontSettingsTest, ResetAsksAndGivesEveryMenuTheThemesLook) {
    DlgMenuFontSettings dialog(m_themes.get(), &Pages(), &m_parent);
    INT_PTR result = 0;
    UiScript script(m_session);
    // The reset command is posted because it opens a message box, which the next step of the
    // script has to answer.
    script.Call([&] { dialog.PostMessage(WM_COMMAND, DlgMenuFontSettings::IDC_RESET, 0); })
        .AnswerBox(IDNO, [](const UiBoxInfo& box) { EXPECT_EQ(box.style & MB_ICONMASK, 0u); })
        .Call([&] {
            // After No, the dialog must still be open and the theme manager must not have been
            // asked to reset.
            EXPECT_TRUE(IsWindow(dialog.m_hWnd));
            EXPECT_EQ(m_themes->resets, 0);
            dialog.PostMessage(WM_COMMAND, DlgMenuFontSettings::IDC_RESET, 0);
        })
        .AnswerBox(IDYES)
        .Run([&] { result = dialog.DoModal(); });
    // After Yes, the dialog closes by itself with IDCANCEL, so its caller sees no OK, yet the
    // reset has been carried out exactly once.
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(m_themes->resets, 1);
}

TEST(FontTypeListTest, FamiliesAppearOnceInCodeUnitOrderWithoutVerticalOrHiddenOnes) {
    UiTestSession session;
    ASSERT_TRUE(session.Started());
    // Feeds the list one font as the system's enumeration would report it, so the filters can be
    // tested without such fonts installed. The structure starts zeroed and at most LF_FACESIZE - 1
    // characters are copied, which keeps the name terminated.
    const auto report = [](FontTypeList& list, const char16_t* name, uint8_t charset, uint32_t type,
                           bool multi) {
        LOGFONTW font{};
        std::u16string(name).copy(font.lfFaceName, LF_FACESIZE - 1);
        font.lfCharSet = charset;
        list.AddReported(font, type, multi);
    };
    FontTypeList single;
    report(single, u"Zeta Sans", ANSI_CHARSET, TRUETYPE_FONTTYPE, false);
    report(single, u"Alpha Serif", ANSI_CHARSET, TRUETYPE_FONTTYPE, false);
    report(single, u"Alpha Serif", 204, TRUETYPE_FONTTYPE, false); // the same family, another charset
    report(single, u"@Gothic", ANSI_CHARSET, TRUETYPE_FONTTYPE, false);
    report(single, u"$System", ANSI_CHARSET, TRUETYPE_FONTTYPE, false);
    report(single, u"Symbols", SYMBOL_CHARSET, TRUETYPE_FONTTYPE, false);
    // The type value 1 lacks the TrueType bit, so this face must be left out although its name and
    // charset are ordinary.
    report(single, u"Bitmap Face", ANSI_CHARSET, 1, false);
    // Shows that the order goes by code unit: lower-case a (0x61) comes after upper-case Z (0x5A),
    // so this name ends up last. An order that ignored case would put it first.
    report(single, u"alpha lower", ANSI_CHARSET, TRUETYPE_FONTTYPE, false);
    single.FinishEnumeration();
    // Of eight reports three families remain. The repeated family, the names starting with @ and
    // $, the symbol charset and the face that is not TrueType drop out.
    EXPECT_EQ(single.GetFamilies(),
              (std::vector<std::u16string>{u"Alpha Serif", u"Zeta Sans", u"alpha lower"}));

    // The multi-byte list has other rules: the vertical face with @ is kept and the ANSI font is
    // dropped. The @ (0x40) sorts before M (0x4D).
    FontTypeList multi;
    report(multi, u"Mincho", SHIFTJIS_CHARSET, TRUETYPE_FONTTYPE, true);
    report(multi, u"@Mincho", SHIFTJIS_CHARSET, TRUETYPE_FONTTYPE, true);
    report(multi, u"Latin", ANSI_CHARSET, TRUETYPE_FONTTYPE, true);
    multi.FinishEnumeration();
    EXPECT_EQ(multi.GetFamilies(), (std::vector<std::u16string>{u"@Mincho", u"Mincho"}));

    // The pinned fonts, enumerated for real into a combo box.
    CWnd host;
    // A child combo box needs a parent window. This one is never shown.
    ASSERT_TRUE(host.CreateEx(0, nullptr, u"fonts", WS_POPUP, 0, 0, 200, 200, HWND(), HMENU()));
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 180, 120), &host, 1065));
    FontTypeList fonts;
    fonts.EnumerateSingleByteFonts();
    fonts.FillSingleByteCombo(combo);
    const std::vector<std::u16string>& families = fonts.GetFamilies();
    ASSERT_FALSE(families.empty());
    // Sorting is checked first because adjacent_find only compares neighbours: in a sorted list
    // equal names stand side by side, so finding no such pair proves there are no duplicates.
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
    EXPECT_EQ(std::adjacent_find(families.begin(), families.end()), families.end());
    // Depends on this font being among those installed where the test runs.
    EXPECT_NE(std::find(families.begin(), families.end(), u"DejaVu Sans"), families.end());
    // One row for each family, with nothing added or left out when the box is filled.
    EXPECT_EQ(combo.GetCount(), static_cast<int>(families.size()));
    // Destroying the host also destroys the combo box's window, since it is a child of it.
    host.DestroyWindow();
    CWnd::DeleteTempMap();
}

} // namespace
} // namespace Velmora
