// HD data discs: the disc information reader, the playlist reader, and the DVD source listing and
// copying the clips of such a disc in an optical E: (laid out as the suite's HD disc writer lays it).
#include "DvdHeard.h"

#include "OsDoubles/TestDriveTable.h"
#include "TestSupport/ScratchFolder.h"
#include "TestSupport/Utf16Bytes.h"
#include "os/DriveMap.h"
#include "os/Text.h"
#include "sources/PKRDiscInfo.h"
#include "sources/PKRHdPlaylist.h"
#include "sources/PKRPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>

namespace Velmora {
namespace {

namespace fs = std::filesystem;

constexpr char16_t kGuid[] = u"{1B4E28BA-2FA1-11D2-883F-0016D3CCA427}";

// The disc information as the suite writes it, each line's value replaceable by key (an empty
// replacement leaves the line out).
std::u16string DiscInfoText(const std::map<std::u16string, std::u16string>& changes = {}) {
    // A null value marks a section heading. Headings are written before the changes are looked up,
    // so `changes` cannot rename or drop one, and a key that is not in this table has no effect.
    const std::pair<const char16_t*, const char16_t*> lines[] = {
        {u"[ProjectInfo]", nullptr},
        {u"PROJECT_GUID", kGuid},
        {u"PROJECT_TITLE", u"Summer"},
        {u"PROJECT_TOTAL_SIZE", u"123456789"},
        {u"PROJECT_TOTAL_TIME", u"0"},
        {u"PROJECT_APPLICATION_NAME", u"Reelcraft"},
        {u"PROJECT_APPLICATION_VERSION", u"1.0"},
        {u"PROJECT_FILE_NAME", u"VideoFiles\\RlqHDPj.xml"},
        {u"PROJECT_HTML_TOP_FILE_NAME", u"VideoFiles\\index.htm"},
        {u"PROJECT_NLPL_FILE_NAME", u"VideoFiles\\PlayList.nlpl"},
        {u"[DiscInfo]", nullptr},
        {u"DISC_NO", u"1"},
        {u"DISC_CONTINUED", u"false"},
        {u"DISC_CREATE_DATETIME", u"133000000000000000"},
        {u"[WriteInfo]", nullptr},
        {u"WRITED_SIZE", u"0"},
        {u"WRITING_SIZE", u"456"},
    };
    // The byte order mark comes first. The 8-bit case below cuts it off again with substr(1).
    std::u16string text = u"\uFEFF";
    for (const auto& [key, value] : lines) {
        if (value == nullptr) {
            text += u"\r\n" + std::u16string(key) + u"\r\n";
            continue;
        }
        const auto change = changes.find(key);
        // An empty replacement drops the whole line, not just its value: {DISC_NO, ""} gives a
        // text without DISC_NO, where a plain substitution would leave "DISC_NO=".
        if (change != changes.end() && change->second.empty()) {
            continue;
        }
        text += std::u16string(key) + u"=" + (change != changes.end() ? change->second : value) + u"\r\n";
    }
    return text;
}

bool LoadsText(PKRDiscInfo& info, const std::u16string& text) {
    // The size passed on counts bytes, two for each UTF-16 unit, and `bytes` has to live until
    // LoadBytes returns because the call gets a bare pointer into it.
    const std::string bytes = TestSupport::Utf16Le(text);
    return info.LoadBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(PKRDiscInfoTest, ReadsTheSuitesDiscInformationByItsLines) {
    PKRDiscInfo info;
    ASSERT_TRUE(LoadsText(info, DiscInfoText()));
    EXPECT_EQ(info.GetProjectGuidText(), kGuid);
    // Data1 is the first eight hex digits of the GUID text, so this checks the parsed form beside
    // the raw text above.
    EXPECT_EQ(info.GetProjectGuid().Data1, 0x1B4E28BAu);
    EXPECT_EQ(info.GetProjectTitle(), u"Summer");
    EXPECT_EQ(info.GetTotalSize(), 123456789);
    EXPECT_EQ(info.GetPlaylistFileName(), u"VideoFiles\\PlayList.nlpl");
    EXPECT_EQ(info.GetProjectFileName(), u"VideoFiles\\RlqHDPj.xml");
    EXPECT_EQ(info.GetDiscNo(), 1u);
    EXPECT_FALSE(info.IsContinued());
    // The 64-bit time is split into two 32-bit halves. 133000000000000000 shifted right by 32
    // gives 30966475 for the high half.
    EXPECT_EQ(info.GetCreationTime().dwHighDateTime, static_cast<uint32_t>(133000000000000000ULL >> 32));
    EXPECT_EQ(info.GetWritingSize(), 456);

    struct Case {
        const char* what;
        std::map<std::u16string, std::u16string> changes;
        bool loads;
        std::function<void(const PKRDiscInfo&)> check;
    };
    // Each case changes one line of the good text, so a different outcome comes from that line
    // alone. Cases that must not load carry no check, as there are no values to look at.
    const Case cases[] = {
        {"digits up to the first other character", {{u"DISC_NO", u"12abc"}}, true,
         [](const PKRDiscInfo& i) { EXPECT_EQ(i.GetDiscNo(), 12u); }},
        {"true in any case", {{u"DISC_CONTINUED", u"TRUE"}}, true,
         [](const PKRDiscInfo& i) { EXPECT_TRUE(i.IsContinued()); }},
        {"yes is no flag", {{u"DISC_CONTINUED", u"yes"}}, false, nullptr},
        {"no disc number", {{u"DISC_NO", u""}}, false, nullptr},
        {"no application version", {{u"PROJECT_APPLICATION_VERSION", u""}}, true,
         [](const PKRDiscInfo& i) {
             // The missing line must not shift its neighbours: the project file name, which
             // follows it in the text, still reads in full.
             EXPECT_TRUE(i.GetApplicationVersion().empty());
             EXPECT_EQ(i.GetProjectFileName(), u"VideoFiles\\RlqHDPj.xml");
         }},
        {"a title holding brackets", {{u"PROJECT_TITLE", u"[Summer] 2024 [disc 1]"}}, true,
         [](const PKRDiscInfo& i) {
             // Brackets in a value must not be taken for a section heading. The size in the same
             // section and the playlist name further down show that reading went on past the
             // title.
             EXPECT_EQ(i.GetProjectTitle(), u"[Summer] 2024 [disc 1]");
             EXPECT_EQ(i.GetTotalSize(), 123456789);
             EXPECT_EQ(i.GetPlaylistFileName(), u"VideoFiles\\PlayList.nlpl");
         }},
        {"a key's name inside a value", {{u"PROJECT_TITLE", u"x PROJECT_NLPL_FILE_NAME=elsewhere.nlpl"}}, true,
         [](const PKRDiscInfo& i) { EXPECT_EQ(i.GetPlaylistFileName(), u"VideoFiles\\PlayList.nlpl"); }},
        {"a malformed GUID reads as zero", {{u"PROJECT_GUID", u"{not a guid}"}}, true,
         [](const PKRDiscInfo& i) {
             // A bad GUID does not fail the load. The parsed value falls back to zero while the
             // text is kept as it was written.
             EXPECT_EQ(i.GetProjectGuid().Data1, 0u);
             EXPECT_EQ(i.GetProjectGuidText(), u"{not a guid}");
         }},
    };
    for (const Case& c : cases) {
        PKRDiscInfo one;
        EXPECT_EQ(LoadsText(one, DiscInfoText(c.changes)), c.loads) << c.what;
        // An empty std::function tests false here; calling one would throw.
        if (c.check) {
            c.check(one);
        }
        // In the "yes" case the text still holds DISC_NO=1, so a zero shows that the number does
        // not stay behind when a later line is refused.
        if (!c.loads) {
            EXPECT_EQ(one.GetDiscNo(), 0u) << c.what << ": the record is cleared";
        }
    }
    // Without the ProjectInfo section, as 8-bit text, empty, and too large.
    PKRDiscInfo other;
    std::u16string noProject = DiscInfoText();
    // 13 is the length of "[ProjectInfo]". The keys below the heading stay as they were, so the
    // heading's name alone decides the result.
    noProject.replace(noProject.find(u"[ProjectInfo]"), 13, u"[Project]");
    EXPECT_FALSE(LoadsText(other, noProject));
    const std::string narrow = Os::Utf16ToUtf8(DiscInfoText().substr(1));
    EXPECT_FALSE(other.LoadBytes(reinterpret_cast<const uint8_t*>(narrow.data()), narrow.size()));
    EXPECT_FALSE(other.LoadBytes(nullptr, 0));
    const std::string folder = TestSupport::MakeScratchFolder("pkr-discinfo");
    std::string large = TestSupport::Utf16Le(DiscInfoText());
    // The file ends two bytes past the limit, with good disc information at its start. The padding
    // bytes pair up into further UTF-16 units, so the length stays even as long as the limit is
    // even.
    large.resize(PKRDiscInfo::kMaxFileSize + 2, ' ');
    TestSupport::WriteFileBytes(folder + "/large.ini", large);
    EXPECT_FALSE(other.LoadFile(Os::Utf8ToUtf16(folder + "/large.ini").c_str()));
    TestSupport::WriteFileBytes(folder + "/empty.ini", "");
    EXPECT_FALSE(other.LoadFile(Os::Utf8ToUtf16(folder + "/empty.ini").c_str()));
    TestSupport::WriteFileBytes(folder + "/DiscInfo.ini", TestSupport::Utf16Le(DiscInfoText()));
    // The same object has refused several inputs by now, so this also shows that a failed load
    // does not block a later good one.
    EXPECT_TRUE(other.LoadFile(Os::Utf8ToUtf16(folder + "/DiscInfo.ini").c_str()));
    EXPECT_FALSE(other.LoadFile(Os::Utf8ToUtf16(folder + "/missing.ini").c_str()));
}

// A playlist as the suite writes it: the SMIL head, then `videos` in the body's sequence.
std::string PlaylistText(const std::string& videos) {
    // `videos` goes between the seq tags as it is, so a test can also put loose text, XML comments
    // or foreign elements there. The nl prefix is bound on the root element, and fragments using
    // it need no declaration of their own.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
           "<!DOCTYPE smil PUBLIC \"-//W3C//DTD SMIL 2.0//EN\" \"http://www.w3.org/2001/SMIL20/SMIL20.dtd\">\r\n\r\n"
           "<smil xmlns=\"http://www.w3.org/2001/SMIL20/Language\" xmlns:nl=\"urn:velmora:media-platform:nl\" >\r\n"
           "\t<head>\r\n\t\t<meta name=\"Title\" content=\"Summer\" />\r\n\t</head>\r\n"
           "\t<body>\r\n\t\t<seq>\r\n" +
           videos + "\t\t</seq>\r\n\t</body>\r\n</smil>\r\n";
}

// A clip with a full set of metadata and no clipBegin or clipEnd, so its start has to default to 0
// and its end has to come from dur. Its cover is one that WriteDisc really creates.
const std::string kFirstVideo =
    "\t\t\t<video src=\"./HD-1-001.m2t\" dur=\"12.5\" width=\"1440\" height=\"1080\" >\r\n"
    "\t\t\t\t<nl:Format>nlFormat_Video_MPEG2TS</nl:Format>\r\n"
    "\t\t\t\t<nl:AspectRatio>nlAspect_16_9</nl:AspectRatio>\r\n"
    "\t\t\t\t<nl:CoverArt>../htmldata/thumb1.jpg</nl:CoverArt>\r\n"
    "\t\t\t\t<nl:FrameRate>29.97</nl:FrameRate>\r\n"
    "\t\t\t\t<nl:SamplingFrequency>48000</nl:SamplingFrequency>\r\n"
    "\t\t\t\t<nl:BitsPerSample>16</nl:BitsPerSample>\r\n"
    "\t\t\t\t<nl:NrAudioChannels>2</nl:NrAudioChannels>\r\n"
    "\t\t\t\t<nl:VideoBitRateMode>nlVideoBitRateMode_CBR</nl:VideoBitRateMode>\r\n"
    "\t\t\t\t<nl:VideoBitRate>25000000</nl:VideoBitRate>\r\n"
    "\t\t\t\t<nl:VideoCodec>nlCodec_Video_MPEG2V</nl:VideoCodec>\r\n"
    "\t\t\t\t<nl:AudioBitRateMode>nlAudioBitRateMode_CBR</nl:AudioBitRateMode>\r\n"
    "\t\t\t\t<nl:AudioBitRate>384000</nl:AudioBitRate>\r\n"
    "\t\t\t\t<nl:AudioCodec>nlCodec_Audio_MPEG1L12</nl:AudioCodec>\r\n"
    "\t\t\t</video>\r\n";
// A clip with explicit clock values: 01:05.250 is 65.25 seconds, less the start at 1.000 leaves
// the 64.25 seconds given as dur. From VideoFiles the first ".." of the cover reaches the disc's
// root and the next two climb above it.
const std::string kSecondVideo =
    "\t\t\t<video src=\"./HD-1-002.m2t\" clipBegin=\"1.000\" clipEnd=\"01:05.250\" dur=\"01:04.250\" "
    "width=\"1440\" height=\"1080\" >\r\n"
    "\t\t\t\t<nl:AudioCodec>nlCodec_Audio_AAC</nl:AudioCodec>\r\n"
    "\t\t\t\t<nl:CoverArt>../../../etc/passwd</nl:CoverArt>\r\n"
    "\t\t\t</video>\r\n";

// Gives each test a drive table in which C: is a fixed drive and E: an optical one, each backed by
// its own scratch folder. A test normally calls WriteDisc, then Make, then ListDisc, because the
// source finds the disc's files when it lists.
class HdDiscTest : public testing::Test {
protected:
    void SetUp() override {
        cRoot = TestSupport::MakeScratchFolder("hd-c");
        eRoot = TestSupport::MakeScratchFolder("hd-e");
        drives = {Os::DriveEntry(u'C', Os::Utf8ToUtf16(cRoot), Os::DriveEntry::Kind::Fixed, u"/dev/sda1"),
                  Os::DriveEntry(u'E', Os::Utf8ToUtf16(eRoot), Os::DriveEntry::Kind::Optical, u"/dev/sr0",
                                 0x1234ABCD, u"SUMMER")};
        // The table is handed over by address, so `drives` has to stay alive and unchanged until
        // TearDown takes it back.
        Os::SetTestDriveTable(&drives);
    }
    void TearDown() override {
        // The source goes first, so that it is gone before the drive table it works with is
        // withdrawn.
        source.reset();
        Os::SetTestDriveTable(nullptr);
    }
    // The disc in E: as the suite lays it out, with a clip of `clipBytes` random bytes.
    void WriteDisc(const std::string& videos, size_t clipBytes = 3 * 1024 * 1024) {
        fs::create_directories(eRoot + "/VideoFiles");
        fs::create_directories(eRoot + "/htmldata");
        TestSupport::WriteFileBytes(eRoot + "/DiscInfo.ini", TestSupport::Utf16Le(DiscInfoText()));
        TestSupport::WriteFileBytes(eRoot + "/VideoFiles/RlqHDPj.xml", "<?xml version=\"1.0\"?>\r\n");
        TestSupport::WriteFileBytes(eRoot + "/VideoFiles/PlayList.nlpl", PlaylistText(videos));
        // The fixed seed gives the same clip bytes on each run, and random content makes a
        // misplaced or repeated block show up in the comparison after a copy.
        std::mt19937 random(7);
        clip.resize(clipBytes);
        for (char& byte : clip) {
            byte = static_cast<char>(random());
        }
        TestSupport::WriteFileBytes(eRoot + "/VideoFiles/HD-1-001.m2t", clip);
        // The second clip is five bytes whatever `clipBytes` says; it serves listings and the
        // copies that are meant to fail.
        TestSupport::WriteFileBytes(eRoot + "/VideoFiles/HD-1-002.m2t", "short");
        TestSupport::WriteFileBytes(eRoot + "/htmldata/thumb1.jpg", "jpeg");
    }
    void Make(uint32_t mask) {
        // The assignment builds the new source before it destroys the old one. A test that needs a
        // second source resets the first beforehand so that the two never overlap.
        source = std::make_unique<PKRDvdSource>(0xFFFF, DvdTestSettings(mask));
        source->AddObserver(&heard);
    }
    std::u16string Text(int32_t id, const char16_t* url) {
        // The call's result is ignored and the text starts out empty, so a property that sets
        // nothing reads as an empty string.
        std::u16string text;
        source->GetPropertyText(&text, id, url);
        return text;
    }
    void ListDisc() {
        // Listing is asynchronous: GetChildren starts it and code 7 for the same URL marks its
        // end. A failed ASSERT in here leaves this helper but not the calling test. The waits ask
        // for a first code 7, so this fits only the first source of a test.
        source->GetChildren(nullptr, u"vob:///");
        ASSERT_TRUE(heard.WaitFor(7, u"vob:///"));
        source->GetChildren(nullptr, u"vob:///E:/");
        ASSERT_TRUE(heard.WaitFor(7, u"vob:///E:/"));
    }

    std::string cRoot;
    std::string eRoot;
    std::string clip;
    std::vector<Os::DriveEntry> drives;
    DvdHeard heard;
    // Declared last, so it is destroyed before `heard` and `drives`, which it reaches through
    // pointers.
    std::unique_ptr<PKRDvdSource> source;
};

TEST_F(HdDiscTest, ThePlaylistsClipsWithTheirValues) {
    // The playlist itself is parsed from memory below. The disc is needed because a cover is taken
    // over only when its file exists, and thumb1.jpg is written here.
    WriteDisc(kFirstVideo + kSecondVideo);
    PKRHdPlaylist playlist;
    const std::string text = PlaylistText("\t\t\tA note\r\n" + kFirstVideo + "<!-- a remark -->" + kSecondVideo +
                                          "<nl:Other>x</nl:Other>");
    // The last argument but one is the playlist's own path, from which the relative src and cover
    // paths are resolved. "./HD-1-001.m2t" becomes E:\VideoFiles\HD-1-001.m2t and
    // "../htmldata/thumb1.jpg" becomes E:\htmldata\thumb1.jpg.
    ASSERT_TRUE(PKRReadHdPlaylist(reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                                  u"E:\\VideoFiles\\PlayList.nlpl", playlist));
    EXPECT_TRUE(playlist.processed);
    // The trailing nl:Other element sits in the sequence too but is no video, so it adds no clip.
    ASSERT_EQ(playlist.clips.size(), 2u);
    EXPECT_EQ(playlist.clips[0].position, 2) << "the text before it is a node; blanks are not";
    // Positions count from 1 over the nodes of the sequence: the note is 1, the first video 2, the
    // remark 3 and the second video 4.
    EXPECT_EQ(playlist.clips[1].position, 4);
    const PKRPropertySet& first = *playlist.clips[0].properties;
    const std::pair<int32_t, const char16_t*> expected[] = {
        {-3, u"HD-1-001.m2t"}, {500, u"E:\\VideoFiles\\HD-1-001.m2t"}, {11131, u"0"}, {11132, u"12.5"},
        {401, u"12500"},       {123, u"1440"},  {124, u"1080"},         {107, u"770"},    {125, u"4"},
        {402, u"29.97"},       {114, u"48000"}, {113, u"16"},           {130, u"2"},      {118, u"1"},
        {116, u"25000000"},    {109, u"769"},   {112, u"1"},            {110, u"384000"}, {108, u"262"},
        {504, u"E:\\htmldata\\thumb1.jpg"},     {static_cast<int32_t>(0x8F000003u), u"E:\\htmldata\\thumb1.jpg"}};
    for (const auto& [id, value] : expected) {
        // This has to stop the test on a missing property, since building a string from a null
        // pointer on the next line is undefined.
        ASSERT_NE(first.GetValueAsText(id), nullptr) << id;
        EXPECT_EQ(std::u16string(first.GetValueAsText(id)), value) << id;
    }
    const PKRPropertySet& second = *playlist.clips[1].properties;
    EXPECT_EQ(std::u16string(second.GetValueAsText(11131)), u"1.000");
    EXPECT_EQ(std::u16string(second.GetValueAsText(11132)), u"01:05.250");
    EXPECT_EQ(std::u16string(second.GetValueAsText(401)), u"64250") << "a clock value, as the suite writes it";
    EXPECT_EQ(std::u16string(second.GetValueAsText(108)), u"258");
    EXPECT_FALSE(second.Exists(504)) << "a cover outside the disc";

    // Values compared exactly; metadata only in the suite's namespace.
    const std::string other = PlaylistText(
        "<video src=\"a.m2t\"><nl:AudioCodec>nlcodec_audio_aac</nl:AudioCodec>"
        "<AudioCodec>nlCodec_Audio_AAC</AudioCodec><x:AudioCodec xmlns:x=\"urn:other\">nlCodec_Audio_AAC</x:AudioCodec>"
        "<nl:Format>nlFormat_Video_MPEG4</nl:Format><nl:VideoBitRateMode>fast</nl:VideoBitRateMode></video>");
    ASSERT_TRUE(PKRReadHdPlaylist(reinterpret_cast<const uint8_t*>(other.data()), other.size(),
                                  u"E:\\VideoFiles\\PlayList.nlpl", playlist));
    // The playlist object still held two clips from the read before, so a count of one shows that
    // a new read replaces them.
    ASSERT_EQ(playlist.clips.size(), 1u);
    // Three codec elements are offered and none may count: the first is in the wrong letter case,
    // the second has no prefix, and the third binds its prefix to another namespace.
    EXPECT_FALSE(playlist.clips[0].properties->Exists(108));
    EXPECT_FALSE(playlist.clips[0].properties->Exists(107));
    // An unknown bit rate mode is stored as 0, where CBR gave 1 above. An unknown format or codec
    // leaves its property out altogether.
    EXPECT_EQ(std::u16string(playlist.clips[0].properties->GetValueAsText(118)), u"0");
    // Without a dur attribute there is neither a length in milliseconds nor an end that could be
    // derived from it.
    EXPECT_FALSE(playlist.clips[0].properties->Exists(401));
    EXPECT_FALSE(playlist.clips[0].properties->Exists(11132));

    // No body; not XML.
    const std::string bodiless = "<smil><head/></smil>";
    ASSERT_TRUE(PKRReadHdPlaylist(reinterpret_cast<const uint8_t*>(bodiless.data()), bodiless.size(),
                                  u"E:\\VideoFiles\\PlayList.nlpl", playlist));
    // A well-formed document without a body still counts as read and sets this flag; only text
    // that does not parse makes the call fail.
    EXPECT_TRUE(playlist.missingBody);
    EXPECT_FALSE(PKRReadHdPlaylist(reinterpret_cast<const uint8_t*>("<smil"), 5, u"E:\\PlayList.nlpl", playlist));
}

TEST_F(HdDiscTest, ClockValuesAndCoverPictures) {
    // Fields split by colons are hours, minutes and seconds: 1:02:03.5 is 3600 + 120 + 3.5
    // seconds, or 3723500 ms. A bare number is in seconds, ms and min are units, an unknown suffix
    // is dropped, and empty text is 0.
    const std::pair<const char16_t*, int64_t> clocks[] = {
        {u"12.5", 12500}, {u"0.500", 500},    {u"01:05.250", 65250}, {u"1:02:03.5", 3723500},
        {u"12abc", 12000}, {u"500ms", 500}, {u"2min", 120000},      {u"", 0}};
    for (const auto& [text, ms] : clocks) {
        EXPECT_EQ(PKRClockValueMilliseconds(text), ms) << Os::Utf16ToUtf8(text);
    }
    WriteDisc(kFirstVideo);
    fs::create_directories(eRoot + "/Thumb");
    TestSupport::WriteFileBytes(eRoot + "/Thumb/x.jpg", "jpeg");
    const std::string outside = TestSupport::MakeScratchFolder("hd-outside");
    TestSupport::WriteFileBytes(outside + "/secret.jpg", "x");
    // The file can be opened through this link and its path looks as if it lay on the disc, so it
    // is refused just because the resolved target lies elsewhere.
    fs::create_directory_symlink(outside, eRoot + "/htmldata/out");
    EXPECT_EQ(PKRResolveCoverArt(u"../Thumb/x.jpg", u"E:\\VideoFiles\\PlayList.nlpl"), u"E:\\Thumb\\x.jpg");
    // The picture does exist at E:\Thumb\x.jpg, so a resolver that simply stopped at the root
    // would find it. A ".." that leaves the root has to give an empty result instead.
    EXPECT_EQ(PKRResolveCoverArt(u"../Thumb/x.jpg", u"E:\\PlayList.nlpl"), u"") << "a playlist at the root";
    EXPECT_EQ(PKRResolveCoverArt(u"../Thumb/none.jpg", u"E:\\VideoFiles\\PlayList.nlpl"), u"") << "missing";
    EXPECT_EQ(PKRResolveCoverArt(u"../htmldata/out/secret.jpg", u"E:\\VideoFiles\\PlayList.nlpl"), u"")
        << "a link out of the disc";
}

TEST_F(HdDiscTest, TheSourceListsTheClipsOfTheDiscInE) {
    WriteDisc(kFirstVideo + kSecondVideo);
    Make(0x180);
    ListDisc();
    const PKRNotification end = heard.Last(7, u"vob:///E:/");
    // The clips are numbered from 1 in playlist order, and these URLs are what the property reads
    // and copies below use.
    EXPECT_EQ(end.urls, (std::list<std::u16string>{u"vob:///E:/1", u"vob:///E:/2"}));
    // Code 5 comes once for each clip, while code 7 carries the complete list of URLs.
    EXPECT_EQ(heard.Count(5, u"vob:///E:/"), 2u);
    EXPECT_EQ(Text(-2, u"vob:///E:/1"), u"300");
    EXPECT_EQ(Text(-3, u"vob:///E:/1"), u"HD-1-001.m2t");
    EXPECT_EQ(Text(500, u"vob:///E:/1"), u"E:\\VideoFiles\\HD-1-001.m2t");
    EXPECT_EQ(Text(401, u"vob:///E:/1"), u"12500");
    EXPECT_FALSE(Text(static_cast<int32_t>(0x8F0003ECu), u"vob:///E:/1").empty()) << "the detail line";
    EXPECT_EQ(Text(static_cast<int32_t>(0x8F001770u), u"vob:///E:/"), u"4");
    EXPECT_EQ(Text(11215, u"vob:///E:/"), kGuid);
    EXPECT_EQ(Text(11216, u"vob:///E:/"), u"1");
    EXPECT_EQ(Text(PKRHdDiscImporter::kDiscInfoPathId, u"vob:///E:/"), u"E:\\DiscInfo.ini");
    EXPECT_EQ(Text(PKRHdDiscImporter::kPlaylistPathId, u"vob:///E:/"), u"E:\\VideoFiles\\PlayList.nlpl");
    EXPECT_EQ(Text(PKRHdDiscImporter::kProjectPathId, u"vob:///E:/"), u"E:\\VideoFiles\\RlqHDPj.xml");
    // A drive has no thumbnail to make: asking it starts nothing that would end its listing again.
    const size_t ends = heard.Count(7, u"vob:///E:/");
    EXPECT_TRUE(Text(static_cast<int32_t>(0x8F000003u), u"vob:///E:/").empty());
    source->GetChildren(nullptr, u"vob:///");
    // ListDisc already caused one end for this URL, so the second one is awaited. It gives any
    // listing of E: wrongly started by the property read time to end and be counted.
    ASSERT_TRUE(heard.WaitFor(7, u"vob:///", 2));
    EXPECT_EQ(heard.Count(7, u"vob:///E:/"), ends);
    // Listed again, each clip stays registered once.
    source->GetChildren(nullptr, u"vob:///E:/");
    ASSERT_TRUE(heard.WaitFor(7, u"vob:///E:/", ends + 1));
    EXPECT_EQ(heard.Last(7, u"vob:///E:/").urls.size(), 2u);
}

TEST_F(HdDiscTest, WithoutTheHdBitOrWithADamagedDiscNothingIsListed) {
    WriteDisc(kFirstVideo);
    // 0x80 lacks the 0x100 bit that the other tests pass with 0x180. The listing still ends with
    // code 7, just without clips.
    Make(0x80);
    ListDisc();
    EXPECT_TRUE(heard.Last(7, u"vob:///E:/").urls.empty());
    EXPECT_EQ(heard.Count(5, u"vob:///E:/"), 0u);
    // The first source has to be gone before the disc changes under it and a second one is made.
    source.reset();

    TestSupport::WriteFileBytes(eRoot + "/DiscInfo.ini", TestSupport::Utf16Le(DiscInfoText({{u"DISC_NO", u""}})));
    Make(0x180);
    source->GetChildren(nullptr, u"vob:///");
    // `heard` outlives the first source and keeps its records, so the new source's ends are the
    // second ones. ListDisc would return at once on the old ones.
    ASSERT_TRUE(heard.WaitFor(7, u"vob:///", 2));
    source->GetChildren(nullptr, u"vob:///E:/");
    ASSERT_TRUE(heard.WaitFor(7, u"vob:///E:/", 2));
    EXPECT_GE(heard.Count(6, u"vob:///E:/"), 1u);
    // Without DISC_NO the disc information does not load. That is reported as code 6 with 103 for
    // the drive, and the listing still ends with code 7.
    EXPECT_EQ(heard.Last(6, u"vob:///E:/").param, 103);
    EXPECT_TRUE(Text(11215, u"vob:///E:/").empty()) << "the drive item stays untouched";
}

TEST_F(HdDiscTest, CopyingAClipReportsItsProgressAndKeepsWhatIsThere) {
    WriteDisc(kFirstVideo + kSecondVideo);
    Make(0x180);
    ListDisc();
    ASSERT_EQ(source->Copy(u"C:\\clip.m2t", u"vob:///E:/1", 0), S_OK);
    ASSERT_TRUE(heard.WaitFor(103, u"vob:///E:/1"));
    // Starting at -1 lets a first report of 0 pass the strictly rising check.
    int last = -1;
    for (const PKRNotification& n : heard.Of(u"vob:///E:/1")) {
        if (n.code == 101) {
            EXPECT_GT(n.param, last) << "rising";
            last = n.param;
        }
        EXPECT_NE(n.code, 102);
    }
    EXPECT_EQ(last, 100);
    // Comparing the whole content catches lost, doubled or reordered blocks that a size check
    // would miss.
    EXPECT_EQ(TestSupport::ReadFileData(cRoot + "/clip.m2t"), std::vector<uint8_t>(clip.begin(), clip.end()));

    // Onto a file that is there: 8, the file kept.
    TestSupport::WriteFileBytes(cRoot + "/kept.m2t", "kept");
    // This copy's outcome is taken from the notification: code 102 for the clip's URL, with the
    // reason in param.
    source->Copy(u"C:\\kept.m2t", u"vob:///E:/2", 0);
    ASSERT_TRUE(heard.WaitFor(102, u"vob:///E:/2"));
    EXPECT_EQ(heard.Last(102, u"vob:///E:/2").param, 8);
    EXPECT_EQ(TestSupport::ReadFileData(cRoot + "/kept.m2t"), (std::vector<uint8_t>{'k', 'e', 'p', 't'}));
    // Into a folder that is not there: 6; a clip that is not there: 1.
    source->Copy(u"C:\\none\\clip.m2t", u"vob:///E:/2", 0);
    // The failure before was for the same URL, so a wait for the first 102 would be met at once
    // and the check would read the old reason.
    ASSERT_TRUE(heard.WaitFor(102, u"vob:///E:/2", 2));
    EXPECT_EQ(heard.Last(102, u"vob:///E:/2").param, 6);
    source->Copy(u"C:\\nine.m2t", u"vob:///E:/9", 0);
    ASSERT_TRUE(heard.WaitFor(102, u"vob:///E:/9"));
    EXPECT_EQ(heard.Last(102, u"vob:///E:/9").param, 1);
}

TEST_F(HdDiscTest, ACancelledCopyEndsOnceWithReasonTwoAndLeavesNoFile) {
    // 48 MiB, 16 times the default clip, so that the copy still has work left when the first
    // progress report triggers the cancel.
    WriteDisc(kFirstVideo, 48 * 1024 * 1024);
    Make(0x180);
    ListDisc();
    // The cancel comes with the first progress report, while the copy runs.
    struct CancelOnProgress : PKRSourceObserver {
        PKRDvdSource* source = nullptr;
        bool cancelled = false;
        void OnSourceNotify(PKRContentsSource*, PKRNotification n) override {
            if (n.code == 101 && !cancelled) {
                // Set before the call, so that a notification sent from within CancelCopy cannot
                // cancel a second time.
                cancelled = true;
                source->CancelCopy(n.url.c_str());
            }
        }
    } canceller;
    // The pointer has to be in place before the observer is added, as a notification may use it
    // from then on.
    canceller.source = source.get();
    source->AddObserver(&canceller);
    source->Copy(u"C:\\clip.m2t", u"vob:///E:/1", 0);
    ASSERT_TRUE(heard.WaitFor(102, u"vob:///E:/1"));
    // The canceller lives on this test's stack while the source lasts until TearDown, so it has to
    // be taken off before the test returns.
    source->RemoveObserver(&canceller);
    // The worker has gone on to the next request once a listing of another URL ends.
    source->GetChildren(nullptr, u"vob:///");
    ASSERT_TRUE(heard.WaitFor(7, u"vob:///", 2));
    EXPECT_EQ(heard.Count(102, u"vob:///E:/1"), 1u);
    EXPECT_EQ(heard.Last(102, u"vob:///E:/1").param, 2);
    // A cancelled copy ends with 102 alone. A 103 as well would tell a listener that the file is
    // complete.
    EXPECT_EQ(heard.Count(103, u"vob:///E:/1"), 0u);
    EXPECT_FALSE(fs::exists(cRoot + "/clip.m2t"));
}

} // namespace
} // namespace Velmora
