// The real client of remote/buildhost against this program in another process, over the real
// workflow: the standby, Initialize, requests answered and the release that ends the program; and onto
// a "stdio:" pseudo-drive whose blank DVD+RW is an image file: the drive, its disc, the themes and the
// size estimate of a job, and (without sanitizers) a two-program DVD-Video job written to the image and
// read back by libdvdread, and (when asked for) the remote's page ordering a recording's disc with its
// keys; after each, the release, on which the program ends by itself and the channel's objects go.
#include "BuildHost/IBuildHost.h"

#include "CoreKit/Log.h"
#include "CoreKit/LString.h"
#include "MediaFixtures/FixturePath.h"
#include "TestSupport/KeptFiles.h"
#include "TestSupport/ScratchFolder.h"
#include "TestSupport/SmallDvd.h"
#include "TestSupport/Utf16Bytes.h"
#include "ThemeFixtures/ThemeFixtureBuilder.h"
#include "os/NamedMapping.h"
#include "os/Path.h"
#include "os/Registry.h"

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Velmora {
namespace {

const std::u16string kProductRoot = u"Software\\Kovo Corporation\\Reelcraft 2";

void PutText(Os::RegistryStore& store, const std::u16string& key, const char16_t* name, const std::u16string& text) {
    ASSERT_EQ(store.CreateKey(key), Os::RegistryStatus::Success);
    ASSERT_EQ(store.SetValue(key, name, Os::REG_SZ, text.c_str(), (text.size() + 1) * 2), Os::RegistryStatus::Success);
}

void PutDword(Os::RegistryStore& store, const std::u16string& key, const char16_t* name, uint32_t value) {
    ASSERT_EQ(store.CreateKey(key), Os::RegistryStatus::Success);
    ASSERT_EQ(store.SetValue(key, name, Os::REG_DWORD, &value, sizeof value), Os::RegistryStatus::Success);
}

// What the client tells its listener, in order, and a wait for one call.
class RecordingListener : public IBuildHostListener {
public:
    void OnConvertingProgress(int, int) override { Add("converting"); }
    void OnWritingProgress(int, int) override { Add("writing"); }
    void OnFailed(int result) override { Add("failed " + std::to_string(result)); }
    void OnAborted() override { Add("aborted"); }
    void OnCompleted() override { Add("completed"); }
    void OnRecordingSize(int, int) override { Add("size"); }
    void OnRecordingProgress(int, int) override { Add("recording"); }
    void OnRecordingFinished() override { Add("finished"); }

    // The calls once `count` of them are `call` or one failed (at most a generous while).
    std::vector<std::string> WaitFor(const std::string& call, size_t count = 1) {
        std::unique_lock<std::mutex> hold(m_mutex);
        m_arrived.wait_for(hold, std::chrono::seconds(240), [&] {
            size_t seen = 0;
            for (const std::string& made : m_calls) {
                if (made.rfind("failed", 0) == 0) {
                    return true;
                }
                seen += made == call ? 1 : 0;
            }
            return seen >= count;
        });
        return m_calls;
    }

private:
    void Add(const std::string& call) {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_calls.push_back(call);
        m_arrived.notify_all();
    }
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<std::string> m_calls;
};

TEST(BuildHostExeEndToEnd, ARealClientStartsTheProgramInitializesAsksAndReleases) {
    Os::RegistryStore machine(Os::RegistryHivePath(Os::RegistryHive::LocalMachine), Os::RegistryStore::Access::ReadWrite);
    PutText(machine, kProductRoot, u"CURRENTVERSION", u"2.4");
    Os::RegistryStore& user = Os::RegistryStore::ForHive(Os::RegistryHive::CurrentUser);
    const std::u16string key = kProductRoot + u"\\2.4";
    PutText(user, key + u"\\General", u"AuthoringAppPath", Os::FromNativePath(BUILD_HOST_EXE));
    PutDword(user, key + u"\\BuildHost", u"SynchronousFunctionTimeOut", 30000);
    PutDword(user, key + u"\\BuildHost", u"CommunicationTimeOut", 10000);
    PutDword(user, key + u"\\BuildHost", u"InitializeTimeOut", 120000);
    PutDword(user, key + u"\\BuildHost", u"ApplicationTerminateTimeOut", 30000);

    IBuildHost* client = CreateBuildHost();
    ASSERT_NE(client, nullptr);
    RecordingListener listener;
    ASSERT_EQ(client->Start(1, nullptr, 0, &listener), 0);
    const std::vector<std::string> calls = listener.WaitFor("completed");
    ASSERT_EQ(calls, std::vector<std::string>{"completed"}) << "standby, then Initialize succeeded";

    int count = -1;
    EXPECT_EQ(client->GetDriveCount(&count), 0);
    EXPECT_GE(count, 0);
    int type = 0;
    EXPECT_EQ(client->GetWritableDiscType(&type), 0);
    EXPECT_EQ(type, 1);
    char16_t version[64] = {};
    EXPECT_EQ(client->GetModuleVersion(version, 64), 0);
    // The terminate request reaches the program, which ends; the client waits for that end.
    EXPECT_EQ(client->Release(), 0);
}

std::string Native(const char16_t* text) {
    return Os::ToNativePath(std::u16string(text));
}

// The server side's objects of the channel that the client and the server share.
bool ChannelObjectsExist() {
    for (const char16_t* direction : {u"FROM_CLIENTBUILD_HOST", u"FROM_SERVER_BUILD_HOST"}) {
        for (const char16_t* object : {u"_VELMORA_COMMUNICATION_DATA_INFO_", u"_VELMORA_COMMUNICATION_DATA_MAP_FILE_"}) {
            Os::NamedMapping mapping;
            if (mapping.Open(std::u16string(direction) + object)) {
                return true;
            }
        }
    }
    return false;
}

// An environment variable that the program inherits, set for one test and put back after it.
class EnvironmentValue {
public:
    explicit EnvironmentValue(const char* name) : m_name(name) {
        if (const char* value = std::getenv(name)) {
            m_earlier = value;
        }
    }
    ~EnvironmentValue() {
        if (m_earlier) {
            setenv(m_name, m_earlier->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;
    void Set(const std::string& value) { setenv(m_name, value.c_str(), 1); }

private:
    const char* m_name;
    std::optional<std::string> m_earlier;
};

class DiscEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = TestSupport::MakeScratchFolder("disc-end-to-end");
        m_image = m_folder + "/disc.iso";
        TestSupport::WriteFileBytes(m_folder + "/drives.txt", "E stdio:" + m_image + " dvd+rw 4700000000 blank\n");
        m_drives.Set(m_folder + "/drives.txt");
        // The program builds the disc with the engine's real back end, which writes what a player reads.
        m_backend.Set("real");
        // The program's leak check is told of fontconfig's own lost blocks, as the tests' main is.
        TestSupport::WriteFileBytes(m_folder + "/lsan.supp", "leak:libfontconfig.so\n");
        m_leakOptions.Set("suppressions=" + m_folder + "/lsan.supp");

        // The fixture themes installed; the index file picks the still theme's category for type 1.
        const std::string themes = m_folder + "/themes";
        ThemeFixtures::InstallThemes(themes);
        const ThemeFixtures::FixtureTheme& still = ThemeFixtures::Themes().front();
        // Its menu effect plug-in is none the build has: the theme goes without menu effects here.
        const std::string layout = themes + "/" + still.folderName + "/NTSC/" + ThemeFixtures::LAYOUT_FILE_NAME;
        std::string text = TestSupport::ReadFileBytes(layout);
        const std::string plugin = "plugin_guid=\"" + ThemeFixtures::ThemeGuidValue(still, 0) + "\"";
        ASSERT_NE(text.find(plugin), std::string::npos);
        text.replace(text.find(plugin), plugin.size(), "plugin_guid=\"{00000000-0000-0000-0000-000000000000}\"");
        TestSupport::WriteFileBytes(layout, text);
        TestSupport::WriteFileBytes(m_folder + "/index.txt", std::string("# type:theme:categories\n1:") + still.guid +
                                                                 ":" + still.categoryGuid + "\n\n");

        Os::RegistryStore machine(Os::RegistryHivePath(Os::RegistryHive::LocalMachine),
                                  Os::RegistryStore::Access::ReadWrite);
        PutText(machine, kProductRoot, u"CURRENTVERSION", u"2.4");
        PutText(machine, kProductRoot + u"\\2.4\\DvdTheme", u"ThemeFolder", Os::FromNativePath(themes));
        // The engine's own style set is an empty folder: every style the disc uses comes with the theme.
        const std::string styles = m_folder + "/engine-styles";
        std::filesystem::create_directories(styles);
        PutText(machine, kProductRoot + u"\\2.4\\AuthoringEngine", u"StylesFolder", Os::FromNativePath(styles));
        PutText(machine, kProductRoot + u"\\2.4\\DvdTheme", u"ThemeCategoryXmlFileName",
                Os::FromNativePath(ThemeFixtures::DESCRIPTION_FILE_NAME));
        Os::RegistryStore& user = Os::RegistryStore::ForHive(Os::RegistryHive::CurrentUser);
        const std::u16string key = kProductRoot + u"\\2.4";
        // The program through a shell that keeps its exit status: 0 only when it ended on 1034 (and, where
        // the disc is written, with the work folder reporting the space a disc asks for).
        m_status = m_folder + "/status";
        const std::string wrapper = m_folder + "/server.sh";
#if defined(BUILD_HOST_EXE_DISC_RUN)
        const std::string preload = "LD_PRELOAD=\"" AMPLE_WORK_SPACE_PRELOAD "\" ";
#else
        const std::string preload;
#endif
        TestSupport::WriteFileBytes(wrapper, "#!/bin/sh\n" + preload + "\"" + std::string(BUILD_HOST_EXE) + "\" \"$@\" 2>\"" +
                                                 m_status + ".err\"\necho $? > \"" + m_status + "\"\n");
        ASSERT_EQ(chmod(wrapper.c_str(), 0700), 0);
        PutText(user, key + u"\\General", u"AuthoringAppPath", Os::FromNativePath(wrapper));
        PutText(user, key + u"\\BuildHost", u"AuthoringThemeCategoryIndexFilePath",
                Os::FromNativePath(m_folder + "/index.txt"));
        PutDword(user, key + u"\\BuildHost", u"SynchronousFunctionTimeOut", 120000);
        PutDword(user, key + u"\\BuildHost", u"CommunicationTimeOut", 10000);
        PutDword(user, key + u"\\BuildHost", u"InitializeTimeOut", 120000);
        PutDword(user, key + u"\\BuildHost", u"ApplicationTerminateTimeOut", 120000);
    }
    // The DVD-Video job of two short movies (a DVD program stream, a DV film), as the control writes it.
    std::u16string WriteJob() {
        const std::string job = m_folder + "/rlqdata.xml";
        std::string text = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<AuthoringDefinition Version=\"1.0\">"
                                       "<DiscInformation MediaFormat=\"BlankOnly\" AdjustBitrate=\"No\" "
                                       "SystemInformation=\"NTSC\" FirstPlay=\"RootMenu\"/>"
                                       "<MenuInformation ThemeID=\"") +
                           ThemeFixtures::Themes().front().guid + "\" BGM=\"On\"/><ContentList>";
        const char* movies[][2] = {{"Beach", "dvd.vob"}, {"Hills", "dv_ntsc.avi"}};
        for (const auto& movie : movies) {
            text += std::string("<VideoContent Title=\"") + movie[0] +
                    "\" RecordingDateTime=\"2026/07/04 10:30\" ChannelName=\" Ch 4\"><Source FilePath=\"" +
                    MediaFixtures::FixturePath(movie[1]) + "\"/></VideoContent>";
        }
        TestSupport::WriteFileBytes(job, text + "</ContentList></AuthoringDefinition>\n");
        return Os::FromNativePath(job);
    }

    // The client with the program started and initialized (null, the test failed, when it was not).
    IBuildHost* StartClient(RecordingListener& listener) {
        IBuildHost* client = CreateBuildHost();
        EXPECT_NE(client, nullptr);
        if (client == nullptr) {
            return nullptr;
        }
        EXPECT_EQ(client->Start(1, nullptr, 0, &listener), 0);
        if (listener.WaitFor("completed") != std::vector<std::string>{"completed"}) {
            ADD_FAILURE() << "no standby and Initialize";
            client->Release();
            return nullptr;
        }
        return client;
    }

    // The release: the program hears 31 and ends itself (1034, status 0), and with it the channel.
    void ExpectReleaseEndsTheProgram(IBuildHost* client) {
        EXPECT_EQ(client->Release(), 0);
        EXPECT_EQ(TestSupport::ReadFileBytes(m_status), "0\n") << TestSupport::ReadFileBytes(m_status + ".err");
        EXPECT_FALSE(ChannelObjectsExist());
    }

    std::string m_folder;
    std::string m_image;
    std::string m_status;
    EnvironmentValue m_drives{"VELMORA_BURN_DRIVES"};
    EnvironmentValue m_backend{"VELMORA_AUTHORING_BACKEND"};
    EnvironmentValue m_leakOptions{"LSAN_OPTIONS"};
};

TEST_F(DiscEndToEnd, ARealClientListsTheDriveDiscAndThemesEstimatesAJobAndReleases) {
    RecordingListener listener;
    IBuildHost* client = StartClient(listener);
    ASSERT_NE(client, nullptr);

    // The pseudo-drive E: with the image file's vendor and product; no second drive.
    int count = 0;
    ASSERT_EQ(client->GetDriveCount(&count), 0);
    ASSERT_EQ(count, 1);
    BuildHostDriveInfo drive{};
    ASSERT_EQ(client->GetDriveInfo(0, &drive), 0);
    EXPECT_EQ(drive.letterIndex, 4);
    EXPECT_EQ(Native(drive.displayName), "VELMORA IMAGE-FILE");
    EXPECT_EQ(client->GetDriveInfo(1, &drive), 269);
    EXPECT_EQ(client->SelectDrive(0), 0);

    // Its blank DVD+RW.
    int type = -1;
    EXPECT_EQ(client->GetMediaType(&type), 0);
    EXPECT_EQ(type, 5);
    int status = -1, capability = -1;
    EXPECT_EQ(client->GetMediaStatus(&status, &capability), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(capability, 1);

    // The themes of the category the index file chose: the still theme with its thumbnail.
    ASSERT_EQ(client->GetThemeCount(&count), 0);
    ASSERT_EQ(count, 1);
    BuildHostThemeInfo theme{};
    ASSERT_EQ(client->GetThemeInfo(0, &theme), 0);
    EXPECT_EQ(Native(theme.name), ThemeFixtures::Themes().front().name);
    EXPECT_EQ(theme.thumbnailKind, 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(Native(theme.stillThumbnailPath))) << Native(theme.stillThumbnailPath);
    EXPECT_EQ(Native(theme.thumbnailPath), Native(theme.stillThumbnailPath));

    // The job's size.
    const std::u16string job = WriteJob();
    int64_t size = 0;
    int fits = -1;
    ASSERT_EQ(client->GetEstimateImageSize(job.c_str(), &size, &fits), 0);
    EXPECT_GT(size, 0);

    ExpectReleaseEndsTheProgram(client);
}

// The disc is written in the builds without sanitizers only: there its run costs a few seconds, under
// them half a minute of the machine.
#if defined(BUILD_HOST_EXE_DISC_RUN)
// The calls with each run of one call folded into one.
std::vector<std::string> Folded(const std::vector<std::string>& calls) {
    std::vector<std::string> folded;
    for (const std::string& call : calls) {
        if (folded.empty() || folded.back() != call) {
            folded.push_back(call);
        }
    }
    return folded;
}

// The playback seconds of a PGC's time.
double Seconds(const dvd_time_t& time) {
    auto bcd = [](uint8_t v) { return (v >> 4) * 10 + (v & 15); };
    const double fps = (time.frame_u >> 6) == 3 ? 30000.0 / 1001.0 : 25.0;
    return bcd(time.hour) * 3600.0 + bcd(time.minute) * 60.0 + bcd(time.second) + bcd(time.frame_u & 0x3f) / fps;
}

// The playback seconds of every title of the image, as libdvdread reads them.
std::vector<double> TitleSeconds(const std::string& image) {
    std::vector<double> titles;
    dvd_reader_t* dvd = DVDOpen(image.c_str());
    if (dvd == nullptr) {
        return titles;
    }
    if (ifo_handle_t* vmg = ifoOpen(dvd, 0)) {
        for (int t = 0; vmg->tt_srpt != nullptr && t < vmg->tt_srpt->nr_of_srpts; ++t) {
            const title_info_t& title = vmg->tt_srpt->title[t];
            ifo_handle_t* vts = ifoOpen(dvd, title.title_set_nr);
            if (vts == nullptr || vts->vts_ptt_srpt == nullptr || vts->vts_pgcit == nullptr) {
                titles.push_back(-1);
            } else {
                const int pgcn = vts->vts_ptt_srpt->title[title.vts_ttn - 1].ptt[0].pgcn;
                titles.push_back(Seconds(vts->vts_pgcit->pgci_srp[pgcn - 1].pgc->playback_time));
            }
            if (vts != nullptr) {
                ifoClose(vts);
            }
        }
        ifoClose(vmg);
    }
    DVDClose(dvd);
    return titles;
}

TEST_F(DiscEndToEnd, ARealClientWritesATwoProgramJobToTheImage) {
    RecordingListener listener;
    IBuildHost* client = StartClient(listener);
    ASSERT_NE(client, nullptr);
    const std::u16string job = WriteJob();
    ASSERT_EQ(client->StartAuthoring(job.c_str(), 0), 0);
    // Converting progress is told only once the job's whole progress passed 0, which movies this short
    // may not reach before their conversion ends; the writing always is.
    const std::vector<std::string> calls = Folded(listener.WaitFor("completed", 2));
    const std::vector<std::string> withConverting{"completed", "converting", "writing", "completed"};
    const std::vector<std::string> withoutConverting{"completed", "writing", "completed"};
    EXPECT_TRUE(calls == withConverting || calls == withoutConverting)
        << ::testing::PrintToString(calls) << "the program's log:\n"
        << Os::ToNativePath(TestSupport::FromUtf16Le(TestSupport::ReadFileBytes(Os::ToNativePath(GetLogFilePath().Text()))));

    // The image holds the two programs as titles of their length (each movie 45 NTSC frames).
    const std::vector<double> titles = TitleSeconds(m_image);
    ASSERT_EQ(titles.size(), 2u);
    const double movieSeconds = 45 * 1001.0 / 30000.0;
    EXPECT_NEAR(titles[0] + titles[1], 2 * movieSeconds, 1.0);

    ExpectReleaseEndsTheProgram(client);
}

// The remote's page ordering the disc: RemotePageHost with its control and the real client, a script
// of the remote's keys, the recorder's watched folder holding one recording (the Windows Media
// fixture under a recording's name).
TEST_F(DiscEndToEnd, ThePageOrdersARecordingsDiscWithTheRemotesKeys) {
    const std::string watched = m_folder + "/Recorded TV";
    std::filesystem::create_directories(watched);
    std::filesystem::copy_file(MediaFixtures::FixturePath("title.wmv"), watched + "/Harbour.dvr-ms");
    Os::RegistryStore machine(Os::RegistryHivePath(Os::RegistryHive::LocalMachine), Os::RegistryStore::Access::ReadWrite);
    const std::u16string recording = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Media Center\\Service\\Recording";
    const std::u16string folders = Os::FromNativePath(watched) + std::u16string(2, u'\0');
    ASSERT_EQ(machine.CreateKey(recording), Os::RegistryStatus::Success);
    ASSERT_EQ(machine.SetValue(recording, u"WatchedFolders", Os::REG_MULTI_SZ, folders.c_str(), folders.size() * 2),
              Os::RegistryStatus::Success);

    // Ready; the recording ticked from the list (Right enters it; the gauge is told before the key's
    // step ends); Burn (Left back to "Sort by date", three down) onto the blank disc: the Progress
    // screen with its Cancel; the completion's message stays until its OK, which ejects the disc.
    const std::string shots = m_folder + "/";
    TestSupport::WriteFileBytes(m_folder + "/script.txt",
                                "wait-text Sort by date 120\nkey Right\nkey Enter\n"
                                "snapshot " + shots + "reelcraftui-gauge\n"
                                "key Left\nkey Down\nkey Down\nkey Down\nkey Enter\nwait-text Cancel 30\n"
                                "snapshot " + shots + "reelcraftui-progress\n"
                                "wait-text The DVD was created successfully! 240\n"
                                "snapshot " + shots + "reelcraftui-completed\nkey Enter\nsleep 200\n");
    EnvironmentValue backend("VELMORA_UI_BACKEND");
    backend.Set("headless");
    const int status = TestSupport::RunProgramForStatus({REMOTE_PAGE_HOST, "--script", m_folder + "/script.txt"},
                                                        m_folder + "/page.err");
    EXPECT_EQ(status, 0) << TestSupport::ReadFileBytes(m_folder + "/page.err");

    // One title of the recording's length (38 frames at 25 a second), the disc ejected, the server ended.
    const std::vector<double> titles = TitleSeconds(m_image);
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_NEAR(titles[0], 38 / 25.0, 1.0);
    for (const char* shot : {"reelcraftui-gauge", "reelcraftui-progress", "reelcraftui-completed"}) {
        EXPECT_GT(std::filesystem::file_size(shots + shot + ".png"), 1000u) << shot;
        TestSupport::KeepForViewing(shots + shot + ".png");
    }
    EXPECT_EQ(TestSupport::ReadFileBytes(m_status), "0\n") << TestSupport::ReadFileBytes(m_status + ".err");
}

#endif // BUILD_HOST_EXE_DISC_RUN

} // namespace
} // namespace Velmora
