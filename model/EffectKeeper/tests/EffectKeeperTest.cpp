// The effect plug-in loader over probe plug-ins copied into folders of the test's own.
#include "EffectKeeper.h"

#include "CoreKit/LRegistry.h"
#include "CoreKit/Log.h"
#include "CoreKit/LString.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "EffectKeeper/ILTransitionContainer.h"
#include "EffectKeeper/ILTransitionDataSceneChange.h"
#include "TestSupport/ScratchFolder.h"
#include "os/Text.h"
#include "TransitionInterface/ITransitionMenu.h"
#include "TransitionInterface/ITransitionShake.h"
#include "TransitionInterface/TransitionKind.h"
#include "Utility/LVideoSystemSetting.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace Velmora {
namespace {

namespace fs = std::filesystem;

// Checks which plug-in libraries the effect keeper loads, how it groups them by category and what
// the effects it creates have been given. Each test copies probe libraries into scratch folders,
// may point the registry at one of them, and then asks the keeper for containers or effects. The
// keeper scans once, at the first such question, so files and settings have to be in place before
// it. The outcome is read from the containers, from the log and from whether a library is loaded
// in the process. Containers and effects are released by the test that asked for them.
constexpr const char16_t* TRANSITION_KEY = u"Kovo Corporation\\Reelcraft 2\\2.4\\Transition";

// The plug-in GUID of a probe: its first field, then the probes' common eleven bytes.
GUID ProbeGuid(uint32_t id) {
    // The first field alone tells the probes apart, which is why the lists of found plug-ins are
    // compared by Data1.
    return {id, 0x7E57, 0x4B1D, {0x90, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE}};
}
const GUID MENU = ProbeGuid(0x1001);
const GUID MENU_OTHER = ProbeGuid(0x2002);
const GUID SHAKE = ProbeGuid(0x4004);
const GUID SCENE = ProbeGuid(0x3003);
const GUID INCOMPLETE = ProbeGuid(0x0BAD0BAD);

// Packs the two halves of the frame rate into one number, 30000/1001 as 300001001 and 25000/1000
// as 250001000, so a test can read from the length which rate an effect was given. Both fit in a
// 32-bit int.
constexpr int NTSC_RATE = 30000 * 10000 + 1001; // what a probe's GetLength reports
constexpr int PAL_RATE = 25000 * 10000 + 1000;

std::u16string KeeperU16(const std::string& text) {
    return std::u16string(text.begin(), text.end()); // scratch and build paths are ASCII
}

// The lines of the suite's log (RLQLOG.txt, UTF-16LE) as narrow text; the test
// paths are ASCII.
std::string LogText() {
    const std::string bytes = TestSupport::ReadFileBytes(Os::Utf16ToUtf8(GetLogFilePath().Text()));
    std::string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // The low byte comes first: 41 00 becomes A, and a pair with a high byte other than 0
        // becomes a question mark. An odd byte at the end is left out by the loop's condition.
        text.push_back(bytes[i + 1] == 0 ? bytes[i] : '?');
    }
    return text;
}

// Whether the library at `path` is loaded in this process now.
bool IsLoaded(const std::string& path) {
    // RTLD_NOLOAD gives a handle only for a library that is already loaded, so asking does not
    // load it. The handle counts as a reference and must be closed, or the question itself would
    // keep the library in the process and spoil later checks.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) {
        return false;
    }
    dlclose(handle);
    return true;
}

// Gives each test a plug-in folder that has to be configured, an installation folder used as the
// fallback, and a keeper that is made on first use.
class EffectKeeperTest : public testing::Test {
protected:
    void SetUp() override {
        // The video system is a setting of the whole process and some tests change it, so each
        // test starts from NTSC.
        LVideoSystemSetting::SetVideoSystemToNtsc();
        m_manager = CreateDvdStructManager();
        ASSERT_NE(m_manager, nullptr);
        m_root = TestSupport::MakeScratchFolder("keeper");
        m_folder = m_root + "/plugins";
        // Lies beside the bin folder of the program path handed to the keeper, which is how the
        // keeper finds it without any configured folder.
        m_installed = m_root + "/install/lib/velmora/TransitionPlugins";
        fs::create_directories(m_folder);
        fs::create_directories(m_installed);
    }
    void TearDown() override {
        // The keeper was built on the manager, so it has to go first.
        m_keeper.reset();
        m_manager->Release();
    }

    // Copies probe `probe` into `folder` as `name`, readable by all and writable by the owner only.
    std::string Install(const std::string& probe, const std::string& folder, const std::string& name) {
        const std::string target = folder + "/" + name;
        fs::copy_file(std::string(PROBE_PLUGIN_FOLDER) + "/" + probe + ".so", target,
                      fs::copy_options::overwrite_existing);
        // Replaces whatever mode the copy received, so the result does not depend on the build
        // folder. Tests that expect a refusal add a write permission to this known state.
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                    fs::perms::others_read);
        return target;
    }
    void Configure(const std::string& folder) {
        LRegistry registry(TRANSITION_KEY);
        // A failed assertion leaves only this helper; the test that called it goes on and is
        // marked as failed.
        ASSERT_TRUE(registry.Save(u"PluginFolderPath", LString(KeeperU16(folder))));
    }
    // Made on the first call and kept, so all questions of one test go to the same keeper and the
    // same scan.
    EffectKeeper& Keeper() {
        if (!m_keeper) {
            m_keeper = std::make_unique<EffectKeeperHolder>(*m_manager,
                                                            KeeperU16(m_root + "/install/bin/Reelcraft"));
        }
        return m_keeper->keeper;
    }
    // The plug-in GUIDs of the container of `category`, in order.
    std::vector<uint32_t> Listed(int category) {
        ILTransitionContainer* container = Keeper().GetTransitionContainer(category);
        std::vector<uint32_t> ids;
        ILTransitionData* const* first = nullptr;
        ILTransitionData* const* last = nullptr;
        // The casts choose the const overloads of Begin and End. The tests that walk a container
        // themselves use the other ones.
        static_cast<const ILTransitionContainer*>(container)->Begin(first);
        static_cast<const ILTransitionContainer*>(container)->End(last);
        for (auto entry = first; entry != last; ++entry) {
            ids.push_back((*entry)->GetGuid()->Data1);
        }
        // Checked on every listing, so each test that lists a category also tests the container's
        // own category and count.
        EXPECT_EQ(container->GetCategory(), category);
        EXPECT_EQ(container->GetCount(), ids.size());
        container->Release();
        return ids;
    }

    // The keeper is destroyed through Release, as callers destroy it.
    struct EffectKeeperHolder {
        // Holds a reference to an object made with new. A plain unique_ptr to the keeper would
        // delete it instead of calling Release.
        EffectKeeperHolder(ILDvdStructManager& manager, std::u16string program)
            : keeper(*new EffectKeeper(manager, std::move(program))) {}
        ~EffectKeeperHolder() { keeper.Release(); }
        EffectKeeper& keeper;
    };

    ILDvdStructManager* m_manager = nullptr;
    std::unique_ptr<EffectKeeperHolder> m_keeper;
    std::string m_root;
    std::string m_folder;
    std::string m_installed;
};

// One library should pass, with prefix and extension in other letter cases. The rest each break
// one rule: a wrong prefix, a place in a subfolder, a missing entry point, a group write
// permission, and a symbolic link, even though the link leads to the accepted library.
TEST_F(EffectKeeperTest, TheScanTakesOnlyPrefixedSafeLibrariesDirectlyInTheFolder) {
    const std::string loaded = Install("keeperProbeMenu", m_folder, "GMx.SO");
    const std::string otherPrefix = Install("keeperProbeMenuOther", m_folder, "abc.so");
    fs::create_directory(m_folder + "/sub");
    const std::string nested = Install("keeperProbeShake", m_folder + "/sub", "shNested.so");
    const std::string incomplete = Install("keeperProbeNoCreate", m_folder, "gmIncomplete.so");
    const std::string writable = Install("keeperProbeScene", m_folder, "scWritable.so");
    fs::permissions(writable, fs::perms::group_write, fs::perm_options::add);
    fs::create_symlink(loaded, m_folder + "/tiLink.so");
    Configure(m_folder);

    EXPECT_EQ(Listed(2), std::vector<uint32_t>{0x1001});
    // The scanned folder is reported with a slash at its end, though it was configured without
    // one.
    EXPECT_EQ(Keeper().GetScannedFolder(), KeeperU16(m_folder + "/"));
    EXPECT_TRUE(IsLoaded(loaded));
    // Must follow the first listing, which runs the scan; before it nothing would be loaded and
    // these checks would prove nothing.
    EXPECT_FALSE(IsLoaded(otherPrefix));
    EXPECT_FALSE(IsLoaded(nested));
    EXPECT_FALSE(IsLoaded(incomplete));
    EXPECT_FALSE(IsLoaded(writable));
    EXPECT_TRUE(Listed(1).empty());
    EXPECT_TRUE(Listed(3).empty());
    EXPECT_TRUE(Listed(4).empty());
    // Leaving a library out of the list is not enough: its effects must not be reachable by GUID
    // either.
    EXPECT_EQ(Keeper().CreateTransition(&INCOMPLETE, &TransitionKind::Top), nullptr);
    EXPECT_EQ(Keeper().CreateTransition(&MENU_OTHER, &TransitionKind::Top), nullptr);

    const std::string log = LogText();
    EXPECT_NE(log.find("loaded " + loaded), std::string::npos) << log;
    EXPECT_NE(log.find("refused " + incomplete), std::string::npos);
    EXPECT_NE(log.find("refused " + writable), std::string::npos);
    EXPECT_NE(log.find("refused " + m_folder + "/tiLink.so"), std::string::npos);
    // A file with another prefix is passed over without a log line, unlike the refused ones above.
    EXPECT_EQ(log.find(otherPrefix), std::string::npos);

    // Destroying the keeper here, ahead of TearDown, is what makes the unloading visible.
    m_keeper.reset();
    EXPECT_FALSE(IsLoaded(loaded)); // the manager frees its libraries
}

// A lookup with dlsym also searches the libraries that the opened one links, so a found name may
// belong to a dependency. The keeper has to notice this and refuse the library.
TEST_F(EffectKeeperTest, ALibraryWhoseCreateInstanceComesFromAPluginItLinksIsLeftOut) {
    const std::string linking = Install("keeperProbeLinking", m_folder, "gmLinking.so");
    Configure(m_folder);
    // The library it links answers the name, so the name alone does not tell.
    void* handle = dlopen(linking.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    EXPECT_NE(dlsym(handle, "CreateInstance"), nullptr);
    // Closed before the keeper runs, so the check further down sees only what the keeper left
    // loaded.
    dlclose(handle);

    EXPECT_TRUE(Listed(2).empty());
    EXPECT_FALSE(IsLoaded(linking));
    EXPECT_EQ(Keeper().CreateTransition(&INCOMPLETE, &TransitionKind::Top), nullptr);
    EXPECT_EQ(Keeper().CreateTransition(&MENU, &TransitionKind::Top), nullptr);
    const std::string log = LogText();
    // The reason is compared too, so a refusal on other grounds would not pass.
    EXPECT_NE(log.find("refused " + linking + ": it lacks an entry point"), std::string::npos) << log;
}

TEST_F(EffectKeeperTest, APluginFolderPathNamingAFileFallsBackToTheInstallation) {
    Install("keeperProbeShake", m_installed, "shDefault.so");
    // The path exists but is a file, so a test for existence alone would not lead to the fallback.
    TestSupport::WriteFileBytes(m_root + "/not-a-folder", "x");
    Configure(m_root + "/not-a-folder");
    EXPECT_EQ(Listed(4), std::vector<uint32_t>{0x4004});
    EXPECT_EQ(Keeper().GetScannedFolder(), KeeperU16(m_installed + "/"));
}

// The library itself has the normal permissions; only its folder is writable by others. The empty
// menu list therefore comes from the folder being refused, and the shake shows that the
// installation folder was scanned instead.
TEST_F(EffectKeeperTest, AFolderOthersMayWriteIsNotUsed) {
    Install("keeperProbeMenu", m_folder, "gmMenu.so");
    Install("keeperProbeShake", m_installed, "shDefault.so");
    fs::permissions(m_folder, fs::perms::others_write, fs::perm_options::add);
    Configure(m_folder);
    EXPECT_TRUE(Listed(2).empty());
    EXPECT_EQ(Listed(4), std::vector<uint32_t>{0x4004});
}

TEST_F(EffectKeeperTest, WithoutAnyFolderEverythingIsEmpty) {
    // Removes only an empty folder, which it still is because nothing was installed. The test
    // configures no other.
    fs::remove(m_installed);
    // Runs from 1 to 5 to take in the four categories used in these tests and one unknown number.
    for (int category = 1; category <= 5; ++category) {
        EXPECT_TRUE(Listed(category).empty());
    }
    EXPECT_EQ(Keeper().CreateTransition(&MENU, &TransitionKind::Top), nullptr);
}

// A caller gets a real container to release even for a number the keeper does not know, here with
// a library installed so that the scan has something to find.
TEST_F(EffectKeeperTest, AnUnknownCategoryGivesAnEmptyContainerThatKnowsIt) {
    Install("keeperProbeMenu", m_installed, "gmMenu.so");
    ILTransitionContainer* container = Keeper().GetTransitionContainer(5);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->GetCategory(), 5);
    EXPECT_EQ(container->GetCount(), 0u);
    ILTransitionData** first = nullptr;
    ILTransitionData** last = nullptr;
    container->Begin(first);
    container->End(last);
    // Equal ends let a caller's loop run zero times without a special case.
    EXPECT_EQ(first, last);
    container->Release();
}

TEST_F(EffectKeeperTest, EffectsGetTheVideoSystemsFrameRateBeforeTheyAreReturned) {
    Install("keeperProbeMenu", m_installed, "gmMenu.so");
    Install("keeperProbeShake", m_installed, "shShake.so");
    struct Case {
        bool pal;
        int rate;
    };
    // Both systems are tried on the same keeper and the same scan, so the rate has to be taken
    // when an effect is created and not when its library is loaded.
    for (const Case& c : {Case{true, PAL_RATE}, Case{false, NTSC_RATE}}) {
        LVideoSystemSetting::SetVideoSystemToNtscTemporary(!c.pal);
        ITransition* menu = Keeper().CreateTransition(&MENU, &TransitionKind::Top);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->GetLength(), c.rate);
        EXPECT_NE(dynamic_cast<ITransitionMenu*>(menu), nullptr);
        menu->Release();

        // The second way to an effect, through a container's entry, must set the rate just as the
        // keeper's own call does.
        ILTransitionContainer* shakes = Keeper().GetTransitionContainer(4);
        ILTransitionData** first = nullptr;
        shakes->Begin(first);
        ASSERT_EQ(shakes->GetCount(), 1u);
        EXPECT_EQ((*first)->GetName(), u"Shake probe");
        ITransition* shake = (*first)->CreateTransition(&TransitionKind::Shake);
        ASSERT_NE(shake, nullptr);
        EXPECT_EQ(shake->GetLength(), c.rate);
        shake->Release();
        shakes->Release();
    }
    // The library and its GUID are known here, so null can only come from the kind, which is one
    // the probe does not serve or is missing.
    EXPECT_EQ(Keeper().CreateTransition(&MENU, &TransitionKind::Chapter), nullptr);
    EXPECT_EQ(Keeper().CreateTransition(&MENU, nullptr), nullptr);
}

TEST_F(EffectKeeperTest, AShakeIsGivenTheStructureAfterItsFrameRate) {
    Install("keeperProbeShake", m_installed, "shShake.so");
    ITransition* effect = Keeper().CreateTransition(&SHAKE, &TransitionKind::Shake);
    // The cast gives null both for a missing effect and for one of another type, so the one
    // assertion below covers the two.
    auto* shake = dynamic_cast<ITransitionShake*>(effect);
    ASSERT_NE(shake, nullptr);
    LString expected;
    // The expected text ends with the address of this test's manager, so it matches only if the
    // shake was given that very object.
    expected.Format(u"R%p", static_cast<const void*>(m_manager));
    EXPECT_EQ(shake->GetSoundFile(), expected);
    effect->Release();
}

// The probe offers two effects. Their names, durations and GUIDs are asked by index, and an index
// beyond them must give a zero GUID instead of failing.
TEST_F(EffectKeeperTest, SceneChangeEntriesAnswerThroughTheSharedObject) {
    Install("keeperProbeScene", m_installed, "scScene.so");
    ILTransitionContainer* container = Keeper().GetTransitionContainer(3);
    ASSERT_EQ(container->GetCount(), 1u);
    ILTransitionData** first = nullptr;
    container->Begin(first);
    auto* entry = dynamic_cast<ILTransitionDataSceneChange*>(*first);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetName(), u"Scene probe");
    EXPECT_EQ(entry->GetEffectCount(), 2);
    EXPECT_EQ(entry->GetEffectName(1), u"Effect 1");
    EXPECT_EQ(entry->GetEffectDuration(1), 1501);
    EXPECT_EQ(entry->GetEffectGuid(0).Data1, 0x44DC170Eu);
    EXPECT_EQ(entry->GetEffectGuid(9).Data1, 0u);

    ITransition* effect = entry->CreateEffect(0);
    ASSERT_NE(effect, nullptr);
    // The whole GUID is compared here, since an effect's kind is not one of the probes' GUIDs that
    // differ in the first field only.
    const GUID slideShow = {0x44DC170E, 0x059C, 0x4735, {0xAD, 0xE2, 0xCB, 0x23, 0x05, 0x00, 0xA4, 0x9F}};
    EXPECT_TRUE(TransitionKind::SameGuid(*effect->GetKind(), slideShow));
    EXPECT_EQ(effect->GetLength(), NTSC_RATE);
    effect->Release();
    EXPECT_EQ(entry->CreateEffect(1), nullptr); // the probe has no class for the second effect
    EXPECT_EQ(entry->CreateEffect(2), nullptr); // id 0

    // A second container is asked for while the first is still held, so its entries have to answer
    // without the first having been released.
    ILTransitionContainer* again = Keeper().GetTransitionContainer(3);
    ILTransitionData** second = nullptr;
    again->Begin(second);
    EXPECT_EQ(dynamic_cast<ILTransitionDataSceneChange*>(*second)->GetEffectCount(), 2);
    again->Release();
    container->Release();
}

// The plug-in is still listed when it gives no shared object. Its entry then answers each question
// about its effects with zero, empty or null, so callers need no extra check.
TEST_F(EffectKeeperTest, WithoutASharedObjectSceneChangeEntriesAnswerAsEmpty) {
    Install("keeperProbeSceneRefusing", m_installed, "scRefusing.so");
    ILTransitionContainer* container = Keeper().GetTransitionContainer(3);
    ASSERT_EQ(container->GetCount(), 1u);
    ILTransitionData** first = nullptr;
    container->Begin(first);
    auto* entry = dynamic_cast<ILTransitionDataSceneChange*>(*first);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetEffectCount(), 0);
    EXPECT_TRUE(entry->GetEffectName(0).IsEmpty());
    EXPECT_EQ(entry->GetEffectGuid(0).Data1, 0u);
    EXPECT_EQ(entry->GetEffectDuration(0), 0);
    EXPECT_EQ(entry->CreateEffect(0), nullptr);
    ITransition* direct = entry->CreateTransition(&TransitionKind::DefaultSlideShowTransition);
    ASSERT_NE(direct, nullptr); // the entry still makes the effects its plug-in serves
    direct->Release();
    container->Release();
}

// Two libraries carry the same GUID. Both are listed, but creating by GUID takes the first in file
// order.
TEST_F(EffectKeeperTest, TheFirstLibraryOfAGuidWinsAndLaterLibrariesAreNotSeen) {
    Install("keeperProbeMenu", m_installed, "gmA.so");
    Install("keeperProbeMenuTwin", m_installed, "gmB.so");
    EXPECT_EQ(Listed(2), (std::vector<uint32_t>{0x1001, 0x1001}));
    ITransition* effect = Keeper().CreateTransition(&MENU, &TransitionKind::Top);
    ASSERT_NE(effect, nullptr);
    // The still frame tells the two apart: it is 1 for an effect from the library that should win.
    EXPECT_EQ(dynamic_cast<ITransitionMenu*>(effect)->GetStillFrame(), 1);
    effect->Release();

    // Copied after the scan has run. The empty list below shows that the folder is not read again.
    Install("keeperProbeShake", m_installed, "shLate.so");
    EXPECT_TRUE(Listed(4).empty());
}

TEST_F(EffectKeeperTest, ThreadsThatStartTogetherShareOneScan) {
    Install("keeperProbeMenu", m_installed, "gmMenu.so");
    // The fixture makes its keeper without a lock, so that happens here on one thread. The scan is
    // left for the threads to trigger.
    EffectKeeper& keeper = Keeper();
    // Sized before the threads start and not changed afterwards, so each thread can write its own
    // element without a lock.
    std::vector<size_t> counts(4, 0);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < counts.size(); ++i) {
        threads.emplace_back([&keeper, &counts, i] {
            ILTransitionContainer* container = keeper.GetTransitionContainer(2);
            counts[i] = container->GetCount();
            container->Release();
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Four ones are expected. A scan that ran twice would list the library twice, and a thread
    // that did not wait for it could see 0.
    EXPECT_EQ(counts, std::vector<size_t>(4, 1));
}

// The scanned folder stays empty until the first question, so making a keeper costs no loading.
TEST(CreateEffectKeeper, MakesAManagerThatLoadsNothingYet) {
    LVideoSystemSetting::SetVideoSystemToNtsc();
    ILDvdStructManager* manager = CreateDvdStructManager();
    ILEffectKeeper* keeper = CreateEffectKeeper(*manager);
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(static_cast<EffectKeeper*>(keeper)->GetScannedFolder(), u"");
    keeper->Release();
    manager->Release();
}

} // namespace
} // namespace Velmora

namespace Velmora {
namespace {

// The titler and shake plug-ins of the build's plug-in folders, copied with their display-name files:
// each catalogue lists its plug-ins in file order, and each gives an effect of its own kind only, as
// long in NTSC and PAL as its kind says.
TEST_F(EffectKeeperTest, TheTitlerAndShakeCataloguesListTheirPluginsInFileOrder) {
    struct Entry {
        uint32_t id;
        std::u16string name;
        int ntscLength;
        int palLength;
    };
    struct Catalogue {
        int category;
        std::string folder;
        std::vector<const char*> libraries; // in the order they are copied
        // Refers to the constants of TransitionKind, which outlive the table; a copy is not
        // needed.
        const GUID& kind;
        const GUID& otherKind;
        std::vector<Entry> expected;
    };
    // The libraries are named out of order on purpose, while the expected entries follow the
    // sorted file names: shGentle, shRegular, shStrong. The shakes last 450 frames in NTSC and 375
    // in PAL, which is 15 seconds at 30 and at 25 frames a second, while the titlers keep one
    // frame count in both.
    const Catalogue catalogues[] = {
        {1, TITLER_PLUGIN_FOLDER, {"tiSwoopQuick", "tiCrossDim", "tiScrollOn", "tiScaleBounce", "tiSwoop"},
         TransitionKind::Titler, TransitionKind::Shake,
         {{0x8E040C79, u"Fade-in, fade-out", 135, 135},
          {0xCD643734, u"Zoom in-out", 125, 125},
          {0x001789F0, u"Rolling title", 120, 120},
          {0x44A282C5, u"Fly-in, fly-out", 124, 124},
          {0x08852203, u"Fast fly-in, fly-out", 137, 137}}},
        {4, SHAKE_PLUGIN_FOLDER, {"shStrong", "shGentle", "shRegular"}, TransitionKind::Shake,
         TransitionKind::Titler,
         {{0xC6C2EBF2, u"Soft shake", 450, 375}, {0x0E55036D, u"Normal shake", 450, 375},
          {0x2D6B30DD, u"Hard shake", 450, 375}}},
    };
    for (const Catalogue& catalogue : catalogues) {
        // Both catalogues are copied before the keeper is first asked, because its single scan has
        // to find them together.
        for (const char* library : catalogue.libraries) {
            const std::string target = m_installed + "/" + library + ".so";
            fs::copy_file(catalogue.folder + "/" + library + ".so", target);
            fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                        fs::perms::others_read);
            // The display names come from a text file with the library's name beside it, so it has
            // to be copied as well.
            fs::copy_file(catalogue.folder + "/" + library + ".txt", m_installed + "/" + library + ".txt");
        }
    }
    for (const Catalogue& catalogue : catalogues) {
        SCOPED_TRACE(catalogue.category);
        ILTransitionContainer* container = Keeper().GetTransitionContainer(catalogue.category);
        // An assertion and not an expectation, because the loop below would read past the end of a
        // shorter container.
        ASSERT_EQ(container->GetCount(), catalogue.expected.size());
        ILTransitionData** first = nullptr;
        container->Begin(first);
        for (size_t i = 0; i < catalogue.expected.size(); ++i) {
            const Entry& expected = catalogue.expected[i];
            ILTransitionData& entry = *first[i];
            EXPECT_EQ(entry.GetGuid()->Data1, expected.id) << i;
            EXPECT_EQ(entry.GetName(), expected.name) << i;
            for (bool ntsc : {true, false}) {
                // Set before the effect is made, since the length is expected to follow the system
                // in force at its creation.
                LVideoSystemSetting::SetVideoSystemToNtscTemporary(ntsc);
                ITransition* effect = entry.CreateTransition(&catalogue.kind);
                ASSERT_NE(effect, nullptr) << i;
                EXPECT_EQ(effect->GetLength(), ntsc ? expected.ntscLength : expected.palLength) << i;
                // Only category 4 may give an effect with the shake interface, so the titlers are
                // checked for not having it.
                EXPECT_EQ(dynamic_cast<ITransitionShake*>(effect) != nullptr, catalogue.category == 4) << i;
                effect->Release();
                // Each entry is asked for the kind of the other catalogue and must refuse it, in
                // both video systems.
                EXPECT_EQ(entry.CreateTransition(&catalogue.otherKind), nullptr) << i;
            }
        }
        container->Release();
    }
}

} // namespace
} // namespace Velmora
