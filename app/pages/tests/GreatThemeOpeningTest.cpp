// The opening of an animated ("great") theme made through the theme manager: a fixture theme of that
// kind whose pages and opening are the page probe's is the installed theme; its menus are generated
// for an album, and the opening dialog renders the theme's opening with the album's picture, keeps it
// on OK and, for a later render, puts the opening back as it was on Cancel.
#include "ReelcraftPages/DlgGreatMenuOpeningSelect.h"
#include "ReelcraftPages/DlgOpeningMovieGreatMenu.h"
#include "ReelcraftPages/ThemePreviewMonitor.h"

#include "PagesTesting.h"

#include "AssetItem/ILAssetItemManager.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "AssetItemInterface/ILAssetItem.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LRegistry.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructTransitionUnit.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "MediaEngine/QivPreview.h"
#include "MediaFixtures/FixturePath.h"
#include "PageKeeper/ILPageKeeper.h"
#include "PhotoKeeper/ILPhotoKeeper.h"
#include "StyleKeeper/ILStyleKeeper.h"
#include "StyleKeeper/ThemeMenuType.h"
#include "TestSupport/ScratchFolder.h"
#include "ThemeFixtures/ThemeFixtureBuilder.h"
#include "TransitionInterface/TransitionKind.h"
#include "Utility/LFirstPlaySetting.h"
#include "os/Path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace Velmora {
namespace {

namespace Fixtures = ThemeFixtures;

constexpr char kProbeGuid[] = "{00005005-7E57-4B1D-9012-3456789ABCDE}";
constexpr uint32_t kProbeFirstField = 0x00005005;

// The page probe for the theme's plug-in and its opening (its quick top page); the page kinds of the
// menus as every animated theme names them.
constexpr const char* kGreatThemeGuids[16] = {
    kProbeGuid,
    "{FB46A96D-B997-4160-B2EC-1D31DE658DD3}", // the opening: the top page
    "{FB46A96D-B997-4160-B2EC-1D31DE658DD3}", // Top
    "{189D486B-75DF-465B-A497-CBE5E1707FED}", // TopToChapter
    "{E9396741-4997-4E29-878D-EF0883D4F385}", // TopToFree
    "{F9A9EF3D-9FD3-4576-9ACA-370CB73D9A75}", // Chapter
    "{A415319B-A37D-43B5-AF64-0B7493DEC6EA}", // PlayChapter
    "{2E1CEEB7-A7BE-4DD5-8B5D-2FEEB08BB1D8}", // NextChapter
    "{E3C74F2E-AD81-4B0E-A56B-635956C4CEDD}", // PreviousChapter
    "{00D2CDFD-E66D-4C4A-A525-9EAECB51FDA5}", // ChapterToTop
    "{C29E0972-FF0C-4F91-9054-49B024AF3A49}", // ChapterToFree
    "{B83885C9-4DEE-4BA2-AB3A-DE84BE365E2E}", // Free
    "{6A225354-D705-4D2B-BFD6-F56292D04E67}", // NextFree
    "{FAE8FD03-E04A-4740-8838-5A401FA66E00}", // PreviousFree
    "{D5BCFA9F-1650-4615-9A1E-303276D708E8}", // FreeToTop
    "{4A64D33E-9AE0-40AE-9CA9-508C74530FAA}", // FreeToChapter
};
constexpr Fixtures::FixtureCategory kGreatCategory = {"Animated menus",
                                                      "{5B1E0C2A-7D3F-4A61-9C0E-1F2A3B4C5D05}", "great"};

class GreatThemeOpeningTest : public PagesTesting::CoreDialogTest {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        // The theme and the probe, in place before the core reads its themes and plug-ins.
        const std::string themes = TestSupport::MakeScratchFolder("great-theme");
        Fixtures::FixtureTheme theme{
            "Probe", "Probe pages", "{8E6A1D40-2C1B-4F7A-B3D2-0A1B2C3D4E05}", kGreatCategory.guid,
            false,   "en"};
        theme.category = &kGreatCategory;
        theme.themeGuids = kGreatThemeGuids;
        Fixtures::WriteTheme(themes + "/" + theme.folderName, theme);
        TestSupport::WriteFileBytes(std::string(std::getenv("VELMORA_REGISTRY_DIR")) + "/machine.reg",
                                    "REGEDIT4\n\n" + Fixtures::MachineRegistrySection(themes));
        const std::string plugins = TestSupport::MakeScratchFolder("great-plugins");
        fs::copy_file(std::string(PAGE_PROBE_PLUGIN_FOLDER) + "/gmPageProbe.so", plugins + "/gmPageProbe.so",
                      fs::copy_options::overwrite_existing);
        LRegistry registry(u"Kovo Corporation\\Reelcraft 2\\2.4\\Transition");
        ASSERT_TRUE(registry.Save(u"PluginFolderPath", LString(Os::FromNativePath(plugins))));
        LFirstPlaySetting::SetFirstPlayToTopMenuTemporary(true);
        CoreDialogTest::SetUp();
        // An album to make the opening with, and the theme's menus for it.
        ILPhotoKeeper& photos = m_facade->GetPhotoKeeper();
        photos.AddStillList();
        ILStructStillList* album = photos.GetSelectedStillList();
        album->SetName(LString(u"Garden"));
        album->MakeStructStill(
            std::dynamic_pointer_cast<ILAssetItemPicture>(m_facade->GetAssetItemManager().RegisterPicture(
                LFile(MediaFixtures::FixturePath16("still.png").c_str(), 0))));
        ILStyleKeeper& style = m_facade->GetStyleKeeper();
        ASSERT_EQ(style.GetThemeCategoryCount(), 1u);
        style.SelectThemeCategory(0);
        style.SelectTheme(0);
        style.MarkDvdStructModified();
        style.GenerateDvdStructTree();
        ASSERT_TRUE(PagesTesting::PumpUntil([&] { return !style.IsGenerating(); }));
    }
    ILStructDvd& Root() { return *m_facade->GetDvdStructManager().GetStructDvd(); }
    ILStructTransitionUnit* OpeningUnit() {
        return dynamic_cast<ILStructTransitionUnit*>(Root().GetFirstPlayUnit());
    }
    static CWnd* Material(CWnd& dialog) {
        CWnd* popup = CWnd::FromHandle(GetLastActivePopup(dialog.m_hWnd));
        return popup != nullptr && popup->m_hWnd != dialog.m_hWnd &&
                       popup->GetDlgItem(DlgGreatMenuOpeningSelect::IDC_TITLES) != nullptr
                   ? popup
                   : nullptr;
    }
    // Opens the opening dialog, takes the material the material dialog offers, waits for the render
    // and ends the dialog with `answer`; the movie rendered.
    std::shared_ptr<ILAssetItem> Render(int answer, bool chooseAgain) {
        std::shared_ptr<ILAssetItem> shown = OpeningUnit() ? OpeningUnit()->GetMediaItem() : nullptr;
        std::shared_ptr<ILAssetItem> rendered;
        DlgOpeningMovieGreatMenu dialog(*m_facade, &m_parent);
        UiScript script(m_session);
        if (chooseAgain) {
            script.Call([&] {
                dialog.PostMessage(WM_COMMAND,
                                   MAKEWPARAM(DlgOpeningMovieGreatMenu::IDC_CHOOSE_AGAIN, BN_CLICKED), 0);
            });
        }
        PagesTesting::WhenReady(
            script, [&] { return Material(dialog) != nullptr; },
            [&] {
                Material(dialog)->PostMessage(WM_COMMAND, IDOK, 0);
                PagesTesting::WhenReady(
                    script,
                    [&] {
                        return dialog.GetOpeningMovie() != nullptr && dialog.GetOpeningMovie() != shown &&
                               GetLastActivePopup(dialog.m_hWnd) == dialog.m_hWnd;
                    },
                    [&] {
                        rendered = dialog.GetOpeningMovie();
                        if (!chooseAgain) {
                            QivPreviewHeadlessSink* sink = dialog.GetPreviewMonitor()->GetHeadlessSink();
                            ASSERT_NE(sink, nullptr);
                            EXPECT_TRUE(PagesTesting::PumpUntil([&] {
                                m_session.Advance(50);
                                return !sink->GetShownFrames().empty();
                            }));
                            PagesTesting::WriteSnapshot(m_session, dialog.m_hWnd,
                                                        "DlgOpeningMovieGreatMenu-theme");
                        }
                        dialog.PostMessage(WM_COMMAND, answer, 0);
                    });
            });
        script.Run([&] { EXPECT_EQ(dialog.DoModal(), answer); });
        return rendered;
    }
};

TEST_F(GreatThemeOpeningTest, TheThemesOpeningIsRenderedWithTheUsersPictureAndKeptOnlyOnOk) {
    // The theme is of the animated kind and opens with the probe's page, not rendered yet.
    EXPECT_EQ(Root().GetThemeMenuType(), GREAT_MENU);
    ASSERT_NE(OpeningUnit(), nullptr);
    EXPECT_EQ(OpeningUnit()->GetPluginGuid().GetGuid().Data1, kProbeFirstField);
    EXPECT_TRUE(TransitionKind::SameGuid(OpeningUnit()->GetTransitionGuid().GetGuid(), TransitionKind::Top));
    EXPECT_EQ(OpeningUnit()->GetMediaItem(), nullptr);

    // The first render starts at once; OK keeps it as the opening, made with the album's picture.
    const std::shared_ptr<ILAssetItem> first = Render(IDOK, false);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->GetFile().IsExist());
    ASSERT_NE(OpeningUnit(), nullptr);
    EXPECT_EQ(OpeningUnit()->GetMediaItem(), first);
    DlgOpeningMovieGreatMenu::OpeningSettings settings;
    m_facade->GetPageKeeper().GetGreatMenuMaterials(settings.opening, settings.background,
                                                    settings.fromMovies, settings.list, settings.item);
    EXPECT_NE(settings.background, nullptr);
    EXPECT_FALSE(settings.fromMovies);

    // Another render then Cancel: the opening is the first one again.
    const std::shared_ptr<ILAssetItem> second = Render(IDCANCEL, true);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    ASSERT_NE(OpeningUnit(), nullptr);
    EXPECT_EQ(OpeningUnit()->GetMediaItem(), first);
}

} // namespace
} // namespace Velmora
