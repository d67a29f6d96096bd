// Tests of the transition conversion: which menus, links and openings are collected, their estimates,
// and their encoding by the real transition encoder with a small test plug-in loaded by the real
// effect keeper.
#include "ConvertNotifier.h"
#include "MenuRenderCache.h"
#include "ConvertObservable.h"
#include "TransitionConversionInfo.h"
#include "LayoutTestSupport.h"
#include "TransitionConversionObserver.h"
#include "TransitionConverter.h"

#include "AsLayoutBuilder/GenerationExceptions.h"
#include "AssetItem/ILAssetItemList.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "AssetItem/ILAssetItemVideo.h"
#include "MediaFixtures/FixturePath.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoTimeSpan.h"
#include "CoreKit/LRegistry.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructLinkInfo.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructMenuGroup.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "DiscLayout/LGlyphCoordinate.h"
#include "DiscLayout/StructVisitorBase.h"
#include "EffectKeeper/ILEffectKeeper.h"
#include "EffectKeeper/ILTransitionEncoder.h"
#include "FormatShifter/LEncodeCommandResult.h"
#include "ModelDoubles/FakeAssetItem.h"
#include "TestSupport/ScratchFolder.h"
#include "TransitionInterface/TransitionKind.h"
#include "Utility/LConvertTimeEstimateUtility.h"
#include "Utility/LGuid.h"
#include "Utility/LPictureFormat.h"
#include "Utility/LTextProperty.h"
#include "Utility/LVideoSystemSetting.h"
#include "os/Path.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Velmora;

// Runs the transition conversion with a probe plug-in, from collecting the motions that lack a
// movie, through estimates and page planning, to encoding, errors and aborts. Most tests share a
// fixture that names a scratch plug-in folder in the registry, creates the struct manager and
// effect keeper, and gathers what the notifier sends in `sent`. They add plug-in pages to the top
// menu group, let a TransitionConverter fill its list by collecting or estimating, start it, and
// then read states, movies and results. The tests without the fixture check rule tables, the
// render cache's cap and the code stamps used in its keys.
constexpr GUID kProbe = {0x00007007, 0x7E57, 0x4C2E, {0x91, 0x13, 0x35, 0x57, 0x79, 0x9B, 0xBD, 0xDF}};

// A background without pixels: the path names no real file, CreateImage gives null, and a tag that
// is set is dropped and reads back as 0.
class Picture : public Testing::FakeAssetItem, public ILAssetItemPicture {
public:
    Picture() : FakeAssetItem(u"/nowhere/picture.png", 0, 0) {
        SetSource(std::make_unique<LPictureFormat>());
    }
    TImage* CreateImage() override { return nullptr; }
    void SetPictureTag(long) override {}
    long GetPictureTag() override { return 0; }
};

// Marks a motion as already having its movie. No real file is behind it, so it suits tests that
// hold or compare the item without playing it.
class Movie : public Testing::FakeAssetItem {
public:
    Movie() : FakeAssetItem(u"/nowhere/movie.mpg", 0, 1000) {}
};

// A movie of the media fixtures, as a page's background: its first `frames` pictures.
class FixtureMovie : public Testing::FakeAssetItem, public ILAssetItemVideo {
public:
    FixtureMovie(const char* file, long long frames)
        : FakeAssetItem(MediaFixtures::FixturePath16(file).c_str(), 0, 0) {
        LVideoTime out;
        // The out point is the last frame itself, not the one after it: 30 frames end at index 29.
        // `frames` must be at least 1, or the index turns negative.
        out.SetFrameIndex(frames - 1);
        SetSpan(LVideoTimeSpan(LVideoTime(), out));
    }
};

// The regular files below `folder` (none when it is missing).
std::vector<std::string> FilesBelow(const fs::path& folder) {
    std::vector<std::string> files;
    std::error_code error;
    // Errors go into `error` instead of being thrown, because a conversion may create and delete
    // files while this walks the folder. The first error ends the walk, and the files found so far
    // are returned.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error)) {
            files.push_back(it->path().string());
        }
    }
    // Directory order is unspecified; sorting lets two listings be compared as whole vectors.
    std::sort(files.begin(), files.end());
    return files;
}

// Every result the notifier sends.
class Sent : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        // Results can arrive on a conversion thread while a test reads them, so both sides take
        // this lock. The result is copied, so nothing depends on the sender's object after the
        // call.
        std::lock_guard lock(mutex);
        results.push_back(*static_cast<LGenerationResult*>(record));
    }
    std::mutex mutex;
    std::vector<LGenerationResult> results;
};

// Collects links in the order they are visited. The pointers are not owned and are good only while
// the menu structure keeps its nodes.
struct Links : public StructVisitorBase {
    void VisitStructLinkInfo(ILStructLinkInfo* node) override { links.push_back(node); }
    std::vector<ILStructLinkInfo*> links;
};

// The parts are built on one another: the keeper from the manager, the empty list from the keeper,
// the notifier from the observable. SetUp creates them in that order and TearDown lets them go
// with the manager last.
class TransitionConversion : public testing::Test {
protected:
    void SetUp() override {
        // Set before any page exists, so that frame counts and time estimates do not depend on the
        // machine's own setting.
        LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
        const std::string root = TestSupport::MakeScratchFolder("transitions");
        fs::create_directories(root + "/plugins");
        const std::string target = root + "/plugins/gmTransitionProbe.so";
        fs::copy_file(std::string(TRANSITION_PROBE_PLUGIN), target);
        // The copy is readable but not executable, which is all that loading a shared library
        // needs.
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                    fs::perms::others_read);
        LRegistry registry(u"Kovo Corporation\\Reelcraft 2\\2.4\\Transition");
        // Saved before the keeper is created, so the keeper can find the folder whenever it looks
        // for plug-ins.
        ASSERT_TRUE(registry.Save(u"PluginFolderPath", LString(Os::FromNativePath(root + "/plugins"))));
        manager = CreateDvdStructManager();
        keeper = CreateEffectKeeper(*manager);
        notifier = std::make_unique<ConvertNotifier>(observable);
        observable.addObserver(&sent);
        // The whole estimate lies at index 4, the stage these results report, so finishing that
        // stage alone brings the progress to 100.
        estimate.seconds = {0, 0, 0, 0, 100, 0};
        empty = std::make_unique<TransitionConversionList>(*keeper);
        LayoutTest::RemakeUniqueFolders();
    }
    TransitionConversionList& GetEmptyList() { return *empty; }
    void TearDown() override {
        observable.removeObserver(&sent);
        // The list refers to the keeper and must be gone before the keeper is released.
        empty.reset();
        notifier.reset();
        keeper->Release();
        manager->Release();
    }

    ILStructDvd& Root() { return *manager->GetStructDvd(); }
    // A plug-in page of `kind` in the top group.
    ILStructMenu& PluginMenu(const GUID& kind) {
        return *Root().GetTopMenuGroup()->CreateStructMenu(std::make_shared<Picture>(), nullptr, nullptr,
                                                           LGuid(kProbe), LGuid(kind), LGlyphCoordinate(),
                                                           LTextProperty());
    }
    std::vector<ILStructLinkInfo*> LinksOf(ILStructMenu& menu) {
        Links links;
        menu.Accept(links);
        return links.links;
    }

    ConvertObservable observable;
    Sent sent;
    std::unique_ptr<ConvertNotifier> notifier;
    StageTimeEstimate estimate;
    // The fixture holds a reference to the manager and one to the keeper, and gives them back
    // through Release in TearDown, not with delete.
    ILDvdStructManager* manager = nullptr;
    ILEffectKeeper* keeper = nullptr;
    // For tests that need an observer but run no converter.
    std::unique_ptr<TransitionConversionList> empty;
};

// In these cases kind 2 is rendered and kind 0 is not, whatever the group. Kind 1 depends on the
// group: rendered in a chapter or top group, not in the still groups or with -1.
TEST(TransitionConversionRule, MenuMotionsByMenuAndGroupKind) {
    struct Case {
        int kind;
        int group;
        bool rendered;
    } const cases[] = {
        {2, -1, true},
        {2, MENU_GROUP_STILL, true},
        {1, -1, false},
        {1, MENU_GROUP_STILL, false},
        {1, MENU_GROUP_STILL_GROUP, false},
        {1, MENU_GROUP_CHAPTER, true},
        {1, MENU_GROUP_TOP, true},
        {3, MENU_GROUP_CHAPTER, true},
        {3, MENU_GROUP_CHAPTER_GROUP, true},
        {0, MENU_GROUP_TOP, false},
        {0, MENU_GROUP_STILL, false},
        {0, -1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsMenuMotionRendered(c.kind, c.group), c.rendered) << c.kind << " in " << c.group;
    }
}

TEST(TransitionConversionRule, PagesSideBySideWithinTheMemoryBudget) {
    // The budget is shared with the movie's conversion beside the pages (a segment encoder per
    // processor, eight at most counted); a page's one-thread encoder keeps two renderers busy.
    constexpr uint64_t kMiB = uint64_t{1} << 20;
    constexpr uint64_t kRun = kMenuRenderBudgetBytes;
    // `renderers` counts per page, so two pages of eight use 16 processors. The jobs limit the
    // pages, but the plan does not drop below one page of one renderer: no jobs still plan one
    // page, and 25 MiB still allow one.
    struct Case {
        size_t jobs;
        unsigned processors;
        uint64_t budget;
        size_t pages;
        int renderers;
    } const cases[] = {
        {10, 8, 1024 * kMiB, 4, 2},       // four pages of two renderers keep the eight busy
        {10, 8, 192 * kMiB, 3, 2},        // three of two where four of two do not fit beside the movie
        {10, 8, 150 * kMiB, 2, 2},        // two of two: a third renderer a page keeps no more busy
        {10, 8, 25 * kMiB, 1, 1},         // one page of one renderer whatever the budget
        {10, 2, 160 * kMiB, 5, 1},        // two processors: as many pages of one as the budget holds
        {2, 16, 1024 * kMiB, 2, 8},       // two pages: eight renderers each, no more
        {0, 4, 192 * kMiB, 1, 4},         // nothing to render: one page planned
        {20, 32, 4096 * kMiB, 16, 2},     // half the processors as pages
        {5, 2, kRun, 5, 1},               // a disc's five pages: on two processors all at once
        {5, 5, kRun, 5, 1},               // on five as well
        {5, 6, kRun, 3, 2},               // on six three of two
        {5, 8, kRun, 4, 1},               // on eight the movie's eight encoders leave four of one
        {5, 16, kRun, 4, 1},              // beyond eight processors the movie is counted as on eight
    };
    for (const Case& c : cases) {
        // The page size is the same throughout, so the budgets in the table hold for pages of 720
        // by 480.
        const MenuPagePlan plan = PlanMenuPages(c.jobs, c.processors, c.budget, 720, 480);
        EXPECT_EQ(plan.pages, c.pages) << c.jobs << " jobs on " << c.processors << ", " << c.budget / kMiB;
        EXPECT_EQ(plan.renderers, c.renderers) << c.jobs << " jobs on " << c.processors << ", " << c.budget / kMiB;
    }
}

TEST_F(TransitionConversion, OnlyTransitionsWithoutTheirMovieAreCollected) {
    ILStructMenu& menu = PluginMenu(TransitionKind::Chapter);
    ILStructMenu& other = PluginMenu(TransitionKind::Chapter);
    const LGlyphCoordinate at;
    const std::shared_ptr<ILAssetItem> none;
    const std::shared_ptr<ILAssetItem> picture = std::make_shared<Picture>();
    menu.AddButton(at, at, picture, none, at, none, LString(u"one"), at, LTextProperty(), &other,
                   LGuid(kProbe), LGuid(TransitionKind::Chapter));
    menu.AddButton(at, at, picture, none, at, none, LString(u"two"), at, LTextProperty(), &other,
                   LGuid(kProbe), LGuid(TransitionKind::Chapter));
    // Added without a plug-in and kind, so this link has no transition to collect.
    menu.AddButton(at, at, picture, none, at, none, LString(u"plain"), at, LTextProperty(), &other);
    const std::vector<ILStructLinkInfo*> links = LinksOf(menu);

    TransitionConverter converter(*manager, *keeper, *notifier);
    converter.Collect();
    // Only a lower bound is checked here. The count serves as the baseline from which exactly two
    // must disappear below.
    const size_t all = converter.GetList().GetCount();
    EXPECT_GE(all, 4u) << "two menus and two links with transitions";

    // A link whose unit holds its movie, and a menu whose motion does, are not collected again.
    ASSERT_FALSE(links.empty());
    ASSERT_NE(links[0]->GetTransitionData(), nullptr);
    links[0]->GetTransitionData()->SetMediaItem(std::make_shared<Movie>());
    other.SetTransitionItem(std::make_shared<Movie>());
    // Collecting again replaces the list instead of adding to it; otherwise the count could not go
    // down.
    converter.Collect();
    EXPECT_EQ(converter.GetList().GetCount(), all - 2);
    // Asked directly, CreateInstance also gives null for a motion that holds its movie, so callers
    // must be ready for null.
    EXPECT_EQ(TransitionConversionInfo::CreateInstance(*keeper, *links[0]), nullptr);
    EXPECT_EQ(TransitionConversionInfo::CreateInstance(*keeper, other), nullptr);
}

TEST_F(TransitionConversion, AMotionThatGotItsMovieMeanwhileIsNotRenderedAgain) {
    EXPECT_EQ(TransitionConversionInfo::CreateInstance(*keeper, Root()), nullptr) << "no opening";
    ILStructMenu& menu = PluginMenu(TransitionKind::Chapter);
    // Created while the menu still lacks its movie, which arrives only afterwards, as when
    // something else supplies it between collecting and rendering.
    std::unique_ptr<TransitionConversionInfo> info(TransitionConversionInfo::CreateInstance(*keeper, menu));
    ASSERT_NE(info, nullptr);
    const std::shared_ptr<ILAssetItem> movie = std::make_shared<Movie>();
    menu.SetTransitionItem(movie);
    TransitionConversionObserver observer(*notifier, GetEmptyList());
    LSignalEvent abort;
    // Made inactive explicitly, since an active event would ask DoConvert to stop.
    abort.SetEventInActive();
    info->DoConvert(observer, abort);
    EXPECT_EQ(info->GetState(), TransitionConversionInfo::STATE_DONE);
    // The very same item must still be there: a render would have put another in its place.
    EXPECT_EQ(menu.GetMenuTransitionData()->GetMediaItem(), movie);
}

TEST_F(TransitionConversion, SixtySixFramesEstimateTwentyNineSecondsBeforeTheProcessorCorrection) {
    std::unique_ptr<TransitionConversionInfo> info(
        TransitionConversionInfo::CreateInstance(*keeper, PluginMenu(TransitionKind::Top)));
    ASSERT_NE(info, nullptr);
    unsigned expected = 29;
    // The correction changes the value in place and depends on the processor, so the test applies
    // it to its 29 seconds as well instead of expecting a fixed result.
    LConvertTimeEstimateUtility::CompensateTime(expected);
    EXPECT_EQ(info->EstimateTime(), expected);
}

TEST_F(TransitionConversion, ARunEncodesEveryMotionAndReportsStageFour) {
    ILStructMenu& menu = PluginMenu(TransitionKind::Chapter);
    TransitionConverter converter(*manager, *keeper, *notifier);
    // EstimateTime fills the list too, so no separate Collect is needed before StartConvert.
    converter.EstimateTime();
    ASSERT_EQ(converter.GetList().GetCount(), 1u);
    converter.StartConvert(estimate);

    // StartConvert returns only when the run is over, so states and movies can be read at once.
    EXPECT_EQ(converter.GetList().GetAt(0).GetState(), TransitionConversionInfo::STATE_DONE);
    EXPECT_NE(menu.GetMenuTransitionData()->GetMediaItem(), nullptr);
    EXPECT_FALSE(notifier->IsFailed());
    std::lock_guard lock(sent.mutex);
    ASSERT_FALSE(sent.results.empty());
    EXPECT_EQ(sent.results.back().GetProgress(), 100u);
    for (const LGenerationResult& result : sent.results) {
        EXPECT_EQ(result.GetStage(), 4u);
    }
    // A second run has nothing left to render.
    converter.Collect();
    EXPECT_EQ(converter.GetList().GetCount(), 0u);
}

// A page rendered once is taken from the menu render cache the next time: no frame is rendered, and the
// movie has the first render's bytes; a change of what the page shows renders it again.
TEST_F(TransitionConversion, APageRenderedBeforeComesFromTheCacheUntilItChanges) {
    ILStructMenu& menu = PluginMenu(TransitionKind::Chapter);
    const auto run = [&] {
        // Without its movie the menu is collected again. If the movie stayed, the next run would
        // have an empty list and neither render nor use the cache.
        menu.SetTransitionItem(nullptr);
        TransitionConverter converter(*manager, *keeper, *notifier);
        converter.EstimateTime();
        // The frame counter is shared by all converters and not reset here, so the run's own
        // frames are the difference.
        const uint64_t before = GetRenderedTransitionFrameCount();
        converter.StartConvert(estimate);
        const std::shared_ptr<ILAssetItem> movie = menu.GetMenuTransitionData()->GetMediaItem();
        EXPECT_NE(movie, nullptr);
        struct Outcome {
            uint64_t frames;
            unsigned cached;
            std::string bytes;
        };
        // The bytes are read now because the next run takes the movie off the menu. A missing
        // movie gives an empty string.
        return Outcome{GetRenderedTransitionFrameCount() - before, converter.GetCachedCount(),
                       movie ? TestSupport::ReadFileBytes(Os::ToNativePath(movie->GetPathName().Text()))
                             : ""};
    };
    const auto first = run();
    EXPECT_EQ(first.frames, 6u);
    EXPECT_EQ(first.cached, 0u);
    // Two empty strings would compare equal below, so the first render must have produced
    // something.
    ASSERT_FALSE(first.bytes.empty());
    const auto second = run();
    EXPECT_EQ(second.frames, 0u);
    EXPECT_EQ(second.cached, 1u);
    EXPECT_EQ(second.bytes, first.bytes);
    // The title's font size is part of what the page shows, so the kept movie no longer fits and
    // all six frames are rendered again.
    LTextProperty bigger;
    bigger.SetFontSize(40);
    menu.SetTitleTextProperty(bigger);
    const auto changed = run();
    EXPECT_EQ(changed.frames, 6u);
    EXPECT_EQ(changed.cached, 0u);
}

// The code part of the render keys names the suite's own files whether loaded or not: a library loaded
// between two keys (render threads make their keys while the conversion loads codecs and plug-ins)
// leaves the keys as they were, and a rebuilt library, plug-in or plug-in picture makes new ones.
TEST(MenuRenderCodeStamp, ALibraryLoadedLaterKeepsTheStamp) {
    const std::string before = MenuRenderCodeStamp();
    const std::string late = TestSupport::MakeScratchFolder("late-library") + "/gmLateLibrary.so";
    // A copy under its own path makes the loader map a new library, even if the probe plug-in is
    // already loaded.
    fs::copy_file(std::string(TRANSITION_PROBE_PLUGIN), late);
    void* handle = ::dlopen(late.c_str(), RTLD_NOW | RTLD_LOCAL);
    // If the library did not load, the equal stamps below would prove nothing.
    ASSERT_NE(handle, nullptr) << ::dlerror();
    EXPECT_EQ(MenuRenderCodeStamp(), before);
    // The stamp has just been found unchanged, so searching the earlier one covers the present one
    // as well.
    EXPECT_EQ(before.find("gmLateLibrary"), std::string::npos);
    ::dlclose(handle);
}

TEST(MenuRenderCodeStamp, TheSuitesOwnFilesMakeNewStamps) {
    // Paths are relative to the case's scratch root, and `counts` says whether changing `file`
    // must change the stamp. The program, the libraries beside the holder and the contents of the
    // plug-in folder count; other programs and the theme file do not.
    struct Case {
        const char* layout;
        const char* program;
        const char* holder; // the library holding the code; empty when the program holds it
        const char* file;   // changed, or added when missing
        bool counts;
    };
    const Case cases[] = {
        {"installed", "bin/reelcraft", "lib/velmora/libAsLayoutBuilder.so", "bin/reelcraft", true},
        {"installed", "bin/reelcraft", "lib/velmora/libAsLayoutBuilder.so",
         "lib/velmora/libAsLayoutBuilder.so", true},
        {"installed", "bin/reelcraft", "lib/velmora/libAsLayoutBuilder.so", "lib/velmora/libDiscLayout.so",
         true},
        {"installed", "bin/reelcraft", "lib/velmora/libAsLayoutBuilder.so",
         "lib/velmora/TransitionPlugins/gmAnnals.so", true},
        {"installed", "bin/reelcraft", "lib/velmora/libAsLayoutBuilder.so",
         "lib/velmora/TransitionPlugins/Chronicle.png", true},
        {"installed", "bin/reelcraft", "lib/velmora/libAsLayoutBuilder.so",
         "lib/velmora/TransitionPlugins/gmNew.so", true},
        {"installed", "bin/reelcraft", "lib/velmora/libAsLayoutBuilder.so", "bin/other_program", false},
        {"installed", "bin/reelcraft", "lib/velmora/libAsLayoutBuilder.so",
         "share/velmora/themes/machine.reg", false},
        {"build", "bin/disc_tour", "lib/libAsLayoutBuilder.so", "lib/libTBaseU.so", true},
        {"build", "bin/disc_tour", "lib/libAsLayoutBuilder.so", "lib/velmora/TransitionPlugins/gmAnnals.so",
         true},
        {"linked", "bin/AsLayoutBuilder_tests", "", "bin/AsLayoutBuilder_tests", true},
        {"linked", "bin/AsLayoutBuilder_tests", "", "lib/velmora/TransitionPlugins/gmAnnals.so", true},
        {"linked", "bin/AsLayoutBuilder_tests", "", "bin/Other_tests", false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(std::string(item.layout) + ": " + item.file);
        const fs::path root = TestSupport::MakeScratchFolder(item.layout);
        // Every case starts with these files. gmNew.so is not among them, so that case adds a
        // plug-in instead of changing one.
        const char* existing[] = {item.program,
                                  item.holder,
                                  "bin/other_program",
                                  "bin/Other_tests",
                                  "lib/velmora/libDiscLayout.so",
                                  "lib/libTBaseU.so",
                                  "lib/velmora/TransitionPlugins/gmAnnals.so",
                                  "lib/velmora/TransitionPlugins/Chronicle.png",
                                  "share/velmora/themes/machine.reg"};
        for (const char* file : existing) {
            // The linked layout has no holder, and joining its empty name to the root would name a
            // folder, not a file.
            if (file[0] != '\0') {
                fs::create_directories((root / file).parent_path());
                TestSupport::WriteFileBytes((root / file).string(), "one");
            }
        }
        const fs::path holder = item.holder[0] != '\0' ? root / item.holder : fs::path();
        const std::string before = MenuRenderCodeStamp(root / item.program, holder);
        // Stamping twice with nothing changed must agree; a stamp that varied from call to call
        // would pass every case that counts.
        EXPECT_EQ(MenuRenderCodeStamp(root / item.program, holder), before);
        fs::create_directories((root / item.file).parent_path());
        // The new content is longer as well, seven bytes for three, so the change does not rest on
        // the file's time alone.
        TestSupport::WriteFileBytes((root / item.file).string(), "rebuilt");
        EXPECT_EQ(MenuRenderCodeStamp(root / item.program, holder) != before, item.counts);
    }
}

TEST_F(TransitionConversion, AFailedEncodeEndsTheRunWithItsErrorCode) {
    // This page is the one whose encode fails. It is created first and so stands first in the
    // list, which shows what becomes of the page after it.
    PluginMenu(TransitionKind::Free);
    PluginMenu(TransitionKind::Chapter);
    TransitionConverter converter(*manager, *keeper, *notifier);
    converter.EstimateTime();
    ASSERT_EQ(converter.GetList().GetCount(), 2u);
    EXPECT_THROW(converter.StartConvert(estimate), ConversionFailedException);
    EXPECT_EQ(converter.GetList().GetAt(0).GetState(), TransitionConversionInfo::STATE_FAILED);
    // After a failure the remaining motions are left idle, whereas an abort marks them as aborted.
    EXPECT_EQ(converter.GetList().GetAt(1).GetState(), TransitionConversionInfo::STATE_IDLE);
    EXPECT_TRUE(notifier->IsFailed());
    EXPECT_EQ(notifier->GetResult().GetError(),
              static_cast<ERROR_CODE>(converter.GetList().GetAt(0).GetErrorCode()));
    // The comparison above would also hold for two zeros, so the code itself must be non-zero.
    EXPECT_NE(converter.GetList().GetAt(0).GetErrorCode(), 0);
}

TEST_F(TransitionConversion, AnAbortStopsTheRunningEncodeAndTheRest) {
    PluginMenu(TransitionKind::Attack);
    PluginMenu(TransitionKind::Chapter);
    TransitionConverter converter(*manager, *keeper, *notifier);
    converter.EstimateTime();
    // StartConvert blocks its caller until the run ends, so the abort has to come from another
    // thread.
    std::thread canceller([&] {
        // The first page must still be encoding after this half second; an abort that came after
        // both pages were done would leave nothing to stop.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        converter.Abort();
    });
    EXPECT_THROW(converter.StartConvert(estimate), ConversionFailedException);
    // EXPECT_THROW catches the exception, so the join is reached. Destroying a thread that was not
    // joined would end the program.
    canceller.join();
    EXPECT_NE(converter.GetList().GetAt(0).GetState(), TransitionConversionInfo::STATE_DONE);
    EXPECT_EQ(converter.GetList().GetAt(1).GetState(), TransitionConversionInfo::STATE_ABORTED);
    // The stopped encode must not leave a partial movie attached to the page.
    EXPECT_EQ(
        manager->GetStructDvd()->GetTopMenuGroup()->GetStructMenu(0)->GetMenuTransitionData()->GetMediaItem(),
        nullptr);
}

// A run stopped while its page reads a movie larger than the menu (which the render copies at the
// menu's size into the temporary folder) leaves nothing of its own there.
TEST_F(TransitionConversion, AStoppedRunLeavesNothingInTheTemporaryFolder) {
    const fs::path temporary = Os::ToNativePath(LUnique::GetInstance()->GetTempFolder().GetPath().Text());
    // With an empty path both listings would be empty, and the comparison at the end would pass
    // without checking anything.
    ASSERT_FALSE(temporary.empty());
    const std::vector<std::string> before = FilesBelow(temporary);
    Root().GetTopMenuGroup()->CreateStructMenu(nullptr, nullptr,
                                               std::make_shared<FixtureMovie>("camcorder_1080i.m2ts", 30),
                                               LGuid(kProbe), LGuid(TransitionKind::Attack), LGlyphCoordinate(),
                                               LTextProperty());
    TransitionConverter converter(*manager, *keeper, *notifier);
    converter.EstimateTime();
    ASSERT_EQ(converter.GetList().GetCount(), 1u);
    // Needs no atomic: only the canceller touches it while it runs, and the test reads it after
    // the join.
    bool copied = false;
    std::thread canceller([&] {
        // Stopped once the copy of the movie is being made (or after a generous time without it).
        for (int i = 0; i < 3000 && !copied; ++i) {
            for (const std::string& file : FilesBelow(temporary)) {
                // Searching backwards from position 0 can match only at the start, so this tests
                // for the prefix.
                copied = copied || fs::path(file).filename().string().rfind("MenuCopy-", 0) == 0;
            }
            // 3000 rounds of 10 ms wait at least 30 seconds for the copy. The abort follows in
            // either case, so the run is not left waiting for a copy that is never made.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        converter.Abort();
    });
    EXPECT_THROW(converter.StartConvert(estimate), ConversionFailedException);
    canceller.join();
    // Had the run stopped before the copy was begun, an unchanged folder would say nothing about
    // cleaning up.
    EXPECT_TRUE(copied) << "the render copied the large movie";
    EXPECT_EQ(FilesBelow(temporary), before);
}

// The kept movies stay within the settings' cap on their bytes and the count, the ones used longest
// ago going first.
TEST(MenuRenderCache, KeepsTheMoviesUsedLastWithinTheSettingsCap) {
    const fs::path root = TestSupport::MakeScratchFolder("menu-cache");
    const fs::path movie = root / "movie.mpg";
    // 400 KiB each: two movies (800 KiB) fit into 1 MiB, three (1200 KiB) do not.
    TestSupport::WriteFileBytes(movie.string(), std::string(400 << 10, 'm'));
    LRegistry settings(u"Kovo Corporation\\Reelcraft 2\\2.4\\Transition");
    // Lists the keys still held by taking each one. Taking counts as use and so changes the order
    // of going, which is why this runs last in a case. "d" is never kept and shows that an unknown
    // key is refused.
    const auto kept = [](MenuRenderCache& cache, const fs::path& scratch) {
        std::string keys;
        for (const char* key : {"a", "b", "c", "d"}) {
            keys += cache.Take(key, scratch / (std::string(key) + ".taken")) ? key : "";
        }
        return keys;
    };
    // With 1 MiB, keeping "c" exceeds the cap and "b" goes, leaving "ac". A cap of 0 keeps
    // nothing, not even the movie just added. With 4 MiB the count decides: a limit of two drops
    // "b", while 48 leaves all three.
    struct Case {
        unsigned long megabytes;
        size_t count;
        const char* kept;
    } const cases[] = {{1, 48, "ac"}, {0, 48, ""}, {4, 2, "ac"}, {4, 48, "abc"}};
    for (const Case& c : cases) {
        // Each case has its own folder, so no movie kept by one case is found by the next.
        const fs::path folder = root / ("cap-" + std::to_string(c.megabytes) + "-" + std::to_string(c.count));
        const fs::path scratch = folder / "scratch";
        fs::create_directories(scratch);
        // The setting outlasts a case, so it goes back to 4 MiB first; otherwise "a" and "b" might
        // not both be kept after the case with 0.
        ASSERT_TRUE(settings.Save(u"MenuCacheSizeMB", 4));
        // The limit comes from the settings, not from a number given here. The cache is built
        // while they say 4 MiB and yet follows the value saved before "c" is kept.
        MenuRenderCache cache(folder / "kept", c.count, MenuRenderCache::kByteLimitOfSettings, scratch);
        cache.Keep("a", movie);
        cache.Keep("b", movie);
        // "a" used again: "b" is the one used longest ago.
        ASSERT_TRUE(cache.Take("a", scratch / "a.used"));
        ASSERT_TRUE(settings.Save(u"MenuCacheSizeMB", c.megabytes));
        cache.Keep("c", movie);
        EXPECT_EQ(kept(cache, scratch), c.kept) << c.megabytes << " MiB, " << c.count << " movies";
    }
    // The last case saved 4, so the limit is 4 MiB in bytes.
    EXPECT_EQ(MenuRenderCacheByteLimit(), uint64_t{4} << 20);
    ASSERT_TRUE(settings.Save(u"MenuCacheSizeMB", 1024)); // as when it is not set
}

TEST_F(TransitionConversion, TheObserverOnlyServesTheCurrentTransition) {
    std::unique_ptr<TransitionConversionInfo> info(
        TransitionConversionInfo::CreateInstance(*keeper, PluginMenu(TransitionKind::Chapter)));
    ASSERT_NE(info, nullptr);
    TransitionConversionList& list = GetEmptyList();
    TransitionConversionObserver observer(*notifier, list);
    observer.SetStageEstimate(estimate);
    LEncodeCommandResult progress(static_cast<LCommandId>(13000));
    progress.SetResult(COMMAND_RESULT_PROGRESS);
    progress.SetProgress(40);
    // Only fills the first argument of update; the observer is never registered with it.
    ConvertObservable source;

    // Without a current transition the result is dropped: no progress is stored and nothing is
    // sent on.
    observer.update(source, &progress);
    EXPECT_EQ(info->GetProgress(), 0) << "no transition is current";
    EXPECT_TRUE(sent.results.empty());

    // Made inactive first, so that the checks below show which result activates it.
    info->GetFinishedEvent().SetEventInActive();
    observer.SetCurrentInfo(info.get());
    observer.update(source, &progress);
    EXPECT_EQ(info->GetProgress(), 40);
    EXPECT_EQ(info->GetState(), TransitionConversionInfo::STATE_IDLE);
    EXPECT_FALSE(info->GetFinishedEvent().IsActive()) << "progress does not end the wait";

    LEncodeCommandResult aborted(static_cast<LCommandId>(13000));
    aborted.SetResult(COMMAND_RESULT_ABORTED);
    // An aborted result is final: it sets the state and activates the finished event, which
    // releases whoever waits for this transition.
    observer.update(source, &aborted);
    EXPECT_EQ(info->GetState(), TransitionConversionInfo::STATE_ABORTED);
    EXPECT_TRUE(info->GetFinishedEvent().IsActive());
}

} // namespace
