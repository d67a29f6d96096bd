// Server answers as the library reads them: XML without entities or network, numbers, descriptions.
#include "Answer.h"
#include "ServerDescription.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using NetDevHub::AnswerElement;
using NetDevHub::ParseAnswer;

// The four entities and character forms matter here: an escaped ampersand arrives decoded, and a
// CDATA section arrives as plain text with its angle brackets.
TEST(Answer, ReadsElementsAttributesAndText) {
    AnswerElement root;
    ASSERT_TRUE(ParseAnswer("<property name=\"dc:title\"><value>A &amp; B</value><value missing=\"1\"/>"
                            "<value><![CDATA[<x>]]></value></property>",
                            root));
    EXPECT_EQ(root.name, "property");
    EXPECT_EQ(root.AttributeText("name"), u"dc:title");
    ASSERT_EQ(root.children.size(), 3u);
    EXPECT_EQ(root.children[0].text, u"A & B");
    EXPECT_EQ(root.children[1].AttributeText("missing"), u"1");
    EXPECT_EQ(root.children[2].text, u"<x>");
    // A missing attribute is told from an empty one by the null pointer.
    EXPECT_EQ(root.Attribute("absent"), nullptr);
    // Of several children with one name, Child gives the first, as a pointer into root.children
    // and not as a copy.
    EXPECT_EQ(root.Child("value"), &root.children[0]);
}

// The inputs are nothing at all, an element left open, a wrong end tag, text without an element,
// and one attribute given twice.
TEST(Answer, RefusesWhatIsNotWellFormed) {
    for (const char* bytes : {"", "<a>", "<a></b>", "text", "<a b=\"1\" b=\"2\"/>"}) {
        AnswerElement root;
        // The name is set beforehand to show that a failed parse leaves the caller's element as it
        // was.
        root.name = "unchanged";
        EXPECT_FALSE(ParseAnswer(bytes, root)) << bytes;
        EXPECT_EQ(root.name, "unchanged");
    }
}

// The parse succeeds although entities are declared, but their references vanish: "1&x;2" reads as
// "12", neither with "boom" in it nor refused. The same holds for the external entity, so no
// file's content can reach the text.
TEST(Answer, SubstitutesNoEntityAndLoadsNothing) {
    AnswerElement root;
    ASSERT_TRUE(ParseAnswer("<!DOCTYPE a [<!ENTITY x \"boom\"><!ENTITY f SYSTEM \"file:///etc/passwd\">]>"
                            "<a v=\"1&x;2\">&x;&f;</a>",
                            root));
    EXPECT_EQ(root.AttributeText("v"), u"12");
    EXPECT_EQ(root.text, u"");
}

TEST(Answer, NumbersAreWholeDecimalsWithinTheirRange) {
    struct Case {
        const char* text;
        bool read;
        int64_t value;
    };
    // The range asked for below is -10 to 255, so "256" fails by one, while the twenty nines do
    // not even fit an int64_t. A plus sign, a leading blank or a trailing letter refuses the whole
    // text.
    const Case cases[] = {{"12", true, 12},  {"-3", true, -3},  {"0", true, 0},
                          {"12x", false, 0}, {"", false, 0},    {" 1", false, 0},
                          {"+1", false, 0},  {"256", false, 0}, {"99999999999999999999", false, 0}};
    for (const Case& expected : cases) {
        AnswerElement root;
        ASSERT_TRUE(ParseAnswer(std::string("<a n=\"") + expected.text + "\"/>", root));
        // No case expects 77, so finding it afterwards proves that a refused number was not
        // written.
        int64_t value = 77;
        EXPECT_EQ(root.AttributeNumber("n", -10, 255, value), expected.read) << expected.text;
        EXPECT_EQ(value, expected.read ? expected.value : 77) << expected.text;
    }
}

TEST(ServerDescription, ReadsTheLibrarysOwnFormAndUpnpDescriptions) {
    AnswerElement own;
    ASSERT_TRUE(ParseAnswer("<server id=\"uuid:a\" name=\"Den\" live=\"1\" state=\"2\" infos=\"5\"/>", own));
    VC_SERVER_INFO info;
    ASSERT_TRUE(NetDevHub::ReadServerDescription(own, info));
    EXPECT_EQ(info.id.text(), u"uuid:a");
    EXPECT_EQ(info.name.text(), u"Den");
    EXPECT_EQ(info.liveFlag, 1);
    EXPECT_EQ(info.stateFlag, 2);
    EXPECT_EQ(info.infoCount, 5);

    AnswerElement upnp;
    ASSERT_TRUE(
        ParseAnswer("<root xmlns=\"urn:schemas-upnp-org:device-1-0\"><device><UDN>uuid:b</UDN>"
                    "<friendlyName>Shelf</friendlyName><serviceList><service/><service/></serviceList>"
                    "</device></root>",
                    upnp));
    // The same record is read into again on purpose. It still holds liveFlag 1 and infoCount 5
    // from the first form, so the 0 and 2 below must have been set by this reading. The 2 comes
    // from the two service elements.
    ASSERT_TRUE(NetDevHub::ReadServerDescription(upnp, info));
    EXPECT_EQ(info.id.text(), u"uuid:b");
    EXPECT_EQ(info.name.text(), u"Shelf");
    EXPECT_EQ(info.liveFlag, 0) << "a server found by discovery is never the live server";
    EXPECT_EQ(info.infoCount, 2);

    // Each of these is well-formed XML but no server: one lacks its id, one has a device without a
    // UDN, and one has a root element of another name.
    for (const char* bytes : {"<server name=\"no id\"/>", "<root><device/></root>", "<other id=\"x\"/>"}) {
        AnswerElement answer;
        ASSERT_TRUE(ParseAnswer(bytes, answer));
        VC_SERVER_INFO unchanged;
        unchanged.infoCount = 9;
        EXPECT_FALSE(NetDevHub::ReadServerDescription(answer, unchanged)) << bytes;
        EXPECT_EQ(unchanged.infoCount, 9);
    }
}

// Bad numbers do not cost the server its place: the id is there, so the description is accepted
// and only the unusable fields stay 0.
TEST(ServerDescription, OutOfRangeNumbersAreLeftAtZero) {
    AnswerElement own;
    ASSERT_TRUE(ParseAnswer("<server id=\"x\" state=\"300\" infos=\"-1\" live=\"yes\"/>", own));
    VC_SERVER_INFO info;
    ASSERT_TRUE(NetDevHub::ReadServerDescription(own, info));
    EXPECT_EQ(info.stateFlag, 0);
    EXPECT_EQ(info.infoCount, 0);
    EXPECT_EQ(info.liveFlag, 0);
}

} // namespace
