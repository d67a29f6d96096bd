// The scene-change host's effect registry over a folder of the test's own: the built-in cut first,
// then the pt libraries in name order; files that may not be loaded as code give nothing.
#include "TransitionNormal.h"

#include "ScWipeHostFixture.h"

#include "ptCommon/PtEffectRegistry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

namespace Velmora {
namespace {


// Builds registries over a scratch folder that each test fills with names files and probe
// libraries, then checks the order, names, ids and lookups that come out. Make passes a factory
// for the cut, which is why entry 0 exists even in a folder without libraries. Files have to be in
// place before Make is called. The probe's log outlives the registry and so can show that its
// effects were deleted.
class EffectRegistry : public ScWipeHostTest {
protected:
    std::unique_ptr<PtEffectRegistry> Make(int nameBytes = 256) {
        PtEffectRegistry::Settings settings;
        settings.nameBytes = nameBytes;
        settings.folder = WideFolder();
        settings.builtIn = [] { return static_cast<TransitionBase*>(new TransitionNormal()); };
        settings.builtInNamesFile = WideFolder() + u"ptBlank.txt";
        return std::make_unique<PtEffectRegistry>(std::move(settings));
    }
};

TEST_F(EffectRegistry, AFolderWithoutLibrariesHoldsOnlyTheCut) {
    WriteText("ptBlank.txt", "15001 Cut\n");
    auto registry = Make();
    ASSERT_EQ(registry->GetCount(), 1);
    EXPECT_EQ(registry->GetIdAt(0), 0x4C4D4F4E);
    EXPECT_EQ(*registry->GetName(0), u"Cut");
    EXPECT_EQ(*registry->GetName(0x4C4D4F4E), u"Cut");
    // With one entry, 1 is neither an index in range nor a known id.
    EXPECT_EQ(registry->GetName(1), nullptr);
    EXPECT_EQ(registry->Find(-1), nullptr);

    std::filesystem::remove(Folder() + "/ptBlank.txt");
    EXPECT_EQ(*Make()->GetName(0), u"<none>") << "no names file";
}

TEST_F(EffectRegistry, LibrariesComeInNameOrderAndTheFirstOfAnIdWinsFind) {
    // The leading space matters: the name then comes out as "15001 Cut", number included.
    WriteText("ptBlank.txt", " 15001 Cut\n");
    // Installed in reverse, so that the order of installation can't pass for name order.
    InstallProbe("ptb.so");
    InstallProbe("ptA.so");
    WriteText("ptA.txt", "7101 Alpha wipe\n7102 Alpha fade\n");
    WriteText("ptb.txt", "7101 Beta wipe\n"); // no line for the fade
    auto registry = Make();
    ASSERT_EQ(registry->GetCount(), 5);
    const std::u16string names[] = {u"15001 Cut", u"Alpha wipe", u"Alpha fade", u"Beta wipe", u"unknown"};
    const int ids[] = {0x4C4D4F4E, kProbeWipe, kProbeFade, kProbeWipe, kProbeFade};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(*registry->GetName(i), names[i]) << i;
        EXPECT_EQ(registry->GetIdAt(i), ids[i]) << i;
    }
    EXPECT_EQ(registry->Find(kProbeWipe), registry->Find(1));
    EXPECT_EQ(*registry->GetName(kProbeWipe), u"Alpha wipe");
    EXPECT_NE(registry->Find(3), registry->Find(1)) << "the second is reached by index only";
    EXPECT_EQ(registry->IndexOfId(kProbeFade), 2);
    // An unknown id gives 0, which is also the cut's index.
    EXPECT_EQ(registry->IndexOfId(0x12345678), 0);
    EXPECT_EQ(registry->GetIdAt(5), 0);
    EXPECT_EQ(registry->GetIdAt(-1), 0);
    EXPECT_EQ(registry->Find(kProbeWipe)->GetDuration(), 1200);

    registry.reset();
    EXPECT_EQ(*Make(8)->GetName(1), u"Alpha w") << "a name buffer of 8 bytes holds 7 and the terminator";
    const auto lines = LogLines();
    // Each registry holds the wipe twice, from ptA and ptb. Two registries have died by now, the
    // one reset above and the temporary of Make(8), so 2 x 2 = 4 deletions.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "PRBW Delete"), 4) << "effects die before dlclose";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "PRBF Delete"), 4);
}

TEST_F(EffectRegistry, FilesThatMayNotBeLoadedGiveNothingAndTheRestIsListed) {
    WriteText("ptBlank.txt", "15001 Cut\n");
    InstallProbe("ptGood.so");
    WriteText("ptText.so", "not a library\n");
    std::filesystem::create_symlink(Folder() + "/ptGood.so", Folder() + "/ptLink.so");
    InstallProbe("ptGroup.so");
    // Mode 0664 lets the group write, which is enough for the library to be passed over.
    chmod((Folder() + "/ptGroup.so").c_str(), 0664);
    InstallNoCreate("ptNoCreate.so");
    InstallProbe("other.so"); // not named pt*
    std::filesystem::create_directory(Folder() + "/ptFolder.so");
    auto registry = Make();
    EXPECT_EQ(registry->GetCount(), 3) << "the cut and ptGood's two effects";
    EXPECT_EQ(registry->GetIdAt(1), kProbeWipe);
    EXPECT_EQ(*registry->GetName(1), u"unknown") << "ptGood has no names file";
}

} // namespace
} // namespace Velmora
