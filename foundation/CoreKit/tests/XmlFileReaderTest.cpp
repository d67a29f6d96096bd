// Tests of LXmlFileReader: the cursor over hand-written files, entities and DTDs that must not be
// acted on, and the failures of Open.
#include "CoreKit/LXmlFileReader.h"

#include "CoreKit/Exceptions.h"
#include "TestSupport/ScratchFolder.h"
#include "os/Path.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <sys/stat.h>

namespace Velmora {
namespace {

// Feeds small XML texts to the reader through files in a scratch folder and checks where its
// cursor ends up. ReadStartElement goes down into a list of matching elements, the move calls walk
// that list, and ReadEndElement returns to the position saved before the descent. A failed start
// or move leaves the cursor where it was. Many cases observe the position through the id attribute
// of the current element; others check which exception an unusable file or an unopened reader
// gives.
class XmlFileReaderTest : public ::testing::Test {
protected:
    void SetUp() override { folder_ = TestSupport::MakeScratchFolder("xmlreader"); }

    // Writes `bytes` to `name` in the test folder and answers its path.
    LString File(const std::string& name, const std::string& bytes) {
        TestSupport::WriteFileBytes(folder_ + "/" + name, bytes);
        return Path(name);
    }

    LString Path(const std::string& name) const { return LString(Os::FromNativePath(folder_ + "/" + name)); }

    // A missing attribute leaves the passed string alone, so "none" means the element has no id,
    // while an empty result would mean an id that is present but empty.
    static std::u16string Id(LXmlFileReader& reader) {
        LString value(u"none");
        reader.ReadAttributeString(u"id", value);
        return value.Text();
    }

    std::string folder_;
};

// Several tests count on exactly three items here, with ids 1 to 3 in document order.
const char* const kThreeItems =
    "<?xml version=\"1.0\"?>\r\n"
    "<Root Version=\"1.00\"><Item id=\"1\"/><Item id=\"2\"/><Item id=\"3\"/></Root>\r\n";

TEST_F(XmlFileReaderTest, WalksTheItemsOfAnElementAndReturnsThroughTheSavedPositions) {
    LXmlFileReader reader(File("items.xml", kThreeItems));
    ASSERT_TRUE(reader.ReadStartElement(u"Root"));
    ASSERT_TRUE(reader.ReadStartElement(u"Item"));
    EXPECT_EQ(Id(reader), u"1");
    EXPECT_TRUE(reader.MoveToNextElement());
    EXPECT_TRUE(reader.MoveToNextElement());
    EXPECT_EQ(Id(reader), u"3");
    // Past the last item the move is refused and the cursor stays on item 3 instead of leaving the
    // list.
    EXPECT_FALSE(reader.MoveToNextElement());
    EXPECT_EQ(Id(reader), u"3");
    EXPECT_TRUE(reader.MoveToPreviousElement());
    EXPECT_EQ(Id(reader), u"2");

    LString name;
    // One end leaves the whole item list, however many moves were made inside it, because only the
    // descent saved a position.
    EXPECT_TRUE(reader.ReadEndElement());
    ASSERT_TRUE(reader.GetElementName(name));
    EXPECT_EQ(name, u"Root");
    EXPECT_TRUE(reader.ReadEndElement());
    EXPECT_FALSE(reader.GetElementName(name)); // the document
    // The string held "Root" before the failed call, so this shows that GetElementName clears it,
    // unlike ReadAttributeString, which leaves its output alone.
    EXPECT_TRUE(name.IsEmpty());
    // Both descents are undone, so no saved position is left; that answers false and does not
    // throw.
    EXPECT_FALSE(reader.ReadEndElement());
}

TEST_F(XmlFileReaderTest, FindsDescendantsAtAnyDepthButOnlyChildrenOnlyBelowAnElement) {
    LXmlFileReader reader(File("nested.xml", "<Root><Item id=\"1\"><Item id=\"1.1\"/></Item>"
                                             "<Group><Item id=\"2.1\"/></Group><Item id=\"3\"/></Root>"));
    // On the document itself the child-only start finds nothing, not even the top element.
    EXPECT_FALSE(reader.ReadStartElementOnlyChild(u"Root"));
    // Counts at every depth: items 1, 1.1, 2.1 and 3.
    EXPECT_EQ(reader.GetElementCount(u"Item"), 4u);
    EXPECT_EQ(reader.GetElementCount(u"Missing"), 0u);

    ASSERT_TRUE(reader.ReadStartElement(u"Item"));
    std::u16string order = Id(reader);
    while (reader.MoveToNextElement()) {
        order += u"," + Id(reader);
    }
    // The list is in document order, so the nested 1.1 comes before 2.1 and 3.
    EXPECT_EQ(order, u"1,1.1,2.1,3");
    ASSERT_TRUE(reader.ReadEndElement());

    ASSERT_TRUE(reader.ReadStartElement(u"Root"));
    // The star matches any name: four Items and one Group below Root, with Root itself not
    // counted.
    EXPECT_EQ(reader.GetElementCount(u"*"), 5u);
    ASSERT_TRUE(reader.ReadStartElementOnlyChild(u"Item"));
    order = Id(reader);
    while (reader.MoveToNextElement()) {
        order += u"," + Id(reader);
    }
    // Items 1.1 and 2.1 are left out because they are grandchildren of Root.
    EXPECT_EQ(order, u"1,3");
    ASSERT_TRUE(reader.ReadEndElement());
    // The children of Root are Item, Group and Item, so a single move lands on Group.
    ASSERT_TRUE(reader.ReadStartElementOnlyChild(u"*"));
    EXPECT_TRUE(reader.MoveToNextElement());
    LString name;
    EXPECT_TRUE(reader.GetElementName(name));
    EXPECT_EQ(name, u"Group");
}

TEST_F(XmlFileReaderTest, AFailedStartPushesNothingAndMovesNeedAList) {
    LXmlFileReader reader(File("items.xml", kThreeItems));
    // Without a started list the moves have nothing to walk and answer false, even though a
    // document is open.
    EXPECT_FALSE(reader.MoveToNextElement());
    EXPECT_FALSE(reader.MoveToPreviousElement());
    EXPECT_FALSE(reader.MoveToElementContains(u"id", u"1"));
    ASSERT_TRUE(reader.ReadStartElement(u"Root"));
    ASSERT_TRUE(reader.ReadStartElement(u"Item"));
    EXPECT_FALSE(reader.ReadStartElement(u"Nothing"));
    EXPECT_FALSE(reader.ReadStartElementOnlyChild(u"Item")); // an Item has no children
    EXPECT_EQ(Id(reader), u"1");
    // One end is enough to reach Root. Had either failed start saved a position, this would only
    // return to the Item.
    ASSERT_TRUE(reader.ReadEndElement());
    LString name;
    reader.GetElementName(name);
    EXPECT_EQ(name, u"Root");
}

TEST_F(XmlFileReaderTest, MovesToTheElementWhoseAttributeHasAValue) {
    LXmlFileReader reader(File("search.xml",
                               "<Root><Item/><Item id=\"1\"/><Item id=\"2\"/><Item/><Item id=\"3\"/>"
                               "</Root>"));
    ASSERT_TRUE(reader.ReadStartElement(u"Item"));
    // Runs to the last item, so the search that follows can find id 2 only by starting again from
    // the front of the list.
    while (reader.MoveToNextElement()) {
    }
    EXPECT_TRUE(reader.MoveToElementContains(u"id", u"2"));
    EXPECT_EQ(Id(reader), u"2");
    EXPECT_TRUE(reader.MoveToNextElement()); // the index moved with it
    EXPECT_EQ(Id(reader), u"none");
    // A failed search restores nothing because it moves nothing: the cursor stays on the fourth
    // item, which has no id.
    EXPECT_FALSE(reader.MoveToElementContains(u"id", u"9"));
    EXPECT_EQ(Id(reader), u"none");
    EXPECT_FALSE(reader.MoveToElementContains(u"ID", u"2")); // names are case-sensitive
    // Values are compared whole, so a trailing space is enough to prevent a match.
    EXPECT_FALSE(reader.MoveToElementContains(u"id", u"2 "));

    // A search for an empty value matches an element without the attribute before any carries it.
    EXPECT_TRUE(reader.MoveToElementContains(u"id", u""));
    // The match was the very first item, which has no id, so there is nothing before it.
    EXPECT_TRUE(reader.MoveToPreviousElement() == false);
    EXPECT_TRUE(reader.MoveToElementContains(u"other", u""));
}

TEST_F(XmlFileReaderTest, AnEmptySearchDoesNotMatchAfterAnElementCarriedTheAttribute) {
    LXmlFileReader reader(File("search.xml", "<Root><Item id=\"1\"/><Item/></Root>"));
    ASSERT_TRUE(reader.ReadStartElement(u"Item"));
    // The first item carries an id, which ends the chance for an empty match, so the second item
    // is not taken although it has none.
    EXPECT_FALSE(reader.MoveToElementContains(u"id", u""));
    EXPECT_EQ(Id(reader), u"1");
}

TEST_F(XmlFileReaderTest, ReadsAttributesAsWritten) {
    LXmlFileReader reader(File("attributes.xml",
                               "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                               "<r xmlns:p=\"urn:p\" empty=\"\" text=\"a &amp; b &lt;c&gt; &#x41;&#66;\" "
                               "p:x=\"prefixed\" latin=\"\xE9t\xE9\" spaced=\"a&#10;b\"/>"));
    ASSERT_TRUE(reader.ReadStartElement(u"r"));
    // The found column is the expected return value. Rows with false keep "unchanged", which shows
    // that a missing attribute does not touch the output. Names count as written, prefix included:
    // "p:x" is found and "x" is not. The \xE9 bytes become U+00E9 through the encoding in the
    // declaration, and &#10; stays a newline, where a raw line break in an attribute would be read
    // as a space.
    const struct {
        const char16_t* name;
        bool found;
        const char16_t* value;
    } cases[] = {
        {u"empty", true, u""},       {u"text", true, u"a & b <c> AB"},  {u"p:x", true, u"prefixed"},
        {u"x", false, u"unchanged"}, {u"xmlns:p", true, u"urn:p"},      {u"latin", true, u"\u00E9t\u00E9"},
        {u"spaced", true, u"a\nb"},  {u"missing", false, u"unchanged"},
    };
    for (const auto& c : cases) {
        // Set afresh for each row, so a value found earlier cannot pass for this row's result.
        LString value(u"unchanged");
        EXPECT_EQ(reader.ReadAttributeString(c.name, value), c.found) << LString(c.name).GetMBCSString();
        EXPECT_EQ(value, c.value) << LString(c.name).GetMBCSString();
    }
    LString text(u"kept");
    // The element has no text, and the output string is left alone in that case too.
    EXPECT_FALSE(reader.ReadString(text));
    EXPECT_EQ(text, u"kept");
}

TEST_F(XmlFileReaderTest, LeavesInternalEntitiesUnexpandedAndLoadsNothingFromOutside) {
    // Both outside files really exist beside the document, so the counts of 0 below cannot come
    // from a file that was not found.
    File("secret.xml", "<Secret/>");
    File("defaults.dtd", "<!ATTLIST Root fromDtd CDATA \"loaded\">\n<!ENTITY outside \"text\">");
    LXmlFileReader reader(File("entities.xml", "<?xml version=\"1.0\"?>\n"
                                               "<!DOCTYPE Root SYSTEM \"defaults.dtd\" [\n"
                                               "  <!ENTITY inside \"<Inner/>\">\n"
                                               "  <!ENTITY word \"expanded\">\n"
                                               "  <!ENTITY secret SYSTEM \"secret.xml\">\n"
                                               "]>\n"
                                               "<Root a=\"&word; text\">&inside;&secret;&outside;</Root>"));
    ASSERT_TRUE(reader.ReadStartElement(u"Root"));
    LString value;
    ASSERT_TRUE(reader.ReadAttributeString(u"a", value));
    // The reference comes back as its source text, not as "expanded".
    EXPECT_EQ(value, u"&word; text");
    // The attribute would exist as a default if the DTD had been loaded.
    EXPECT_FALSE(reader.ReadAttributeString(u"fromDtd", value));
    // Inner appears only in the replacement text of an entity, so it could be counted only after
    // an expansion.
    EXPECT_EQ(reader.GetElementCount(u"Inner"), 0u);
    EXPECT_EQ(reader.GetElementCount(u"Secret"), 0u);
}

TEST_F(XmlFileReaderTest, RefusesExpansionBombsAndExternalEntitiesInAttributes) {
    std::string bomb = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a0 \"xxxxxxxxxxxxxxxx\">";
    // Each level refers ten times to the one before: a1 stands for 160 characters, a2 for 1600,
    // and a12 for 16 times 10 to the 12th.
    for (int i = 1; i <= 12; ++i) {
        bomb += "<!ENTITY a" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) {
            bomb += "&a" + std::to_string(i - 1) + ";";
        }
        bomb += "\">";
    }
    bomb += "]><r v=\"&a12;\">&a12;</r>";
    const auto start = std::chrono::steady_clock::now();
    // Two outcomes are accepted: the document opens with the reference left as text, or it is
    // refused as unreadable.
    try {
        LXmlFileReader reader(File("bomb.xml", bomb));
        LString value;
        ASSERT_TRUE(reader.ReadStartElement(u"r"));
        ASSERT_TRUE(reader.ReadAttributeString(u"v", value));
        EXPECT_EQ(value, u"&a12;");
    } catch (const FileReadErrorException& e) {
        EXPECT_STREQ(e.what(), "MsXmlFileReader::loadXml");
    }
    // The time limit catches a reader that expands the entities and still ends in one of the
    // accepted outcomes.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

    File("secret.txt", "secret");
    // XML forbids a reference to an external entity in an attribute value, so the whole document
    // is refused although the file exists.
    EXPECT_THROW(LXmlFileReader(File("external.xml", "<!DOCTYPE r [<!ENTITY s SYSTEM \"secret.txt\">]>"
                                                     "<r v=\"&s;\"/>")),
                 FileReadErrorException);
}

TEST_F(XmlFileReaderTest, FailsToOpenWithTheExceptionOfTheCause) {
    const struct {
        const char* content;
        const char* why;
    } malformed[] = {
        {"", "empty file"},
        {"<?xml version=\"1.0\"?>\r\n", "declaration only"},
        {"<Root><Item></Root>", "unclosed element"},
        {"<Root/><Second/>", "two top elements"},
        {"<Root a=\"1\" a=\"2\"/>", "repeated attribute"},
        {"<Root>&undefined;</Root>", "undefined entity"},
        {"<Root a=\"<\"/>", "markup in an attribute"},
        {"\xEF\xBB\xBF<Root>\xFF\xFE</Root>", "bytes that are not UTF-8"},
        {"<Root>", "cut short"},
    };
    // Each text overwrites the same file. An exception of another type is not caught and fails the
    // test.
    for (const auto& c : malformed) {
        try {
            LXmlFileReader reader(File("bad.xml", c.content));
            ADD_FAILURE() << c.why << " was accepted";
        } catch (const FileReadErrorException& e) {
            EXPECT_STREQ(e.what(), "MsXmlFileReader::loadXml") << c.why;
        }
    }

    try {
        // Path only builds the name; File would have created the file.
        LXmlFileReader reader(Path("missing.xml"));
        ADD_FAILURE() << "a missing file was opened";
    } catch (const FileOpenErrorException& e) {
        EXPECT_STREQ(e.what(), "MsXmlFileReader::checkReadable");
    }

    mkdir((folder_ + "/folder.xml").c_str(), 0700);
    // The missing-file exception has its own handler that fails the test, because a path that
    // exists but is a folder must be reported as FileErrorException.
    try {
        LXmlFileReader reader(Path("folder.xml"));
        ADD_FAILURE() << "a folder was opened";
    } catch (const FileOpenErrorException&) {
        ADD_FAILURE() << "a folder is not missing";
    } catch (const FileErrorException& e) {
        EXPECT_STREQ(e.what(), "MsXmlFileReader::checkReadable");
    }
}

TEST_F(XmlFileReaderTest, NeedsAnOpenDocumentForItsCursorOperations) {
    LXmlFileReader reader;
    LString text;
    // Each row pairs a call with the message it must throw. ReadStartElementOnlyChild and
    // MoveToElementContains report the name of ReadStartElement. The lambdas capture nothing, so
    // they convert to plain function pointers.
    const struct {
        const char* message;
        void (*call)(LXmlFileReader&, LString&);
    } cases[] = {
        {"MsXmlFileReader::ReadStartElement", [](LXmlFileReader& r, LString&) { r.ReadStartElement(u"a"); }},
        {"MsXmlFileReader::ReadStartElement",
         [](LXmlFileReader& r, LString&) { r.ReadStartElementOnlyChild(u"a"); }},
        {"MsXmlFileReader::ReadStartElement",
         [](LXmlFileReader& r, LString&) { r.MoveToElementContains(u"a", u"b"); }},
        {"MsXmlFileReader::ReadAttributeString",
         [](LXmlFileReader& r, LString& t) { r.ReadAttributeString(u"a", t); }},
        {"MsXmlFileReader::GetElementCount", [](LXmlFileReader& r, LString&) { r.GetElementCount(u"a"); }},
        {"MsXmlFileReader::GetElementName", [](LXmlFileReader& r, LString& t) { r.GetElementName(t); }},
    };
    // The first round uses a reader that was never opened, the second one that was opened and
    // closed at the end of the first.
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            try {
                c.call(reader, text);
                ADD_FAILURE() << c.message << " did not throw";
            } catch (const IllegalStateException& e) {
                EXPECT_STREQ(e.what(), c.message);
            }
        }
        // These two answer false instead of throwing. In the second round they also show that
        // Close forgot the saved position and the item list.
        EXPECT_FALSE(reader.ReadEndElement());
        EXPECT_FALSE(reader.MoveToNextElement());
        // Then the same after an open and a close.
        reader.Open(File("items.xml", kThreeItems));
        ASSERT_TRUE(reader.ReadStartElement(u"Item"));
        reader.Close();
    }
    EXPECT_EQ(reader.GetXmlFileReader(), &reader);
}

TEST_F(XmlFileReaderTest, OpensAgainFromTheStartAndKeepsTheOldDocumentWhenOpeningFails) {
    LXmlFileReader reader(File("items.xml", kThreeItems));
    ASSERT_TRUE(reader.ReadStartElement(u"Item"));
    ASSERT_TRUE(reader.MoveToNextElement());

    // Without an argument the last path is opened again, and the cursor starts over: the position
    // saved for the Item is gone.
    reader.Open();
    EXPECT_FALSE(reader.ReadEndElement());
    ASSERT_TRUE(reader.ReadStartElement(u"Item"));
    EXPECT_EQ(Id(reader), u"1");

    EXPECT_THROW(reader.Open(File("bad.xml", "<Root>")), FileReadErrorException);
    // The failed open kept the cursor as well as the document, so item 1 is still current.
    EXPECT_EQ(Id(reader), u"1");
    reader.Open(); // still the path that opened last
    // All three items are found again from the document, so the failed path was not remembered.
    EXPECT_EQ(reader.GetElementCount(u"Item"), 3u);
}

} // namespace
} // namespace Velmora
