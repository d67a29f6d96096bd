// The slide-show settings dialog on the scripted driver over the workflow core's still manager, with
// a scene-change plug-in of the tests (three wipes that write down the stills they join), stills of
// one colour each and tones of known lengths: the preview's round through the album and the sample
// stills, random effects, what OK stores and Cancel leaves, the fitted time, the time page's limits,
// the music page's list, listening, order and picks.
#include "ReelcraftPages/DlgSlideShowSettings.h"
#include "ReelcraftPages/DlgSlideShowSettingsBgm.h"
#include "ReelcraftPages/DlgSlideShowSettingsTime.h"
#include "ReelcraftPages/DlgSlideShowSettingsTransition.h"
#include "ReelcraftPages/MenuMusicPicker.h"
#include "ReelcraftPages/QavePropRegistryUtils.h"
#include "ReelcraftPages/ReelettePlayer.h"

#include "PagesTesting.h"

#include "ReelcraftShell/ShellNames.h"

#include "AssetItem/ILAssetItemAudio.h"
#include "AssetItem/ILAssetItemManager.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LRegistry.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscLayout/ILStructAudio.h"
#include "DiscLayout/ILStructAudioList.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "MediaFixtures/FixturePath.h"
#include "Mfc/AfxWin.h"
#include "OsDoubles/TestDriveTable.h"
#include "PhotoKeeper/ILPhotoKeeper.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LVideoSystemSetting.h"
#include "os/Path.h"
#include "os/Registry.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Velmora {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// A 24-bit BMP of one colour.
void WriteBmp(const std::string& path, uint8_t red, uint8_t green, uint8_t blue) {
    // Each row is 64 x 3 = 192 bytes, already a multiple of four, so the rows need none of the
    // padding a BMP otherwise requires. Another width could need it.
    const int width = 64;
    const int height = 48;
    const int stride = width * 3;
    const uint32_t pixels = static_cast<uint32_t>(stride * height);
    // 54 bytes are the 14-byte file header and the 40-byte info header. They start as zeros, so
    // the fields not set below (compression, resolution, palette counts) stay 0, which means plain
    // uncompressed pixels.
    std::string bytes(54, '\0');
    // Stores a value low byte first, as BMP demands, whatever the byte order of the machine: 54
    // becomes 36 00 00 00 in hex.
    auto put32 = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        }
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, 54 + pixels);
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    // Planes and bits per pixel are 16-bit fields; both values fit the low byte, and the high byte
    // is still zero.
    bytes[26] = 1;
    bytes[28] = 24;
    put32(34, pixels);
    // BMP keeps a pixel as blue, green, red. The positive height means the rows run bottom-up,
    // which makes no difference to a picture of one colour.
    for (uint32_t i = 0; i < pixels / 3; ++i) {
        bytes.push_back(static_cast<char>(blue));
        bytes.push_back(static_cast<char>(green));
        bytes.push_back(static_cast<char>(red));
    }
    TestSupport::WriteFileBytes(path, bytes);
}

// A mono 16-bit WAV of `seconds` of silence at 8000 Hz.
void WriteWav(const std::string& path, int seconds) {
    // Two bytes for a sample, so one second is 16000 bytes and the 61 s tone holds 976000.
    const uint32_t data = static_cast<uint32_t>(seconds) * 8000 * 2;
    std::string bytes;
    // Appends the low `size` bytes of the value, lowest first; the header mixes fields of two and
    // four bytes.
    auto put = [&](uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
    };
    bytes += "RIFF";
    // The RIFF size counts what follows its own field: 4 bytes of "WAVE", 24 of the format chunk
    // and 8 of the data chunk's header make 36, plus the samples.
    put(36 + data, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    // Format 1 is PCM; the next 1 is the number of channels.
    put(1, 2);
    put(1, 2);
    // The rate is followed by what derives from it: 8000 samples x 2 bytes = 16000 bytes a second,
    // then 2 bytes a frame and 16 bits a sample. A player works out the length from these, so they
    // must agree.
    put(8000, 4);
    put(16000, 4);
    put(2, 2);
    put(16, 2);
    bytes += "data";
    put(data, 4);
    bytes.append(data, '\0');
    TestSupport::WriteFileBytes(path, bytes);
}

// Sends the WM_COMMAND a control would send its parent after a user's action. Setting a list's or
// combo box's selection, or a check mark, by message does not notify the parent, so the tests
// change the state first and then call this. The send is synchronous: the handler has finished
// when it returns. For an id without a control, lParam is 0.
void Notify(CWnd& dialog, int id, WORD code) {
    CWnd* control = dialog.GetDlgItem(id);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, code),
                       control ? static_cast<LPARAM>(control->m_hWnd.Value()) : 0);
}

// Looks at the control's own style bit, not at its parents, so a control on a hidden page can
// still count as visible. An id without a control gives false.
bool Visible(CWnd& dialog, int id) {
    CWnd* control = dialog.GetDlgItem(id);
    return control != nullptr && (control->GetStyle() & WS_VISIBLE) != 0;
}

// A missing control also reads as disabled, so a true result proves both that the control exists
// and that it takes input.
bool Enabled(CWnd& dialog, int id) {
    CWnd* control = dialog.GetDlgItem(id);
    return control != nullptr && control->IsWindowEnabled();
}

// An empty result can mean an empty control or no control with this id.
CString Text(CWnd& dialog, int id) {
    CString text;
    dialog.GetDlgItemText(id, text);
    return text;
}

class SlideShowSettingsTest : public testing::Test {
protected:
    // Order matters here: the scene-change folder, the log's name and the sample stills' registry
    // entries are in place before the core is created, and the last check confirms that the core
    // found the expected number of effects.
    void SetUp() override {
        setenv("VELMORA_UI_BACKEND", "headless", 1);
        ASSERT_TRUE(m_session.Started());
        ASSERT_TRUE(m_resources.Loaded());
        auto& user = Os::RegistryStore::ForHive(Os::RegistryHive::CurrentUser);
        // Removes the program's settings of the current user, so that nothing an earlier test
        // stored, such as the last music folder, reaches this one.
        user.DeleteTree(std::u16string(u"Software\\") + Reelcraft::kProductKey);
        // Sets the video system explicitly, so the tests do not depend on whatever the stored
        // settings would give.
        LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
        // The dialogs are opened with this window as their parent, so it has to exist before a
        // test builds one and lasts until TearDown.
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, u"Reelcraft", WS_POPUP | WS_VISIBLE, 20, 20, 900, 600,
                                      HWND(), HMENU()));
        m_folder = TestSupport::MakeScratchFolder("slide-show");
        InstallScenePlugin();
        m_log = m_folder + "/scenes.log";
        // The probe plug-in appends the stills it joins to the file named here, and LogLines reads
        // the same file. The tests count its lines from zero.
        setenv("VELMORA_SCENE_PROBE_LOG", m_log.c_str(), 1);
        WriteBmp(m_folder + "/red.bmp", 220, 40, 40);
        WriteBmp(m_folder + "/green.bmp", 40, 200, 60);
        WriteBmp(m_folder + "/blue.bmp", 40, 60, 220);
        WriteBmp(m_folder + "/sample1.bmp", 240, 200, 40);
        WriteBmp(m_folder + "/sample2.bmp", 120, 40, 160);
        // Registers the two sample stills that the preview falls back on for an album too small to
        // have a scene change. The key path carries single backslashes, as .reg files want, while
        // the values go through Escaped. VELMORA_REGISTRY_DIR has to be set in the environment,
        // because the path is built straight from it.
        TestSupport::WriteFileBytes(std::string(std::getenv("VELMORA_REGISTRY_DIR")) + "/machine.reg",
                                    "REGEDIT4\n\n[Software\\Kovo Corporation\\Reelcraft 2\\2.4\\SlideShow]\n"
                                    "\"StillSample01\"=\"" +
                                        Escaped(m_folder + "/sample1.bmp") +
                                        "\"\n"
                                        "\"StillSample02\"=\"" +
                                        Escaped(m_folder + "/sample2.bmp") + "\"\n");
        m_facade = CreateDiscFlowKeeper();
        ASSERT_NE(m_facade, nullptr);
        // The new still list is the selected one, to which AddStills later adds its pictures.
        Photos().AddStillList();
        ASSERT_NE(Photos().GetBgmList(), nullptr);
        Photos().GetBgmList()->DeleteAllStructAudio(); // no installer's default music here
        Photos().SetRandomTransition(false);           // a new album draws its scene changes
        // Stops the test here if the plug-in folder was not picked up or offers a different set;
        // otherwise the effect numbers used below would mean something else.
        ASSERT_EQ(Photos().GetSceneChangeCount(), SceneChangeCount());
    }
    // The music picker's callbacks and the drive table can refer to locals of the test that
    // installed them, so both are taken out first, before the core is released and the parent
    // window goes.
    void TearDown() override {
        SetMenuMusicPicker({}, {});
        Os::SetTestDriveTable(nullptr);
        unsetenv("VELMORA_SCENE_PROBE_LOG");
        PagesTesting::ReleaseCore(m_facade);
        m_parent.DestroyWindow();
        CWnd::DeleteTempMap();
    }

    // Prepares text for a quoted value of a .reg file, where a backslash and a double quote each
    // need a backslash in front: a\b becomes a\\b. Other characters pass unchanged.
    static std::string Escaped(const std::string& path) {
        std::string escaped;
        for (char c : path) {
            if (c == '\\' || c == '"') {
                escaped.push_back('\\');
            }
            escaped.push_back(c);
        }
        return escaped;
    }
    // The plug-in folder's files as (source, name in the folder); the scene probe by default.
    virtual std::vector<std::pair<std::string, std::string>> ScenePluginFiles() {
        return {{std::string(SCENE_PROBE_PLUGIN_FOLDER) + "/scPagesProbe.so", "scPagesProbe.so"}};
    }
    // The number SetUp expects, counting entry 0, which stands for having no scene change: here
    // that entry, Wipe and Fade. A class that overrides ScenePluginFiles has to override this to
    // match.
    virtual int SceneChangeCount() { return 3; }
    // The real scene-change plug-in with its ptBlank.txt and one pt library, `name`.so from `library`
    // with its names file from the build's plug-in folder.
    static std::vector<std::pair<std::string, std::string>> PluginWithLibrary(const std::string& library,
                                                                           const std::string& name) {
        // ptBlank.txt and the library's names file lie beside the plug-in, while the library
        // itself may come from another folder; hence its full path is a parameter of its own.
        const std::string plugin = SCWIPEHOST_PLUGIN_FILE;
        const std::string plugins = fs::path(plugin).parent_path().string();
        return {{plugin, "scWipeHost.so"},
                {plugins + "/ptBlank.txt", "ptBlank.txt"},
                {library, name + ".so"},
                {plugins + "/" + name + ".txt", name + ".txt"}};
    }
    // Gives the core a plug-in folder holding the files the test class names, so the effect list
    // depends on the test and not on what the build folder happens to contain. ScenePluginFiles is
    // virtual, and as this runs from SetUp and not from a constructor, the override of the derived
    // class is used.
    void InstallScenePlugin() {
        const std::string folder = TestSupport::MakeScratchFolder("slide-show-plugins");
        for (const auto& [source, name] : ScenePluginFiles()) {
            const std::string target = folder + "/" + name;
            // Overwriting lets a run succeed in a folder that still has the files of an earlier
            // one.
            fs::copy_file(source, target, fs::copy_options::overwrite_existing);
            // Sets the mode to exactly 0644, whatever the source file or the umask would have
            // given; the folder gets 0755 below.
            fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                        fs::perms::others_read);
        }
        fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
        // The registry value is how the core learns of the folder, so it must be written before
        // CreateDiscFlowKeeper is called.
        LRegistry registry(u"Kovo Corporation\\Reelcraft 2\\2.4\\Transition");
        // A failing ASSERT leaves just this helper and not SetUp. SetUp then carries on until its
        // own checks, the last of which compares the number of effects.
        ASSERT_TRUE(registry.Save(u"PluginFolderPath", LString(Os::FromNativePath(folder))));
    }
    ILPhotoKeeper& Photos() { return m_facade->GetPhotoKeeper(); }
    // Registers each file with the asset manager and appends a still for it to the selected list.
    // A name may occur more than once: the timing test makes five stills out of three files.
    void AddStills(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            std::shared_ptr<ILAssetItem> item = m_facade->GetAssetItemManager().RegisterPicture(
                LFile(Os::FromNativePath(m_folder + "/" + name).c_str(), 0));
            // The cast gives null both when nothing was registered and when the item is not a
            // picture, so the one check covers both.
            auto picture = std::dynamic_pointer_cast<ILAssetItemPicture>(item);
            ASSERT_TRUE(picture) << name;
            Photos().GetSelectedStillList()->MakeStructStill(picture);
        }
    }
    // Returns the path of a silent tone and writes it on first use. The file is found again by
    // name alone, so one name must always go with one length within a test; a later call with
    // other seconds would return the first file.
    std::string Music(const std::string& name, int seconds) {
        const std::string path = m_folder + "/" + name;
        if (!fs::exists(path)) {
            WriteWav(path, seconds);
        }
        return path;
    }
    // Adds to the slide show's own music list. A dialog works on a copy of that list, which
    // WorkingMusic gives.
    void AddMusic(const std::string& path) { Photos().AddSlideShowBgm(LString(Os::FromNativePath(path))); }
    // Lists file names without their folders, in list order. A null list gives an empty result,
    // and an entry without an audio item appears as "-", so a comparison shows the gap instead of
    // crashing.
    std::vector<std::string> MusicNames(ILStructAudioList* list) {
        std::vector<std::string> names;
        for (unsigned i = 0; list != nullptr && i < list->GetAudioCount(); ++i) {
            std::shared_ptr<ILAssetItemAudio> item;
            list->GetStructAudio(i)->GetAudio(item);
            names.push_back(
                item ? fs::path(Os::Utf16ToUtf8(item->GetPathName().GetString())).filename().string() : "-");
        }
        return names;
    }
    // Reads the whole log afresh on each call; before the plug-in has written anything the result
    // is empty. A line holds the effect's name, the outgoing still and the incoming one, separated
    // by blanks.
    std::vector<std::string> LogLines() {
        std::vector<std::string> lines;
        std::ifstream in(m_log);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    // Moves the clock on until the log holds `count` lines.
    bool PreviewUntil(size_t count) {
        // Advances the session's clock by one frame period at each try, so the preview moves at
        // the test's pace and not in real time. The log may hold more than `count` lines
        // afterwards, as the condition is a minimum.
        return PagesTesting::PumpUntil([&] {
            m_session.Advance(ReelettePlayer::kFramePeriodMs);
            return LogLines().size() >= count;
        });
    }
    // Selects an entry in the dialog's page list as a click would; LB_SETCURSEL alone does not
    // notify the dialog, so the page would not change. Page 1 is the music page and page 2 the
    // time page.
    void ShowPage(DlgSlideShowSettings& dialog, int page) {
        dialog.GetDlgItem(DlgSlideShowSettings::IDC_PAGE_LIST)
            ->SendMessage(LB_SETCURSEL, static_cast<WPARAM>(page), 0);
        Notify(dialog, DlgSlideShowSettings::IDC_PAGE_LIST, LBN_SELCHANGE);
    }

    // Chooses `effect` in the page's list and holds the dialog's preview at its middle, drawn: the
    // clone is 1500 ms long, 44 frames.
    // The page's list offers `expected`, in that order.
    static void ExpectEffectNames(CWnd& effects, const std::vector<std::u16string>& expected) {
        // The count is checked with ASSERT so that the loop does not read past the end of a list
        // that is too short.
        ASSERT_EQ(effects.SendMessage(CB_GETCOUNT, 0, 0), static_cast<LRESULT>(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i) {
            CString text;
            static_cast<CComboBox&>(effects).GetLBText(static_cast<int>(i), text);
            EXPECT_EQ(std::u16string(text.GetString()), expected[i]) << i;
        }
    }
    // The screen as snapshot `name`: the list open over the page (a window of its own above the
    // dialog), the chosen effect's preview held under way.
    void SnapshotOpenList(DlgSlideShowSettings& dialog, CWnd& effects, const char* name) {
        // Frame 22 is the middle of the 44-frame clone. The preview is paused there, so the
        // picture no longer moves while the list is opened and the screen is written.
        ASSERT_TRUE(PagesTesting::PumpUntil([&] {
            m_session.Advance(ReelettePlayer::kFramePeriodMs);
            return dialog.Preview()->GetPosition() >= 22;
        }));
        dialog.Preview()->Pause();
        effects.SendMessage(CB_SHOWDROPDOWN, TRUE, 0);
        // Paints at once what is still waiting to be drawn; without this the snapshot could show
        // the state before the list opened.
        PagesTesting::PaintNow(dialog.m_hWnd);
        PagesTesting::WriteSnapshot(m_session, HWND(), name);
        // Closes the list again, so the previews that follow start from the ordinary page.
        effects.SendMessage(CB_SHOWDROPDOWN, FALSE, 0);
    }
    // Each of `effects` previewed at its middle, checked by `check` with the preview's client area and
    // written as snapshot "SceneChangePreview-<letters of the effect>".
    void CheckEachPreview(DlgSlideShowSettings& dialog, DlgSlideShowSettingsTransition& page,
                          const std::vector<int>& effects, const std::vector<const char*>& letters,
                          const std::function<void(ReelettePlayer&, const CRect&, int)>& check) {
        // Effects are taken in the order given, and the last one stays selected in the page. The
        // tests rely on that: it is the effect that OK stores afterwards.
        for (const int effect : effects) {
            // Adds the effect's letters to any failure inside the loop. `letters` is indexed by
            // effect number, so it needs an entry for number 0 even where the cut is not
            // previewed.
            SCOPED_TRACE(letters[static_cast<size_t>(effect)]);
            ReelettePlayer& preview = PreviewAtMiddle(dialog, page, effect);
            CRect client;
            preview.GetClientRect(&client);
            check(preview, client, effect);
            PagesTesting::WriteSnapshot(m_session, preview.m_hWnd,
                                        std::string("SceneChangePreview-") + letters[static_cast<size_t>(effect)]);
        }
    }
    // Selects an effect, lets its preview run to frame 22, stops it and paints it, so that pixels
    // can be read. It returns the dialog's own player, which is valid while the dialog is open.
    ReelettePlayer& PreviewAtMiddle(DlgSlideShowSettings& dialog, DlgSlideShowSettingsTransition& page,
                                    int effect) {
        page.GetDlgItem(DlgSlideShowSettingsTransition::IDC_EFFECTS)
            ->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(effect), 0);
        // The notification is what restarts the preview with the new effect. The wait below
        // depends on it: the position left by the previous effect is already 22 or more.
        Notify(page, DlgSlideShowSettingsTransition::IDC_EFFECTS, CBN_SELCHANGE);
        ReelettePlayer& preview = *dialog.Preview();
        // EXPECT and not ASSERT, since GoogleTest's fatal checks can be used only in functions
        // returning void.
        EXPECT_TRUE(PagesTesting::PumpUntil([&] {
            // The clock is moved only while the middle has not been reached, so the frame held
            // stays as close to 22 as possible.
            if (preview.GetPosition() < 22) {
                m_session.Advance(ReelettePlayer::kFramePeriodMs);
            }
            return preview.GetPosition() >= 22;
        }));
        preview.Pause();
        // Pausing need not have taken effect when the call returns, so the picture is painted only
        // after the player reports that it has stopped.
        EXPECT_TRUE(PagesTesting::PumpUntil([&] { return !preview.IsPlaying(); }));
        PagesTesting::PaintNow(preview.m_hWnd);
        return preview;
    }

    // Declared before the resources and the parent window, so it is constructed before them and
    // destroyed after them.
    UiTestSession m_session;
    PagesTesting::ProgramResources m_resources;
    CWnd m_parent;
    // Set by CreateDiscFlowKeeper in SetUp and given back through ReleaseCore in TearDown; the
    // tests reach the album and the assets through it.
    ILDiscFlowKeeper* m_facade = nullptr;
    std::string m_folder;
    std::string m_log;
    // Handed to each dialog by address, so it outlives a single dialog. It starts true and is
    // false after the first round of picking music, which the picker test checks.
    bool m_firstBrowse = true;
};

// Follows the log of the probe plug-in, which records which stills are joined by which effect, and
// samples pixels at one point to show that the stills are also drawn.
TEST_F(SlideShowSettingsTest, ThePreviewRunsThroughTheAlbumAndAgainWithTheChosenOrARandomEffect) {
    AddStills({"red.bmp", "green.bmp", "blue.bmp"});
    // In the probe's list 0 is no scene change, 1 is Wipe and 2 is Fade.
    Photos().SelectTransition(1);
    DlgSlideShowSettings dialog(&m_firstBrowse, &Photos(), &m_facade->GetAssetItemManager(), &m_parent);
    // The calls below put steps in a queue; they are carried out while Run shows the dialog. That
    // is why the steps may use the dialog's pages and player, which need the open dialog, and why
    // locals captured by reference have to live until Run returns.
    UiScript script(m_session);
    script
        .Call([&] {
            // Three stills give three joins, the third from the last still back to the first. The
            // fourth line proves that the round starts over.
            ASSERT_TRUE(PreviewUntil(4));
            EXPECT_EQ(LogLines(),
                      (std::vector<std::string>{"Wipe red.bmp green.bmp", "Wipe green.bmp blue.bmp",
                                                "Wipe blue.bmp red.bmp", "Wipe red.bmp green.bmp"}));
            // Half way through a play: the incoming still on the left, the outgoing one on the right.
            ASSERT_TRUE(PagesTesting::PumpUntil([&] {
                // The play under way is the fourth, red to green. Just past the middle the wipe's
                // edge lies near the centre, so samples close to the left and right sides fall
                // clearly on one still each: green has come in on the left, red is still on the
                // right.
                m_session.Advance(ReelettePlayer::kFramePeriodMs);
                return dialog.Preview()->GetPosition() > 24;
            }));
            ReelettePlayer& preview = *dialog.Preview();
            preview.Pause();
            ASSERT_TRUE(PagesTesting::PumpUntil([&] { return !preview.IsPlaying(); }));
            PagesTesting::PaintNow(preview.m_hWnd);
            CRect client;
            preview.GetClientRect(&client);
            EXPECT_EQ(PagesTesting::PixelAt(preview.m_hWnd, 4, client.Height() / 2), RGB(40, 200, 60));
            EXPECT_EQ(PagesTesting::PixelAt(preview.m_hWnd, client.Width() - 4, client.Height() / 2),
                      RGB(220, 40, 40));
            PagesTesting::WriteSnapshot(m_session, dialog.m_hWnd, "DlgSlideShowSettings-Transition");

            // Another effect restarts the preview at the next still with it.
            DlgSlideShowSettingsTransition& page = *dialog.TransitionPage();
            page.GetDlgItem(DlgSlideShowSettingsTransition::IDC_EFFECTS)->SendMessage(CB_SETCURSEL, 2, 0);
            Notify(page, DlgSlideShowSettingsTransition::IDC_EFFECTS, CBN_SELCHANGE);
            // Read without moving the clock, so the notification itself must have started the new
            // preview. The play before joined red and green; the next pair is green and blue.
            EXPECT_EQ(LogLines().back(), "Fade green.bmp blue.bmp");

            // Random: the list is off and every step takes an effect of its own choosing.
            page.CheckDlgButton(DlgSlideShowSettingsTransition::IDC_RANDOM, BST_CHECKED);
            Notify(page, DlgSlideShowSettingsTransition::IDC_RANDOM, BN_CLICKED);
            EXPECT_FALSE(Enabled(page, DlgSlideShowSettingsTransition::IDC_EFFECTS));
            const size_t before = LogLines().size();
            ASSERT_TRUE(PreviewUntil(before + 3));
            const std::vector<std::string> lines = LogLines();
            const std::vector<std::string> stills = {"blue.bmp red.bmp", "red.bmp green.bmp",
                                                     "green.bmp blue.bmp"};
            for (size_t i = 0; i < 3; ++i) {
                const std::string& line = lines[before - 1 + i];
                const size_t blank = line.find(' ');
                // An effect's name may contain blanks, so the line is split from its end. In "No
                // scene change blue.bmp red.bmp" the inner search finds the blank before red.bmp
                // and the outer one the blank before blue.bmp; what stands in front is the effect.
                const std::string effect = line.substr(0, line.rfind(' ', line.rfind(' ') - 1));
                EXPECT_TRUE(effect == "No scene change" || effect == "Wipe" || effect == "Fade") << line;
                EXPECT_NE(blank, std::string::npos);
                // The choice of effect is random, the stills are not: they go on through the album
                // from where the fade left off.
                EXPECT_EQ(line.substr(effect.size() + 1), stills[i]) << line;
            }
            page.CheckDlgButton(DlgSlideShowSettingsTransition::IDC_RANDOM, BST_UNCHECKED);
            Notify(page, DlgSlideShowSettingsTransition::IDC_RANDOM, BN_CLICKED);
            EXPECT_TRUE(Enabled(page, DlgSlideShowSettingsTransition::IDC_EFFECTS));
            // Entry 0, "No scene change", is stored as no transition at all.
            page.GetDlgItem(DlgSlideShowSettingsTransition::IDC_EFFECTS)->SendMessage(CB_SETCURSEL, 0, 0);
            Notify(page, DlgSlideShowSettingsTransition::IDC_EFFECTS, CBN_SELCHANGE);
            // No click is sent for this box, so the flag checked after the dialog has closed must
            // come from the state of the box at OK.
            page.CheckDlgButton(DlgSlideShowSettingsTransition::IDC_DATE_TIME, BST_CHECKED);
            // Posted rather than sent, so this step has returned to the script before the dialog
            // handles OK and closes.
            dialog.PostMessage(WM_COMMAND, DlgSlideShowSettings::IDC_OK, 0);
        })
        .Run([&] { EXPECT_EQ(dialog.DoModal(), IDOK); });
    // The album is examined after DoModal has returned, because the choices made on the pages
    // reach it through OK.
    EXPECT_EQ(Photos().GetSelectedTransition(), 0);
    EXPECT_FALSE(Photos().IsUseTransition());
    EXPECT_FALSE(Photos().IsRandomTransition());
    EXPECT_TRUE(Photos().IsDateInSubtitle());
    EXPECT_FALSE(Photos().IsNameInSubtitle());
}

// One still has no partner for a scene change, so the sample stills registered in SetUp are joined
// instead, forth and back.
TEST_F(SlideShowSettingsTest, AnAlbumOfOneStillPreviewsTheTwoSampleStillsInTurn) {
    AddStills({"red.bmp"});
    Photos().SelectTransition(1);
    DlgSlideShowSettings dialog(&m_firstBrowse, &Photos(), &m_facade->GetAssetItemManager(), &m_parent);
    UiScript script(m_session);
    script
        .Call([&] {
            // Three lines are needed: the second shows the way back, the third that it alternates
            // and does not stop.
            ASSERT_TRUE(PreviewUntil(3));
            const std::vector<std::string> lines = LogLines();
            const std::string forth = "Wipe sample1.bmp sample2.bmp";
            const std::string back = "Wipe sample2.bmp sample1.bmp";
            // Either sample may come first, so the test takes its direction from the first line
            // and derives the other two from it.
            ASSERT_TRUE(lines[0] == forth || lines[0] == back) << lines[0];
            EXPECT_EQ(lines[1], lines[0] == forth ? back : forth);
            EXPECT_EQ(lines[2], lines[0]);
            // The place in the album does not move on while the samples are playing.
            EXPECT_EQ(dialog.PreviewPosition(), 0u);
            dialog.PostMessage(WM_COMMAND, IDCANCEL, 0);
        })
        .Run([&] { EXPECT_EQ(dialog.DoModal(), IDCANCEL); });
}

TEST_F(SlideShowSettingsTest, TheFittedTimeSharesTheMusicOutAndWithoutMusicTheFixedDefaultIsStored) {
    // Five stills have four scene changes between them, the 4 in the calculation below.
    AddStills({"red.bmp", "green.bmp", "blue.bmp", "red.bmp", "green.bmp"});
    Photos().SelectTransition(1); // 2 s
    struct Case {
        int musicSeconds; // 0: none
        const char16_t* shown;
    };
    // (60000 - 4 x 2000) / 5 = 10400 ms; 5 s of music is shorter than the four changes: the minimum.
    for (const Case& row : {Case{60, u"10"}, Case{5, u"3"}, Case{0, u"0"}}) {
        // The album is shared by the three rounds, so its music is cleared first. Other settings
        // carry over: the 5 s round leaves fitting switched on, and the round without music must
        // switch it off again.
        Photos().GetBgmList()->DeleteAllStructAudio();
        if (row.musicSeconds > 0) {
            // The length is part of the name, as Music would otherwise return the file of an
            // earlier round.
            AddMusic(Music("music" + std::to_string(row.musicSeconds) + ".wav", row.musicSeconds));
        }
        DlgSlideShowSettings dialog(&m_firstBrowse, &Photos(), &m_facade->GetAssetItemManager(), &m_parent);
        UiScript script(m_session);
        script.Call([&] {
            ShowPage(dialog, 2);
            DlgSlideShowSettingsTime& page = *dialog.TimePage();
            EXPECT_TRUE(Visible(dialog, DlgSlideShowSettings::IDC_PREVIEW));
            EXPECT_TRUE((page.GetStyle() & WS_VISIBLE) != 0);
            // The fitted time is filled in as soon as the page is shown, before fitting is chosen:
            // 10400 ms appears as 10 whole seconds, and without music it is 0.
            EXPECT_EQ(Text(page, DlgSlideShowSettingsTime::IDC_FIT_SECONDS), CString(row.shown));
            // Setting one radio button through CheckDlgButton does not clear the others of its
            // group, so the button for a fixed time is cleared by hand.
            page.CheckDlgButton(DlgSlideShowSettingsTime::IDC_BY_TIME, BST_UNCHECKED);
            page.CheckDlgButton(DlgSlideShowSettingsTime::IDC_FIT_TO_MUSIC, BST_CHECKED);
            Notify(page, DlgSlideShowSettingsTime::IDC_FIT_TO_MUSIC, BN_CLICKED);
            const bool music = row.musicSeconds > 0;
            EXPECT_TRUE(Enabled(page, DlgSlideShowSettingsTime::IDC_FIT_LABEL));
            EXPECT_FALSE(Enabled(page, DlgSlideShowSettingsTime::IDC_SECONDS));
            // The sentence with the fitted seconds is visible only if there is music to fit to;
            // the 0 of the last round is therefore never shown.
            for (int id : {DlgSlideShowSettingsTime::IDC_FIT_LEAD, DlgSlideShowSettingsTime::IDC_FIT_SECONDS,
                           DlgSlideShowSettingsTime::IDC_FIT_UNIT}) {
                EXPECT_EQ(Visible(page, id), music) << id;
            }
            if (row.musicSeconds == 60) {
                PagesTesting::WriteSnapshot(m_session, dialog.m_hWnd, "DlgSlideShowSettings-Time");
            }
            dialog.PostMessage(WM_COMMAND, DlgSlideShowSettings::IDC_OK, 0);
        });
        // Counts the message boxes. The answer is prepared only for the round without music, and
        // the counter proves afterwards that the box really came up once there.
        int boxes = 0;
        if (row.musicSeconds == 0) {
            script.AnswerBox(IDOK, [&](const UiBoxInfo& box) {
                ++boxes;
                EXPECT_NE(box.text.find(u"shown for 3 seconds"), std::u16string::npos);
                EXPECT_EQ(box.style & MB_ICONMASK, 0u);
            });
        }
        // Even after the message box OK closes the dialog; the choice is replaced, not refused.
        script.Run([&] { EXPECT_EQ(dialog.DoModal(), IDOK); });
        EXPECT_EQ(boxes, row.musicSeconds == 0 ? 1 : 0);
        // Fitting is stored as a flag of its own. The fixed time stays at 3000 ms in all three
        // rounds, also where 10 s was the fitted result.
        EXPECT_EQ(Photos().IsFitToBgm(), row.musicSeconds > 0);
        EXPECT_EQ(Photos().GetStillTime(), 3000);
    }
}

TEST_F(SlideShowSettingsTest, TheSecondsAreKeptWithinTheLimitsWhenTheEditIsLeft) {
    AddStills({"red.bmp", "green.bmp"});
    // The album keeps milliseconds while the page shows whole seconds, so 7000 appears as 7.
    Photos().SetStillTime(7000);
    DlgSlideShowSettings dialog(&m_firstBrowse, &Photos(), &m_facade->GetAssetItemManager(), &m_parent);
    UiScript script(m_session);
    script
        .Call([&] {
            ShowPage(dialog, 2);
            DlgSlideShowSettingsTime& page = *dialog.TimePage();
            EXPECT_EQ(page.GetSecondsText(), CString(u"7"));
            // UDM_GETRANGE returns the upper limit in the low word and the lower limit in the high
            // word, hence 99 before 3.
            EXPECT_EQ(page.GetDlgItem(DlgSlideShowSettingsTime::IDC_SPIN)->SendMessage(UDM_GETRANGE, 0, 0),
                      MAKELONG(99, 3));
            struct Case {
                const char16_t* typed;
                const char16_t* kept;
            };
            // Too large a number becomes 99 and too small a one 3. A negative number ends at the
            // upper limit, not the lower, and text that is no number ends at 3. The valid 12 comes
            // last because it is what OK stores.
            for (const Case& row : {Case{u"120", u"99"}, Case{u"1", u"3"}, Case{u"-5", u"99"},
                                    Case{u"abc", u"3"}, Case{u"12", u"12"}}) {
                // The text is corrected when the edit loses the focus, so the focus is put there
                // first and moved to another control after typing. Setting the text alone would
                // not trigger the correction.
                page.GetDlgItem(DlgSlideShowSettingsTime::IDC_SECONDS)->SetFocus();
                page.SetDlgItemText(DlgSlideShowSettingsTime::IDC_SECONDS, row.typed);
                page.GetDlgItem(DlgSlideShowSettingsTime::IDC_BY_TIME)->SetFocus();
                EXPECT_EQ(page.GetSecondsText(), CString(row.kept)) << Os::Utf16ToUtf8(row.typed);
            }
            dialog.PostMessage(WM_COMMAND, DlgSlideShowSettings::IDC_OK, 0);
        })
        .Run([&] { EXPECT_EQ(dialog.DoModal(), IDOK); });
    // The last row's 12 seconds, turned back into milliseconds.
    EXPECT_EQ(Photos().GetStillTime(), 12000);
}

TEST_F(SlideShowSettingsTest, TheMusicListTotalsDeletesAndMovesOnACopyThatOnlyOkWritesBack) {
    AddStills({"red.bmp", "green.bmp"});
    // 61 + 185 + 2 = 248 seconds, which the page totals as 00:04:08.
    AddMusic(Music("short.wav", 61));
    AddMusic(Music("long.wav", 185));
    AddMusic(Music("third.wav", 2));
    // Cancel comes first: it must leave the album's three tones alone, and the second round then
    // needs all three again for the same steps to work.
    for (const bool keep : {false, true}) {
        DlgSlideShowSettings dialog(&m_firstBrowse, &Photos(), &m_facade->GetAssetItemManager(), &m_parent);
        UiScript script(m_session);
        script.Call([&] {
            ShowPage(dialog, 1);
            DlgSlideShowSettingsBgm& page = *dialog.MusicPage();
            EXPECT_EQ(Text(page, DlgSlideShowSettingsBgm::IDC_TOTAL), CString(u"00:04:08"));
            CListCtrl& list = *static_cast<CListCtrl*>(page.GetDlgItem(DlgSlideShowSettingsBgm::IDC_LIST));
            // The first column counts from one, so row 1 shows 2; 185 seconds appear as 00:03:05.
            EXPECT_EQ(list.GetItemText(1, 0), CString(u"2"));
            EXPECT_EQ(list.GetItemText(1, 1), CString(u"long.wav"));
            EXPECT_EQ(list.GetItemText(1, 2), CString(u"00:03:05"));
            // The last row goes: the new last row is selected; 61 s + 3 min 5 s are left.
            list.SetItemState(0, 0, LVIS_SELECTED | LVIS_FOCUSED);
            list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            Notify(page, DlgSlideShowSettingsBgm::IDC_DELETE, BN_CLICKED);
            EXPECT_EQ(Text(page, DlgSlideShowSettingsBgm::IDC_TOTAL), CString(u"00:04:06"));
            EXPECT_EQ(list.GetItemCount(), 2);
            EXPECT_EQ(page.GetSelectedRow(), 1);
            // On the last of the two remaining rows there is nothing below to change places with,
            // but there is a row above.
            EXPECT_FALSE(Enabled(page, DlgSlideShowSettingsBgm::IDC_DOWN));
            EXPECT_TRUE(Enabled(page, DlgSlideShowSettingsBgm::IDC_UP));
            PagesTesting::WriteSnapshot(m_session, dialog.m_hWnd, "DlgSlideShowSettings-Bgm");
            Notify(page, DlgSlideShowSettingsBgm::IDC_UP, BN_CLICKED);
            // The move shows in the dialog's copy. The selection follows the moved row to the top,
            // so a second click on Up acts on the first row.
            EXPECT_EQ(MusicNames(dialog.WorkingMusic()), (std::vector<std::string>{"long.wav", "short.wav"}));
            EXPECT_EQ(page.GetSelectedRow(), 0);
            // Move up on the first row only fills the list again.
            Notify(page, DlgSlideShowSettingsBgm::IDC_UP, BN_CLICKED);
            EXPECT_EQ(page.GetSelectedRow(), 0);
            dialog.PostMessage(WM_COMMAND, keep ? DlgSlideShowSettings::IDC_OK : IDCANCEL, 0);
        });
        script.Run([&] { dialog.DoModal(); });
        // After Cancel the album has the original three in their old order; after OK it has lost
        // the third and carries the new order.
        const Names expected =
            keep ? Names{"long.wav", "short.wav"} : Names{"short.wav", "long.wav", "third.wav"};
        EXPECT_EQ(MusicNames(Photos().GetBgmList()), expected);
    }
}

TEST_F(SlideShowSettingsTest, ListeningFollowsTheSelectionAndPlaysDownTheListToItsEnd) {
    AddStills({"red.bmp", "green.bmp"});
    // Tones of one second, so the end of each comes after about ten steps of the clock below.
    AddMusic(Music("one.wav", 1));
    AddMusic(Music("two.wav", 1));
    AddMusic(Music("three.wav", 1));
    DlgSlideShowSettings dialog(&m_firstBrowse, &Photos(), &m_facade->GetAssetItemManager(), &m_parent);
    UiScript script(m_session);
    script
        .Call([&] {
            ShowPage(dialog, 1);
            DlgSlideShowSettingsBgm& page = *dialog.MusicPage();
            CListCtrl& list = *static_cast<CListCtrl*>(page.GetDlgItem(DlgSlideShowSettingsBgm::IDC_LIST));
            CWnd& play = *page.GetDlgItem(DlgSlideShowSettingsBgm::IDC_PLAY);
            CRect face;
            play.GetClientRect(&face);
            // The button's picture tells whether it is playing. It is repainted at once and
            // sampled near its middle, where the idle and the playing picture have different
            // colours.
            auto playColour = [&] {
                PagesTesting::PaintNow(play.m_hWnd);
                return PagesTesting::PixelAt(play.m_hWnd, face.Width() / 2 - 1, face.Height() / 2);
            };
            const COLORREF idle = playColour();
            EXPECT_FALSE(Enabled(page, DlgSlideShowSettingsBgm::IDC_STOP));
            // Nothing has been selected by the test yet, and listening begins with the first row.
            Notify(page, DlgSlideShowSettingsBgm::IDC_PLAY, BN_CLICKED);
            EXPECT_TRUE(page.IsPlaying());
            EXPECT_TRUE(page.PlayingPath().Find(u"one.wav") >= 0);
            EXPECT_NE(playColour(), idle);
            EXPECT_TRUE(Enabled(page, DlgSlideShowSettingsBgm::IDC_STOP));
            // Another row selected while playing plays that row.
            list.SetItemState(0, 0, LVIS_SELECTED | LVIS_FOCUSED);
            // A list control reports a changed item state to its parent by itself, so unlike the
            // combo box it needs no call of Notify. The old row is deselected first, leaving a
            // single selected row.
            list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            EXPECT_TRUE(page.IsPlaying());
            EXPECT_TRUE(page.PlayingPath().Find(u"two.wav") >= 0)
                << Os::Utf16ToUtf8(page.PlayingPath().Str());
            // Its end plays the next row; the end of the last row stops with the idle picture.
            ASSERT_TRUE(PagesTesting::PumpUntil([&] {
                // Steps of 100 ms, short against the one-second tones, so the change from one tone
                // to the next is not jumped over.
                m_session.Advance(100);
                return page.PlayingPath().Find(u"three.wav") >= 0;
            }));
            // Playing on moves the selection too, not just the sound.
            EXPECT_EQ(page.GetSelectedRow(), 2);
            ASSERT_TRUE(PagesTesting::PumpUntil([&] {
                m_session.Advance(100);
                return !page.IsPlaying();
            }));
            // At the end of the list playing does not wrap round to the first row, and the
            // selection stays on the last.
            EXPECT_EQ(page.GetSelectedRow(), 2);
            EXPECT_EQ(playColour(), idle);
            EXPECT_FALSE(Enabled(page, DlgSlideShowSettingsBgm::IDC_STOP));
            // Leaving the page stops listening.
            Notify(page, DlgSlideShowSettingsBgm::IDC_PLAY, BN_CLICKED);
            EXPECT_TRUE(page.IsPlaying());
            // The page object lives on while another page is shown, so its state can still be
            // asked for.
            ShowPage(dialog, 0);
            EXPECT_FALSE(page.IsPlaying());
            dialog.PostMessage(WM_COMMAND, IDCANCEL, 0);
        })
        .Run([&] { dialog.DoModal(); });
}

// Drives the drag with the pointer itself, since the drag depends on press, move and release
// arriving in order at the list control.
TEST_F(SlideShowSettingsTest, ARowDraggedOntoAnotherMovesThere) {
    AddStills({"red.bmp", "green.bmp"});
    AddMusic(Music("one.wav", 1));
    AddMusic(Music("two.wav", 1));
    AddMusic(Music("three.wav", 1));
    // Where the rows lie, from a first opening (the layout is the same every time).
    CRect first;
    // The points of the drag are fixed when the script's steps are set up, before the second
    // dialog is open. They are therefore measured in a dialog opened and cancelled beforehand.
    CRect last;
    {
        DlgSlideShowSettings dialog(&m_firstBrowse, &Photos(), &m_facade->GetAssetItemManager(), &m_parent);
        UiScript script(m_session);
        script
            .Call([&] {
                // Read without switching to the music page first: the rows already have their
                // places while the page is hidden.
                auto& list = *static_cast<CListCtrl*>(
                    dialog.MusicPage()->GetDlgItem(DlgSlideShowSettingsBgm::IDC_LIST));
                list.GetItemRect(0, &first, 0);
                list.GetItemRect(2, &last, 0);
                dialog.PostMessage(WM_COMMAND, IDCANCEL, 0);
            })
            .Run([&] { dialog.DoModal(); });
    }
    // Guards the measurement: with both rows at one height the drag would not lead to another row,
    // and the test would say nothing.
    ASSERT_GT(last.top, first.top);
    DlgSlideShowSettings dialog(&m_firstBrowse, &Photos(), &m_facade->GetAssetItemManager(), &m_parent);
    // A target is worked out when a step needs it. The page and its list exist only once the
    // dialog has been opened, so until then the function gives an empty handle.
    const UiTarget list([&] {
        CWnd* page = dialog.MusicPage();
        CWnd* control = page ? page->GetDlgItem(DlgSlideShowSettingsBgm::IDC_LIST) : nullptr;
        return control ? control->m_hWnd : HWND();
    });
    const CPoint from(first.left + 40, first.CenterPoint().y);
    const CPoint to(last.left + 44, last.CenterPoint().y);
    UiScript script(m_session);
    // The pointer first moves a few pixels away from where it was pressed, then on to the last
    // row. The check before the release shows that the dragging is under way, so the new order
    // cannot come from a plain click.
    script.Call([&] { ShowPage(dialog, 1); })
        .Press(list, from.x, from.y)
        .MoveTo(list, from.x + 6, from.y + 6)
        .MoveTo(list, to.x, to.y)
        .Call([&] { EXPECT_TRUE(dialog.MusicPage()->IsDragging()); })
        .Release(list, to.x, to.y)
        .Call([&] {
            EXPECT_FALSE(dialog.MusicPage()->IsDragging());
            // The row takes the place of the one it is dropped on: one.wav goes to index 2, the
            // two below it move up by one, and the selection goes with the dragged row.
            EXPECT_EQ(MusicNames(dialog.WorkingMusic()),
                      (std::vector<std::string>{"two.wav", "three.wav", "one.wav"}));
            EXPECT_EQ(dialog.MusicPage()->GetSelectedRow(), 2);
            dialog.PostMessage(WM_COMMAND, IDCANCEL, 0);
        })
        .Run([&] { dialog.DoModal(); });
}

// Replaces the music picker and the downloader with functions that record what they are asked for.
// The first pick has a local file, an address to fetch and a picture; the second a file on a
// removable drive.
TEST_F(SlideShowSettingsTest, PickedMusicIsFetchedOnceWhereNeededAndCopiedOffARemovableDrive) {
    AddStills({"red.bmp", "green.bmp"});
    const std::string medium = TestSupport::MakeScratchFolder("slide-show-medium");
    // The scratch folders share one device: the drive table says which drive they are on, first a
    // fixed one, then a removable one.
    const std::vector<Os::DriveEntry> fixed = {
        Os::DriveEntry{u'C', Os::Utf8ToUtf16(TestSupport::ScratchRoot()), Os::DriveEntry::Kind::Fixed}};
    const std::vector<Os::DriveEntry> removable = {
        Os::DriveEntry{u'E', Os::Utf8ToUtf16(medium), Os::DriveEntry::Kind::Removable}};
    // The table is passed as a pointer, so both vectors have to exist for as long as they are in
    // use.
    Os::SetTestDriveTable(&fixed);
    const std::string local = Music("local.wav", 2);
    const std::string fetched = Music("fetched.wav", 2);
    const std::string onMedium = medium + "/medium.wav";
    WriteWav(onMedium, 2);
    // A picture among the picked files, to be turned down as music while the others are still
    // added.
    fs::copy_file(MediaFixtures::FixturePath("still.png"), m_folder + "/picture.png",
                  fs::copy_options::overwrite_existing);
    std::vector<MenuMusicRequest> requests;
    std::vector<std::vector<CString>> downloads;
    // Tells the first call of the picker from the later ones.
    int round = 0;
    SetMenuMusicPicker(
        [&](const MenuMusicRequest& request, CWnd*) {
            requests.push_back(request);
            MenuMusicPick pick;
            pick.result = 1;
            // The folder where the picking ended. The next request has to start there, which is
            // checked after the dialog has closed.
            pick.lastTreePath = u"file:///picked/here";
            if (round++ == 0) {
                // The flag in the middle marks an item that has to be fetched first; the address
                // alone has it.
                pick.items = {{CString(Os::Utf8ToUtf16(local)), false, {}},
                              {u"http://server/one.wav", true, {}},
                              {CString(Os::Utf8ToUtf16(m_folder + "/picture.png")), false, {}}};
            } else {
                pick.items = {{CString(Os::Utf8ToUtf16(onMedium)), false, {}}};
            }
            return pick;
        },
        [&](const std::vector<PickedMusic>& items, CWnd*) {
            // Notes down the paths of each call, so the test can check both how often the
            // downloader was called and with what.
            std::vector<CString> paths;
            for (const PickedMusic& item : items) {
                paths.push_back(item.path);
            }
            downloads.push_back(paths);
            return std::vector<CString>{CString(Os::Utf8ToUtf16(fetched))};
        });
    DlgSlideShowSettings dialog(&m_firstBrowse, &Photos(), &m_facade->GetAssetItemManager(), &m_parent);
    UiScript script(m_session);
    script
        .Call([&] {
            ShowPage(dialog, 1);
            // Posted, because adding brings up a message box that the next step must answer. A
            // direct send would keep this step waiting for that answer.
            dialog.MusicPage()->PostMessage(WM_COMMAND, DlgSlideShowSettingsBgm::IDC_ADD, 0);
        })
        .AnswerBox(IDOK,
                   [](const UiBoxInfo& box) {
                       EXPECT_NE(box.text.find(u"could not be used as music"), std::u16string::npos)
                           << Os::Utf16ToUtf8(box.text);
                   })
        .Call([&] {
            // The fetched file stands where the address was, the order of the pick is kept and the
            // picture is left out.
            EXPECT_EQ(MusicNames(dialog.WorkingMusic()),
                      (std::vector<std::string>{"local.wav", "fetched.wav"}));
            EXPECT_FALSE(m_firstBrowse);
            // Changing the table makes the folder of medium.wav a removable drive for the second
            // pick; the files themselves stay where they are.
            Os::SetTestDriveTable(&removable);
            dialog.MusicPage()->PostMessage(WM_COMMAND, DlgSlideShowSettingsBgm::IDC_ADD, 0);
        })
        .AnswerBox(IDYES, [](const UiBoxInfo& box) {
            // This question is asked for the file on the removable drive; answering Yes has it
            // copied.
            EXPECT_NE(box.text.find(u"removable"), std::u16string::npos);
        });
    // The still manager's import copies the file and adds the copy; the page shows it once the
    // import's progress dialog has closed.
    auto list = [&] {
        // Looked up at each call, since the control does not exist before the dialog is open.
        return static_cast<CListCtrl*>(dialog.MusicPage()->GetDlgItem(DlgSlideShowSettingsBgm::IDC_LIST));
    };
    // The import finishes some time after the question is answered, so the checks wait for the
    // third row instead of following at once.
    PagesTesting::WhenReady(
        script, [&] { return list()->GetItemCount() == 3; },
        [&] {
            EXPECT_EQ(dialog.WorkingMusic()->GetAudioCount(), 3u);
            const std::vector<std::string> names = MusicNames(dialog.WorkingMusic());
            EXPECT_EQ(names.back(), "medium.wav");
            std::shared_ptr<ILAssetItemAudio> copy;
            dialog.WorkingMusic()->GetStructAudio(2)->GetAudio(copy);
            // The entry must refer to the copy: its path may not contain the folder of the
            // removable drive.
            EXPECT_EQ(Os::Utf16ToUtf8(copy->GetPathName().GetString()).find(medium), std::string::npos);
            EXPECT_EQ(dialog.MusicPage()->GetSelectedRow(), 2);
            dialog.PostMessage(WM_COMMAND, IDCANCEL, 0);
        });
    script.Run([&] { dialog.DoModal(); });
    // One request for each click on Add; the rejected picture did not lead to another.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].extensions, (std::vector<CString>{u"mp3", u"wav"}));
    EXPECT_EQ(requests[1].startUrl, CString(u"file:///picked/here")); // the last folder of kind 3
    CString last;
    // The last folder is remembered although the dialog was cancelled: it belongs to the picking,
    // not to the slide show.
    EXPECT_TRUE(QavePropRegistryUtils().LoadLastPath(QavePropRegistryUtils::SlideShowMusic, last));
    // The local files are not fetched: only the one item that needs it, once.
    EXPECT_EQ(downloads, (std::vector<std::vector<CString>>{{u"http://server/one.wav"}}));
    // Cancel: the slide show has none of it.
    EXPECT_EQ(Photos().GetBgmCount(), 0u);
}

// The real scene-change plug-in with its ptBlank.txt and the pt probe library beside it: the list is
// the built-in cut, then each installed effect, and each previews between the album's stills.
class SceneChangeListTest : public SlideShowSettingsTest {
protected:
    // Two effect libraries from different folders, each with its names file, so the order between
    // libraries can be tested as well.
    std::vector<std::pair<std::string, std::string>> ScenePluginFiles() override {
        const std::string plugin = SCWIPEHOST_PLUGIN_FILE;
        const std::string plugins = fs::path(plugin).parent_path().string();
        return {{plugin, "scWipeHost.so"},
                {plugins + "/ptBlank.txt", "ptBlank.txt"},
                {plugins + "/ptGlint.so", "ptGlint.so"},
                {plugins + "/ptGlint.txt", "ptGlint.txt"},
                {std::string(PT_PROBE_FOLDER) + "/ptProbe.so", "ptProbe.so"},
                {std::string(PT_PROBE_FOLDER) + "/ptProbe.txt", "ptProbe.txt"}};
    }
    // The cut, eleven effects of ptGlint and two of the probe.
    int SceneChangeCount() override { return 14; }
};

// The album made in SetUp is a new slide show: it has the default scene change, ptGlint's page roll.
TEST_F(SceneChangeListTest, ANewSlideShowOpensOnThePageRoll) {
    AddStills({"red.bmp", "blue.bmp"});
    // No effect is selected by this test; whatever the new album came with is what is being
    // checked.
    EXPECT_TRUE(Photos().IsUseTransition());
    DlgSlideShowSettings dialog(&m_firstBrowse, &Photos(), &m_facade->GetAssetItemManager(), &m_parent);
    UiScript script(m_session);
    script
        .Call([&] {
            CWnd& effects = *dialog.TransitionPage()->GetDlgItem(DlgSlideShowSettingsTransition::IDC_EFFECTS);
            // Compares the name of the selected entry and not its number, so the test does not
            // depend on the entry's place in the list.
            const int chosen = static_cast<int>(effects.SendMessage(CB_GETCURSEL, 0, 0));
            CString text;
            static_cast<CComboBox&>(effects).GetLBText(chosen, text);
            EXPECT_EQ(std::u16string(text.GetString()), u"Page roll");
            dialog.PostMessage(WM_COMMAND, IDCANCEL, 0);
        })
        .Run([&] { dialog.DoModal(); });
}

TEST_F(SceneChangeListTest, TheListHasTheCutThenEachInstalledEffectAndEachPreviewsAtItsMiddle) {
    AddStills({"red.bmp", "blue.bmp"});
    // Entry 8 is the flip, counting the cut as 0; the dialog must open with it selected.
    Photos().SelectTransition(8);
    DlgSlideShowSettings dialog(&m_firstBrowse, &Photos(), &m_facade->GetAssetItemManager(), &m_parent);
    UiScript script(m_session);
    script
        .Call([&] {
            DlgSlideShowSettingsTransition& page = *dialog.TransitionPage();
            CWnd& effects = *page.GetDlgItem(DlgSlideShowSettingsTransition::IDC_EFFECTS);
            // The libraries in name order: ptGlint's eleven, then the probe's two.
            const std::vector<std::u16string> expected = {
                u"Cut",       u"Swirl", u"Pan",     u"Amoeba",       u"Ripple", u"Page slide", u"Page turn",
                u"Page roll", u"Flip",  u"Shatter", u"Broken glass", u"Melt",   u"Probe wipe", u"Probe fade"};
            ExpectEffectNames(effects, expected);
            EXPECT_EQ(effects.SendMessage(CB_GETCURSEL, 0, 0), 8);
            // The list open over the page with the flip chosen, and its preview under way.
            SnapshotOpenList(dialog, effects, "DlgSlideShowSettings-SceneChanges");

            const COLORREF red = RGB(220, 40, 40);
            const COLORREF blue = RGB(40, 60, 220);
            // In the order of the list above, so that an effect's number finds its letters; they
            // name the snapshots.
            const std::vector<const char*> letters = {"NOML", "SSWI", "SPAN", "SAMB", "SRIP", "SPSL", "SPTU",
                                                      "SPRL", "S3FP", "S3BG", "SBGL", "SMLT", "PRBW", "PRBF"};
            // The cut is put last on purpose: it is still selected when OK comes, and the checks
            // after the dialog see how it is stored.
            CheckEachPreview(dialog, page, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0}, letters,
                             [&](ReelettePlayer& preview, const CRect& client, int effect) {
                const COLORREF left = PagesTesting::PixelAt(preview.m_hWnd, 4, client.Height() / 2);
                const COLORREF right =
                    PagesTesting::PixelAt(preview.m_hWnd, client.Width() - 4, client.Height() / 2);
                if (effect == 0) {
                    EXPECT_EQ(left, right) << "the cut shows the incoming still whole";
                    // The two stills take turns as the incoming one, so either colour is right,
                    // but it must fill the picture from side to side. The checks of the wipes
                    // accept both directions for the same reason.
                    EXPECT_TRUE(left == red || left == blue) << std::hex << left;
                } else if (effect < 12) {
                    // ptGlint's effects half way: something of the stills is drawn; the page roll
                    // has unrolled one still over the left while the other is still on the right;
                    // the flip's cards stand edge-on over its mid-grey ground.
                    EXPECT_NE(left, RGB(0, 0, 0));
                    EXPECT_NE(right, RGB(0, 0, 0));
                    if (effect == 7) {
                        EXPECT_TRUE((left == red && right == blue) || (left == blue && right == red))
                            << std::hex << left << " " << right;
                    }
                    if (effect == 8) {
                        EXPECT_EQ(left, RGB(128, 128, 128));
                        EXPECT_EQ(right, RGB(128, 128, 128));
                    }
                } else if (effect == 12) {
                    EXPECT_TRUE((left == red && right == blue) || (left == blue && right == red))
                        << std::hex << left << " " << right;
                } else {
                    // A fade treats the whole picture alike, so both sides have the same colour, a
                    // mixture that is neither still's.
                    EXPECT_EQ(left, right);
                    EXPECT_NE(left, red) << "half way between the two stills";
                    EXPECT_NE(left, blue);
                }
            });
            dialog.PostMessage(WM_COMMAND, DlgSlideShowSettings::IDC_OK, 0);
        })
        .Run([&] { EXPECT_EQ(dialog.DoModal(), IDOK); });
    // Both the number and the flag are checked: entry 0 switches scene changes off.
    EXPECT_EQ(Photos().GetSelectedTransition(), 0);
    EXPECT_FALSE(Photos().IsUseTransition()) << "the cut is stored as no scene change";
}

// The scene-change plug-in with ptDrift beside it: the list is the cut, then the explosion, the
// carousel and the implosion, and each previews its particles between the album's stills.
class DriftSceneChangeListTest : public SlideShowSettingsTest {
protected:
    std::vector<std::pair<std::string, std::string>> ScenePluginFiles() override {
        return PluginWithLibrary(PTDRIFT_LIBRARY_FILE, "ptDrift");
    }
    // The cut and the three particle effects.
    int SceneChangeCount() override { return 4; }
};

TEST_F(DriftSceneChangeListTest, TheParticleEffectsFollowTheCutAndPreviewTheirParticles) {
    AddStills({"red.bmp", "blue.bmp"});
    // The explosion, so the preview is already running it when the open list is written as a
    // snapshot.
    Photos().SelectTransition(1);
    DlgSlideShowSettings dialog(&m_firstBrowse, &Photos(), &m_facade->GetAssetItemManager(), &m_parent);
    UiScript script(m_session);
    script
        .Call([&] {
            DlgSlideShowSettingsTransition& page = *dialog.TransitionPage();
            CWnd& effects = *page.GetDlgItem(DlgSlideShowSettingsTransition::IDC_EFFECTS);
            const std::vector<std::u16string> expected = {u"Cut", u"Explosion", u"Carousel", u"Implosion"};
            ExpectEffectNames(effects, expected);
            // The list open over the page, and the explosion's preview under way.
            SnapshotOpenList(dialog, effects, "DlgSlideShowSettings-ParticleSceneChanges");

            const COLORREF red = RGB(220, 40, 40);
            const COLORREF blue = RGB(40, 60, 220);
            // The cut is not previewed here, but its letters stay in front so that numbers 1 to 3
            // find their own.
            CheckEachPreview(dialog, page, {1, 2, 3}, {"NOML", "PART", "PAR2", "PAR3"},
                             [&](ReelettePlayer& preview, const CRect& client, int) {
                // Half way the particles, half faded, lie between the two stills' colours somewhere.
                int between = 0;
                // Samples every third pixel over the middle half of the height. Where the
                // particles lie differs from effect to effect, so no single point would do. Each
                // still has one flat colour, so a pixel equal to neither comes from the effect's
                // drawing.
                for (int y = client.Height() / 4; y < client.Height() * 3 / 4; y += 3) {
                    for (int x = 2; x < client.Width() - 2; x += 3) {
                        const COLORREF colour = PagesTesting::PixelAt(preview.m_hWnd, x, y);
                        between += colour != red && colour != blue ? 1 : 0;
                    }
                }
                EXPECT_GT(between, 0);
            });
            dialog.PostMessage(WM_COMMAND, DlgSlideShowSettings::IDC_OK, 0);
        })
        .Run([&] { EXPECT_EQ(dialog.DoModal(), IDOK); });
    // The implosion, previewed last, is the effect that OK has stored.
    EXPECT_EQ(Photos().GetSelectedTransition(), 3);
}

// The scene-change plug-in with ptScene3D beside it: the list is the cut, then the eight 3-D scene
// changes, and each previews parts of both stills half way.
class Scene3DSceneChangeListTest : public SlideShowSettingsTest {
protected:
    std::vector<std::pair<std::string, std::string>> ScenePluginFiles() override {
        return PluginWithLibrary(PTSCENE3D_LIBRARY_FILE, "ptScene3D");
    }
    // The cut and the eight 3-D scene changes.
    int SceneChangeCount() override { return 9; }
};

TEST_F(Scene3DSceneChangeListTest, TheEightFollowTheCutAndPreviewBothStillsHalfWay) {
    AddStills({"red.bmp", "blue.bmp"});
    // The film strip, for the snapshot with the list open.
    Photos().SelectTransition(2);
    DlgSlideShowSettings dialog(&m_firstBrowse, &Photos(), &m_facade->GetAssetItemManager(), &m_parent);
    UiScript script(m_session);
    script
        .Call([&] {
            DlgSlideShowSettingsTransition& page = *dialog.TransitionPage();
            CWnd& effects = *page.GetDlgItem(DlgSlideShowSettingsTransition::IDC_EFFECTS);
            const std::vector<std::u16string> expected = {
                u"Cut",           u"Flying pieces",   u"Film strip",    u"Rolling film",     u"Film roll",
                u"Turning tiles", u"Turning squares", u"Swinging grid", u"Stretching panels"};
            ExpectEffectNames(effects, expected);
            SnapshotOpenList(dialog, effects, "DlgSlideShowSettings-Scene3DSceneChanges");

            CheckEachPreview(dialog, page, {1, 2, 3, 4, 5, 6, 7, 8},
                             {"NOML", "XFC", "XMSR", "XMST", "XMSB", "XRC1", "XRC2", "XST", "XSW"},
                             [&](ReelettePlayer& preview, const CRect& client, int) {
                // Half way each scene shows parts of both stills (the swinging grid darkens the
                // red one), not a blend of them.
                int reds = 0;
                int blues = 0;
                int all = 0;
                // Covers the picture in steps of four pixels, leaving out the outermost two on
                // each side.
                for (int y = 2; y < client.Height() - 2; y += 4) {
                    for (int x = 2; x < client.Width() - 2; x += 4) {
                        const COLORREF colour = PagesTesting::PixelAt(preview.m_hWnd, x, y);
                        const int r = GetRValue(colour);
                        const int b = GetBValue(colour);
                        // The red still has 220 against 40, a lead of 180; darkened to six tenths
                        // it is 132 against 24 and still counts. An even blend of both stills has
                        // 130 for red and blue alike and counts for neither, so a fade would fail
                        // this check.
                        reds += r > b + 100 ? 1 : 0;
                        blues += b > r + 100 ? 1 : 0;
                        ++all;
                    }
                }
                // More than a tenth of the samples must show each still, so a few stray pixels do
                // not pass: of 1000 samples at least 101.
                EXPECT_GT(reds, all / 10) << reds << " of " << all;
                EXPECT_GT(blues, all / 10) << blues << " of " << all;
            });
            dialog.PostMessage(WM_COMMAND, DlgSlideShowSettings::IDC_OK, 0);
        })
        .Run([&] { EXPECT_EQ(dialog.DoModal(), IDOK); });
    // The last effect previewed, the stretching panels, is what OK stores.
    EXPECT_EQ(Photos().GetSelectedTransition(), 8);
}

} // namespace
} // namespace Velmora
