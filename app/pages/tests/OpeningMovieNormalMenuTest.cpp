// The opening dialog of a disc whose menus the program draws, on the scripted driver over the
// workflow core with the probe movie shake: what it shows for no opening, a kept theme opening and a
// shake; a shake chosen on a disc that starts with its contents (No keeps everything, Yes starts the
// disc with the top menu and makes the shake); the theme's opening and no opening on OK, nothing on
// Cancel; its help asks the help host.
#include "ReelcraftPages/DlgOpeningMovieNormalMenu.h"
#include "ReelcraftPages/DlgShakeSettings.h"

#include "EditDialogsTesting.h"
#include "HelpHostDouble.h"
#include "MovieTitles.h"
#include "PagesTesting.h"

#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructShakeTransitionUnit.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "PageKeeper/ILPageKeeper.h"
#include "Utility/LFirstPlaySetting.h"

#include <gtest/gtest.h>

namespace Velmora {
namespace {

using namespace EditDialogsTesting;
using Dialog = DlgOpeningMovieNormalMenu;

// Drives the dialog modally over the facade's own disc structure. A test sets the disc's opening,
// queues script steps, and lets Run call DoModal; the steps then run while the dialog is up and
// end it by posting OK or Cancel. The result is read back from the first play unit, so a test sees
// what the dialog did to the disc and not just what it shows. The top menu setting is static state
// that the dialog reads and may change, so SetUp gives it a known value before each test.
class OpeningMovieNormalMenuTest : public PagesTesting::CoreDialogTest {
protected:
    void SetUp() override {
        CoreDialogTest::SetUp();
        InstallProbePlugins();
        LFirstPlaySetting::SetFirstPlayToTopMenuTemporary(true);
        // A title for the shake's clips.
        ASSERT_TRUE(PagesTesting::AddMovieTitles(m_facade->GetDvdStructManager(), 1));
    }
    ILStructDvd& Root() { return *m_facade->GetDvdStructManager().GetStructDvd(); }
    // A plain pointer into the structure, null when the disc has no opening. The tests also
    // compare it by identity.
    ILStructMediaUnit* Opening() { return Root().GetFirstPlayUnit(); }
    static bool Checked(Dialog& dialog, int id) { return dialog.IsDlgButtonChecked(id) == BST_CHECKED; }
    // Which of the three choices is checked, and whether the theme's and the settings are offered.
    struct Shown {
        // 0 when none of the three is checked, the button's id when exactly one is, -1 when more
        // are.
        int checked = 0;
        bool themeOffered = false;
        bool settingsOffered = false;
        bool operator==(const Shown&) const = default;
    };
    static Shown ShownBy(Dialog& dialog) {
        Shown shown;
        for (int id : {Dialog::IDC_THEME_OPENING, Dialog::IDC_SHAKE_OPENING, Dialog::IDC_NO_OPENING}) {
            if (Checked(dialog, id)) {
                // A first checked button stores its id; a second finds a value other than 0 and
                // turns it into -1, and a third leaves it at -1.
                shown.checked = shown.checked == 0 ? id : -1;
            }
        }
        shown.themeOffered = Enabled(dialog, Dialog::IDC_THEME_OPENING);
        shown.settingsOffered = Enabled(dialog, Dialog::IDC_SHAKE_SETTINGS);
        return shown;
    }
    // The shake dialog over `dialog`, or null.
    static CWnd* ShakeOn(CWnd& dialog) {
        // GetLastActivePopup gives back the window itself when it has no popup, hence the
        // comparison of handles. The effects control tells the shake dialog from a message box,
        // which is a popup too.
        CWnd* popup = CWnd::FromHandle(GetLastActivePopup(dialog.m_hWnd));
        return popup != nullptr && popup->m_hWnd != dialog.m_hWnd &&
                       popup->GetDlgItem(DlgShakeSettings::IDC_EFFECTS) != nullptr
                   ? popup
                   : nullptr;
    }
    std::shared_ptr<ILAssetItem> ThemeMovie() {
        return m_facade->GetAssetItemManager().RegisterVideo(
            LFile(MediaFixtures::FixturePath16("mpeg1.mpg").c_str(), 0));
    }
};

// The rounds share one disc that is not reset between them. The shake round therefore runs on a
// disc that had the theme's opening a round before, and expects that choice to be still enabled.
TEST_F(OpeningMovieNormalMenuTest, WhatTheDialogShowsFollowsTheDiscsOpening) {
    PagesTesting::HelpHostDouble help;
    ASSERT_TRUE(help.Published());
    struct Case {
        const char* disc;
        Shown shown;
    };
    const Case cases[] = {
        {"none", {Dialog::IDC_NO_OPENING, false, false}},
        {"theme", {Dialog::IDC_THEME_OPENING, true, false}},
        {"shake", {Dialog::IDC_SHAKE_OPENING, true, true}},
    };
    for (const Case& c : cases) {
        const std::string disc = c.disc;
        if (disc == "theme") {
            ASSERT_TRUE(Root().SetOpeningMovie(ThemeMovie(), nullptr));
        } else if (disc == "shake") {
            ILAssetItemList clips;
            // ThemeMovie() is evaluated once here, so both clips are the same asset.
            clips.items.assign(2, ThemeMovie());
            const GUID plugin = {kShake, 0x7A6E, 0x4C1D, {0x91, 0x13, 0x35, 0x57, 0x79, 0x9B, 0xBD, 0xDF}};
            ASSERT_TRUE(m_facade->GetPageKeeper().MakeShakeFirstPlayMovie(
                LGuid(plugin), LGuid(TransitionKind::Shake), clips, nullptr));
        }
        // Compared by pointer after Cancel: a unit that was replaced by an equal one would fail as
        // well. In the first round both are null.
        ILStructMediaUnit* before = Opening();
        Dialog dialog(*m_facade, &m_parent);
        UiScript script(m_session);
        script
            .Call([&] {
                EXPECT_EQ(ShownBy(dialog), c.shown) << c.disc;
                // Help is clicked in this round alone, which is why exactly one help id is
                // expected at the end.
                if (disc == "none") {
                    PagesTesting::WriteSnapshot(m_session, dialog.m_hWnd, "DlgOpeningMovieNormalMenu");
                    Click(dialog, PagesTesting::kHelpButton);
                }
                // Another choice, then Cancel: nothing changes.
                dialog.GetDlgItem(disc == "none" ? Dialog::IDC_THEME_OPENING : Dialog::IDC_NO_OPENING)
                    ->SendMessage(BM_CLICK, 0, 0);
                // Posted, so that this step returns before the dialog handles the command and
                // closes.
                dialog.PostMessage(WM_COMMAND, IDCANCEL, 0);
            })
            .Run([&] { EXPECT_EQ(dialog.DoModal(), IDCANCEL); });
        EXPECT_EQ(Opening(), before) << c.disc;
    }
    // The request may reach the help host after the dialog is gone, so messages are pumped until
    // it is there.
    ASSERT_TRUE(PagesTesting::PumpUntil([&] { return !help.ContextHelpIds().empty(); }));
    EXPECT_EQ(help.ContextHelpIds(), std::vector<DWORD>{Dialog::kHelpId});
}

TEST_F(OpeningMovieNormalMenuTest, AShakeOnADiscThatStartsWithItsContentsAsksFirst) {
    LFirstPlaySetting::SetFirstPlayToTopMenuTemporary(false);
    Dialog dialog(*m_facade, &m_parent);
    int boxes = 0;
    UiScript script(m_session);
    // After the shake's settings: OK asks 51012; No keeps the dialog and changes nothing, Yes goes on.
    auto answers = [&] {
        script
            .AnswerBox(IDNO,
                       [&](const UiBoxInfo& box) {
                           ++boxes;
                           EXPECT_EQ(box.text, ProgramString(Dialog::IDS_SHAKE_NEEDS_TOP_MENU));
                           EXPECT_EQ(box.style & MB_ICONMASK, UINT(MB_ICONWARNING));
                           EXPECT_EQ(box.style & MB_TYPEMASK, UINT(MB_YESNO));
                       })
            .Call([&] {
                EXPECT_TRUE(IsWindow(dialog.m_hWnd));
                EXPECT_FALSE(LFirstPlaySetting::IsFirstPlayTopMenu());
                // The setting is on just while the opening is read. It has to be off again before
                // OK is posted, or the second OK would not meet the condition that brings up the
                // question.
                LFirstPlaySetting::SetFirstPlayToTopMenuTemporary(true);
                EXPECT_EQ(Opening(), nullptr);
                LFirstPlaySetting::SetFirstPlayToTopMenuTemporary(false);
                dialog.PostMessage(WM_COMMAND, IDOK, 0);
            })
            .AnswerBox(IDYES, [&](const UiBoxInfo&) { ++boxes; });
    };
    script.Call([&] {
        EXPECT_TRUE(Checked(dialog, Dialog::IDC_NO_OPENING));
        // Choosing the shake shows its settings at once; they are taken with OK.
        dialog.GetDlgItem(Dialog::IDC_SHAKE_OPENING)->PostMessage(BM_CLICK, 0, 0);
    });
    PagesTesting::WhenReady(
        script,
        [&] {
            // The null check on the shake dialog must come before its effect is asked for. OK
            // waits for the effect, not merely for the window.
            return ShakeOn(dialog) != nullptr && dialog.GetShakeDialog() != nullptr &&
                   dialog.GetShakeDialog()->GetShakeEffect() != nullptr;
        },
        [&] {
            ShakeOn(dialog)->PostMessage(WM_COMMAND, IDOK, 0);
            // The outer dialog gets its OK once the shake dialog has gone, since until then it is
            // not the one in front.
            PagesTesting::WhenReady(
                script, [&] { return ShakeOn(dialog) == nullptr; },
                [&] {
                    EXPECT_TRUE(Enabled(dialog, Dialog::IDC_SHAKE_SETTINGS));
                    EXPECT_EQ(ShownBy(dialog).checked, Dialog::IDC_SHAKE_OPENING);
                    PagesTesting::WriteSnapshot(m_session, dialog.m_hWnd, "DlgOpeningMovieNormalMenu-shake");
                    dialog.PostMessage(WM_COMMAND, IDOK, 0);
                    // The posted OK is not handled before this step returns, so the answers are
                    // queued in time for the first box.
                    answers();
                });
        });
    script.Run([&] { EXPECT_EQ(dialog.DoModal(), IDOK); });
    EXPECT_EQ(boxes, 2);
    // The test itself last set this to false, so true can come only from the dialog's handling of
    // Yes.
    EXPECT_TRUE(LFirstPlaySetting::IsFirstPlayTopMenu());
    auto* shake = dynamic_cast<ILStructShakeTransitionUnit*>(Opening());
    ASSERT_NE(shake, nullptr);
    EXPECT_EQ(shake->GetPluginGuid().GetGuid().Data1, kShake);
    ASSERT_NE(dialog.GetShakeDialog(), nullptr);
    EXPECT_EQ(shake->GetMediaList().items.size(), dialog.GetShakeDialog()->GetClipList().items.size());
    // Needed beside the comparison of sizes, which two empty lists would pass.
    EXPECT_FALSE(shake->GetMediaList().items.empty());
}

TEST_F(OpeningMovieNormalMenuTest, OkTakesTheThemesOpeningBackOrRemovesTheOpening) {
    const std::shared_ptr<ILAssetItem> movie = ThemeMovie();
    ASSERT_TRUE(Root().SetOpeningMovie(movie, nullptr));
    // The order matters: the first round leaves the disc without an opening, and the second shows
    // that the theme's choice is still enabled then and can bring its movie back.
    for (const int choice : {Dialog::IDC_NO_OPENING, Dialog::IDC_THEME_OPENING}) {
        Dialog dialog(*m_facade, &m_parent);
        UiScript script(m_session);
        script
            .Call([&] {
                EXPECT_TRUE(Enabled(dialog, Dialog::IDC_THEME_OPENING));
                dialog.GetDlgItem(choice)->SendMessage(BM_CLICK, 0, 0);
                EXPECT_EQ(ShownBy(dialog).checked, choice);
                EXPECT_FALSE(Enabled(dialog, Dialog::IDC_SHAKE_SETTINGS));
                dialog.PostMessage(WM_COMMAND, IDOK, 0);
            })
            .Run([&] { EXPECT_EQ(dialog.DoModal(), IDOK); });
        // No shake dialog exists as long as the shake was not chosen.
        EXPECT_EQ(dialog.GetShakeDialog(), nullptr);
        if (choice == Dialog::IDC_NO_OPENING) {
            EXPECT_EQ(Opening(), nullptr);
        } else {
            // The theme's opening as it was kept (a copy of it).
            ASSERT_NE(Opening(), nullptr);
            ASSERT_NE(Opening()->GetMediaItem(), nullptr);
            EXPECT_TRUE(Opening()->GetMediaItem()->GetFile() == movie->GetFile());
        }
    }
}

} // namespace
} // namespace Velmora
