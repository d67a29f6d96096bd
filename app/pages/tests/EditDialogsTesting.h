// What the title, shake and trash-can dialogs' tests share: the probe effect plug-ins installed in a
// plug-in folder of the test's own, the workflow core over NTSC with a movie folder of DV chapters,
// the program's strings, and ffprobe's reading of an encoded clip.
#pragma once

#include "PagesTesting.h"
// Included before the helpers below: its kinds (Movie, Still, ...) must not be taken for shadowing them.
#include "ReelcraftPages/QavePropRegistryUtils.h"
#include "ReelcraftPages/ReelettePlayer.h"

#include "AssetItem/ILAssetItemManager.h"
#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "ClipKeeper/ILClipKeeper.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LRegistry.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscLayout/ILStructCutList.h"
#include "MediaFixtures/FixturePath.h"
#include "Mfc/AfxWin.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoSystemSetting.h"
#include "os/ChildProgram.h"
#include "os/Path.h"
#include "os/Text.h"

#include "FixtureWriter.h"
#include "Recipes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace Velmora::EditDialogsTesting {

// The probe plug-ins' GUIDs (first fields) and names.
inline constexpr uint32_t kTitler90 = 0x00005090;
inline constexpr uint32_t kTitler71 = 0x00005071;
inline constexpr uint32_t kShake = 0x00005004;

// Copies the plug-ins `names` of `from` (with a display-name file beside each when it has one) into a
// new scratch folder that only the owner may write, and makes it the effect loader's plug-in folder.
inline void InstallPlugins(const std::string& from, std::initializer_list<const char*> names) {
    namespace fs = std::filesystem;
    const std::string folder = TestSupport::MakeScratchFolder("edit-plugins");
    for (const char* name : names) {
        const std::string target = folder + "/" + name + ".so";
        fs::copy_file(from + "/" + name + ".so", target, fs::copy_options::overwrite_existing);
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                    fs::perms::others_read);
        const std::string displayName = from + "/" + name + ".txt";
        if (fs::is_regular_file(displayName)) {
            fs::copy_file(displayName, folder + "/" + name + ".txt", fs::copy_options::overwrite_existing);
        }
    }
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    LRegistry registry(u"Kovo Corporation\\Reelcraft 2\\2.4\\Transition");
    ASSERT_TRUE(registry.Save(u"PluginFolderPath", LString(Os::FromNativePath(folder))));
}

// Copies the probe plug-ins into a folder of their own and names it as the plug-in folder.
inline void InstallProbePlugins() {
    InstallPlugins(PAGES_PROBE_PLUGIN_FOLDER, {"tiPagesProbe90", "tiPagesProbe71", "shPagesProbe"});
}

// An NTSC DV clip of `frames` frames, written once per run.
inline std::string DvClip(int frames) {
    static std::map<int, std::string> written;
    auto found = written.find(frames);
    if (found != written.end()) {
        return found->second;
    }
    const std::string path =
        TestSupport::MakeScratchFolder("edit-dv") + "/dv" + std::to_string(frames) + ".dv";
    MediaFixtures::WriteFixture(MediaFixtures::DvNtscClipRecipe("dv" + std::to_string(frames) + ".dv", frames),
                                path);
    written[frames] = path;
    return path;
}

// An NTSC MPEG-1 program stream (352 x 240, 4:3, two seconds), written once per run.
inline std::string NtscMpeg1Clip() {
    static std::string written;
    if (!written.empty()) {
        return written;
    }
    for (const MediaFixtures::Recipe& fixture : MediaFixtures::AllRecipes()) {
        if (fixture.fileName != "mpeg1.mpg") {
            continue;
        }
        MediaFixtures::Recipe recipe = fixture;
        recipe.fileName = "mpeg1_ntsc.mpg";
        recipe.video.height = 240;
        recipe.video.rateNumerator = 30000;
        recipe.video.rateDenominator = 1001;
        recipe.video.aspectNumerator = 10;
        recipe.video.aspectDenominator = 11;
        recipe.video.frames = 60;
        const std::string path = TestSupport::MakeScratchFolder("edit-mpeg1") + "/mpeg1_ntsc.mpg";
        MediaFixtures::WriteFixture(recipe, path);
        written = path;
    }
    return written;
}

// A registered movie with its format read.
inline std::shared_ptr<ILAssetItem> Movie(const std::string& path) {
    std::shared_ptr<ILAssetItem> movie = GetAssetItemManager()->RegisterVideo(LFile(Os::FromNativePath(path).c_str(), 0));
    if (movie) {
        movie->GetSpan();
    }
    return movie;
}

// Appends a chapter of `movie` with its own sound to `folder`, as cut making does.
inline void AddChapter(ILStructCutList& folder, const std::shared_ptr<ILAssetItem>& movie) {
    std::shared_ptr<ILAssetItem> sound = GetAssetItemManager()->RegisterAudio(movie->GetFile());
    if (sound) {
        sound->GetSpan();
    }
    folder.MakeStructCutFromMedia(movie, sound, LVideoSource());
}

inline std::u16string ProgramString(UINT id) {
    CString text;
    text.LoadString(id);
    return text.Str();
}

// ffprobe's values of the first video stream's `entries` ("width", "display_aspect_ratio", ...).
inline std::map<std::string, std::string> ProbeVideo(const std::string& path) {
    Os::ChildProgramSetup setup;
    setup.program = u"ffprobe";
    setup.arguments = {u"-v", u"error", u"-select_streams", u"v:0", u"-show_entries",
                       u"stream=codec_name,width,height,display_aspect_ratio,bit_rate,max_bit_rate:format=format_name",
                       u"-of", u"default=noprint_wrappers=1", Os::FromNativePath(path)};
    setup.standardOutput = {Os::ChildStream::Kind::Capture, {}};
    Os::ChildProgram ffprobe;
    std::map<std::string, std::string> values;
    if (ffprobe.Start(setup) != 0 || !ffprobe.Wait(60000) || !ffprobe.Succeeded()) {
        return values;
    }
    std::istringstream lines(ffprobe.CapturedOutput());
    std::string line;
    while (std::getline(lines, line)) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos) {
            values[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return values;
}

// A control's notification, as the control sends it.
inline void Notify(CWnd& dialog, int id, WORD code) {
    CWnd* control = dialog.GetDlgItem(id);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, code), control ? static_cast<LPARAM>(control->m_hWnd.Value()) : 0);
}
inline void Click(CWnd& dialog, int id) {
    Notify(dialog, id, BN_CLICKED);
}
inline bool Enabled(CWnd& dialog, int id) {
    CWnd* control = dialog.GetDlgItem(id);
    return control != nullptr && control->IsWindowEnabled();
}

// Plays `player` from frame `frame` on the session's clock (moved on each time the position has)
// until that frame is drawn, then pauses it and paints it: a preview held at a frame for a snapshot.
inline bool HoldPreviewAt(UiTestSession& session, ReelettePlayer& player, int frame) {
    player.PostCommand(frame);
    int seen = -1;
    const bool drawn = PagesTesting::PumpUntil([&] {
        const int position = player.GetPosition();
        if (position > frame) {
            return true;
        }
        if (position != seen) {
            seen = position;
            session.Advance(ReelettePlayer::kFramePeriodMs);
        }
        return false;
    });
    player.Pause();
    const bool paused = PagesTesting::PumpUntil([&] { return player.IsPaused(); });
    PagesTesting::PaintNow(player.m_hWnd);
    return drawn && paused;
}

// Chooses the entry `name` of the combo box `id` of `page` as a person does (the box tells its page).
inline void ChooseByText(CWnd& page, int id, const char16_t* name) {
    auto* combo = static_cast<CComboBox*>(page.GetDlgItem(id));
    ASSERT_NE(combo, nullptr);
    for (int i = 0; i < combo->GetCount(); ++i) {
        CString text;
        combo->GetLBText(i, text);
        if (text.Str() == name) {
            combo->SetCurSel(i);
            Notify(page, id, CBN_SELCHANGE);
            return;
        }
    }
    ADD_FAILURE() << "no entry named so";
}

// The texts of the combo box `id` of `page`, in order.
inline std::vector<std::u16string> ComboTexts(CWnd& page, int id) {
    std::vector<std::u16string> texts;
    auto* combo = static_cast<CComboBox*>(page.GetDlgItem(id));
    for (int i = 0; combo != nullptr && i < combo->GetCount(); ++i) {
        CString text;
        combo->GetLBText(i, text);
        texts.push_back(text.Str());
    }
    return texts;
}

} // namespace Velmora::EditDialogsTesting
