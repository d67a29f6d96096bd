// The media-server source's parts on their own: the protocolInfo and MIME parsers, the DIDL mapping
// over an object of the test's, the tree's URLs, kinds, basic copies and the folders' cache folders.
#include "PkrDrives.h"
#include "network/PKRProtocolInfo.h"
#include "network/PKRServerContent.h"
#include "network/PKRServerNode.h"
#include "sources/PKRContentsManager.h"
#include "sources/PKRPath.h"

#include "network/TestContent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

namespace Velmora {
namespace {

// Splitting at the last colon lets the format contain colons of its own, as in the row with the
// quoted "a:b". In the row with just two colons the second is also the last, so "video/mpeg"
// becomes both the format and the additional part. With fewer than two the result is 1, and the
// fields found so far are kept.
TEST(ProtocolInfoTest, TheFourFieldsSplitAtTheFirstTwoAndTheLastColon) {
    struct Case {
        const char16_t* text;
        int result;
        const char16_t* protocol;
        const char16_t* network;
        const char16_t* format;
        const char16_t* additional;
    };
    const Case cases[] = {
        {u"http-get:*:video/mpeg:*", 0, u"http-get", u"*", u"video/mpeg", u"*"},
        {u"http-get:*", 1, u"http-get", u"*", u"", u""},
        {u"http-get:*:video/mpeg", 0, u"http-get", u"*", u"video/mpeg", u"video/mpeg"},
        {u"http-get:*:video/mpeg;name=\"a:b\":DLNA", 0, u"http-get", u"*", u"video/mpeg;name=\"a:b\"",
         u"DLNA"},
        {u"rtsp", 1, u"rtsp", u"", u"", u""},
    };
    for (const Case& c : cases) {
        PKRProtocolInfo info;
        EXPECT_FALSE(info.IsParsed());
        EXPECT_EQ(info.Parse(c.text), c.result);
        // Holds after a result of 1 as well: the flag says that Parse has run, not that all four
        // fields were there. PKRMimeMap below differs and stays unparsed after a refusal.
        EXPECT_TRUE(info.IsParsed());
        EXPECT_EQ(info.Protocol(), c.protocol);
        EXPECT_EQ(info.Network(), c.network);
        EXPECT_EQ(info.ContentFormat(), c.format);
        EXPECT_EQ(info.AdditionalInfo(), c.additional);
    }
    PKRProtocolInfo rtsp;
    // Filled beforehand to show that a refused call leaves the caller's text alone.
    std::u16string format = u"kept";
    rtsp.Parse(u"rtsp-rtp-udp:*:video/mpeg:*");
    EXPECT_EQ(rtsp.GetHttpGetContentFormat(format), 1) << "http-get only";
    EXPECT_EQ(format, u"kept");
    PKRProtocolInfo unparsed;
    EXPECT_EQ(unparsed.GetHttpGetContentFormat(format), 1);
}

TEST(ProtocolInfoTest, MimeParametersAreNamedQuotedOrRefused) {
    PKRMimeMap plain;
    ASSERT_EQ(plain.Parse(u"video/mpeg"), 0);
    EXPECT_EQ(plain.Type(), u"video/mpeg");
    EXPECT_TRUE(plain.Parameters().empty());

    PKRMimeMap named;
    // The surrounding quotes are dropped from the values. An escaped quote does not end its value,
    // but the backslash before it stays, so c reads x\"y.
    ASSERT_EQ(named.Parse(u"video/mpeg;a=1;b=\"two words\";c=\"x\\\"y\""), 0);
    EXPECT_EQ(named.Parameters(), (std::map<std::u16string, std::u16string>{
                                      {u"a", u"1"}, {u"b", u"two words"}, {u"c", u"x\\\"y"}}));
    EXPECT_EQ(named.Text(), u"video/mpeg;a=1;b=\"two words\";c=\"x\\\"y\"");

    // Refused in turn: a space after the semicolon, a quote that opens in the middle of a value, a
    // quote that is never closed, and a space in an unquoted value.
    for (const char16_t* bad :
         {u"video/mpeg; a=1", u"video/mpeg;a=x\"y\"", u"video/mpeg;a=\"open", u"video/mpeg;a=b c"}) {
        PKRMimeMap map;
        EXPECT_EQ(map.Parse(bad), 1) << Os::Utf16ToUtf8(bad);
        EXPECT_FALSE(map.IsParsed());
        bool matches = true;
        EXPECT_EQ(map.IsMimeType(u"video/mpeg", matches), 1);
    }

    // The map holds the pattern and the argument is the type tested, so "video" without a subtype
    // takes in "video/mpeg".
    PKRMimeMap video;
    video.Parse(u"video");
    bool matches = false;
    EXPECT_EQ(video.IsMimeType(u"video/mpeg", matches), 0);
    EXPECT_TRUE(matches);
    PKRMimeMap mpeg;
    mpeg.Parse(u"video/mpeg");
    // The result 0 says only that a comparison was made; whether the types agree is in the second
    // argument, so a caller has to look at both.
    EXPECT_EQ(mpeg.IsMimeType(u"VIDEO/MPEG", matches), 0);
    EXPECT_TRUE(matches);
    EXPECT_EQ(mpeg.IsMimeType(u"audio/mpeg", matches), 0);
    EXPECT_FALSE(matches);

    // The filter's test: http-get only, a case-blind prefix, a quoted ':' kept.
    const std::vector<std::u16string> filter{u"VIDEO/MPEG"};
    // The format here is video/mpeg;x="1:2", which begins with the filter's text once case is
    // ignored. The colon in the quotes does no harm because the last colon is the one before the
    // final asterisk.
    EXPECT_TRUE(PKRProtocolInfoMatches(u"http-get:*:video/mpeg;x=\"1:2\":*", filter));
    EXPECT_FALSE(PKRProtocolInfoMatches(u"rtsp:*:video/mpeg:*", filter));
    EXPECT_FALSE(PKRProtocolInfoMatches(u"http-get:*:audio/mpeg:*", filter));
    // A text that does not split into its fields matches no filter.
    EXPECT_FALSE(PKRProtocolInfoMatches(u"http-get:*", filter));
}

// Keeps a missing property apart from an empty one, which the title check below depends on.
std::u16string Text(const PKRPropertySet& set, int32_t id) {
    const char16_t* text = set.GetValueAsText(id);
    return text != nullptr ? text : u"<none>";
}

TEST(ServerContentTest, TheDidlNamesFillThePickersIdsByContentTypeAndDateKind) {
    // ReadProperties follows the date kind held by the process-wide manager, so the test begins
    // without one that an earlier test may have changed.
    PKRContentsManager::ReleaseInstance();
    TestContent folder(3);
    folder.values = {{u"dc:title", {u"Shows"}},
                     {u"@id", {u"0/1"}},
                     {u"@parentID", {u"0"}},
                     {u"dc:date", {u"2024-01-02"}},
                     {u"av:capturedDateTime", {u"2024-03-04T05:06:07"}}};
    PKRPropertySet set;
    PKRServerContent(&folder).ReadProperties(3, set);
    EXPECT_EQ(Text(set, -3), u"Shows");
    EXPECT_EQ(Text(set, -1), u"0/1");
    EXPECT_EQ(Text(set, 131), u"0");
    EXPECT_EQ(Text(set, 306), u"2024-01-02");
    // A container gets class 103 where the item below gets 300 under the same contents type, and
    // its date goes to 306 and not to 301.
    EXPECT_EQ(Text(set, -2), u"103");
    EXPECT_EQ(Text(set, 301), u"<none>") << "no item property for a container";

    TestContent item(4);
    item.values = {{u"dc:title", {u""}},
                   {u"av:rippedDateTime", {u"2023-05-06T07:08:09"}},
                   {u"av:modifiedDateTime", {u"2023-07-08T09:10:11+00:00"}},
                   {u"av:filmrollURI", {u"http://x/roll"}},
                   {u"upnp:genre", {u"Drama"}},
                   {u"av:coverImageURI", {u"http://x/cover"}},
                   {u"av:coverImageURI@av:protocolInfo", {u"http-get:*:image/jpeg:*"}}};
    struct Case {
        int32_t type;
        int dateKind;
        const char16_t* shown;
        const char16_t* classCode;
        const char16_t* filmRoll;
    };
    // With the first date kind 301 shows the ripping date, and with 302 the modification date. In
    // the third row it stays empty although the item carries both dates. The film roll appears
    // only in the rows of type 4, and type 6 gives no class code.
    const Case cases[] = {
        {4, 0, u"2023-05-06T07:08:09", u"300", u"http://x/roll"},
        {4, 302, u"2023-07-08T09:10:11+00:00", u"300", u"http://x/roll"},
        {0, 303, u"<none>", u"200", u"<none>"},
        {6, 0, u"2023-05-06T07:08:09", u"<none>", u"<none>"},
    };
    for (const Case& c : cases) {
        if (c.dateKind == 0) {
            PKRContentsManager::ReleaseInstance(); // the manager's first date kind, which changes nothing
        } else {
            // The choice stays with the manager until it is released, so the last row relies on
            // the release above to get back to the first date kind.
            ASSERT_EQ(PKRContentsManager::GetInstance()->SetUIDateTimePolicy(c.dateKind), S_OK);
        }
        PKRPropertySet read;
        PKRServerContent(&item).ReadProperties(c.type, read);
        EXPECT_EQ(Text(read, 301), c.shown) << c.type << "/" << c.dateKind;
        // The creation time is present exactly when 301 is, whereas the modification time checked
        // below is there in every row.
        EXPECT_EQ(read.Exists(PKRPropertyId::CreationTime), std::u16string(c.shown) != u"<none>");
        EXPECT_EQ(Text(read, -2), c.classCode);
        EXPECT_EQ(Text(read, 515), c.filmRoll);
        EXPECT_EQ(Text(read, -3), u"<none>") << "an empty title is left out";
        EXPECT_EQ(Text(read, 212), u"Drama");
        EXPECT_EQ(Text(read, 504), u"http://x/cover");
        EXPECT_EQ(Text(read, 295), u"http-get:*:image/jpeg:*");
        EXPECT_TRUE(read.Exists(PKRPropertyId::ModificationTime));
    }
    PKRContentsManager::ReleaseInstance();
    // An object without content behind it answers false and type 0 instead of failing.
    EXPECT_FALSE(PKRServerContent(nullptr).CopyText(u"dc:title", -3, set));
    EXPECT_EQ(PKRServerContent(nullptr).GetContentType(), 0);
}

class ServerTreeTest : public PkrDrivesTest {
protected:
    void SetUp() override {
        PkrDrivesTest::SetUp();
        // The roots make their cache folders under TMPDIR, so it is pointed into this test's own
        // directory before any root exists. That keeps the numbering free of folders left by other
        // runs.
        temp_ = cRoot + "/temp";
        std::filesystem::create_directories(temp_);
        ::setenv("TMPDIR", temp_.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("TMPDIR");
        PkrDrivesTest::TearDown();
    }
    std::string CacheFolder(const char* number) const { return temp_ + "/PKR/ATQSCache/" + number; }

    std::string temp_;
};

// Sets the three properties the tests need: -1 is the id used in the URL, -2 the class code and -3
// the title used for the cache path.
PKRPropertySet Node(const char16_t* id, const char16_t* classCode, const char16_t* title = u"t") {
    PKRPropertySet set;
    set.SetString(-1, id);
    set.SetString(-2, classCode);
    set.SetString(-3, title);
    return set;
}

// Nodes are made with new and handed to their parent by AddFolder or AddItem; the test deletes
// none of them.
TEST_F(ServerTreeTest, UrlsEscapeTheIdsAndFindTheirNodes) {
    PKRServerRoot root(u"Den", u"ABC", 1, false, false, nullptr);
    std::u16string url;
    ASSERT_TRUE(root.BuildUrl(url));
    EXPECT_EQ(url, u"qs://ABC/");
    EXPECT_EQ(Text(root.Properties(), -2), u"403");
    // A sibling added before the folder wanted, so that the searches below have to go past a node
    // that does not match.
    auto* first = new PKRServerFolder(Node(u"x", u"203"), nullptr, nullptr, &root);
    auto* folder = new PKRServerFolder(Node(u"0/1", u"203"), nullptr, nullptr, &root);
    auto* item = new PKRServerNode(Node(u"a\\b", u"200", u"a:b?"), nullptr, nullptr, folder);
    root.AddFolder(first);
    root.AddFolder(folder);
    folder->AddItem(item);
    ASSERT_TRUE(folder->BuildUrl(url));
    // A slash inside an id would look like a level of the path, so it is written as a backslash,
    // and a real backslash is doubled: 0/1 becomes 0\1 and a\b becomes a\\b.
    EXPECT_EQ(url, u"qs://ABC/0\\1/");
    ASSERT_TRUE(item->BuildUrl(url));
    EXPECT_EQ(url, u"qs://ABC/0\\1/a\\\\b");
    PKRServerNode* found = nullptr;
    ASSERT_TRUE(root.FindByUrl(url, found));
    EXPECT_EQ(found, item);
    PKRServerFolder* foundFolder = nullptr;
    ASSERT_TRUE(root.FindFolderByUrl(u"qs://ABC/0\\1/", foundFolder));
    EXPECT_EQ(foundFolder, folder);
    // The search covers what lies below the root, so the root's own URL finds nothing.
    EXPECT_FALSE(root.FindByUrl(u"qs://ABC/", found)) << "the folder itself is not looked at";
    EXPECT_EQ(item->GetRoot(), &root);
    EXPECT_TRUE(root.HasServerId(u"ABC"));
    EXPECT_FALSE(root.HasServerId(u"abc"));
    EXPECT_FALSE(root.HasServerId(nullptr));

    // The item's cache path is its folder's cache folder and its escaped title.
    EXPECT_EQ(Text(item->Properties(), PKRPropertyId::ThumbnailFile), folder->CacheFolder() + u"\\a_ib_!");

    // A basic copy takes only the basic ids the node has.
    item->Properties().SetString(217, u"Author");
    item->Properties().SetString(212, u"Genre");
    PKRPropertySet basic;
    // This flag in the target set is what asks for the basic copy. The second copy below goes into
    // a set without it and brings the genre along as well.
    basic.SetBool(PKRPropertyId::MergeRequest, true);
    ASSERT_TRUE(item->CopyPropertiesTo(&basic, url.c_str()));
    EXPECT_EQ(Text(basic, 217), u"Author");
    EXPECT_EQ(Text(basic, PKRPropertyId::ContentsUrl), url);
    EXPECT_FALSE(basic.Exists(212));
    PKRPropertySet whole;
    item->CopyPropertiesTo(&whole, url.c_str());
    EXPECT_EQ(Text(whole, 212), u"Genre");
    EXPECT_FALSE(item->CopyPropertiesTo(nullptr, url.c_str()));
}

// For types 1 and 2 the flag lowers the code by one, from 4 to 3 and from 2 to 1. Without the flag
// type 0 shares code 4 with type 1.
TEST_F(ServerTreeTest, KindCodesFollowTheTypeAndTheSecondFlag) {
    struct Case {
        int32_t type;
        bool second;
        int32_t kind;
    };
    const Case cases[] = {{2, true, 1},  {1, true, 3},  {5, true, 0},
                          {2, false, 2}, {1, false, 4}, {0, false, 4}};
    for (const Case& c : cases) {
        PKRServerRoot root(u"S", u"S", c.type, false, c.second, nullptr);
        // The id does not fit a signed 32-bit number as written; the cast turns it into the
        // negative id under which the property is kept.
        EXPECT_EQ(root.Properties().GetInt(static_cast<int32_t>(0x8F000FA5u)), c.kind) << c.type << c.second;
    }
}

TEST_F(ServerTreeTest, CacheFoldersAreNumberedFromTheFirstFreeAndGoWhenEmpty) {
    {
        // Both roots are alive at once, so they need two numbers. The file put into the second
        // folder keeps it on disk when the roots go.
        PKRServerRoot first(u"A", u"A", 1, false, false, nullptr);
        PKRServerRoot second(u"B", u"B", 1, false, false, nullptr);
        EXPECT_TRUE(std::filesystem::is_directory(CacheFolder("000000")));
        EXPECT_TRUE(std::filesystem::is_directory(CacheFolder("000001")));
        std::ofstream(CacheFolder("000001") + "/kept.jpg") << "j";
    }
    EXPECT_FALSE(std::filesystem::exists(CacheFolder("000000"))) << "an empty one goes";
    EXPECT_TRUE(std::filesystem::exists(CacheFolder("000001/kept.jpg")));
    {
        PKRServerRoot again(u"A", u"A", 1, false, false, nullptr);
        // The number follows what is free and not the server: this root has the same id as the
        // earlier second one, yet gets 000002 because the old folder still holds a file.
        PKRServerRoot next(u"B", u"B", 1, false, false, nullptr);
        EXPECT_TRUE(std::filesystem::is_directory(CacheFolder("000000")));
        EXPECT_TRUE(std::filesystem::is_directory(CacheFolder("000002"))) << "000001 is taken";
    }
}

// An owner whose slot the test operates.
struct SlotOwner : PKRServerNodeOwner {
    PKRServerBrowseSlot& BrowseSlot() override { return slot; }
    // With no callback here and false from BrowseFolder no browse can start, so the folders hold
    // just what the test puts into them.
    VcBrowseCallback BeginBrowse(PKRServerFolder*, void*&) override { return nullptr; }
    bool BrowseFolder(PKRServerFolder*, uint32_t) override { return false; }
    PKRServerBrowseSlot slot;
};

// Replace puts a folder into the slot and deals with the one that leaves. The text returns the URL
// of a folder that was emptied, or nothing if its children were kept. Each call builds on the
// folder the last one left in the slot.
TEST_F(ServerTreeTest, ReplacingTheSlotEmptiesTheFolderLeftUnlessBusyOrAbove) {
    SlotOwner owner;
    PKRServerRoot root(u"S", u"S", 1, false, false, &owner);
    auto* left = new PKRServerFolder(Node(u"1", u"203"), nullptr, &owner, &root);
    auto* next = new PKRServerFolder(Node(u"2", u"203"), nullptr, &owner, &root);
    root.AddFolder(left);
    root.AddFolder(next);
    left->AddItem(new PKRServerNode(Node(u"i", u"200"), nullptr, &owner, left));
    std::u16string url = u"x";
    // The slot was empty, so no folder leaves it, and the text passed in is cleared.
    owner.slot.Replace(url, left);
    EXPECT_EQ(url, u"");
    left->SetBusy(true);
    owner.slot.Replace(url, next);
    EXPECT_EQ(url, u"") << "a busy folder keeps its children";
    ASSERT_NE(left->Items(), nullptr);
    left->SetBusy(false);
    // The folder leaving is "2". It never had items, but its URL is still returned, since it was
    // neither busy nor above the new one.
    owner.slot.Replace(url, left);
    EXPECT_EQ(url, u"qs://S/2/");
    // Now "1" leaves and is no longer busy, so the item it kept before is deleted; no pointer to
    // that item may be used after this.
    owner.slot.Replace(url, &root);
    EXPECT_EQ(url, u"qs://S/1/");
    EXPECT_EQ(left->Items(), nullptr);
    // The root leaves, but the new folder is its child: emptying the root would delete the very
    // folder that goes into the slot.
    owner.slot.Replace(url, next);
    EXPECT_EQ(url, u"") << "the folder above keeps the one now listed";
    ASSERT_NE(root.Folders(), nullptr);
    // The slot is released only by the folder it holds; for any other the answer is 0 and the slot
    // stays as it was.
    EXPECT_EQ(owner.slot.ReleaseIf(left), 0);
    EXPECT_EQ(owner.slot.ReleaseIf(next), 1);
    EXPECT_EQ(owner.slot.Held(), nullptr);
}

} // namespace
} // namespace Velmora
