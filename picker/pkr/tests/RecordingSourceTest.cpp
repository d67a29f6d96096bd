// The recorded-TV source over recording folders on the test's drives, named by a machine hive the test
// writes, with recordings made by FFmpeg.
#include "MediaTools.h"
#include "MachineHive.h"
#include "RecordingSource.h"

#include "os/Registry.h"
#include "sources/PKRCameraSource.h"
#include "sources/PKRRecordingFileSource.h"
#include "sources/PKRSourceMap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace Velmora {
namespace {

// NameFolders writes this key, and WithoutTheKeyNothingStarts relies on its absence. A source
// finds no folders and refuses to start when the key is not in the hive.
constexpr const char16_t* RecordingKey =
    u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Media Center\\Service\\Recording";

// The base fixture supplies the machine hive and the roots behind drives C: and D:. Tests that
// name folders do so before they construct the source.
class RecordingSourceTest : public MachineHiveTest {
protected:
    // The key, and "WatchedFolders" holding `folders` (each ended by a terminator, the list by another).
    void NameFolders(const std::u16string& folders) {
        ASSERT_EQ(machine_->CreateKey(RecordingKey), Os::RegistryStatus::Success);
        // A std::u16string counts the terminators inside it, so the byte size covers the whole
        // list. With C:\RecordedTV passed as 13 characters and its terminator, the value is 15
        // units, or 30 bytes.
        std::u16string value = folders + u'\0';
        ASSERT_EQ(machine_->SetValue(RecordingKey, u"WatchedFolders", Os::REG_MULTI_SZ, value.data(),
                                     value.size() * sizeof(char16_t)),
                  Os::RegistryStatus::Success);
    }
    // A recording of `seconds` (a small picture, nothing else), with a title when one is given.
    static void MakeRecording(const std::string& path, const std::string& seconds, const std::string& title) {
        // The picture is generated by FFmpeg itself, so no input file is needed. At 25 frames a
        // second, 60 seconds make 1500 frames. The bitexact flag keeps data that varies by build
        // or time out of the file.
        std::vector<std::string> arguments = {"-f",   "lavfi", "-i",      "color=c=blue:s=32x32:r=25",
                                              "-t",   seconds, "-c:v",    "wmv2",
                                              "-b:v", "20k",   "-fflags", "+bitexact"};
        // An empty title adds no metadata option at all, which differs from writing an empty
        // title.
        if (!title.empty()) {
            arguments.insert(arguments.end(), {"-metadata", "title=" + title});
        }
        // The container is named outright because FFmpeg would otherwise choose it from the
        // extension of the output file.
        arguments.insert(arguments.end(), {"-f", "asf"});
        MakeMedia(path, arguments);
    }
};

TEST_F(RecordingSourceTest, ListsFoldersRecordingsAndSubFolders) {
    const std::string tv = cRoot + "/RecordedTV";
    std::filesystem::create_directories(tv + "/Old");
    std::filesystem::create_directories(tv + "/.Hidden");
    std::filesystem::create_directories(dRoot + "/TV");
    MakeRecording(tv + "/a.dvr-ms", "60", "Evening News");
    // Both copies hold the same bytes as a.dvr-ms, so only their names can keep them out of the
    // listing: one by its extension, the other by its leading dot.
    std::filesystem::copy_file(tv + "/a.dvr-ms", tv + "/a.wmv");
    std::filesystem::copy_file(tv + "/a.dvr-ms", tv + "/.b.dvr-ms");
    // The first literal is wrapped in a string because adding a character to a bare literal would
    // be pointer arithmetic.
    NameFolders(std::u16string(u"C:\\RecordedTV") + u'\0' + u"D:\\TV" + u'\0');

    PKRRecordingFileSource source(4);
    EXPECT_EQ(std::u16string(source.GetRootUrl()), u"mcertv:///");
    std::list<std::u16string> urls;
    ASSERT_EQ(source.GetChildren(&urls, u"mcertv:///"), 0);
    EXPECT_EQ(urls, (std::list<std::u16string>{u"mcertv:///C:/RecordedTV/", u"mcertv:///D:/TV/"}));

    // Emptied first, so the comparison holds whether GetChildren appends or replaces.
    urls.clear();
    ASSERT_EQ(source.GetChildren(&urls, u"mcertv:///C:/RecordedTV/"), 0);
    // The recordings, then the sub-folders (a hidden one too); no other files, no hidden recording.
    EXPECT_EQ(urls, (std::list<std::u16string>{u"mcertv:///C:/RecordedTV/a.dvr-ms",
                                               u"mcertv:///C:/RecordedTV/.Hidden/",
                                               u"mcertv:///C:/RecordedTV/Old/"}));
    std::u16string path;
    ASSERT_TRUE(source.UrlToPath(&path, u"mcertv:///C:/RecordedTV/a.dvr-ms"));
    EXPECT_EQ(path, u"C:\\RecordedTV\\a.dvr-ms");
    EXPECT_TRUE(source.Exists(u"mcertv:///C:/RecordedTV/a.dvr-ms"));
    EXPECT_FALSE(source.Exists(u"mcertv:///C:/RecordedTV/gone.dvr-ms"));
}

// The expected title and size are read from the same file by ffprobe, so they follow whatever
// FFmpeg wrote and are not fixed here.
TEST_F(RecordingSourceTest, RecordingPropertiesAsFfprobeSeesThem) {
    const std::string tv = cRoot + "/RecordedTV";
    std::filesystem::create_directories(tv);
    MakeRecording(tv + "/news.dvr-ms", "60", "Evening News");
    MakeRecording(tv + "/untitled.dvr-ms", "2", "");
    // The extension is that of a recording and the content is not, so the failure comes from
    // reading the file and not from its name.
    std::ofstream(tv + "/broken.dvr-ms") << "not a recording";
    NameFolders(std::u16string(u"C:\\RecordedTV") + u'\0');
    auto probed = Probe(tv + "/news.dvr-ms", "format=duration,size:format_tags=title");

    PKRRecordingFileSource source(4);
    PKRPropertySet set;
    ASSERT_EQ(source.GetProperties(&set, u"mcertv:///C:/RecordedTV/news.dvr-ms"), 0);
    std::u16string text;
    EXPECT_EQ(std::u16string(set.GetValueAsText(PKRPropertyId::Title)), Os::Utf8ToUtf16(probed["TAG:title"]));
    EXPECT_EQ(set.GetInt64(PKRPropertyId::SizeBytes), std::stoll(probed["size"]));
    // Pins the probed length first, since the literal below depends on it: 60.000000 seconds are
    // reported as the text 60000, in milliseconds.
    ASSERT_EQ(probed["duration"], "60.000000");
    ASSERT_EQ(source.GetPropertyText(&text, PKRPropertyId::Duration, u"mcertv:///C:/RecordedTV/news.dvr-ms"),
              0);
    EXPECT_EQ(text, u"60000");
    ASSERT_EQ(source.GetPropertyText(&text, PKRPropertyId::Location, u"mcertv:///C:/RecordedTV/news.dvr-ms"),
              0);
    EXPECT_EQ(text, u"C:\\RecordedTV\\news.dvr-ms");

    PKRPropertySet untitled;
    ASSERT_EQ(source.GetProperties(&untitled, u"mcertv:///C:/RecordedTV/untitled.dvr-ms"), 0);
    // A missing title is still a property of the set, with empty text, so callers can tell it from
    // one that was never filled in.
    EXPECT_TRUE(untitled.Exists(PKRPropertyId::Title));
    EXPECT_EQ(std::u16string(untitled.GetValueAsText(PKRPropertyId::Title)), u"");

    // What the reader cannot open keeps only its URL, and the reader's failure is the answer.
    PKRPropertySet broken;
    // Failure codes are negative, so this accepts whichever one the reader gives.
    EXPECT_LT(source.GetProperties(&broken, u"mcertv:///C:/RecordedTV/broken.dvr-ms"), 0);
    EXPECT_TRUE(broken.Exists(PKRPropertyId::ContentsUrl));
    EXPECT_FALSE(broken.Exists(PKRPropertyId::Location));
    // A property the set does not hold: E_FAIL, the text as it was.
    text = u"kept";
    EXPECT_EQ(source.GetPropertyText(&text, 12345, u"mcertv:///C:/RecordedTV/news.dvr-ms"), E_FAIL);
    EXPECT_EQ(text, u"kept");
    EXPECT_EQ(source.GetPropertiesOfUrls(nullptr, nullptr), E_FAIL);
}

// A new file in a watched folder must be reported with the root URL, not with the URL of the
// folder or the file.
TEST_F(RecordingSourceTest, ChangesReachObserversAsTheRoot) {
    std::filesystem::create_directories(cRoot + "/RecordedTV");
    NameFolders(std::u16string(u"C:\\RecordedTV") + u'\0');
    PKRRecordingFileSource source(4);
    SourceLog log;
    // Added before Start, so that no early notification is missed.
    source.AddObserver(&log);
    ASSERT_TRUE(source.Start());
    // One byte is enough: the report is about the folder's change and does not need a readable
    // recording.
    std::ofstream(cRoot + "/RecordedTV/new.dvr-ms") << "x";
    EXPECT_TRUE(log.WaitFor([](const PKRNotification& n) {
        return n.code == PKRNotifyReadAgain && n.url == u"mcertv:///";
    })) << log.Describe();
    source.Stop();
    // The log is declared after the source and is destroyed before it, so the source must let go
    // of it here or keep a pointer to a dead observer.
    source.RemoveObserver(&log);
}

TEST_F(RecordingSourceTest, WithoutTheKeyNothingStarts) {
    PKRRecordingFileSource source(4);
    EXPECT_FALSE(source.Start());
    std::list<std::u16string> urls;
    // Listing the root without folders succeeds with an empty list; failure is kept for a URL that
    // gives no path.
    EXPECT_EQ(source.GetChildren(&urls, u"mcertv:///"), 0);
    EXPECT_TRUE(urls.empty());
    EXPECT_EQ(source.GetChildren(&urls, u""), E_FAIL); // no path for it
}

TEST_F(RecordingSourceTest, TheSourceMapMakesBothSources) {
    // Creates the key with a lone list terminator as its value, so the key is present but names no
    // folder.
    NameFolders(u"");
    PKRSourceMap map(nullptr);
    // The type is a set of bits: 0x0001 brings the camera source and 0x0004 the recordings. The
    // later 0x0002 has neither, and that rebuild drops what this one registered.
    map.Rebuild(0x0005); // pictures and recordings
    EXPECT_NE(dynamic_cast<PKRRecordingFileSource*>(map.GetSource(u"mcertv:///")), nullptr);
    EXPECT_NE(dynamic_cast<PKRCameraSource*>(map.GetSource(u"dcf:///")), nullptr);
    map.Rebuild(0x0002); // movies alone: neither
    EXPECT_EQ(map.GetSource(u"mcertv:///"), nullptr);
    EXPECT_EQ(map.GetSource(u"dcf:///"), nullptr);
}

} // namespace
} // namespace Velmora
