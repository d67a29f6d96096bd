// The fixture of the menu-manager tests.
#include "PageKeeperTestSupport.h"

#include "DvdStructTreeGenerator.h"
#include "ThemeCategory.h"
#include "ThemeCategoryListLoader.h"
#include "ThemeFixtures/ThemeFixtureBuilder.h"

#include "ActionRunner/ILActionRunnerManager.h"
#include "AssetItem/ILAssetItemManager.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFolder.h"
#include "DiscLayout/ILGlyphButton.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructMenuGroup.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "DiscLayout/ILStructVisitor.h"
#include "StyleKeeper/ILDvdTheme.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LFirstPlaySetting.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoTime.h"
#include "os/Path.h"

#include "DiscLayout/StructVisitorBase.h"

#include <cstdlib>

namespace Velmora::Testing {
namespace {

namespace Fixtures = Velmora::ThemeFixtures;

LString Wide(const std::string& text) {
    return LString(Os::FromNativePath(text));
}

// Adds up the selected marks in one walk of the tree. The totals are not reset, so each count
// needs a new counter.
class SelectionCounter final : public StructVisitorBase {
public:
    void VisitStructMenuGroup(ILStructMenuGroup* node) override { count.groups += node->IsSelected() ? 1 : 0; }
    void VisitStructMenu(ILStructMenu* node) override { count.menus += node->IsSelected() ? 1 : 0; }
    void VisitGlyphButton(ILGlyphButton* node) override { count.buttons += node->IsSelected() ? 1 : 0; }
    SelectionCount count;
};

// Gathers the menus in the order of the walk. The pointers are borrowed from the tree and hold
// only as long as its menus do.
class MenuCollector final : public StructVisitorBase {
public:
    void VisitStructMenu(ILStructMenu* node) override { menus.push_back(node); }
    std::vector<ILStructMenu*> menus;
};

} // namespace

// The record arrives untyped and is cast without a check, so the recorder may only be attached to
// an observable that sends LPageKeeperCommandResult. The result is copied and does not depend on
// the record living on.
void ResultRecorder::update(QelObservable&, void* record) {
    results.push_back(*static_cast<LPageKeeperCommandResult*>(record));
}

// Works from the ground up: theme files and registry text, the structure, titles and album, the
// menu tree, and finally runner and keeper. A failed ASSERT ends SetUp early, which is why
// TearDown checks each pointer.
void PageKeeperTest::SetUp() {
    LVideoTime::SetVideoSystem(VS_PAL);
    themeRoot = TestSupport::MakeScratchFolder("page-keeper-themes");
    Fixtures::WriteThemes(themeRoot);
    // The environment variable has to be set before the tests run, because its value goes straight
    // into a std::string.
    TestSupport::WriteFileBytes(std::string(std::getenv("VELMORA_REGISTRY_DIR")) + "/machine.reg",
                                "REGEDIT4\n\n" + Fixtures::MachineRegistrySection(themeRoot));
    ASSERT_TRUE(ThemeCategoryListLoader(LFolder(Wide(themeRoot))).Load(themes));
    structure = CreateDvdStructManager();
    ASSERT_NE(structure, nullptr);
    dvd().SetNtscSetting(false);
    LFirstPlaySetting::SetFirstPlayToTopMenuTemporary(true);

    const char* titles[] = {"A", "B"};
    const unsigned cuts[] = {2, 1};
    for (unsigned title = 0; title < 2; ++title) {
        structure->MakeCutList();
        ILStructCutList* list = structure->GetCutList(title);
        list->SetCutListName(Wide(std::string(titles[title]) + " title"));
        for (unsigned index = 0; index < cuts[title]; ++index) {
            // Four seconds each, starting at other points, so that the material search tells them apart.
            const long long in = 1000LL * index;
            // Chapter 0 spans 0 to 4000 ms and chapter 1 spans 1000 to 5000 ms. The thumbnail
            // tests count on these numbers.
            list->MakeStructCutFromMedia(std::make_shared<FakeMovie>(in, in + 4000), nullptr, LVideoSource());
            list->GetStructCut(index)->SetCaptionTitle(
                Wide(std::string(titles[title]) + " " + std::to_string(index + 1)));
        }
    }
    structure->MakeStillList();
    for (int still = 0; still < 2; ++still) {
        auto picture = std::dynamic_pointer_cast<ILAssetItemPicture>(
            GetAssetItemManager()->RegisterPicture(LFile(Wide(PicturePath()), 0)));
        ASSERT_NE(picture, nullptr);
        structure->GetStillList(0)->MakeStructStill(picture);
    }
    structure->GetStillList(0)->CreateSlideShow();
    // The tree is generated from the titles and albums present at this moment, so it has to come
    // after them. Content added later needs another Generate().
    Generate();

    runners = CreateActionRunnerManager();
    ASSERT_NE(runners, nullptr);
    keeper = CreatePageKeeper(*runners, *structure);
    ASSERT_NE(keeper, nullptr);
    // The recorder is attached last and starts empty, so the first result a test sees belongs to
    // its own first command.
    keeper->AddObserver(&recorder);
}

// Releases in the reverse order of creation, since the keeper was made over the runner and the
// structure.
void PageKeeperTest::TearDown() {
    if (keeper != nullptr) {
        keeper->Release();
    }
    if (runners != nullptr) {
        runners->Release();
    }
    if (structure != nullptr) {
        structure->Release();
    }
    // This setting is static and would outlive the fixture, so it is put back to the value SetUp
    // uses.
    LFirstPlaySetting::SetFirstPlayToTopMenuTemporary(true);
}

void PageKeeperTest::Generate() {
    ILDvdTheme* motion = themes.GetThemeCategory(1)->GetTheme(0);
    ASSERT_TRUE(DvdStructTreeGenerator(*structure).Generate(*motion));
}

ILStructDvd& PageKeeperTest::dvd() {
    return *structure->GetStructDvd();
}

ILStructMenu& PageKeeperTest::topMenu() {
    return *dvd().GetTopMenuGroup()->GetStructMenu(0);
}

ILStructMenu& PageKeeperTest::chapterFolderPage() {
    return *dvd().GetCategory3MainGroup()->GetStructMenu(0);
}

ILStructMenu& PageKeeperTest::stillFolderPage() {
    return *dvd().GetCategory4MainGroup()->GetStructMenu(0);
}

// Titles count from 0, so chapterPage(1) is the page of title B. Like the other page helpers, it
// needs a generated tree and returns the first menu of its group.
ILStructMenu& PageKeeperTest::chapterPage(unsigned title) {
    return *dvd().GetCategory3Group(title)->GetStructMenu(0);
}

ILStructMenu& PageKeeperTest::stillPage() {
    return *dvd().GetCategory4Group(0)->GetStructMenu(0);
}

std::vector<ILStructMenu*> PageKeeperTest::AllMenus() {
    MenuCollector collector;
    dvd().Accept(collector);
    return collector.menus;
}

SelectionCount PageKeeperTest::CountSelection() {
    SelectionCounter counter;
    dvd().Accept(counter);
    return counter.count;
}

// The static fallback gives the caller a valid reference even when nothing was recorded. The check
// is an EXPECT because ASSERT cannot be used in a function that returns a value. The reference
// points into the results vector, so read it before the next command adds to it.
const LPageKeeperCommandResult& PageKeeperTest::Last() {
    static const LPageKeeperCommandResult none(static_cast<LCommandId>(0));
    EXPECT_FALSE(recorder.results.empty());
    return recorder.results.empty() ? none : recorder.results.back();
}

// The PAL folder in this path matches the video system that SetUp selects.
std::string PageKeeperTest::BgmPath() const {
    return themeRoot + "/" + Fixtures::Themes()[1].folderName + "/PAL/" + Fixtures::BGM_FILE_NAME;
}

std::string PageKeeperTest::PicturePath() const {
    return themeRoot + "/" + Fixtures::Themes()[0].folderName + "/PAL/" + Fixtures::SAMPLE_PICTURE_FILE_NAME;
}

} // namespace Velmora::Testing
