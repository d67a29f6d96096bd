// The help buttons of the menu picture and opening dialogs, on the scripted driver over the workflow
// core with a help host stand-in: each asks the host for its own topic (the super-chapter dialog also
// on the H key).
#include "ReelcraftPages/DlgMenuFolderThumbnailChange.h"
#include "ReelcraftPages/DlgOpeningMovieGreatMenu.h"
#include "ReelcraftPages/DlgSuperChapterChange.h"
#include "ReelcraftPages/DlgSuperChapterSelect.h"

#include "HelpHostDouble.h"
#include "MovieTitles.h"
#include "PagesTesting.h"

#include "AssetItem/ILAssetItemManager.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LRegistry.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "MediaFixtures/FixturePath.h"
#include "PhotoKeeper/ILPhotoKeeper.h"
#include "TestSupport/ScratchFolder.h"
#include "TransitionInterface/TransitionKind.h"
#include "Utility/LGuid.h"
#include "os/Path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace Velmora {
namespace {

// The plugin GUID given to MakeFirstPlay in SetUp, with TransitionKind::Top as the transition
// beside it.
constexpr GUID kHelpPageProbe = {
    0x00005005, 0x7E57, 0x4B1D, {0x90, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE}};

// Prepares one project that serves all five dialogs: a title with a chapter, an album with one
// picture and an opening movie.
class MenuDialogsHelpTest : public PagesTesting::CoreDialogTest {
protected:
    void SetUp() override {
        CoreDialogTest::SetUp();
        namespace fs = std::filesystem;
        // The plugin is copied to a folder of the test's own. Without overwrite_existing the copy
        // would throw if the file were already there.
        const std::string folder = TestSupport::MakeScratchFolder("help-plugins");
        fs::copy_file(std::string(PAGE_PROBE_PLUGIN_FOLDER) + "/gmPageProbe.so", folder + "/gmPageProbe.so",
                      fs::copy_options::overwrite_existing);
        LRegistry registry(u"Kovo Corporation\\Reelcraft 2\\2.4\\Transition");
        // The plugin folder is stored before the opening that names a plugin is made further down.
        ASSERT_TRUE(registry.Save(u"PluginFolderPath", LString(Os::FromNativePath(folder))));
        ILDvdStructManager& structure = m_facade->GetDvdStructManager();
        ASSERT_TRUE(PagesTesting::AddMovieTitles(structure, 1));
        m_facade->GetPhotoKeeper().AddStillList();
        // The list just added is expected to be the selected one; the picture goes into it, and
        // the still dialog is later opened on it.
        m_album = m_facade->GetPhotoKeeper().GetSelectedStillList();
        m_album->MakeStructStill(
            std::dynamic_pointer_cast<ILAssetItemPicture>(m_facade->GetAssetItemManager().RegisterPicture(
                LFile(MediaFixtures::FixturePath16("still.png").c_str(), 0))));
        // An animated theme's opening rendered already, so that its dialog opens on the movie.
        const std::shared_ptr<ILAssetItem> movie = m_facade->GetAssetItemManager().RegisterVideo(
            LFile(MediaFixtures::FixturePath16("mpeg1.mpg").c_str(), 0));
        structure.GetStructDvd()->SetFirstPlayToTopMenu(true);
        ASSERT_TRUE(structure.GetStructDvd()->MakeFirstPlay(movie, nullptr, LGuid(kHelpPageProbe),
                                                            LGuid(TransitionKind::Top)));
    }
    // Asks the structure at each call, so that no pointer to the title is kept from one dialog to
    // the next.
    ILStructCutList* Title() { return m_facade->GetDvdStructManager().GetCutList(0); }
    ILStructStillList* m_album = nullptr;
};

TEST_F(MenuDialogsHelpTest, EachDialogsHelpAsksTheHostForItsTopic) {
    struct Case {
        const char* name;
        // A function and not a dialog, so that each dialog is built only when its turn comes,
        // after the help host of its round.
        std::function<std::unique_ptr<TolvaneDialog2>()> make;
        DWORD topic;
        bool helpKey;
    };
    const std::vector<Case> cases = {
        {"DlgSuperChapterSelect",
         [&] { return std::make_unique<DlgSuperChapterSelect>(Title(), 6, &m_parent); },
         DlgSuperChapterSelect::kHelpId, true},
        {"DlgSuperChapterChange",
         [&] { return std::make_unique<DlgSuperChapterChange>(Title()->GetStructCut(0), 0, &m_parent); },
         DlgSuperChapterChange::kHelpId, false},
        {"DlgMenuFolderThumbnailChange",
         [&] { return std::make_unique<DlgMenuFolderThumbnailChange>(Title(), 0, &m_parent); },
         DlgMenuFolderThumbnailChange::kHelpId, false},
        {"DlgMenuFolderThumbnailChangeStill",
         [&] { return std::make_unique<DlgMenuFolderThumbnailChangeStill>(m_album, 0, &m_parent); },
         DlgMenuFolderThumbnailChangeStill::kHelpId, false},
        {"DlgOpeningMovieGreatMenu",
         [&] { return std::make_unique<DlgOpeningMovieGreatMenu>(*m_facade, &m_parent); },
         DlgOpeningMovieGreatMenu::kHelpId, false},
    };
    for (const Case& c : cases) {
        // A new host for each dialog, so that the topics asked for earlier do not count. It is
        // declared before the dialog and so destroyed after it.
        PagesTesting::HelpHostDouble help;
        ASSERT_TRUE(help.Published());
        std::unique_ptr<TolvaneDialog2> dialog = c.make();
        UiScript script(m_session);
        script.Call([&] {
            // A failed ASSERT leaves only this step's lambda. The steps queued after it still run,
            // so the dialog is cancelled and the loop goes on.
            ASSERT_EQ(GetLastActivePopup(dialog->m_hWnd), dialog->m_hWnd) << c.name << ": nothing over it";
            CWnd* button = dialog->GetDlgItem(PagesTesting::kHelpButton);
            ASSERT_NE(button, nullptr) << c.name;
            button->SendMessage(BM_CLICK, 0, 0);
            // Takes the focus back from the button, so that the H that may follow is typed at the
            // dialog.
            dialog->SetFocus();
        });
        if (c.helpKey) {
            script.Key('H');
        }
        // Posted, not sent, so that this step has returned before the dialog handles the command
        // and ends.
        script.Call([&] { dialog->PostMessage(WM_COMMAND, IDCANCEL, 0); }).Run([&] {
            EXPECT_EQ(dialog->DoModal(), IDCANCEL) << c.name;
        });
        // Parentheses matter: this is a count and a value. The click and the H key give {topic,
        // topic}, the click alone {topic}; braces would make a list of the count and the topic.
        const std::vector<DWORD> expected(c.helpKey ? 2 : 1, c.topic);
        // The requests may reach the host after the dialog has closed, hence the pumping. Waiting
        // for at least the expected number also ends when there are too many, which the exact
        // comparison below then reports.
        EXPECT_TRUE(PagesTesting::PumpUntil([&] { return help.ContextHelpIds().size() >= expected.size(); }))
            << c.name;
        EXPECT_EQ(help.ContextHelpIds(), expected) << c.name;
    }
}

} // namespace
} // namespace Velmora
