// The opening dialog of an animated theme on the scripted driver over the workflow core, whose
// opening is the menu page probe's: the first render asked for at once, a render encoded under the
// progress dialog and shown, and what OK keeps and Cancel puts back.
#include "ReelcraftPages/DlgGreatMenuOpeningSelect.h"
#include "ReelcraftPages/DlgOpeningMovieGreatMenu.h"
#include "ReelcraftPages/DlgProgress.h"
#include "ReelcraftPages/ThemePreviewMonitor.h"

#include "PagesTesting.h"

#include "AssetItem/ILAssetItemManager.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "AssetItemInterface/ILAssetItem.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LRegistry.h"
#include "CoreKit/LString.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructTransitionUnit.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "MediaEngine/QivPreview.h"
#include "MediaFixtures/FixturePath.h"
#include "PageKeeper/ILPageKeeper.h"
#include "PhotoKeeper/ILPhotoKeeper.h"
#include "TestSupport/ScratchFolder.h"
#include "TransitionInterface/TransitionKind.h"
#include "Utility/LGuid.h"
#include "os/Path.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace Velmora {
namespace {

// Passed to MakeFirstPlay as the opening's effect in all these tests. The TransitionKind beside it
// picks which of the probe's pages is used: Top in SetUp and the last test, Attack for the slow
// one.
constexpr GUID kPageProbe = {0x00005005, 0x7E57, 0x4B1D, {0x90, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE}};

// Each test starts from an album of two stills and an opening whose effect is set but which holds
// no movie. The helpers below read the opening back from the disc structure and find the dialogs
// that open over the one under test.
class OpeningMovieGreatMenuTest : public PagesTesting::CoreDialogTest {
protected:
    // The base SetUp comes first because the steps after it use m_facade. The plug-in folder is
    // stored in the registry before MakeFirstPlay names the probe's effect. A failed ASSERT here
    // keeps the test body from running.
    void SetUp() override {
        CoreDialogTest::SetUp();
        const std::string folder = TestSupport::MakeScratchFolder("opening-plugins");
        const std::string target = folder + "/gmPageProbe.so";
        fs::copy_file(std::string(PAGE_PROBE_PLUGIN_FOLDER) + "/gmPageProbe.so", target,
                      fs::copy_options::overwrite_existing);
        // By default fs::permissions replaces the mode, so the copy ends as 0644 whatever the
        // source had. Owner write matters when the target is already there, as overwrite_existing
        // must be able to open it for writing.
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                    fs::perms::others_read);
        LRegistry registry(u"Kovo Corporation\\Reelcraft 2\\2.4\\Transition");
        ASSERT_TRUE(registry.Save(u"PluginFolderPath", LString(Os::FromNativePath(folder))));
        // An album to make the opening with, and the probe's opening page, not rendered yet.
        ILPhotoKeeper& photos = m_facade->GetPhotoKeeper();
        photos.AddStillList();
        // The new list is reached through the selection, so this relies on AddStillList leaving a
        // list selected.
        ILStructStillList* album = photos.GetSelectedStillList();
        album->SetName(LString(u"Garden"));
        // Two stills are needed: the choose-again test selects element 1, the second one.
        for (const char* fixture : {"still.png", "still.jpg"}) {
            album->MakeStructStill(
                std::dynamic_pointer_cast<ILAssetItemPicture>(m_facade->GetAssetItemManager().RegisterPicture(
                    LFile(MediaFixtures::FixturePath16(fixture).c_str(), 0))));
        }
        Root().SetFirstPlayToTopMenu(true);
        // The null first argument is the movie, which is what makes this opening count as not
        // rendered. OpeningItem() is null until a movie is kept.
        ASSERT_TRUE(Root().MakeFirstPlay(nullptr, nullptr, LGuid(kPageProbe), LGuid(TransitionKind::Top)));
    }
    ILStructDvd& Root() { return *m_facade->GetDvdStructManager().GetStructDvd(); }
    // Null has two causes: the first-play unit is absent or is no transition unit, or the unit has
    // no media item yet.
    std::shared_ptr<ILAssetItem> OpeningItem() {
        auto* unit = dynamic_cast<ILStructTransitionUnit*>(Root().GetFirstPlayUnit());
        return unit != nullptr ? unit->GetMediaItem() : nullptr;
    }
    // The dialog that the opening dialog has opened over itself, or null.
    static CWnd* Popup(CWnd& dialog, int control) {
        // GetLastActivePopup gives back the window's own handle when nothing is open over it,
        // hence the comparison with dialog.m_hWnd. The control then tells the popups apart: one
        // without it counts as not found.
        CWnd* popup = CWnd::FromHandle(GetLastActivePopup(dialog.m_hWnd));
        return popup != nullptr && popup->m_hWnd != dialog.m_hWnd && popup->GetDlgItem(control) != nullptr
                   ? popup
                   : nullptr;
    }
    // The same, once it is there.
    static CWnd* Over(CWnd& dialog, int control) {
        CWnd* found = nullptr;
        // Each turn of the pump stores the latest lookup in found, so if the wait gives up the
        // result is null. Callers have to check it before use.
        PagesTesting::PumpUntil([&] { return (found = Popup(dialog, control)) != nullptr; });
        return found;
    }
};

TEST_F(OpeningMovieGreatMenuTest, AnOpeningNotRenderedAsksForItsMaterialAtOnceAndItsCancelClosesTheDialog) {
    DlgOpeningMovieGreatMenu dialog(*m_facade, &m_parent);
    UiScript script(m_session);
    script
        .Call([&] {
            // This step is queued before Run but needs the window that DoModal creates, so it does
            // its work while DoModal is still looping.
            CWnd* material = Over(dialog, DlgGreatMenuOpeningSelect::IDC_TITLES);
            ASSERT_NE(material, nullptr);
            EXPECT_NE(dialog.GetOpeningEffect(), nullptr);
            // Posting lets this step return before the material dialog handles the command.
            // IDCANCEL in WPARAM is what a click on its Cancel button would send.
            material->PostMessage(WM_COMMAND, IDCANCEL, 0);
        })
        .Run([&] { EXPECT_EQ(dialog.DoModal(), IDCANCEL); });
    EXPECT_EQ(OpeningItem(), nullptr);
}

TEST_F(OpeningMovieGreatMenuTest, ARenderIsShownAndOkKeepsItWhileCancelPutsBackTheOpeningAsItWas) {
    std::shared_ptr<ILAssetItem> kept;
    // Cancel has to come first. It leaves the opening without a movie, so the second pass is again
    // asked for material; after a kept render the dialog would open on the movie instead.
    for (const bool keep : {false, true}) {
        DlgOpeningMovieGreatMenu dialog(*m_facade, &m_parent);
        UiScript script(m_session);
        script.Call([&] {
            CWnd* material = Over(dialog, DlgGreatMenuOpeningSelect::IDC_TITLES);
            ASSERT_NE(material, nullptr);
            material->PostMessage(WM_COMMAND, IDOK, 0);
        });
        // The encode runs under the progress dialog, which closes when it is done.
        PagesTesting::WhenReady(
            script, [&] { return dialog.GetOpeningMovie() != nullptr; },
            [&] {
                std::shared_ptr<ILAssetItem> movie = dialog.GetOpeningMovie();
                EXPECT_TRUE(movie->GetFile().IsExist());
                // The rendered movie plays in the monitor.
                ThemePreviewMonitor& monitor = *dialog.GetPreviewMonitor();
                EXPECT_TRUE(monitor.IsPlaying());
                QivPreviewHeadlessSink* sink = monitor.GetHeadlessSink();
                ASSERT_NE(sink, nullptr);
                // IsPlaying alone does not show that a picture arrived. Each poll advances the
                // session by 50 and then looks for a first frame in the sink.
                ASSERT_TRUE(PagesTesting::PumpUntil([&] {
                    m_session.Advance(50);
                    return !sink->GetShownFrames().empty();
                }));
                // Just the keeping pass writes the snapshot and stores the movie, which must
                // outlive this pass's dialog to be compared after the loop.
                if (keep) {
                    PagesTesting::WriteSnapshot(m_session, dialog.m_hWnd, "DlgOpeningMovieGreatMenu");
                    kept = movie;
                }
                dialog.PostMessage(WM_COMMAND, keep ? IDOK : IDCANCEL, 0);
            });
        script.Run([&] { EXPECT_EQ(dialog.DoModal(), keep ? IDOK : IDCANCEL); });
        // Checked inside the loop, because the next pass puts a movie into the opening.
        if (!keep) {
            EXPECT_EQ(OpeningItem(), nullptr) << "Cancel after a render";
        }
    }
    // Without this, a render that never came would pass the next line by comparing null with null.
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(OpeningItem(), kept);
}

TEST_F(OpeningMovieGreatMenuTest, ACancelledRenderPutsBackTheMaterialAndTheFirstRenderCloses) {
    // The probe's slow opening page, so that the render is still running when it is cancelled.
    ASSERT_TRUE(Root().MakeFirstPlay(nullptr, nullptr, LGuid(kPageProbe), LGuid(TransitionKind::Attack)));
    DlgOpeningMovieGreatMenu::OpeningSettings before;
    // Taken before the dialog exists, as the state that cancelling the render has to bring back.
    m_facade->GetPageKeeper().GetGreatMenuMaterials(before.opening, before.background, before.fromMovies,
                                                    before.list, before.item);
    DlgOpeningMovieGreatMenu dialog(*m_facade, &m_parent);
    bool applied = false;
    UiScript script(m_session);
    script.Call([&] {
        CWnd* material = Over(dialog, DlgGreatMenuOpeningSelect::IDC_TITLES);
        ASSERT_NE(material, nullptr);
        material->PostMessage(WM_COMMAND, IDOK, 0);
    });
    PagesTesting::WhenReady(
        script,
        [&] {
            // The progress dialog is recognised by elimination: a popup with a Cancel button but
            // without the title list. Popup() tests for one control and could not tell it from the
            // material dialog.
            CWnd* popup = CWnd::FromHandle(GetLastActivePopup(dialog.m_hWnd));
            return popup != nullptr && popup->m_hWnd != dialog.m_hWnd &&
                   popup->GetDlgItem(IDCANCEL) != nullptr &&
                   popup->GetDlgItem(DlgGreatMenuOpeningSelect::IDC_TITLES) == nullptr;
        },
        [&] {
            // While it renders, the chosen material is the menus' and the opening's.
            DlgOpeningMovieGreatMenu::OpeningSettings now;
            m_facade->GetPageKeeper().GetGreatMenuMaterials(now.opening, now.background, now.fromMovies,
                                                            now.list, now.item);
            // Recorded here and checked after DoModal returns, so the test also fails if this
            // callback never ran.
            applied = now.background != nullptr;
            CWnd::FromHandle(GetLastActivePopup(dialog.m_hWnd))->PostMessage(WM_COMMAND, IDCANCEL, 0);
        });
    script.Run([&] { EXPECT_EQ(dialog.DoModal(), IDCANCEL); });
    EXPECT_TRUE(applied);
    DlgOpeningMovieGreatMenu::OpeningSettings after;
    m_facade->GetPageKeeper().GetGreatMenuMaterials(after.opening, after.background, after.fromMovies,
                                                    after.list, after.item);
    EXPECT_EQ(after.background, before.background);
    EXPECT_EQ(after.opening, before.opening);
    EXPECT_EQ(OpeningItem(), nullptr);
}

TEST_F(OpeningMovieGreatMenuTest, ChoosingAgainStartsOnTheStoredMaterialAndItsCancelKeepsTheMovie) {
    DlgOpeningMovieGreatMenu dialog(*m_facade, &m_parent);
    std::shared_ptr<ILAssetItem> first;
    // Unlike Over, this looks once and does not pump, which suits the conditions that WhenReady
    // polls.
    auto overDialog = [&](int control) { return Popup(dialog, control); };
    UiScript script(m_session);
    // The first render on the second picture.
    script.Call([&] {
        CWnd* material = Over(dialog, DlgGreatMenuOpeningSelect::IDC_TITLES);
        ASSERT_NE(material, nullptr);
        auto& select = *static_cast<DlgGreatMenuOpeningSelect*>(material);
        // Clearing the selection first leaves element 1 as the single choice, the index expected
        // when the material dialog opens again.
        select.FindListView()->SetSelectAll(FALSE);
        select.FindListView()->SetElementSelect(1, TRUE);
        material->PostMessage(WM_COMMAND, IDOK, 0);
    });
    // Each wait is scheduled by the one before, so that they come in turn.
    auto afterChoosingAgain = [&] {
        // This condition also holds before the material dialog has opened, so the wait must not be
        // scheduled until that dialog has been seen.
        PagesTesting::WhenReady(
            script, [&] { return overDialog(DlgGreatMenuOpeningSelect::IDC_TITLES) == nullptr; },
            [&] {
                // Nothing rendered: the dialog stays with the movie it had, playing again.
                EXPECT_TRUE(IsWindow(dialog.m_hWnd));
                EXPECT_EQ(dialog.GetOpeningMovie(), first);
                EXPECT_TRUE(dialog.GetPreviewMonitor()->IsPlaying());
                dialog.PostMessage(WM_COMMAND, IDCANCEL, 0);
            });
    };
    // The lambdas are defined last step first, since each names the one that follows it. They
    // capture by reference and stay in scope until script.Run returns.
    auto chooseAgain = [&] {
        PagesTesting::WhenReady(
            script, [&] { return overDialog(DlgGreatMenuOpeningSelect::IDC_TITLES) != nullptr; },
            [&] {
                auto& select = *static_cast<DlgGreatMenuOpeningSelect*>(
                    overDialog(DlgGreatMenuOpeningSelect::IDC_TITLES));
                // Index 1 is the picture of the first render, so the dialog has opened on the
                // stored material.
                EXPECT_EQ(select.FindListView()->GetSelectedElementIndex(), 1);
                EXPECT_FALSE(dialog.GetPreviewMonitor()->IsPlaying());
                select.PostMessage(WM_COMMAND, IDCANCEL, 0);
                afterChoosingAgain();
            });
    };
    PagesTesting::WhenReady(
        script, [&] { return dialog.GetOpeningMovie() != nullptr && overDialog(IDCANCEL) == nullptr; },
        [&] {
            first = dialog.GetOpeningMovie();
            dialog.PostMessage(WM_COMMAND, MAKEWPARAM(DlgOpeningMovieGreatMenu::IDC_CHOOSE_AGAIN, BN_CLICKED),
                               0);
            chooseAgain();
        });
    script.Run([&] { EXPECT_EQ(dialog.DoModal(), IDCANCEL); });
    // Shows that the first render finished; otherwise the comparison with first in the last step
    // would mean nothing.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(OpeningItem(), nullptr);
}

TEST_F(OpeningMovieGreatMenuTest, ARenderedOpeningPlaysAtOnceAndCancelPutsItBackOrTouchesNothing) {
    std::shared_ptr<ILAssetItem> movie = m_facade->GetAssetItemManager().RegisterVideo(
        LFile(MediaFixtures::FixturePath16("mpeg1.mpg").c_str(), 0));
    for (const bool render : {false, true}) {
        ASSERT_TRUE(Root().MakeFirstPlay(movie, nullptr, LGuid(kPageProbe), LGuid(TransitionKind::Top)));
        // Clears the flag after MakeFirstPlay, so that a set flag at the end can come just from
        // the dialog.
        Root().ClearModified();
        DlgOpeningMovieGreatMenu dialog(*m_facade, &m_parent);
        UiScript script(m_session);
        script.Call([&] {
            EXPECT_EQ(dialog.GetOpeningMovie(), movie);
            EXPECT_TRUE(dialog.GetPreviewMonitor()->IsPlaying());
            // The window's own handle means that no popup is open over it.
            EXPECT_EQ(GetLastActivePopup(dialog.m_hWnd), dialog.m_hWnd) << "no material dialog";
            if (render) {
                dialog.PostMessage(WM_COMMAND,
                                   MAKEWPARAM(DlgOpeningMovieGreatMenu::IDC_CHOOSE_AGAIN, BN_CLICKED), 0);
            } else {
                dialog.PostMessage(WM_COMMAND, IDCANCEL, 0);
            }
        });
        if (render) {
            PagesTesting::WhenReady(
                script, [&] { return Popup(dialog, DlgGreatMenuOpeningSelect::IDC_TITLES) != nullptr; },
                [&] {
                    Popup(dialog, DlgGreatMenuOpeningSelect::IDC_TITLES)->PostMessage(WM_COMMAND, IDOK, 0);
                    // Scheduled after OK is posted. The dialog already holds a movie here, so the
                    // wait is for a different one and not, as in the other tests, for one that is
                    // not null.
                    PagesTesting::WhenReady(
                        script, [&] { return dialog.GetOpeningMovie() != movie; },
                        [&] { dialog.PostMessage(WM_COMMAND, IDCANCEL, 0); });
                });
        }
        script.Run([&] { EXPECT_EQ(dialog.DoModal(), IDCANCEL); });
        EXPECT_EQ(OpeningItem(), movie) << render;
        // The modified flag is checked just for the pass without a render; after a render the test
        // asks no more than that the old movie is back.
        if (!render) {
            EXPECT_FALSE(Root().IsModified());
        }
    }
}

} // namespace
} // namespace Velmora
