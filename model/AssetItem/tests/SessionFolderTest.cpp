// Tests of the session-folder action: the levels of the removal setting and the install-path guard.
#include "AudioFileBytes.h"
#include "TestDoubles.h"

#include "AssetItem/ILAssetItemManager.h"
#include "CoreKit/LFile.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace Velmora {
namespace {

using namespace AssetItemTest;
namespace fs = std::filesystem;

// Writes the machine hive with the removal level (none: the value is missing) and the install path.
void WriteMachineHive(int level, const std::string& installPath) {
    std::string hive = "REGEDIT4\n\n[Software\\Kovo Corporation\\Reelcraft 2\\2.4]\n\"InstallPath\"=\"" +
                       installPath + "\"\n";
    if (level >= 0) {
        char dword[16];
        std::snprintf(dword, sizeof dword, "%08x", level);
        hive += "\n[Software\\Kovo Corporation\\Reelcraft "
                "2\\2.4\\AuthoringEngine]\n\"SessionFolderRemoveLevel\"=dword:";
        hive += std::string(dword) + "\n";
    }
    TestSupport::WriteFileBytes(std::string(std::getenv("VELMORA_REGISTRY_DIR")) + "/machine.reg", hive);
}

// A media file `folder`/clip.wav with a session folder clip_ses beside it (holding a file unless
// `emptySession`); returns the session folder.
std::string MakeMediaWithSession(const std::string& folder, bool emptySession = false) {
    fs::create_directories(folder + "/clip_ses");
    TestSupport::WriteFileBytes(folder + "/clip.wav", Wav(2, 44100, 16, 1764));
    if (!emptySession) {
        TestSupport::WriteFileBytes(folder + "/clip_ses/project.dat", "session");
    }
    return folder + "/clip_ses";
}

// Registers `mediaPath` as audio, then lets go of every reference to it, which runs the action.
bool RegisterAndForget(const std::string& mediaPath) {
    auto item = GetAssetItemManager()->RegisterAudio(LFile(ToLString(mediaPath), 0));
    if (!item) {
        std::fprintf(stderr, "refused %s\n", mediaPath.c_str());
        return false;
    }
    GetAssetItemManager()->RemoveItem(item->GetID());
    return true;
}

TEST(SessionFolder, AtTheDefaultLevelSessionFoldersStay) {
    ExpectInFreshProcess([] {
        const std::string root = TestSupport::MakeScratchFolder("level1");
        WriteMachineHive(-1, root + "/install");
        const std::string session = MakeMediaWithSession(root + "/movies");
        const bool kept =
            RegisterAndForget(root + "/movies/clip.wav") && fs::exists(session + "/project.dat");
        std::fprintf(stderr, "kept %d\n", kept);
        return kept;
    });
}

TEST(SessionFolder, AtLevelTwoOnlyNonEmptyFoldersOutsideTheInstallationGo) {
    ExpectInFreshProcess([] {
        const std::string root = TestSupport::MakeScratchFolder("level2");
        const std::string install = root + "/Install";
        fs::create_directories(install);
        WriteMachineHive(2, install);
        bool ok = true;
        auto expect = [&ok](const char* what, bool actual, bool wanted) {
            if (actual != wanted) {
                std::fprintf(stderr, "%s: removed %d, wanted %d\n", what, actual, wanted);
                ok = false;
            }
        };

        const std::string outside = MakeMediaWithSession(root + "/movies");
        ok = RegisterAndForget(root + "/movies/clip.wav") && ok;
        expect("outside", !fs::exists(outside), true);

        const std::string empty = MakeMediaWithSession(root + "/empty", true);
        ok = RegisterAndForget(root + "/empty/clip.wav") && ok;
        expect("empty", !fs::exists(empty), false);

        const std::string inside = MakeMediaWithSession(install + "/samples");
        ok = RegisterAndForget(install + "/samples/clip.wav") && ok;
        expect("inside", !fs::exists(inside + "/project.dat"), false);

        // The same installed file reached through a link from outside, and through "..".
        fs::create_directory_symlink(install, root + "/shortcut");
        ok = RegisterAndForget(root + "/shortcut/samples/clip.wav") && ok;
        expect("through a link", !fs::exists(inside + "/project.dat"), false);
        ok = RegisterAndForget(root + "/movies/../Install/samples/clip.wav") && ok;
        expect("through ..", !fs::exists(inside + "/project.dat"), false);

        // A session folder that is a link into the installation is not followed.
        fs::create_directories(root + "/linked");
        TestSupport::WriteFileBytes(root + "/linked/clip.wav", Wav(2, 44100, 16, 1764));
        fs::create_directory_symlink(install + "/samples/clip_ses", root + "/linked/clip_ses");
        ok = RegisterAndForget(root + "/linked/clip.wav") && ok;
        expect("linked session", !fs::exists(inside + "/project.dat"), false);
        return ok;
    });
}

TEST(SessionFolder, AnEmptyInstallPathGuardsEverything) {
    ExpectInFreshProcess([] {
        const std::string root = TestSupport::MakeScratchFolder("noinstall");
        WriteMachineHive(2, "");
        const std::string session = MakeMediaWithSession(root + "/movies");
        const bool kept =
            RegisterAndForget(root + "/movies/clip.wav") && fs::exists(session + "/project.dat");
        std::fprintf(stderr, "kept %d\n", kept);
        return kept;
    });
}

} // namespace
} // namespace Velmora
