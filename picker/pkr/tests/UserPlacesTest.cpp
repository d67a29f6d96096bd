// The user's places at the top of the explorer's tree (a home folder and user-dirs file of the test's
// own), typed paths and the paths shown to the user, and the selection window as a user meets it: the
// places in the tree, the path field (a folder, a file, a missing folder, "~"), a new file showing up
// in the open folder; a picture of the dialog.
#include "PkrSettle.h"

#include "browser/ContentsSelectionWnd.h"
#include "browser/UIContentsSelectionDialog.h"
#include "controls/PKRFlatButton.h"
#include "controls/PKRResourceScope.h"
#include "controls/UIExplorerTreeCtrl.h"
#include "controls/UIListViewCtrl.h"
#include "controls/UIPathField.h"
#include "sources/PKRContentsManager.h"
#include "sources/PKRExplorerSource.h"
#include "sources/PKRUserPlaces.h"

#include "OsDoubles/TestDriveTable.h"
#include "Shell/Shell.h"
#include "TestSupport/ScratchFolder.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"
#include "os/DriveMap.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Velmora {
namespace {

// Sets an environment variable for the test's length.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        m_old = old ? old : "";
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (m_had) {
            ::setenv(m_name, m_old.c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }

private:
    const char* m_name;
    bool m_had = false;
    std::string m_old;
};

TEST(UserPlacesTest, TheUserDirsFileNamesTheFolders) {
    const std::string home = "/home/ann";
    const std::string text = "# written by xdg-user-dirs-update\n"
                             "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                             "XDG_VIDEOS_DIR=\"$HOME/Meine \\\"Filme\\\"\"\n"
                             "XDG_MUSIC_DIR=\"$HOME\"\n"
                             "XDG_PICTURES_DIR=\"/srv/pictures/\"\n"
                             "XDG_DOWNLOAD_DIR=\"Downloads\"\n"
                             "XDG_TEMPLATES_DIR=\"$HOME/a\"\n"
                             "XDG_TEMPLATES_DIR=\"$HOME/b\"\n"
                             "XDG_PUBLICSHARE_DIR=\"$HOME/../other\"\n"
                             "  XDG_DOCUMENTS_DIR = \"$HOME/Docs\"\n";
    struct Case {
        const char* key;
        const char* folder; // "": none
    } cases[] = {
        {"DESKTOP", "/home/ann/Schreibtisch"},
        {"VIDEOS", "/home/ann/Meine \"Filme\""}, // escapes read
        {"MUSIC", ""},                           // the home folder itself: turned off
        {"PICTURES", "/srv/pictures"},           // absolute, without its trailing '/'
        {"DOWNLOAD", ""},                        // neither $HOME/... nor absolute
        {"TEMPLATES", "/home/ann/b"},            // the last line wins
        {"PUBLICSHARE", ""},                     // no climbing out
        {"DOCUMENTS", ""},                       // not of the file's form
        {"PROJECTS", ""},                        // not named
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PKRUserDirFromText(text, c.key, home), c.folder) << c.key;
    }
    EXPECT_EQ(PKRUserDirFromText(text, "DESKTOP", ""), "") << "no home folder";
}

TEST(UserPlacesTest, TheVolumesAreTheMountsBelowMediaAndRunMedia) {
    const std::string table = "/dev/sda2 / ext4 rw 0 0\n"
                              "/dev/sdb1 /media/ann/HOLIDAY\\040CARD vfat rw 0 0\n"
                              "/dev/sr0 /run/media/ann/DVD iso9660 ro 0 0\n"
                              "/dev/sdb1 /media/ann/HOLIDAY\\040CARD vfat rw 0 0\n"
                              "tmpfs /run/user/1000 tmpfs rw 0 0\n"
                              "/dev/sdc1 /mediaextra ext4 rw 0 0\n"
                              "/dev/sdd1 /media/../etc ext4 rw 0 0\n"
                              "broken\n";
    EXPECT_EQ(PKRMediaMountsFromTable(table),
              (std::vector<std::string>{"/media/ann/HOLIDAY CARD", "/run/media/ann/DVD"}));
}

TEST(UserPlacesTest, ThePlacesAreTheFoldersThatExistInTheirOrder) {
    const std::string home = TestSupport::MakeScratchFolder("places-home");
    const std::string config = home + "/.config";
    for (const char* folder : {"/Videos", "/Bilder", "/Downloads", "/.config"}) {
        std::filesystem::create_directories(home + folder);
    }
    std::ofstream(config + "/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
                                                 "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"; // not made
    const std::string table = "/dev/sdz9 /media/no-such-volume-here vfat rw 0 0\n";
    const std::vector<PKRUserPlace> places = PKRListUserPlaces(home, config, table);
    std::vector<std::pair<std::u16string, std::string>> seen;
    for (const PKRUserPlace& place : places) {
        seen.emplace_back(place.name, place.path);
    }
    EXPECT_EQ(seen, (std::vector<std::pair<std::u16string, std::string>>{{u"Home", home},
                                                                         {u"Videos", home + "/Videos"},
                                                                         {u"Bilder", home + "/Bilder"},
                                                                         {u"Downloads", home + "/Downloads"},
                                                                         {u"/", "/"}}))
        << "the missing Desktop and volume are left out; Videos and Downloads by their usual names";
    ASSERT_EQ(places.size(), 5u);
    EXPECT_EQ(places.front().kind, PKRUserPlace::Kind::Home);
    EXPECT_EQ(places.back().kind, PKRUserPlace::Kind::FileSystem);
    EXPECT_EQ(PKRListUserPlaces("", "", "").size(), 1u) << "without a home folder: \"/\" alone";
}

TEST(UserPlacesTest, TypedPathsAndShownPaths) {
    const std::string home = "/home/ann";
    struct Case {
        const char16_t* typed;
        const char* path; // nullptr: refused
    } cases[] = {
        {u"~", "/home/ann"},
        {u"~/", "/home/ann"},
        {u"~/Videos/clip.mov", "/home/ann/Videos/clip.mov"},
        {u"  /srv/movies/  \n", "/srv/movies"},
        {u"\"/srv/a b/c.mp4\"", "/srv/a b/c.mp4"},
        {u"'/srv/x'", "/srv/x"},
        {u"/a/./b/../c", "/a/c"},
        {u"/", "/"},
        {u"file:///srv/a%20b/%C3%A9t%C3%A9.mp4", "/srv/a b/\xC3\xA9t\xC3\xA9.mp4"},
        {u"file://localhost/srv/x", "/srv/x"},
        {u"Videos/clip.mov", nullptr},
        {u"~bob/Videos", nullptr},
        {u"C:\\Movies", nullptr},
        {u"", nullptr},
        {u"   ", nullptr},
    };
    for (const Case& c : cases) {
        std::string path;
        EXPECT_EQ(PKRResolveTypedPath(c.typed, home, path), c.path != nullptr) << Os::Utf16ToUtf8(c.typed);
        EXPECT_EQ(path, c.path ? c.path : "") << Os::Utf16ToUtf8(c.typed);
    }
    std::string path;
    EXPECT_FALSE(PKRResolveTypedPath(u"~/Videos", "", path)) << "no home folder";

    std::vector<Os::DriveEntry> drives{
        Os::DriveEntry(u'C', u"/", Os::DriveEntry::Kind::Fixed),
        Os::DriveEntry(u'D', u"/media/ann/CARD", Os::DriveEntry::Kind::Removable)};
    Os::SetTestDriveTable(&drives);
    EXPECT_EQ(PKRShownPath(u"C:\\home\\ann\\a.mov"), u"/home/ann/a.mov");
    EXPECT_EQ(PKRShownPath(u"D:\\DCIM\\100CANON"), u"/media/ann/CARD/DCIM/100CANON");
    EXPECT_EQ(PKRShownPath(u"D:\\"), u"/media/ann/CARD");
    EXPECT_EQ(PKRShownPath(u"\\srv\\movies"), u"/srv/movies");
    EXPECT_EQ(PKRShownPath(u""), u"");
    Os::SetTestDriveTable(nullptr);
}

// The picker as a new user meets it: a home folder with Videos (a movie in it), Bilder as the pictures
// folder, Downloads; no drive letters (the machine's drives are none).
class PlacesWindowTest : public testing::Test {
protected:
    void SetUp() override {
        Os::SetTestDriveTable(&m_drives);
        m_home = TestSupport::MakeScratchFolder("user-home");
        for (const char* folder : {"/Videos", "/Bilder", "/Downloads", "/.config"}) {
            std::filesystem::create_directories(m_home + folder);
        }
        std::ofstream(m_home + "/.config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
        TestSupport::WriteFileBytes(m_home + "/Videos/holiday.avi", "RIFF");
        TestSupport::WriteFileBytes(m_home + "/Downloads/clip.mp4", "ftyp");
        m_homeEnv = std::make_unique<ScopedEnv>("HOME", m_home);
        m_configEnv = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", m_home + "/.config");
        m_registryEnv =
            std::make_unique<ScopedEnv>("VELMORA_REGISTRY_DIR", TestSupport::MakeScratchFolder("registry"));
        m_manager = PKRContentsManager::GetInstance();
        ASSERT_TRUE(m_manager->Start());
    }
    void TearDown() override {
        PKRContentsManager::ReleaseInstance();
        m_registryEnv.reset();
        m_configEnv.reset();
        m_homeEnv.reset();
        Os::SetTestDriveTable(nullptr);
    }
    bool Settle(const std::function<bool()>& done) { return PkrSettle(m_session, done); }
    static std::vector<std::u16string> TopRows(UIExplorerTreeCtrl* tree) {
        std::vector<std::u16string> rows;
        for (HTREEITEM row = tree->GetChildItem(tree->GetRootItem()); row;
             row = tree->GetNextSiblingItem(row)) {
            rows.push_back(tree->GetItemText(row).GetString());
        }
        return rows;
    }
    static std::u16string FieldText(ContentsSelectionWnd* window) {
        CString text;
        window->GetPathField()->GetWindowText(text);
        return text.GetString();
    }

    std::vector<Os::DriveEntry> m_drives;
    std::string m_home;
    std::unique_ptr<ScopedEnv> m_homeEnv;
    std::unique_ptr<ScopedEnv> m_configEnv;
    std::unique_ptr<ScopedEnv> m_registryEnv;
    UiTestSession m_session;
    PKRResourceScope m_scope;
    PKRContentsManager* m_manager = nullptr;
};

TEST_F(PlacesWindowTest, TheTreeShowsThePlacesAndThePathFieldGoesWhereItIsTold) {
    UIContentsSelectionDialog dialog(nullptr);
    dialog.SetTitle(u"Choose the movies to import");
    ContentsSelectionWnd* window = nullptr;
    auto field = [&] { return window ? window->GetPathField()->GetSafeHwnd() : HWND(); };
    auto type = [&](UiScript& script, const std::u16string& text) {
        // A click in the field, all of its text chosen, the path typed over it and Enter.
        script.Click(UiTarget(field), 5, 5)
            .Call([&] {
                EXPECT_EQ(GetFocus(), window->GetPathField()->GetSafeHwnd())
                    << "the click gives the field the keys";
                window->GetPathField()->SetSel(0, -1);
            })
            .Text(text)
            .Key(VK_RETURN);
    };
    UiScript script(m_session);
    script.Call([&] {
        window = dialog.GetSelectionWnd();
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->GetPathField(), nullptr);
        // At first sight the top of the tree is open on the places, in their order, by their names.
        EXPECT_TRUE(Settle([&] { return TopRows(window->GetExplorerTree()).size() == 5; }));
        EXPECT_EQ(TopRows(window->GetExplorerTree()),
                  (std::vector<std::u16string>{u"Home", u"Videos", u"Bilder", u"Downloads", u"/"}));
        EXPECT_EQ(window->GetCurrentUrl(), u"expl:///");
    });
    // A folder that is not there: a message naming it, and nothing changes.
    type(script, u"~/Vidoes");
    script.AnswerBox(IDOK, [&](const UiBoxInfo& box) {
        EXPECT_NE(box.text.find(Os::Utf8ToUtf16(m_home) + u"/Vidoes"), std::u16string::npos)
            << Os::Utf16ToUtf8(box.text);
        EXPECT_NE(box.text.find(u"does not exist"), std::u16string::npos);
    });
    script.Call([&] { EXPECT_EQ(window->GetCurrentUrl(), u"expl:///"); });
    // Not a full path: a message saying what the field takes.
    type(script, u"Videos");
    script.AnswerBox(IDOK, [&](const UiBoxInfo& box) {
        EXPECT_NE(box.text.find(u"full path"), std::u16string::npos) << Os::Utf16ToUtf8(box.text);
    });
    // A folder: the list shows it, the tree chooses it, the field names it below "~".
    type(script, u"~/Videos/");
    script.Call([&] {
        EXPECT_EQ(window->GetCurrentUrl(), u"expl:///sn:Videos/");
        EXPECT_TRUE(
            Settle([&] { return window->GetLastStatus() == 7 && window->GetListView()->GetCount() == 1; }));
        EXPECT_EQ(window->GetExplorerTree()->GetCurrentUrl(), u"expl:///sn:Videos/");
        EXPECT_EQ(FieldText(window), u"~/Videos");
        // A new file shows up in the open folder (the folder watcher), with no reading again.
        TestSupport::WriteFileBytes(m_home + "/Videos/phone.mov", "moov");
        EXPECT_TRUE(Settle([&] { return window->GetListView()->GetCount() == 2; }));
    });
    // A file's path: its folder, with the file chosen, so that OK takes it.
    type(script, Os::Utf8ToUtf16(m_home) + u"/Bilder/../Videos/holiday.avi");
    script.Call([&] {
        EXPECT_TRUE(Settle([&] { return window->GetOkButton()->IsButtonEnabled(); }));
        PKRViewItemArray chosen;
        window->GetListView()->GetSelected(chosen);
        ASSERT_EQ(chosen.GetCount(), 1u);
        EXPECT_EQ(std::u16string(chosen.At(0)->GetContentsUrl()), u"expl:///sn:Videos/holiday.avi");
    });
    // A file in a folder not read yet: its row is chosen once the listing brings it.
    type(script, u"~/Downloads/clip.mp4");
    script.Call([&] {
        EXPECT_EQ(window->GetCurrentUrl(), u"expl:///sn:Downloads/") << Os::Utf16ToUtf8(FieldText(window));
        EXPECT_TRUE(Settle([&] { return window->GetOkButton()->IsButtonEnabled(); }));
        PKRViewItemArray chosen;
        window->GetListView()->GetSelected(chosen);
        ASSERT_EQ(chosen.GetCount(), 1u);
        EXPECT_EQ(std::u16string(chosen.At(0)->GetContentsUrl()), u"expl:///sn:Downloads/clip.mp4");
        // "~" is the home folder.
        window->GetPathField()->SetWindowText(u"~");
        window->GoToTypedPath(u"~");
        EXPECT_EQ(window->GetCurrentUrl(), u"expl:///sn:Home/");
        // (The list shows files; folders are the tree's.)
        EXPECT_TRUE(
            Settle([&] { return window->GetLastStatus() == 7 && window->QueuedNotifications() == 0; }));
        EXPECT_EQ(window->GetListView()->GetCount(), 0);
        window->GoToTypedPath(u"~/Videos");
        // (The folder was read before: its listing may not be read again.)
        EXPECT_TRUE(Settle([&] {
            return window->QueuedNotifications() == 0 && window->GetListView()->GetCount() == 2;
        })) << window->GetListView()->GetCount();
        // The picture shows the items as pictures: the report's dates are the files' own, today's.
        window->SetViewMode(0);
        // It waits for the rows to reach their places and for the tree's icons (from its worker).
        UIListViewWnd* inner = window->GetListView()->GetInnerWindow();
        EXPECT_TRUE(Settle([&] { return PkrCellsPlaced(inner); }));
        UIExplorerTreeCtrl* tree = window->GetExplorerTree();
        EXPECT_TRUE(Settle([&] {
            std::vector<HTREEITEM> rows;
            for (HTREEITEM row = tree->GetChildItem(tree->GetRootItem()); row;
                 row = tree->GetNextSiblingItem(row)) {
                rows.push_back(row);
                for (HTREEITEM below = tree->GetChildItem(row); below;
                     below = tree->GetNextSiblingItem(below)) {
                    rows.push_back(below);
                }
            }
            for (HTREEITEM row : rows) {
                TVITEMW read{};
                read.mask = TVIF_IMAGE;
                read.hItem = row;
                tree->SendMessage(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&read));
                if (read.iImage != SHELL_ICON_FOLDER && read.iImage != SHELL_ICON_DRIVE) {
                    return false;
                }
            }
            return !rows.empty();
        }));
        for (int tick = 0; tick < 30; ++tick) {
            m_session.Advance(33);
            UiTestSession::Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        m_session.CompareSnapshot(dialog.GetSafeHwnd(), VELMORA_PKR_SNAPSHOTS, "pkr_places_dialog");
        dialog.EndDialog(IDCANCEL);
    });
    script.Run([&] { dialog.DoModal(); });
}

} // namespace
} // namespace Velmora
