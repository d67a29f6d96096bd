// Tests of the theme manager: its selections, the generation commands with their fallbacks and the
// applied-theme record, on the fixture themes.
#include "StyleKeeperTestSupport.h"

#include "StyleKeeperCommands.h"
#include "StyleKeeperObservable.h"
#include "ThemeCategory.h"
#include "ThemeCategoryList.h"
#include "ThemeCategoryListLoader.h"
#include "ThemeFixtures/ThemeFixtureBuilder.h"

#include "StyleKeeper/ILDvdTheme.h"
#include "StyleKeeper/ILStyleKeeper.h"
#include "StyleKeeper/ILThemeCategory.h"
#include "StyleKeeper/LStyleKeeperCommandResult.h"
#include "StyleKeeper/StyleKeeperCommandId.h"
#include "StyleKeeper/ThemeMenuType.h"

#include "ActionRunner/ILActionRunnerManager.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LFolder.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILGlyphButton.h"
#include "DiscLayout/ILGlyphEffectText.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructMenuGroup.h"
#include "EffectKeeper/ILEffectKeeper.h"
#include "QelThread/QelObserver.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LFirstPlaySetting.h"
#include "Utility/LGuid.h"
#include "Utility/LTextProperty.h"
#include "Utility/LVideoSource.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Velmora;
using namespace StyleKeeperTest;
namespace Fixtures = Velmora::ThemeFixtures;

// The fixture themes do not use these GUIDs. AddGreatTheme writes the first two into a description
// of its own. UNKNOWN_THEME stands for a GUID the catalogue does not hold, and some tests use it
// for a category too.
constexpr char GREAT_CATEGORY[] = "{5B1E0C2A-7D3F-4A61-9C0E-1F2A3B4C5D03}";
constexpr char GREAT_THEME[] = "{8E6A1D40-2C1B-4F7A-B3D2-0A1B2C3D4E03}";
constexpr char UNKNOWN_THEME[] = "{00000000-0000-0000-0000-0000000000FF}";

// One command result flattened to plain values, so that a whole outcome can be compared in a
// single EXPECT_EQ. All four fields take part in the comparison.
struct Report {
    int id;
    int kind;
    int error;
    bool generating;
    bool operator==(const Report&) const = default;
};

// Lets gtest print a readable report when a comparison fails. The generating flag is compared but
// not printed.
std::ostream& operator<<(std::ostream& out, const Report& report) {
    return out << "(" << report.id << ", " << report.kind << ", " << report.error << ")";
}

// Keeps a copy of every result, and whether the manager said it was generating then.
class Recorder : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        // The record arrives as void*, so this observer may be attached only to an observable that
        // sends LStyleKeeperCommandResult. The values are copied out, and the result need not
        // outlive the call.
        const auto* result = static_cast<const LStyleKeeperCommandResult*>(record);
        reports.push_back({static_cast<int>(result->GetCommandId()), static_cast<int>(result->GetResult()),
                           static_cast<int>(result->GetError()), keeper != nullptr && keeper->IsGenerating()});
    }
    // Stays null when a command runs without a manager; generating is then recorded as false.
    ILStyleKeeper* keeper = nullptr;
    std::vector<Report> reports;
};

template <typename T> struct Releaser {
    void operator()(T* object) const { object->Release(); }
};

// The machine hive: the theme folder (none when empty), the description name and the installer's
// default theme (when given).
void WriteSettings(const std::string& folder, const std::string& category = "", const std::string& theme = "") {
    std::string hive = "REGEDIT4\n\n";
    hive += folder.empty() ? "[Software\\Kovo Corporation\\Reelcraft 2\\2.4\\DvdTheme]\n\n"
                           : Fixtures::MachineRegistrySection(folder);
    if (!category.empty()) {
        // Removes the blank line at the end of the section, so the two values that follow still
        // belong to it. The theme is written only together with a category.
        hive.pop_back();
        hive += "\"SelectedCategory\"=\"" + category + "\"\n\"SelectedTheme\"=\"" + theme + "\"\n\n";
    }
    TestSupport::WriteFileBytes(std::string(std::getenv("VELMORA_REGISTRY_DIR")) + "/machine.reg", hive);
}

class StyleKeeperManagerTest : public ::testing::Test {
protected:
    // The effect keeper is created from the structure, so the structure comes first.
    void SetUp() override {
        LVideoTime::SetVideoSystem(VS_PAL);
        LFirstPlaySetting::SetFirstPlayToTopMenuTemporary(true);
        m_root = TestSupport::MakeScratchFolder("style-keeper");
        Fixtures::WriteThemes(m_root);
        m_structure.reset(CreateDvdStructManager());
        m_structure->GetStructDvd()->SetNtscSetting(false);
        m_runner.reset(CreateActionRunnerManager());
        m_effects.reset(CreateEffectKeeper(*m_structure));
        ASSERT_TRUE(m_structure && m_runner && m_effects);
        // Menu count of a structure that no theme has touched. Tests compare against it to tell
        // whether a generation built anything.
        m_freshMenuCount = m_structure->GetStructDvd()->GetTotalMenuCount();
    }

    // m_recorder is declared after m_keeper and so is destroyed before it. Detaching it here keeps
    // the manager from holding a pointer to a dead observer. A test that makes no manager leaves
    // m_keeper null.
    void TearDown() override {
        if (m_keeper) {
            m_keeper->RemoveObserver(&m_recorder);
        }
    }

    static std::string Still() { return Fixtures::Themes()[0].guid; }
    static std::string StillCategory() { return Fixtures::Themes()[0].categoryGuid; }
    static std::string Motion() { return Fixtures::Themes()[1].guid; }
    static std::string MotionCategory() { return Fixtures::Themes()[1].categoryGuid; }

    // A copy of the still theme listed in a category of great menus.
    void AddGreatTheme() {
        const std::string folder = m_root + "/Grand";
        std::filesystem::copy(m_root + "/" + Fixtures::Themes()[0].folderName, folder,
                              std::filesystem::copy_options::recursive);
        ThemeElement theme;
        theme.name = "Grand";
        theme.guid = GREAT_THEME;
        theme.fileName = Fixtures::LAYOUT_FILE_NAME;
        theme.backgroundPicture = Fixtures::SAMPLE_PICTURE_FILE_NAME;
        theme.thumbnailPicture = Fixtures::THUMBNAIL_FILE_NAME;
        theme.bgm = Fixtures::BGM_FILE_NAME;
        // Replaces the copied description, which would otherwise list the still theme's own GUID a
        // second time. Call this before Make, since the manager loads the catalogue when it is
        // created.
        TestSupport::WriteFileBytes(folder + "/" + Fixtures::DESCRIPTION_FILE_NAME,
                                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ThemeDescription>" +
                                        ThemeElementXml(theme) + CategoryXml("Great menus", GREAT_CATEGORY, "great") +
                                        "</ThemeDescription>");
    }

    // Writes the settings first and then creates the manager that reads them. A second call in one
    // test releases the former manager, so references from the earlier call must not be used
    // afterwards; the applied-theme record starts empty again. The structure is kept.
    ILStyleKeeper& Make(bool withThemes = true, const std::string& category = "", const std::string& theme = "") {
        WriteSettings(withThemes ? m_root : std::string(), category, theme);
        m_keeper.reset(CreateStyleKeeper(*m_runner, *m_structure, *m_effects));
        EXPECT_NE(m_keeper, nullptr);
        m_recorder.keeper = m_keeper.get();
        m_keeper->AddObserver(&m_recorder);
        return *m_keeper;
    }

    // The one report of the last operation, which has reached the observer when the operation returns.
    Report Last() {
        // Call this after every operation that reports: two reports left waiting would break the
        // count of one, and the clear below gives the next operation an empty list.
        EXPECT_EQ(m_recorder.reports.size(), 1u);
        Report report = m_recorder.reports.empty() ? Report{} : m_recorder.reports.back();
        m_recorder.reports.clear();
        return report;
    }

    void AddTitle(unsigned cuts) {
        m_structure->MakeCutList();
        ILStructCutList* list = m_structure->GetCutList(m_structure->GetCutListCount() - 1);
        for (unsigned index = 0; index < cuts; ++index) {
            list->MakeStructCutFromMedia(std::make_shared<SpanVideo>(0, 4000), nullptr, LVideoSource());
        }
    }

    // Turns a null GUID into an empty string, so a pair of empty strings means that no theme is
    // recorded as applied.
    std::pair<std::string, std::string> Applied() {
        LGuid category;
        LGuid theme;
        m_keeper->GetAppliedThemeGuids(category, theme);
        const auto text = [](const LGuid& guid) {
            return guid.IsNullGuid() ? std::string() : Narrow(guid.GetGuidString());
        };
        return {text(category), text(theme)};
    }

    unsigned MenuCount() { return m_structure->GetStructDvd()->GetTotalMenuCount(); }

    std::string m_root;
    // Destruction runs from the bottom up: the manager is released first, then the effect keeper
    // and the runner, and last the structure that was handed to both keepers.
    std::unique_ptr<ILDvdStructManager, Releaser<ILDvdStructManager>> m_structure;
    std::unique_ptr<ILActionRunnerManager, Releaser<ILActionRunnerManager>> m_runner;
    std::unique_ptr<ILEffectKeeper, Releaser<ILEffectKeeper>> m_effects;
    std::unique_ptr<ILStyleKeeper, Releaser<ILStyleKeeper>> m_keeper;
    Recorder m_recorder;
    unsigned m_freshMenuCount = 0;
};

// The first three are compared with Report::id, COMPLETED and FAILED with Report::kind. They are
// plain ints because Report stores the enumerations as ints.
constexpr int SELECT_THEME = 4001;
constexpr int SELECT_CATEGORY = 4002;
constexpr int GENERATE = 4003;
constexpr int COMPLETED = 2;
constexpr int FAILED = 4;

TEST_F(StyleKeeperManagerTest, CatalogueIsLoadedAndTheInstallersDefaultSelected) {
    ILStyleKeeper& keeper = Make(true, MotionCategory(), Motion());
    ASSERT_EQ(keeper.GetThemeCategoryCount(), 2u);
    EXPECT_EQ(Narrow(keeper.GetSelectedThemeCategory()->GetGuid().GetGuidString()), MotionCategory());
    EXPECT_EQ(Narrow(keeper.GetSelectedThemeCategory()->GetSelectedTheme()->GetGuid().GetGuidString()), Motion());
    // The installer's default is selected at loading but not applied; the record is filled by a
    // generation.
    EXPECT_EQ(Applied(), std::make_pair(std::string(), std::string()));
    EXPECT_THROW(keeper.GetThemeCategory(2), ArrayIndexOutOfBoundsException);

    // Without a default the first category and theme stay selected.
    ILStyleKeeper& plain = Make();
    EXPECT_EQ(plain.GetSelectedThemeCategoryIndex(), 0u);
    EXPECT_EQ(Narrow(plain.GetSelectedThemeCategory()->GetSelectedTheme()->GetGuid().GetGuidString()), Still());
}

// The cases share one manager and depend on their order. Choosing category 1 makes theme index 1
// and the still theme's GUID fail, because themes are looked up in the selected category only.
// Choosing the still category then lets the same GUID succeed.
TEST_F(StyleKeeperManagerTest, SelectionsReportTheirOutcome) {
    ILStyleKeeper& keeper = Make();
    const LGuid unknown(Wide(UNKNOWN_THEME));
    struct Case {
        const char* name;
        std::function<int()> select;
        Report expected;
    };
    const Case cases[] = {
        {"category index past the end", [&] { return keeper.SelectThemeCategory(2); }, {SELECT_CATEGORY, FAILED, 440001, false}},
        {"unknown category", [&] { return keeper.SelectThemeCategoryByGuid(unknown); }, {SELECT_CATEGORY, FAILED, 440001, false}},
        {"category 1", [&] { return keeper.SelectThemeCategory(1); }, {SELECT_CATEGORY, COMPLETED, 0, false}},
        {"theme index at the count", [&] { return keeper.SelectTheme(1); }, {SELECT_THEME, FAILED, 440002, false}},
        {"theme of another category", [&] { return keeper.SelectThemeByGuid(LGuid(Wide(Still()))); }, {SELECT_THEME, FAILED, 440002, false}},
        {"category by GUID", [&] { return keeper.SelectThemeCategoryByGuid(LGuid(Wide(StillCategory()))); }, {SELECT_CATEGORY, COMPLETED, 0, false}},
        {"theme by GUID", [&] { return keeper.SelectThemeByGuid(LGuid(Wide(Still()))); }, {SELECT_THEME, COMPLETED, 0, false}},
        {"theme 0", [&] { return keeper.SelectTheme(0); }, {SELECT_THEME, COMPLETED, 0, false}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The return value is ignored; the outcome is judged by the report.
        test.select();
        EXPECT_EQ(Last(), test.expected);
    }
    // The failed selections left the selection where the last good one put it.
    EXPECT_EQ(keeper.GetSelectedThemeCategoryIndex(), 0u);
    EXPECT_EQ(keeper.GetSelectedThemeCategory()->GetSelectedThemeIndex(), 0u);
}

TEST_F(StyleKeeperManagerTest, EmptyCatalogueHasNoSelectionAndNothingToGenerate) {
    ILStyleKeeper& keeper = Make(false);
    EXPECT_EQ(keeper.GetThemeCategoryCount(), 0u);
    EXPECT_THROW(keeper.GetSelectedThemeCategory(), NoSuchElementException);
    keeper.SelectTheme(0);
    EXPECT_EQ(Last(), (Report{SELECT_THEME, FAILED, 440003, false}));
    keeper.SelectThemeByGuid(LGuid(Wide(Still())));
    EXPECT_EQ(Last(), (Report{SELECT_THEME, FAILED, 440003, false}));
    keeper.ResetBgms();
    // The reset reports 440002, while the theme selections above report 440003 for the same empty
    // catalogue.
    EXPECT_EQ(Last(), (Report{4004, FAILED, 440002, false}));

    AddTitle(2);
    keeper.GenerateDvdStructTree();
    // The report is sent while the manager still says it is generating, even for a failure; the
    // flag is down again once the call has returned.
    EXPECT_EQ(Last(), (Report{GENERATE, FAILED, 440007, true}));
    EXPECT_EQ(MenuCount(), m_freshMenuCount);
    EXPECT_FALSE(keeper.IsGenerating());
    keeper.GenerateDvdStructTreeByGuid(LGuid(Wide(Still())));
    EXPECT_EQ(Last(), (Report{GENERATE, FAILED, 440007, true}));
    EXPECT_EQ(Applied(), std::make_pair(std::string(), std::string()));
}

TEST_F(StyleKeeperManagerTest, UnmodifiedStructureIsLeftAlone) {
    ILStyleKeeper& keeper = Make();
    AddTitle(2);
    // Cleared after the title is added, so that the new title does not count as a change and the
    // generation finds nothing to do.
    m_structure->ClearModified();
    keeper.GenerateDvdStructTree();
    // Skipping the work is reported as completed, but it builds no menus and records no theme.
    EXPECT_EQ(Last(), (Report{GENERATE, COMPLETED, 0, true}));
    EXPECT_EQ(MenuCount(), m_freshMenuCount);
    EXPECT_EQ(Applied(), std::make_pair(std::string(), std::string()));

    keeper.MarkDvdStructModified();
    keeper.UpdateDvdStructTree();
    // UpdateDvdStructTree reports under the same command id as a generation, but IsGenerating() is
    // false while it runs.
    EXPECT_EQ(Last(), (Report{GENERATE, COMPLETED, 0, false}));
    EXPECT_GT(MenuCount(), m_freshMenuCount);
    EXPECT_EQ(Applied(), std::make_pair(StillCategory(), Still()));
}

TEST_F(StyleKeeperManagerTest, SameThemeRegeneratesUntilTheRecordIsCleared) {
    ILStyleKeeper& keeper = Make();
    AddTitle(3);
    keeper.GenerateDvdStructTree();
    ASSERT_EQ(Last(), (Report{GENERATE, COMPLETED, 0, true}));
    EXPECT_EQ(Applied(), std::make_pair(StillCategory(), Still()));

    // Looks the caption up at every use, since each generation builds new menus and a stored
    // pointer would refer to the old ones.
    const auto firstButton = [&] {
        return m_structure->GetStructDvd()->GetCategory3Group(0)->GetStructMenu(0)->GetButton(0)->GetEffectText();
    };
    const LTextProperty original = firstButton()->GetTextProperty();
    LTextProperty changed = original;
    changed.SetFontSize(original.GetFontSize() + 5);
    firstButton()->SetTextProperty(changed);

    // Without this mark the next call would leave the tree alone, and the style would match for
    // the wrong reason.
    keeper.MarkDvdStructModified();
    keeper.GenerateDvdStructTree();
    ASSERT_EQ(Last(), (Report{GENERATE, COMPLETED, 0, true}));
    // The selected theme is the recorded one, so the tree is regenerated and the edited style is
    // kept. After ClearAppliedTheme the same theme counts as new, and the layout's style returns.
    EXPECT_EQ(firstButton()->GetTextProperty(), changed);

    keeper.ClearAppliedTheme();
    EXPECT_EQ(Applied(), std::make_pair(std::string(), std::string()));
    keeper.MarkDvdStructModified();
    keeper.GenerateDvdStructTree();
    ASSERT_EQ(Last(), (Report{GENERATE, COMPLETED, 0, true}));
    EXPECT_EQ(firstButton()->GetTextProperty(), original);
    EXPECT_EQ(Applied(), std::make_pair(StillCategory(), Still()));
}

TEST_F(StyleKeeperManagerTest, ByGuidSelectsTheHolderAndFallsBackToTheDefaultPair) {
    ILStyleKeeper& keeper = Make(true, StillCategory(), Still());
    AddTitle(2);
    keeper.GenerateDvdStructTreeByGuid(LGuid(Wide(Motion())));
    EXPECT_EQ(Last(), (Report{GENERATE, COMPLETED, 0, true}));
    // The default is the still theme, in category 0. Asking for the motion theme by GUID moves the
    // selection to its category, 1.
    EXPECT_EQ(keeper.GetSelectedThemeCategoryIndex(), 1u);
    EXPECT_EQ(Applied(), std::make_pair(MotionCategory(), Motion()));

    // An unknown theme: the default one is applied and recorded with its own category.
    keeper.GenerateDvdStructTreeByGuid(LGuid(Wide(UNKNOWN_THEME)));
    // The command reports a failure because the wanted theme was not found, yet a tree is built
    // and recorded with the fallback theme. Callers cannot take FAILED with 440006 to mean that
    // nothing changed.
    EXPECT_EQ(Last(), (Report{GENERATE, FAILED, 440006, true}));
    EXPECT_EQ(Applied(), std::make_pair(StillCategory(), Still()));
    EXPECT_GT(MenuCount(), m_freshMenuCount);

    // Without a default the selection stays where it was, and that theme is applied.
    ILStyleKeeper& bare = Make();
    // Category 1 is selected so that the outcome differs from a fresh manager's selection, which
    // would be category 0.
    bare.SelectThemeCategory(1);
    EXPECT_EQ(Last(), (Report{SELECT_CATEGORY, COMPLETED, 0, false}));
    bare.GenerateDvdStructTreeByGuid(LGuid(Wide(UNKNOWN_THEME)));
    EXPECT_EQ(Last(), (Report{GENERATE, FAILED, 440006, true}));
    EXPECT_EQ(Applied(), std::make_pair(MotionCategory(), Motion()));
}

// The limit is checked on both ways to generate. With 91 items and an unknown GUID the report is
// 440008 and not the fallback's 440006, so the refusal takes the place of the fallback's code.
TEST_F(StyleKeeperManagerTest, GreatMenuTakesAtMostNinetyMovieItems) {
    AddGreatTheme();
    struct Case {
        const char* name;
        unsigned items;
        bool byGuid; // through the fallback of the generation by GUID
        Report expected;
    };
    const Case cases[] = {
        {"90 items", 90, false, {GENERATE, COMPLETED, 0, true}},
        {"91 items", 91, false, {GENERATE, FAILED, 440008, true}},
        {"91 items, default theme", 91, true, {GENERATE, FAILED, 440008, true}},
        {"90 items, default theme", 90, true, {GENERATE, FAILED, 440006, true}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Empties the structure so that the item count of one case does not add to the next; Make
        // then supplies a manager with an empty record.
        m_structure->ClearStructure();
        AddTitle(test.items);
        ILStyleKeeper& keeper = Make(true, GREAT_CATEGORY, GREAT_THEME);
        ASSERT_EQ(keeper.GetThemeCategory(keeper.GetSelectedThemeCategoryIndex())->GetSelectedTheme()->GetMenuType(),
                  GREAT_MENU);
        if (test.byGuid) {
            keeper.GenerateDvdStructTreeByGuid(LGuid(Wide(UNKNOWN_THEME)));
        } else {
            keeper.GenerateDvdStructTree();
        }
        EXPECT_EQ(Last(), test.expected);
        const bool refused = test.expected.error == 440008;
        // Both sides are booleans: the menu count stays at its fresh value exactly when the theme
        // was refused, and in the other cases menus must have been added.
        EXPECT_EQ(MenuCount() == m_freshMenuCount, refused);
        EXPECT_EQ(Applied(), refused ? std::make_pair(std::string(), std::string())
                                     : std::make_pair(std::string(GREAT_CATEGORY), std::string(GREAT_THEME)));
    }
}

// The plain generation's fallback: a selected category without a usable theme.
TEST_F(StyleKeeperManagerTest, UnusableSelectionAppliesTheDefaultTheme) {
    WriteSettings(m_root, MotionCategory(), Motion());
    ThemeCategoryList catalogue;
    ASSERT_TRUE(ThemeCategoryListLoader(LFolder(Wide(m_root))).Load(catalogue));
    // The loaded categories have indexes 0 and 1, so this one, which has no themes, gets index 2
    // and is selected next.
    catalogue.AddThemeCategory(new ThemeCategory(u"Empty", LGuid(Wide(UNKNOWN_THEME)), STILL_MENU));
    catalogue.SelectThemeCategory(2);
    AddTitle(2);

    StyleKeeperObservable observable;
    Recorder recorder;
    observable.addObserver(&recorder);
    AppliedTheme applied;
    // The command is run directly, with no manager around it. It writes its outcome into applied
    // and moves the selection in catalogue, so both are checked afterwards.
    CommandGenerateDvdStructTree command(observable, *m_structure, catalogue, applied, nullptr,
                                         CommandGenerateDvdStructTree::PLAIN, false);
    command.Execute();
    ASSERT_EQ(recorder.reports.size(), 1u);
    EXPECT_EQ(recorder.reports[0], (Report{GENERATE, FAILED, 440006, false}));
    EXPECT_EQ(Narrow(applied.category.GetGuidString()), MotionCategory());
    EXPECT_EQ(Narrow(applied.theme.GetGuidString()), Motion());
    EXPECT_EQ(applied.menuType, MOTION_MENU);
    // The selection moves from the empty category 2 to category 1, which holds the default theme.
    EXPECT_EQ(catalogue.GetSelectedThemeCategoryIndex(), 1u);
    // The recorder is declared after the observable and is destroyed first, so it is detached
    // while both still exist.
    observable.removeObservers();
}

} // namespace
