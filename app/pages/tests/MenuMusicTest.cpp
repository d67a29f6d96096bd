// The menu music dialog on the scripted driver, headless, over a menu manager that writes down what
// it is told: listening to an AC-3 file's MP3 twin, the copy off a removable drive, the scopes of
// music off, where the picker opens, picks that are no music, downloads asked once for the items
// that need them, and a media server's music fetched under the copy dialog.
#include "ReelcraftPages/ContentPickers.h"
#include "ReelcraftPages/DlgMenuSettingsBgm.h"
#include "ReelcraftPages/DlgProgressForQave.h"
#include "ReelcraftPages/MenuMusicPicker.h"
#include "ReelcraftPages/QavePropRegistryUtils.h"

#include "PagesTesting.h"
#include "PageStubs.h"
#include "ScriptedPicks.h"

#include "ReelcraftShell/ShellNames.h"

#include "ActionRunner/ILActionRunnerManager.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFolder.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "MediaFixtures/FixturePath.h"
#include "Mfc/AfxWin.h"
#include "OsDoubles/TestDriveTable.h"
#include "TBaseU/TResource.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoSystemSetting.h"
#include "os/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Velmora {
namespace {

// Stands in for the page keeper. Its setters change nothing: they append one line of scope and
// path to calls and report 0. A test can therefore compare the whole vector and catch a wrong
// scope, a wrong file, an extra call or a wrong order in one check.
class MusicPages : public Stubs::StubILPageKeeper {
public:
    MusicPages(ILActionRunnerManager& runner, ILDvdStructManager& structure)
        : StubILPageKeeper(runner, structure) {}
    ~MusicPages() override = default;
    // Muting has no flag of its own. An empty current means muted, so a test picks the dialog's
    // starting state by filling or clearing that one string.
    bool IsSelectedMenuBgmMute() override { return current.empty(); }
    LFile GetSelectedMenuBgm() override { return LFile(current.c_str(), 0); }
    int SetMenuBgm(const LFile& music) override { return Note(u"every " + Text(music)); }
    int SetMenuGroupBgm(const LFile& music) override { return Note(u"group " + Text(music)); }
    int SetMuteAllMenuBgm() override { return Note(u"mute every"); }
    int SetMuteMenuBgm() override { return Note(u"mute group"); }

    std::u16string current;
    std::vector<std::u16string> calls;

private:
    static std::u16string Text(const LFile& file) { return file.GetPathName().GetString(); }
    // Since the setters record without touching current, a second dialog in the same test starts
    // from the same music as the first.
    int Note(const std::u16string& call) {
        calls.push_back(call);
        return 0;
    }
};

// Stands in for the theme manager and only counts how often the themes' own music is asked for
// again.
class MusicThemes : public Stubs::StubILStyleKeeper {
public:
    MusicThemes(ILActionRunnerManager& runner, ILDvdStructManager& structure)
        : StubILStyleKeeper(runner, structure) {}
    ~MusicThemes() override = default;
    // The comma expression counts the call first and then yields 0 as the result, so the count is
    // never returned.
    int ResetBgms() override { return ++resets, 0; }
    int resets = 0;
};

class MenuMusicTest : public testing::Test {
protected:
    // A failed ASSERT leaves this method at once, so the order matters: session and resources are
    // checked before any window is made, and the managers exist before the two fakes that are
    // constructed over them.
    void SetUp() override {
        setenv("VELMORA_UI_BACKEND", "headless", 1);
        ASSERT_TRUE(m_session.Started());
        LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
        auto& user = Os::RegistryStore::ForHive(Os::RegistryHive::CurrentUser);
        // Drops the user's settings of an earlier test. The picker test needs this: its first
        // request must start at the theme's music folder and not at a path remembered from before.
        user.DeleteTree(std::u16string(u"Software\\") + Reelcraft::kProductKey);
        ASSERT_TRUE(m_resources.Loaded());
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, u"Reelcraft", WS_POPUP | WS_VISIBLE, 40, 40, 800, 600,
                                      HWND(), HMENU()));
        // The two managers are raw pointers that this fixture owns. TearDown gives them back with
        // Release once the fakes are gone.
        m_structure = CreateDvdStructManager();
        m_runner = CreateActionRunnerManager();
        m_pages = std::make_unique<MusicPages>(*m_runner, *m_structure);
        m_themes = std::make_unique<MusicThemes>(*m_runner, *m_structure);
        m_folder = TestSupport::MakeScratchFolder("menu-music");
    }
    // Undoes what outlives a test. The picker functions capture locals of the test body by
    // reference and the drive table is set from the address of a local vector, so both are cleared
    // before the next test can reach them.
    void TearDown() override {
        SetMenuMusicPicker({}, {});
        Os::SetTestDriveTable(nullptr);
        // The fakes were constructed with references to the runner and the structure, so they go
        // before those two are released.
        m_pages.reset();
        m_themes.reset();
        m_runner->Release();
        m_structure->Release();
        m_parent.DestroyWindow();
        // GetDlgItem can hand out temporary CWnd objects, which MFC normally clears when idle. No
        // idle loop runs between tests, so they are cleared by hand.
        CWnd::DeleteTempMap();
    }
    // Puts a media fixture into the test's own folder under a chosen name and returns the full
    // path, so that names which matter, such as a twin's, can be set up. A file already there
    // under that name is replaced.
    std::string Copy(const std::string& fixture, const std::string& name) {
        const std::string target = m_folder + "/" + name;
        std::filesystem::copy_file(MediaFixtures::FixturePath(fixture), target,
                                   std::filesystem::copy_options::overwrite_existing);
        return target;
    }
    // Sends the click a button would report, with the id in the low word and BN_CLICKED in the
    // high word. SendMessage returns after the handler has run, so the next line can check the
    // effect. Commands that open a box or close the dialog are posted instead, which lets the
    // script step finish first. The control must exist, as its handle is read without a check.
    static void Command(CWnd& dialog, int id) {
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                           static_cast<LPARAM>(dialog.GetDlgItem(id)->m_hWnd.Value()));
    }

    // Declared first and so destroyed last, after the resources and the parent window.
    UiTestSession m_session;
    PagesTesting::ProgramResources m_resources;
    CWnd m_parent;
    ILDvdStructManager* m_structure = nullptr;
    ILActionRunnerManager* m_runner = nullptr;
    std::unique_ptr<MusicPages> m_pages;
    std::unique_ptr<MusicThemes> m_themes;
    std::string m_folder;
};

TEST_F(MenuMusicTest, AnAc3FilePlaysItsMp3TwinForListeningAndIsStoredItself) {
    const std::string song = Copy("tone.ac3", "song.ac3");
    // The twin is found by name in the same folder: song.ac3 is listened to as song_p.mp3.
    const std::string twin = Copy("tone.mp3", "song_p.mp3");
    m_pages->current = Os::Utf8ToUtf16(song);
    EXPECT_EQ(DlgMenuSettingsBgm::ListeningFile(CString(Os::Utf8ToUtf16(song))),
              CString(Os::Utf8ToUtf16(twin)));
    // Without a file named alone_p.mp3 beside it, the AC-3 file is its own answer.
    const std::string alone = Copy("tone.ac3", "alone.ac3");
    EXPECT_EQ(DlgMenuSettingsBgm::ListeningFile(CString(Os::Utf8ToUtf16(alone))),
              CString(Os::Utf8ToUtf16(alone)));

    // The flag and the path live outside the dialog and are passed by address, so what the dialog
    // writes there can still be read after it has closed.
    bool first = true;
    CString path;
    DlgMenuSettingsBgm dialog(&first, m_themes.get(), m_pages.get(), &path, &m_parent);
    UiScript script(m_session);
    script
        .Call([&] {
            EXPECT_EQ(dialog.IsDlgButtonChecked(DlgMenuSettingsBgm::IDC_USE_MUSIC), UINT(BST_CHECKED));
            CString shown;
            dialog.GetDlgItemText(DlgMenuSettingsBgm::IDC_FILE_NAME, shown);
            // The label carries the bare file name, without the folder.
            EXPECT_EQ(shown, CString(u"song.ac3"));
            EXPECT_FALSE(dialog.GetDlgItem(DlgMenuSettingsBgm::IDC_STOP)->IsWindowEnabled());
            Command(dialog, DlgMenuSettingsBgm::IDC_PLAY);
            EXPECT_TRUE(dialog.IsPlaying());
            EXPECT_TRUE(dialog.GetDlgItem(DlgMenuSettingsBgm::IDC_STOP)->IsWindowEnabled());
            PagesTesting::WriteSnapshot(m_session, dialog.m_hWnd, "DlgMenuSettingsBgm");
        })
        // The twin (1.5 s) plays to its end on the clock: the dialog is idle again.
        .Advance(800)
        .Advance(800)
        .Call([&] {
            // The two steps add up to 1600 ms, just past the 1.5 s of the twin. Pumping on until
            // the dialog reports idle keeps the check from depending on the exact message that
            // brings the end.
            ASSERT_TRUE(PagesTesting::PumpUntil([&] { return !dialog.IsPlaying(); }));
            EXPECT_FALSE(dialog.GetDlgItem(DlgMenuSettingsBgm::IDC_STOP)->IsWindowEnabled());
            dialog.PostMessage(WM_COMMAND, IDOK, 0);
        })
        .Run([&] { EXPECT_EQ(dialog.DoModal(), IDOK); });
    // The AC-3 file itself is stored although its twin was heard. The scope is every menu, because
    // nothing here unchecks that box.
    EXPECT_EQ(m_pages->calls, std::vector<std::u16string>{u"every " + Os::Utf8ToUtf16(song)});
}

TEST_F(MenuMusicTest, MusicOnARemovableDriveIsCopiedBelowTheWorkFolderAndTheCopyUsed) {
    const std::string medium = TestSupport::MakeScratchFolder("medium");
    const std::string song = medium + "/song.mp3";
    std::filesystem::copy_file(MediaFixtures::FixturePath("tone.mp3"), song);
    // The scratch root plays the fixed drive C and the medium's folder the removable drive E, so
    // the song's folder decides which kind of drive the dialog sees.
    const std::vector<Os::DriveEntry> drives = {
        Os::DriveEntry{u'C', Os::Utf8ToUtf16(TestSupport::ScratchRoot()), Os::DriveEntry::Kind::Fixed},
        Os::DriveEntry{u'E', Os::Utf8ToUtf16(medium), Os::DriveEntry::Kind::Removable}};
    Os::SetTestDriveTable(&drives);
    m_pages->current = Os::Utf8ToUtf16(song);
    bool first = false;
    CString path;
    DlgMenuSettingsBgm dialog(&first, m_themes.get(), m_pages.get(), &path, &m_parent);
    UiScript script(m_session);
    // The question about the removable drive opens while the posted OK is being handled, so its
    // answer is queued as the next script step.
    script.Call([&] { dialog.PostMessage(WM_COMMAND, IDOK, 0); })
        .AnswerBox(IDYES,
                   [](const UiBoxInfo& box) { EXPECT_NE(box.text.find(u"removable"), std::u16string::npos); })
        .Run([&] { EXPECT_EQ(dialog.DoModal(), IDOK); });
    const std::u16string work = LUnique::GetInstance()->GetWorkAndCaptureFolder().GetPath().GetString();
    const std::u16string copied = path.Str();
    // Checks that the copy's path begins with the work folder. It is an ASSERT because the substr
    // below cuts at that length and would mean nothing for another path.
    ASSERT_EQ(copied.compare(0, work.size(), work), 0) << Os::Utf16ToUtf8(copied);
    // The extra 1 skips the separator after the work folder. What remains has 17 characters: 8 for
    // the folder, 1 for the slash and 8 for song.mp3, which is why the later check reads from
    // position 8.
    const std::u16string below = copied.substr(work.size() + 1);
    // "MB", six hexadecimal digits, then the file.
    ASSERT_EQ(below.size(), std::u16string(u"MB123456/song.mp3").size()) << Os::Utf16ToUtf8(below);
    EXPECT_EQ(below.substr(0, 2), u"MB");
    EXPECT_EQ(below.substr(8), u"/song.mp3");
    EXPECT_TRUE(std::filesystem::exists(Os::Utf16ToUtf8(copied)));
    EXPECT_EQ(m_pages->calls, std::vector<std::u16string>{u"every " + copied});
    CString last;
    // The path remembered for the next visit is the copy's, in URL form, and not the one on the
    // medium, which may be gone by then.
    ASSERT_TRUE(QavePropRegistryUtils().LoadLastPath(QavePropRegistryUtils::MenuMusic, last));
    EXPECT_EQ(last, MusicFileUrl(path));

    // Declined: the dialog stays open and nothing is set.
    m_pages->calls.clear();
    // The page keeper still names the song on the medium, so OK in this second dialog brings the
    // same question again.
    DlgMenuSettingsBgm again(&first, m_themes.get(), m_pages.get(), &path, &m_parent);
    UiScript declined(m_session);
    declined.Call([&] { again.PostMessage(WM_COMMAND, IDOK, 0); })
        .AnswerBox(IDNO)
        .Call([&] {
            EXPECT_TRUE(IsWindow(again.m_hWnd));
            again.PostMessage(WM_COMMAND, IDCANCEL, 0);
        })
        .Run([&] { EXPECT_EQ(again.DoModal(), IDCANCEL); });
    EXPECT_TRUE(m_pages->calls.empty());
}

TEST_F(MenuMusicTest, MusicOffForTheSelectedGroupMutesThatGroupOnly) {
    m_pages->current.clear(); // muted
    bool first = false;
    CString path;
    DlgMenuSettingsBgm dialog(&first, m_themes.get(), m_pages.get(), &path, &m_parent);
    UiScript script(m_session);
    script
        .Call([&] {
            EXPECT_EQ(dialog.IsDlgButtonChecked(DlgMenuSettingsBgm::IDC_USE_MUSIC), UINT(BST_UNCHECKED));
            EXPECT_FALSE(dialog.GetDlgItem(DlgMenuSettingsBgm::IDC_CHOOSE)->IsWindowEnabled());
            // CheckDlgButton only sets the mark and sends no click, so the dialog has to read this
            // box when OK is handled.
            dialog.CheckDlgButton(DlgMenuSettingsBgm::IDC_EVERY_MENU, BST_UNCHECKED);
            dialog.PostMessage(WM_COMMAND, IDOK, 0);
        })
        .Run([&] { EXPECT_EQ(dialog.DoModal(), IDOK); });
    EXPECT_EQ(m_pages->calls, std::vector<std::u16string>{u"mute group"});
}

TEST_F(MenuMusicTest, TheThemesMusicAgainEndsTheDialogAfterItsQuestion) {
    bool first = false;
    CString path;
    DlgMenuSettingsBgm dialog(&first, m_themes.get(), m_pages.get(), &path, &m_parent);
    // Filled inside the script's lambda and checked after Run, once the modal loop has ended.
    INT_PTR result = 0;
    UiScript script(m_session);
    script
        .Call([&] {
            // Music on, so the reset button is there to press.
            dialog.CheckDlgButton(DlgMenuSettingsBgm::IDC_USE_MUSIC, BST_CHECKED);
            // The mark set above sends no notice, so the click is sent as well to let the dialog
            // react to music being on.
            Command(dialog, DlgMenuSettingsBgm::IDC_USE_MUSIC);
            dialog.PostMessage(WM_COMMAND, DlgMenuSettingsBgm::IDC_RESET, 0);
        })
        .AnswerBox(IDYES, [](const UiBoxInfo& box) { EXPECT_EQ(box.style & MB_ICONMASK, 0u); })
        .Run([&] { result = dialog.DoModal(); });
    // The reset closes the dialog with IDCANCEL although it took effect. A caller must not read
    // that result as nothing having happened.
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(m_themes->resets, 1);
    EXPECT_TRUE(m_pages->calls.empty());
}

TEST_F(MenuMusicTest, ThePickerOpensWhereTheUserLeftItAndOnlyMusicIsTaken) {
    // The two leading backslashes of a server path turn into the URL's host part. A drive path has
    // no host and gets a third slash, while an absolute path brings that third slash itself.
    EXPECT_EQ(MusicFileUrl(u"\\\\server\\share\\a.mp3"), CString(u"file://server/share/a.mp3"));
    EXPECT_EQ(MusicFileUrl(u"C:\\Music\\a.mp3"), CString(u"file:///C:/Music/a.mp3"));
    EXPECT_EQ(MusicFileUrl(u"/home/u/a.mp3"), CString(u"file:///home/u/a.mp3"));
    // The theme's music folder, on a server.
    TestSupport::WriteFileBytes(std::string(std::getenv("VELMORA_REGISTRY_DIR")) + "/machine.reg",
                                "REGEDIT4\n\n[Software\\Kovo Corporation\\Reelcraft 2\\2.4\\DvdTheme]\n"
                                "\"MenuBgmFolder\"=\"\\\\\\\\server\\\\share\\\\a.mp3\"\n");
    // One file for each role: the choice from before, a pick that is no music, and the result of
    // the download that works.
    const std::string song = Copy("tone.mp3", "old.mp3");
    const std::string still = Copy("still.png", "picture.png");
    const std::string fetched = Copy("tone.wav", "fetched.wav");
    m_pages->current = Os::Utf8ToUtf16(song);
    std::vector<MenuMusicRequest> requests;
    std::vector<std::vector<CString>> downloads;
    // Tells the two visits apart: the first picks only the picture, the second a failing download,
    // the picture and a working download.
    int round = 0;
    SetMenuMusicPicker(
        [&](const MenuMusicRequest& request, CWnd*) {
            requests.push_back(request);
            MenuMusicPick pick;
            pick.result = 1;
            // Handed back by the first visit and expected as the start of the second, where it
            // wins over the theme's folder.
            pick.lastTreePath = u"file:///picked/here";
            if (round++ == 0) {
                pick.items = {{CString(Os::Utf8ToUtf16(still)), false, {}}};
            } else {
                // The flag in the middle marks an item that must be downloaded before use. The
                // picture between the two marked ones shows that the results find their way back
                // to the right items.
                pick.items = {{u"http://server/one.mp3", true, {}},
                              {CString(Os::Utf8ToUtf16(still)), false, {}},
                              {u"http://server/two.wav", true, {}}};
            }
            return pick;
        },
        [&](const std::vector<PickedMusic>& items, CWnd*) {
            std::vector<CString> paths;
            for (const PickedMusic& item : items) {
                paths.push_back(item.path);
            }
            downloads.push_back(paths);
            // The results match the requested items by position. The empty path means that one.mp3
            // failed, and two.wav becomes fetched.wav.
            return std::vector<CString>{CString(), CString(Os::Utf8ToUtf16(fetched))};
        });
    bool first = true;
    CString path;
    DlgMenuSettingsBgm dialog(&first, m_themes.get(), m_pages.get(), &path, &m_parent);
    int warnings = 0;
    UiScript script(m_session);
    script.Call([&] { dialog.PostMessage(WM_COMMAND, DlgMenuSettingsBgm::IDC_CHOOSE, 0); })
        .AnswerBox(IDOK,
                   [&](const UiBoxInfo& box) {
                       ++warnings;
                       EXPECT_NE(box.text.find(u"could not be used as music"), std::u16string::npos);
                   })
        .Call([&] {
            // A picture is no music: the old choice stays.
            EXPECT_EQ(path, CString(Os::Utf8ToUtf16(song)));
            // The flag is cleared by the visit itself, even though its pick was refused.
            EXPECT_FALSE(first);
            dialog.PostMessage(WM_COMMAND, DlgMenuSettingsBgm::IDC_CHOOSE, 0);
        })
        .AnswerBox(IDOK, [&](const UiBoxInfo&) { ++warnings; }) // the first download failed
        .AnswerBox(IDOK, [&](const UiBoxInfo&) { ++warnings; }) // the picture
        .Call([&] { dialog.PostMessage(WM_COMMAND, IDCANCEL, 0); })
        .Run([&] { dialog.DoModal(); });
    // An ASSERT, as both requests are indexed below.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].startUrl, CString(u"file://server/share/a.mp3"));
    EXPECT_EQ(requests[1].startUrl, CString(u"file:///picked/here")); // the last path of kind 4
    EXPECT_EQ(requests[0].extensions, (std::vector<CString>{u"mp3", u"wav"}));
    // Only the two items that need it, fetched once.
    EXPECT_EQ(downloads,
              (std::vector<std::vector<CString>>{{u"http://server/one.mp3", u"http://server/two.wav"}}));
    // One for the picture of the first visit, two for the failed download and the picture of the
    // second.
    EXPECT_EQ(warnings, 3);
    // The usable item of a mixed pick is taken despite the two refused ones. It reaches path when
    // picked, so Cancel does not take it back; only the page keeper is left untold.
    EXPECT_EQ(path, CString(Os::Utf8ToUtf16(fetched)));
    EXPECT_TRUE(m_pages->calls.empty());
}

TEST_F(MenuMusicTest, AServersMusicIsFetchedOnceIntoTheWorkFolderUnderTheCopyDialogAndACancelKeepsTheChoice) {
    const std::string local = Copy("tone.mp3", "local.mp3");
    const std::string bytes = TestSupport::ReadFileBytes(MediaFixtures::FixturePath("tone.mp3"));
    // The server's items: a song that copies, a local file's entry and a song whose copy is held.
    using Copying = ScriptedItems::Copying;
    const auto server =
        ServerItems(u"Song", u"audio/mpeg", bytes, {Copying::Finishes, Copying::Finishes, Copying::Held});
    int round = 0;
    // Only the choosing is scripted here. The fetching is done by the real DownloadPickedMusic, so
    // the copy dialog and the files are real too.
    SetMenuMusicPicker(
        [&](const MenuMusicRequest&, CWnd*) {
            MenuMusicPick pick;
            pick.result = 1;
            if (round++ == 0) {
                // The local entry comes first and is not marked for download, although it has a
                // server item of its own. The marked song after it replaces it as the choice.
                pick.items = {{CString(Os::Utf8ToUtf16(local)), false, {server, 1}},
                              {u"http://server/song.mp3", true, {server, 0}}};
            } else {
                pick.items = {{u"http://server/held.mp3", true, {server, 2}}};
            }
            return pick;
        },
        DownloadPickedMusic);
    bool first = true;
    CString path;
    DlgMenuSettingsBgm dialog(&first, m_themes.get(), m_pages.get(), &path, &m_parent);
    CString fetched;
    std::u16string warning;
    // Gives the active window if it is the copy dialog, otherwise null. FromHandlePermanent makes
    // no temporary object, so the cast sees the real class of the window or nothing.
    const auto copyDialog = [] {
        return dynamic_cast<DlgProgressForQave*>(CWnd::FromHandlePermanent(GetActiveWindow()));
    };
    UiScript script(m_session);
    script.Call([&] { dialog.PostMessage(WM_COMMAND, DlgMenuSettingsBgm::IDC_CHOOSE, 0); });
    // The copy dialog ends by itself once the song is copied; the copy is the music.
    PagesTesting::WhenReady(
        script, [&] { return !path.IsEmpty() && path != CString(Os::Utf8ToUtf16(local)); },
        [&] {
            fetched = path;
            dialog.PostMessage(WM_COMMAND, DlgMenuSettingsBgm::IDC_CHOOSE, 0);
            // Queued from inside the running step, because the second copy begins only after the
            // command above. Waiting for the second target as well as the dialog makes sure that
            // the held copy has started before it is cancelled.
            PagesTesting::WhenReady(
                script, [&] { return copyDialog() != nullptr && server->targets.size() == 2; },
                [&] {
                    copyDialog()->PostMessage(WM_COMMAND, IDCANCEL, 0);
                    // The warning appears after the copy dialog is cancelled, so its answer and
                    // the closing of the music dialog are queued only now.
                    script.AnswerBox(IDOK, [&](const UiBoxInfo& box) { warning = box.text; }).Call([&] {
                        dialog.PostMessage(WM_COMMAND, IDCANCEL, 0);
                    });
                });
        });
    script.Run([&] { dialog.DoModal(); });
    // The server is joined before its records and the copied file are examined.
    server->Join();
    // Each server item once; the local file is not copied.
    ASSERT_EQ(server->targets.size(), 2u);
    // Index 2 is the held song, the only copy that was broken off.
    EXPECT_EQ(server->cancelled, (std::vector<size_t>{2}));
    // The expected form is the work folder, then a folder beginning with NW, then Song.mp3. The
    // name follows the item's title with its capital S, not the song.mp3 of the URL.
    const std::filesystem::path copy(server->targets[0]);
    EXPECT_EQ(fetched, CString(Os::Utf8ToUtf16(copy.string())));
    EXPECT_EQ(copy.filename().string(), "Song.mp3");
    EXPECT_EQ(copy.parent_path().parent_path().string(),
              Os::Utf16ToUtf8(LUnique::GetInstance()->GetWorkAndCaptureFolder().GetPath().Text()));
    EXPECT_EQ(copy.parent_path().filename().string().substr(0, 2), "NW");
    EXPECT_EQ(TestSupport::ReadFileBytes(copy.string()), bytes);
    // The cancelled download is no music: the choice before it stays.
    EXPECT_NE(warning.find(u"could not be used as music"), std::u16string::npos);
    EXPECT_EQ(path, fetched);
}

} // namespace
} // namespace Velmora
