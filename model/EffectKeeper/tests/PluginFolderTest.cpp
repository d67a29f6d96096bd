// The plug-in folder choice and the rules for which files may be loaded as code.
#include "PluginFolder.h"

#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace Velmora {
namespace {

namespace fs = std::filesystem;

// Checks which folder PluginFolder picks for plug-ins and which files in it are accepted as
// loadable code. The path tests compare plain strings, while the others build real files, links
// and modes in a scratch folder and query PluginFolder about them. PluginFolder takes UTF-16
// paths, so scratch paths built as narrow strings pass through U16 first. Modes are set explicitly
// where a result depends on them, so the umask of the test run does not decide it.
std::u16string U16(const std::string& text) {
    return std::u16string(text.begin(), text.end()); // scratch paths are ASCII
}

TEST(PluginFolder, TheInstallationFolderIsBesideTheProgramsBinFolder) {
    EXPECT_EQ(PluginFolder::DefaultFolder(u"/usr/bin/reelcraft"), u"/usr/lib/velmora/TransitionPlugins/");
    EXPECT_EQ(PluginFolder::DefaultFolder(u"/work/build/bin/Reelcraft"),
              u"/work/build/lib/velmora/TransitionPlugins/");
    // A program directly in the root has no folder above its own, so the result stays at the root.
    EXPECT_EQ(PluginFolder::DefaultFolder(u"/reelcraft"), u"/lib/velmora/TransitionPlugins/");
    EXPECT_EQ(PluginFolder::DefaultFolder(u""), u"");
}

TEST(PluginFolder, TheProgramPathIsThisProcesssFile) {
    std::u16string path = PluginFolder::ProgramPath();
    ASSERT_FALSE(path.empty());
    // Tied to the name of the test executable: renaming the target breaks this line.
    EXPECT_EQ(path.substr(path.rfind(u'/') + 1), u"EffectKeeper_tests");
}

TEST(PluginFolder, AConfiguredFolderIsUsedOnlyWhenItIsAFolderOthersCannotWrite) {
    const std::string root = TestSupport::MakeScratchFolder("choose");
    const std::string folder = root + "/plugins";
    fs::create_directory(folder);
    // Mode 0775: group write is accepted on the folder, although it gets a single file refused.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read |
                                fs::perms::others_exec);
    TestSupport::WriteFileBytes(root + "/file", "x");
    const std::u16string program = U16(root + "/bin/Reelcraft");
    const std::u16string fallback = U16(root + "/lib/velmora/TransitionPlugins/");

    EXPECT_EQ(PluginFolder::Choose(U16(folder), program), U16(folder + "/"));
    EXPECT_EQ(PluginFolder::Choose(U16(folder + "/"), program), U16(folder + "/"));
    EXPECT_EQ(PluginFolder::Choose(U16(root + "/file"), program), fallback);
    EXPECT_EQ(PluginFolder::Choose(U16(root + "/missing"), program), fallback);
    EXPECT_EQ(PluginFolder::Choose(u"", program), fallback);
    // Only this one bit changes, 0775 to 0777, so it alone turns the accepted folder into the
    // fallback.
    fs::permissions(folder, fs::perms::others_write, fs::perm_options::add);
    EXPECT_EQ(PluginFolder::Choose(U16(folder), program), fallback);
}

TEST(PluginFolder, OnlyPrivateRegularFilesMayBeLoaded) {
    const std::string folder = TestSupport::MakeScratchFolder("files");
    TestSupport::WriteFileBytes(folder + "/gmGood.so", "x");
    fs::permissions(folder + "/gmGood.so", fs::perms::owner_read | fs::perms::owner_write |
                                               fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(PluginFolder::RefusalReason(U16(folder + "/gmGood.so")), nullptr);

    TestSupport::WriteFileBytes(folder + "/gmGroup.so", "x");
    fs::permissions(folder + "/gmGroup.so", fs::perms::group_write, fs::perm_options::add);
    EXPECT_NE(PluginFolder::RefusalReason(U16(folder + "/gmGroup.so")), nullptr);

    TestSupport::WriteFileBytes(folder + "/gmOthers.so", "x");
    fs::permissions(folder + "/gmOthers.so", fs::perms::others_write, fs::perm_options::add);
    EXPECT_NE(PluginFolder::RefusalReason(U16(folder + "/gmOthers.so")), nullptr);

    // Giving a file to another user needs root, so the foreign owner case is skipped for ordinary
    // users.
    if (geteuid() == 0) {
        TestSupport::WriteFileBytes(folder + "/gmForeign.so", "x");
        ASSERT_EQ(chown((folder + "/gmForeign.so").c_str(), 4242, 4242), 0);
        EXPECT_NE(PluginFolder::RefusalReason(U16(folder + "/gmForeign.so")), nullptr);
    }
    // The link points at the file accepted above, so the refusal is due to the link itself.
    fs::create_symlink(folder + "/gmGood.so", folder + "/gmLink.so");
    EXPECT_NE(PluginFolder::RefusalReason(U16(folder + "/gmLink.so")), nullptr);
    EXPECT_NE(PluginFolder::RefusalReason(U16(folder + "/gmMissing.so")), nullptr);
    fs::create_directory(folder + "/gmFolder.so");
    EXPECT_NE(PluginFolder::RefusalReason(U16(folder + "/gmFolder.so")), nullptr);
}

TEST(PluginFolder, CandidatesAreSharedObjectsWithAPluginPrefix) {
    const std::string folder = TestSupport::MakeScratchFolder("list");
    for (const char* name :
         {"GMx.SO", "shA.so", "Tiq.so", "sCene.so", "abc.so", "gm.txt", "g.so", "gmz.so.1"}) {
        TestSupport::WriteFileBytes(folder + "/" + name, "x");
    }
    fs::create_directory(folder + "/gmSub.so");
    // Prefix and extension match in either case. The order ignores case too: by byte value Tiq.so
    // would come before sCene.so.
    std::vector<std::u16string> expected = {u"GMx.SO", u"sCene.so", u"shA.so", u"Tiq.so"};
    EXPECT_EQ(PluginFolder::ListCandidates(U16(folder)), expected);
    // A folder that does not exist gives an empty list, not an exception.
    EXPECT_TRUE(PluginFolder::ListCandidates(U16(folder + "/none")).empty());
}

} // namespace
} // namespace Velmora
