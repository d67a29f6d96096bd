// The index page, both playlists and the autorun file: golden bytes, and read back by libxml2.
#include "BurnDiscClipInfo.h"
#include "BurnText.h"
#include "ClipTestSupport.h"
#include "DiscFile.h"
#include "DiscFileTestSupport.h"
#include "HTMLCreator.h"
#include "PlayListCreator.h"

#include "TestSupport/ScratchFolder.h"
#include "os/File.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Velmora::Testing {
namespace {

// Serves clip lists to the page and playlist creators from a map, then compares the files they
// write with golden texts and parses them again with libxml2. The fixture builds a small project,
// walks it into a list, adds output files, thumbnails and spans by hand, and stores the list as
// disc 0; the creators get no other disc. The golden texts and the values in SetUp() depend on
// each other and have to change together. The parsing step shows that the escaping is undone to
// the original titles and names. Autorun and text helper tests at the end need no project.
class FakeData : public BurnDiscDataHolder {
public:
    // A disc without a list gives null, which is how the tests ask for a disc that does not exist.
    // The result points into the map, so it follows later changes to `lists`.
    const BurnDiscClipInfoList* FindClipList(uint32_t discIndex) const override {
        const auto found = lists.find(discIndex);
        return found != lists.end() ? &found->second : nullptr;
    }
    std::map<uint32_t, BurnDiscClipInfoList> lists;
};

// The caller passes the length of the byte order mark as `skip`: 3 for UTF-8, or 0 where the file
// has none. It must not exceed the size of the data.
std::string utf8(const std::vector<uint8_t>& bytes, size_t skip) {
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(skip), bytes.end());
}

const xmlChar* xml(const char* text) {
    return reinterpret_cast<const xmlChar*>(text);
}

// Collects the values of one attribute of every element of one name, in document order.
void collect(xmlNode* node, const char* element, const char* attribute, std::vector<std::string>& out) {
    for (; node != nullptr; node = node->next) {
        // Names are compared without case, so a search for "a" does not depend on how the parser
        // spells the HTML tags, which are capitals in the page.
        if (node->type == XML_ELEMENT_NODE && xmlStrcasecmp(node->name, xml(element)) == 0) {
            xmlChar* value = xmlGetProp(node, xml(attribute));
            // An element without the attribute adds an empty string, so the result has one entry
            // for each matching element and a missing attribute shows up in the comparison.
            out.push_back(value != nullptr ? reinterpret_cast<const char*>(value) : "");
            xmlFree(value);
        }
        collect(node->children, element, attribute, out);
    }
}

std::string textOf(xmlDoc* doc, const char* element) {
    // A stack of sibling rows replaces recursion. A whole row is checked before its children, and
    // the row pushed last is taken first, so among several matches the result need not be the
    // first in the document. The tests ask for elements that occur once.
    std::vector<xmlNode*> stack{xmlDocGetRootElement(doc)};
    while (!stack.empty()) {
        xmlNode* node = stack.back();
        stack.pop_back();
        for (; node != nullptr; node = node->next) {
            if (node->type == XML_ELEMENT_NODE && xmlStrcasecmp(node->name, xml(element)) == 0) {
                xmlChar* content = xmlNodeGetContent(node);
                std::string text = reinterpret_cast<const char*>(content);
                xmlFree(content);
                return text;
            }
            // The children may be null; such an entry is popped later and ends its inner loop at
            // once.
            stack.push_back(node->children);
        }
    }
    // An empty string can mean that the element is absent or that it has no text.
    return "";
}

// Two titles, three clips; the first two clips are cut from one file.
class DiscPagesTest : public ClipTest {
protected:
    void SetUp() override {
        ClipTest::SetUp();
        const unsigned first = project.AddTitle(u"Beach & Sun");
        // The names carry characters that markup reserves: an ampersand in the title, angle
        // brackets and an apostrophe in the cuts. The last cut has an empty name.
        project.AddUnit(first, project.AddCut(first, u"Morning <1>"), MakeItems(kLong, 0, 20000));
        project.AddUnit(first, project.AddCut(first, u"Don't"), MakeItems(kLong, 20000, 60000));
        const unsigned second = project.AddTitle(u"Hills");
        project.AddUnit(second, project.AddCut(second, u""), MakeItems(kShort, 0, 10000));
        BurnDiscClipInfoList list;
        ASSERT_TRUE(project.Walk(list));
        // The arrays below have three entries and are indexed by clip, so the number of clips has
        // to be settled before the loop.
        ASSERT_EQ(list.GetSize(), 3u);
        list.SetProjectTitle(LString(u"Trip \"A\" & B"));
        list.SetAppName(LString(u"Velmora"));
        list.SetAppVersion(LString(u"2.0"));
        const LFile fileA(LString(ScratchPath16("VideoFiles/HD a&b.m2t")), 0);
        const LFile fileB(LString(ScratchPath16("VideoFiles/HDb.m2t")), 0);
        const char* thumbnails[] = {"htmldata/HDT000Fy.jpg", "htmldata/HDT000G8.jpg", ""};
        // Milliseconds, in whole frames of 40 ms. The second span runs far beyond its 60000 ms
        // source, and its end of 3723520 is 1:02:03.520, which makes the playlist print hours. The
        // third covers its whole file.
        const long long spans[][2] = {{0, 480}, {480, 3723520}, {0, 10000}};
        int index = 0;
        for (BurnDiscClipInfo& clip : list) {
            clip.SetOutputFile(index < 2 ? fileA : fileB);
            // An empty name has to stay empty to mean no thumbnail; ScratchPath16 would turn it
            // into the path of the folder.
            const std::u16string thumb = *thumbnails[index] != 0 ? ScratchPath16(thumbnails[index]) : u"";
            clip.SetThumbnail(BurnDiscThumbnailInfo(clip.GetUnit(), LString(thumb), 320, 180));
            clip.SetSpan(LVideoTimeSpan(LVideoTime(spans[index][0]), LVideoTime(spans[index][1])));
            ++index;
        }
        // The map receives the list after the loop, when the clips have their files, thumbnails
        // and spans.
        data.lists[0] = list;
    }

    // The values are path, length in milliseconds and size in bytes.
    static constexpr SourceFile kLong{u"/media/long.m2t", 60000, 1500000};
    static constexpr SourceFile kShort{u"/media/short.m2t", 10000, 250000};
    ProjectBuilder project;
    FakeData data;
};

// The three clips show the three shapes of an entry. The first has a link around its image. The
// second uses the same output file, so it has an image but no second link. The third has a link
// but no image, and its empty name leaves a bare line break. A heading appears where the title
// changes, not for each clip. Links are percent-escaped while visible text is markup-escaped, so
// the file name's ampersand is %26 and the title's is an entity.
const std::string kPage =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">\r\n"
    "<HTML>\r\n"
    "<HEAD>\r\n"
    "\t<META http-equiv=\"content-type\" content=\"text/html; charset=UTF-8\">\r\n"
    "\t<META NAME=\"generator\" CONTENT=\"Velmora 2.0\">\r\n"
    "\t<META NAME=\"author\" CONTENT=\"Kovo Corporation\">\r\n"
    "\t<TITLE>Trip &quot;A&quot; &amp; B</TITLE>\r\n"
    "</HEAD>\r\n"
    "\r\n"
    "<BODY BGCOLOR=\"#ffffff\" TEXT=\"#000000\" LINK=\"#330099\" ALINK=\"#330099\" VLINK=\"#666666\" "
    "LEFTMARGIN=\"0\" TOPMARGIN=\"24\" MARGINWIDTH=\"0\" MARGINHEIGNT=\"0\" >\r\n"
    "\t<BLOCKQUOTE>\r\n"
    "\t\t<FONT SIZE=\"4\"><STRONG>Trip &quot;A&quot; &amp; B</STRONG></FONT><BR>\r\n"
    "\t\t<FONT SIZE=\"3\">Disc 1</FONT><BR>\r\n"
    "\t</BLOCKQUOTE>\r\n"
    "\r\n"
    "\t<HR WIDTH=\"780\" SIZE=\"3\" COLOR=\"#000000\" ALIGN=\"left\" NOSHADE>\r\n"
    "\r\n"
    "\t<FONT SIZE=4><B>Beach &amp; Sun</B></FONT>\r\n"
    "\t<BLOCKQUOTE>\r\n"
    "\t\t<A HREF=\"./VideoFiles/HD%20a%26b.m2t\"><IMG SRC=\"./htmldata/HDT000Fy.jpg\" WIDTH=\"320\" "
    "HEIGHT=\"180\" "
    "ALIGN=\"center\" ALT=\"Morning &lt;1&gt;\"></A><BR>\r\n"
    "\t\tMorning &lt;1&gt;<BR>\r\n"
    "\t\t<BR>\r\n"
    "\t\t<BR CLEAR=ALL>\r\n"
    "\t</BLOCKQUOTE>\r\n"
    "\t<BR>\r\n"
    "\r\n"
    "\t<BLOCKQUOTE>\r\n"
    "\t\t<IMG SRC=\"./htmldata/HDT000G8.jpg\" WIDTH=\"320\" HEIGHT=\"180\" ALIGN=\"center\" "
    "ALT=\"Don&#39;t\"><BR>\r\n"
    "\t\tDon&#39;t<BR>\r\n"
    "\t\t<BR>\r\n"
    "\t\t<BR CLEAR=ALL>\r\n"
    "\t</BLOCKQUOTE>\r\n"
    "\t<BR>\r\n"
    "\r\n"
    "\t<FONT SIZE=4><B>Hills</B></FONT>\r\n"
    "\t<BLOCKQUOTE>\r\n"
    "\t\t<A HREF=\"./VideoFiles/HDb.m2t\"></A><BR>\r\n"
    "\t\t<BR>\r\n"
    "\t\t<BR>\r\n"
    "\t\t<BR CLEAR=ALL>\r\n"
    "\t</BLOCKQUOTE>\r\n"
    "\t<BR>\r\n"
    "\r\n"
    "\t<HR WIDTH=\"780\" SIZE=\"3\" COLOR=\"#000000\" ALIGN=\"left\" NOSHADE>\r\n"
    "</BODY>\r\n"
    "</HTML>\r\n";

TEST_F(DiscPagesTest, IndexPageIsTheGoldenTextAndParses) {
    HTMLCreator creator(data);
    const std::string path = ScratchPath("index.htm");
    // The empty third argument selects the same layout as "Normal"; both are accepted in these
    // tests.
    ASSERT_TRUE(creator.OutputHTML(LString(ScratchPath16("index.htm")), 0, LString()));
    const std::vector<uint8_t> bytes = TestSupport::ReadFileData(path);
    ASSERT_GE(bytes.size(), 3u);
    // The page starts with the UTF-8 mark, which is compared separately from the text.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 3),
              (std::vector<uint8_t>{0xEF, 0xBB, 0xBF}));
    EXPECT_EQ(utf8(bytes, 3), kPage);

    htmlDocPtr doc =
        htmlReadFile(path.c_str(), "UTF-8", HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(textOf(doc, "title"), "Trip \"A\" & B");
    std::vector<std::string> links, alts;
    collect(xmlDocGetRootElement(doc), "a", "href", links);
    collect(xmlDocGetRootElement(doc), "img", "alt", alts);
    // Two links and two images for three clips: the repeated file is linked once, and the clip
    // without a thumbnail has no image.
    EXPECT_EQ(links, (std::vector<std::string>{"./VideoFiles/HD%20a%26b.m2t", "./VideoFiles/HDb.m2t"}));
    EXPECT_EQ(alts, (std::vector<std::string>{"Morning <1>", "Don't"}));
    xmlFreeDoc(doc);
}

TEST_F(DiscPagesTest, TitlesThatComeBackGetAHeadingAgain) {
    BurnDiscClipInfoList& list = data.lists[0];
    // Copied out first, so that Append() is not handed a reference into the list it is changing.
    const BurnDiscClipInfo returning = *list.begin();
    list.Append(returning);
    HTMLCreator creator(data);
    ASSERT_TRUE(creator.OutputHTML(LString(ScratchPath16("index.htm")), 0, LString(u"Normal")));
    const std::string page = utf8(TestSupport::ReadFileData(ScratchPath("index.htm")), 3);
    size_t headings = 0;
    // Only title headings write SIZE=4 without quotes; the project title has SIZE="4" and is not
    // counted. The order is Beach & Sun, Hills, Beach & Sun, hence three headings: a title is
    // compared with the one before it, not with all that were used.
    for (size_t at = page.find("<FONT SIZE=4>"); at != std::string::npos;
         at = page.find("<FONT SIZE=4>", at + 1)) {
        ++headings;
    }
    EXPECT_EQ(headings, 3u);
}

// The table is looked up from the program folder: prog/bin leads to prog/share. In the first case
// the doubled backslash is read as one, the CR is dropped, and the word is markup-escaped before
// the disc number follows. An empty text, an id that merely begins with 50216, and a missing table
// all fall back to "Disc".
TEST_F(DiscPagesTest, TheDiscWordComesFromTheResourceModuleBesideTheProgram) {
    std::filesystem::create_directories(ScratchPath("prog/bin"));
    std::filesystem::create_directories(ScratchPath("prog/share/velmora/res/ReelcraftRes"));
    const std::string table = ScratchPath("prog/share/velmora/res/ReelcraftRes/strings.txt");
    const struct {
        const char* table;
        const char* heading;
    } cases[] = {
        {"50215\tTitle\n50216\tDisque & co\\\\\r\n", "Disque &amp; co\\ 1"},
        {"50216\t\n", "Disc 1"},
        {"502160\tLonger id\n", "Disc 1"},
        {nullptr, "Disc 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        // Without this the last case, which writes no table, would still find the one from the
        // case before.
        std::filesystem::remove(table);
        if (c.table != nullptr) {
            WriteAll(table, Bytes(c.table));
        }
        HTMLCreator creator(data, LString(ScratchPath16("prog/bin")));
        ASSERT_TRUE(creator.OutputHTML(LString(ScratchPath16("index.htm")), 0, LString()));
        const std::string page = utf8(TestSupport::ReadFileData(ScratchPath("index.htm")), 3);
        EXPECT_NE(page.find(std::string("<FONT SIZE=\"3\">") + c.heading + "</FONT>"), std::string::npos);
    }
}

// Layout names are matched with case, so "normal" is refused although "Normal" is valid. Disc 1
// has no list in the fixture. In each refusal the target path has to remain free, so the checks
// come before the file is created.
TEST_F(DiscPagesTest, PagesThatCannotBeMadeFailWithoutAFile) {
    HTMLCreator creator(data);
    const LString path(ScratchPath16("refused.htm"));
    EXPECT_FALSE(creator.OutputHTML(path, 0, LString(u"Simple")));
    EXPECT_FALSE(creator.OutputHTML(path, 0, LString(u"normal")));
    EXPECT_FALSE(creator.OutputHTML(path, 1, LString(u"Normal")));
    EXPECT_FALSE(creator.OutputHTML(LString(), 0, LString(u"Normal")));
    EXPECT_FALSE(Os::PathNameTaken(path.Text()));
    EXPECT_FALSE(creator.OutputHTML(LString(ScratchPath16("none/index.htm")), 0, LString()));
    EXPECT_FALSE(Os::PathNameTaken(ScratchPath16("none/index.htm")));
}

// These two pieces enclose the optional CoverArt line. They have to be defined above kNlpl,
// because objects of one source file are initialized in order and kNlpl is joined from them.
const std::string kVideoChildren = "\t\t\t\t<nl:Format>nlFormat_Video_MPEG2TS</nl:Format>\r\n";
const std::string kVideoTail = "\t\t\t\t<nl:BitsPerSample>16</nl:BitsPerSample>\r\n"
                               "\t\t\t\t<nl:VideoBitRateMode>nlVideoBitRateMode_CBR</nl:VideoBitRateMode>\r\n"
                               "\t\t\t\t<nl:VideoCodec>nlCodec_Video_MPEG2V</nl:VideoCodec>\r\n"
                               "\t\t\t</video>\r\n";

// Paths are written as seen from a playlist in VideoFiles, with the thumbnails one folder up,
// although the test writes the playlist into the scratch folder itself; they do not follow the
// output path. The duration is end minus begin: 3723520 - 480 = 3723040 ms, or 1:02:03.040. The
// third clip covers its whole file and has a duration but no clipBegin or clipEnd, and without a
// thumbnail it has no CoverArt line.
const std::string kNlpl =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<!DOCTYPE smil PUBLIC \"-//W3C//DTD SMIL 2.0//EN\" \"http://www.w3.org/2001/SMIL20/SMIL20.dtd\">\r\n"
    "\r\n"
    "<smil xmlns=\"http://www.w3.org/2001/SMIL20/Language\" xmlns:nl=\"urn:velmora:media-platform:nl\" >\r\n"
    "\t<head>\r\n"
    "\t\t<meta name=\"Generator\" content=\"Velmora 2.0\" />\r\n"
    "\t\t<meta name=\"Title\" content=\"Trip &quot;A&quot; &amp; B\" />\r\n"
    "\t</head>\r\n"
    "\t<body>\r\n"
    "\t\t<seq>\r\n"
    "\t\t\t<video src=\"./HD a&amp;b.m2t\" clipBegin=\"0.000\" clipEnd=\"0.480\" dur=\"0.480\" width=\"0\" "
    "height=\"0\" >\r\n" +
    kVideoChildren + "\t\t\t\t<nl:CoverArt>../htmldata/HDT000Fy.jpg</nl:CoverArt>\r\n" + kVideoTail +
    "\t\t\t<video src=\"./HD a&amp;b.m2t\" clipBegin=\"0.480\" clipEnd=\"1:02:03.520\" dur=\"1:02:03.040\" "
    "width=\"0\" height=\"0\" >\r\n" +
    kVideoChildren + "\t\t\t\t<nl:CoverArt>../htmldata/HDT000G8.jpg</nl:CoverArt>\r\n" + kVideoTail +
    "\t\t\t<video src=\"./HDb.m2t\" dur=\"10.000\" width=\"0\" height=\"0\" >\r\n" + kVideoChildren +
    kVideoTail +
    "\t\t</seq>\r\n"
    "\t</body>\r\n"
    "</smil>\r\n";

TEST_F(DiscPagesTest, NlplIsTheGoldenTextAndParses) {
    NlPLCreator creator(data);
    const std::string path = ScratchPath("PlayList.nlpl");
    ASSERT_TRUE(creator.Serialize(LString(ScratchPath16("PlayList.nlpl")), 0));
    const std::vector<uint8_t> bytes = TestSupport::ReadFileData(path);
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 3),
              (std::vector<uint8_t>{0xEF, 0xBB, 0xBF}));
    EXPECT_EQ(utf8(bytes, 3), kNlpl);

    // XML_PARSE_NONET keeps the parser from fetching the DTD named in the DOCTYPE over the
    // network.
    xmlDocPtr doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET);
    ASSERT_NE(doc, nullptr);
    std::vector<std::string> sources, titles;
    collect(xmlDocGetRootElement(doc), "video", "src", sources);
    // The parser resolves the entities, so the ampersand is plain again. Both cuts of the first
    // file are listed, unlike in the other playlist.
    EXPECT_EQ(sources, (std::vector<std::string>{"./HD a&b.m2t", "./HD a&b.m2t", "./HDb.m2t"}));
    collect(xmlDocGetRootElement(doc), "meta", "content", titles);
    EXPECT_EQ(titles, (std::vector<std::string>{"Velmora 2.0", "Trip \"A\" & B"}));
    xmlFreeDoc(doc);
}

// This format has no clip times, so the two clips from one file become a single entry: three clips
// give two media lines.
const std::string kWpl = "<?wpl version=\"1.0\"?>\r\n"
                         "\r\n"
                         "<smil>\r\n"
                         "\t<head>\r\n"
                         "\t\t<title>Trip &quot;A&quot; &amp; B</title>\r\n"
                         "\t</head>\r\n"
                         "\t<body>\r\n"
                         "\t\t<seq>\r\n"
                         "\t\t\t<media src=\"./HD a&amp;b.m2t\" />\r\n"
                         "\t\t\t<media src=\"./HDb.m2t\" />\r\n"
                         "\t\t</seq>\r\n"
                         "\t</body>\r\n"
                         "</smil>\r\n";

TEST_F(DiscPagesTest, WplIsTheGoldenTextAndParses) {
    WPLCreator creator(data);
    const std::string path = ScratchPath("PlayList.wpl");
    ASSERT_TRUE(creator.Serialize(LString(ScratchPath16("PlayList.wpl")), 0));
    const std::vector<uint8_t> bytes = TestSupport::ReadFileData(path);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFE);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 2, bytes.end()), Utf16Le(kWpl));

    // The text begins with a wpl instruction in place of an XML declaration and so names no
    // encoding; it is passed here. The whole buffer goes in, mark included.
    xmlDocPtr doc = xmlReadMemory(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()),
                                  path.c_str(), "UTF-16LE", XML_PARSE_NONET);
    ASSERT_NE(doc, nullptr);
    std::vector<std::string> sources;
    collect(xmlDocGetRootElement(doc), "media", "src", sources);
    EXPECT_EQ(sources, (std::vector<std::string>{"./HD a&b.m2t", "./HDb.m2t"}));
    EXPECT_EQ(textOf(doc, "title"), "Trip \"A\" & B");
    xmlFreeDoc(doc);
}

// A missing folder, a disc without a list and an empty path are all refused, and the refused disc
// leaves its path free.
TEST_F(DiscPagesTest, PlaylistsThatCannotBeWrittenLeaveNoFile) {
    NlPLCreator nlpl(data);
    WPLCreator wpl(data);
    const LString missing(ScratchPath16("none/PlayList.nlpl"));
    EXPECT_FALSE(nlpl.Serialize(missing, 0));
    EXPECT_FALSE(wpl.Serialize(LString(ScratchPath16("refused.wpl")), 4));
    EXPECT_FALSE(wpl.Serialize(LString(), 0));
    EXPECT_FALSE(Os::PathNameTaken(ScratchPath16("refused.wpl")));
}

TEST(AutoRunInfTest, IsTheSixtySevenBytesHidden) {
    AutoRunInfCreator creator;
    ASSERT_TRUE(creator.Serialize(LString(ScratchPath16("AutoRun.inf"))));
    const std::vector<uint8_t> bytes = TestSupport::ReadFileData(ScratchPath("AutoRun.inf"));
    // The lines take 9 + 2, 31 + 2 and 23 bytes, 67 in all; the last one has no line break.
    EXPECT_EQ(bytes.size(), 67u);
    EXPECT_EQ(utf8(bytes, 0), "[autorun]\r\nShellExecute=HdvDiscStarter.exe\r\nicon=HdvDiscStarter.exe");
    EXPECT_TRUE(IsHiddenFile(ScratchPath16("AutoRun.inf")));
    EXPECT_FALSE(creator.Serialize(LString(ScratchPath16("none/AutoRun.inf"))));
    EXPECT_FALSE(creator.Serialize(LString()));
}

TEST(BurnTextTest, EscapesMarkupAndLinks) {
    EXPECT_EQ(EscapeMarkup(u"a&b<c>\"d\"'e'"), u"a&amp;b&lt;c&gt;&quot;d&quot;&#39;e&#39;");
    // The percent sign is escaped too, so a name that already looks escaped is not decoded into
    // something else.
    EXPECT_EQ(PercentEscape(u"HD a&b%.m2t"), u"HD%20a%26b%25.m2t");
    // Characters outside ASCII are escaped as their UTF-8 bytes, so one character gives two
    // escapes here. The slash is escaped as well, which means the function takes a single name and
    // not a path.
    EXPECT_EQ(PercentEscape(u"\u00e9#?/"), u"%C3%A9%23%3F%2F");
    // 3723045 ms is 3600000 + 2 x 60000 + 3045. Minutes, seconds and milliseconds are padded with
    // zeros, the hours are not.
    EXPECT_EQ(FormatPlayTime(3723045), LString(u"1:02:03.045"));
    // Both kinds of slash separate folders, even mixed in one path.
    EXPECT_EQ(FileNameOf(u"/x/htmldata\\HDT0.jpg"), u"HDT0.jpg");
}

} // namespace
} // namespace Velmora::Testing
