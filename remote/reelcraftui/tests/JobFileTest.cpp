// The job file: its exact document for the disc answers, the playback choice, the theme and the
// ticked programmes; the per-user folder, the replacement by rename and a planted link.
#include "JobFile.h"
#include "ProgramList.h"

#include "reelcraftui/ReelcraftuiCtrl.h"

#include "CoreKit/LXmlFileReader.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Velmora {
namespace {

std::string Narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

void SetZone(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
}

constexpr GUID kTheme{0x12345678, 0x9abc, 0xdef0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef}};
constexpr int64_t kStart = 1700000000; // 2023-11-14 22:13:20 UTC

// Two recordings, the older ticked when `tickOlder`, the newer when `tickNewer` (rows by date).
void AddTwo(CProgramList& list, bool tickOlder, bool tickNewer) {
    list.AddItem(u"/rec/a.dvr-ms", u"Fish & Chips <1>", {}, {}, u"4", {}, kStart, kStart + 60, 1 << 20, 60);
    list.AddItem(u"/rec/b.dvr-ms", u"Zed", {}, {}, {}, {}, kStart + 86400, kStart + 86460, 1 << 20, 60);
    list.SetSortMode(CProgramList::ByDate);
    list.Fill(true);
    // By date the newest is the first row.
    list.TakeRowCheck(1, tickOlder);
    list.TakeRowCheck(0, tickNewer);
}

const char kHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<AuthoringDefinition Version=\"1.0\">";

TEST(JobFileTest, DocumentPerSettingsAndSelection) {
    struct Case {
        const char* zone;
        bool playAll;
        const char16_t* media;
        const char16_t* bitrate;
        bool older, newer;
        int count;
        std::string body;
    };
    const std::string menu =
        "<MenuInformation ThemeID=\"{12345678-9ABC-DEF0-0123-456789ABCDEF}\" BGM=\"On\"/>";
    const std::string older = "<VideoContent Title=\"Fish &amp; Chips &lt;1&gt;\" RecordingDateTime=\"";
    const std::string olderTail =
        "\" ChannelName=\" Ch 4\"><Source FilePath=\"/rec/a.dvr-ms\"/></VideoContent>";
    const Case cases[] = {
        {"UTC0", false, u"BlankOnly", u"No", true, false, 1,
         "<DiscInformation MediaFormat=\"BlankOnly\" AdjustBitrate=\"No\" SystemInformation=\"NTSC\" "
         "FirstPlay=\"RootMenu\"/>" + menu + "<ContentList>" + older + "2023/11/14 22:13" + olderTail +
             "</ContentList>"},
        // Local time of another zone; the older first; a recording without a channel.
        {"JST-9", true, u"Add", u"CBR", true, true, 2,
         "<DiscInformation MediaFormat=\"Add\" AdjustBitrate=\"CBR\" SystemInformation=\"NTSC\" "
         "FirstPlay=\"PlayAll\"/>" + menu + "<ContentList>" + older + "2023/11/15 07:13" + olderTail +
             "<VideoContent Title=\"Zed\" RecordingDateTime=\"2023/11/16 07:13\" ChannelName=\" Ch \">"
             "<Source FilePath=\"/rec/b.dvr-ms\"/></VideoContent></ContentList>"},
        {"UTC0", false, u"Format", u"No", false, false, 0,
         "<DiscInformation MediaFormat=\"Format\" AdjustBitrate=\"No\" SystemInformation=\"NTSC\" "
         "FirstPlay=\"RootMenu\"/>" + menu + "<ContentList/>"},
    };
    const std::string folder = TestSupport::MakeScratchFolder("job");
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.media));
        SetZone(c.zone);
        CProgramList list;
        AddTwo(list, c.older, c.newer);
        JobSettings settings;
        settings.mediaFormat = c.media;
        settings.adjustBitrate = c.bitrate;
        settings.playAll = c.playAll;
        settings.themeId = kTheme;
        const std::string path = folder + "/rlqdata.xml";
        EXPECT_EQ(WriteJobFile(Wide(path), settings, list), c.count);
        EXPECT_EQ(TestSupport::ReadFileBytes(path), kHead + c.body + "</AuthoringDefinition>\r\n");
    }
    // The escaped title reads back as it was.
    SetZone("UTC0");
    CProgramList list;
    AddTwo(list, true, false);
    WriteJobFile(Wide(folder + "/rlqdata.xml"), JobSettings{}, list);
    LXmlFileReader reader(Wide(folder + "/rlqdata.xml"));
    ASSERT_TRUE(reader.ReadStartElement(u"AuthoringDefinition"));
    ASSERT_TRUE(reader.ReadStartElement(u"ContentList"));
    ASSERT_TRUE(reader.ReadStartElement(u"VideoContent"));
    LString title;
    ASSERT_TRUE(reader.ReadAttributeString(u"Title", title));
    EXPECT_EQ(title.Text(), u"Fish & Chips <1>");
}

TEST(JobFileTest, PrivateFolderRenameAndPlantedLink) {
    std::u16string wide;
    ASSERT_TRUE(JobFilePath(wide));
    const std::string path = Narrow(wide);
    const std::string folder = path.substr(0, path.rfind('/'));
    EXPECT_EQ(path.substr(path.rfind('/')), "/rlqdata.xml");
    struct stat info {};
    ASSERT_EQ(lstat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A link planted in the job's place is replaced, its target left alone.
    const std::string victim = TestSupport::MakeScratchFolder("victim") + "/precious";
    TestSupport::WriteFileBytes(victim, "keep");
    unlink(path.c_str()); // a job an earlier test of this process left
    ASSERT_EQ(symlink(victim.c_str(), path.c_str()), 0);
    CReelcraftuiCtrl ctrl;
    AddTwo(ctrl.Programs(), true, false);
    EXPECT_EQ(ctrl.WriteJobFile(), 1);
    EXPECT_EQ(TestSupport::ReadFileBytes(victim), "keep");
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_NE(TestSupport::ReadFileBytes(path).find("FilePath=\"/rec/a.dvr-ms\""), std::string::npos);

    // A later write is a new file renamed over the old: a reader holding the old one keeps it whole.
    const ino_t before = info.st_ino;
    ctrl.Programs().TakeRowCheck(0, true);
    EXPECT_EQ(ctrl.WriteJobFile(), 2);
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_NE(info.st_ino, before);
    EXPECT_NE(TestSupport::ReadFileBytes(path).find("FilePath=\"/rec/b.dvr-ms\""), std::string::npos);
}

} // namespace
} // namespace Velmora
