// Helpers of the engine's tests.
#include "EngineTestSupport.h"

#include "TestSupport/ScratchFolder.h"
#include "os/Text.h"

namespace EngineTest {

std::u16string U16(const std::string& utf8) {
    return Velmora::Os::Utf8ToUtf16(utf8);
}
std::string U8(const std::u16string& text) {
    return Velmora::Os::Utf16ToUtf8(text);
}

std::string StyleSetXml(const std::string& setName, int capacity) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<StyleSet name=\"" + setName + "\">\n";
    xml += "  <Style name=\"GT_Test\" columns=\"" + std::to_string(capacity) + "\" capacity=\"" +
           std::to_string(capacity) + "\">\n";
    for (int i = 1; i <= capacity; ++i) {
        const int left = 20 + (i - 1) * 100;
        xml += "    <Button index=\"" + std::to_string(i) + "\" left=\"" + std::to_string(left) +
               "\" top=\"368\" right=\"" + std::to_string(left + 90) +
               "\" bottom=\"408\" up=\"0\" down=\"0\" left_of=\"" + std::to_string(i - 1) + "\" right_of=\"" +
               std::to_string(i == capacity ? 0 : i + 1) + "\"/>\n";
    }
    xml += "    <Navigation kind=\"next\" left=\"600\" top=\"420\" right=\"633\" bottom=\"448\"/>\n";
    xml += "    <Highlight colour=\"#FFCC00\"/>\n    <Select colour=\"#ff0000\"/>\n  </Style>\n</StyleSet>\n";
    return xml;
}

AS_Style LoadTestStyle(const AS_Project& project, const std::string& setName, int capacity) {
    const std::string folder = TestSupport::MakeScratchFolder("styles");
    TestSupport::WriteFileBytes(folder + "/" + setName + ".xml", StyleSetXml(setName, capacity));
    EXPECT_EQ(AS_Project_LoadStylesets(&project, &In(folder)), AS_OK);
    AS_Styleset set{};
    AS_Style style{};
    EXPECT_EQ(AS_Project_GetStyleset(&project, 0, &set), AS_OK);
    EXPECT_EQ(AS_Styleset_GetStyle(&set, 0, &style), AS_OK);
    return style;
}

void EngineFixture::SetUp() {
    ASSERT_EQ(AS_Init(&In(u"Engine tests")), AS_OK);
    workFolder = TestSupport::MakeScratchFolder("work");
    ASSERT_EQ(AS_CreateProject(&In(workFolder), 1, 1, &project), AS_OK);
}

void EngineFixture::TearDown() {
    AS_Project_Close(&project, 1);
    AS_Quit();
}

AS_Time Seconds(double value) {
    return AS_Time{1, 0, value};
}

} // namespace EngineTest
