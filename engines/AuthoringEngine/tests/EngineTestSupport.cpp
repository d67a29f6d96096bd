// Helpers of the engine's tests.
#include "EngineTestSupport.h"

#include "TestSupport/ScratchFolder.h"
#include "TestSupport/Utf16Bytes.h"
#include "os/ChildProgram.h"
#include "os/Text.h"

namespace EngineTest {

// Prepares the inputs that the engine's tests need and checks each preparing step with gtest.
// Style sets are composed as XML text and written to scratch folders; LoadTestStyle also loads its
// folder into a project, while ColumnStyleFolder leaves the loading to its caller. DvdClip hands
// its coding arguments to MakeClip, which runs ffmpeg through CaptureOutput. EngineFixture starts
// the engine before it creates a project and undoes both in reverse. Helpers that return a value
// use EXPECT, because gtest's ASSERT macros need a void function, so they carry on after a failure
// and still return something.
std::u16string U16(const std::string& utf8) {
    return Velmora::Os::Utf8ToUtf16(utf8);
}
std::string U8(const std::u16string& text) {
    return Velmora::Os::Utf16ToUtf8(text);
}

// The name goes into the XML unescaped, so it must hold no quotes, ampersands or angle brackets.
std::string StyleSetXml(const std::string& setName, int capacity) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<StyleSet name=\"" + setName + "\">\n";
    xml += "  <Style name=\"GT_Test\" columns=\"" + std::to_string(capacity) + "\" capacity=\"" +
           std::to_string(capacity) + "\">\n";
    for (int i = 1; i <= capacity; ++i) {
        // Buttons are 90 wide at a pitch of 100, which leaves a gap of 10: button 1 spans 20 to
        // 110, button 2 spans 120 to 210.
        const int left = 20 + (i - 1) * 100;
        // Neighbours are given by index and 0 stands for none. With capacity 3, button 1 has
        // left_of 0 and right_of 2, and button 3 has left_of 2 and right_of 0. A single row needs
        // no up or down.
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
    // The temporary In lives until the end of this statement, so the pointer taken from it is good
    // for this call only.
    EXPECT_EQ(AS_Project_LoadStylesets(&project, &In(folder)), AS_OK);
    AS_Styleset set{};
    AS_Style style{};
    // Index 0 is fixed here, so a project that already had a style set would answer that one
    // instead of the set just written.
    EXPECT_EQ(AS_Project_GetStyleset(&project, 0, &set), AS_OK);
    EXPECT_EQ(AS_Styleset_GetStyle(&set, 0, &style), AS_OK);
    return style;
}

void EngineFixture::SetUp() {
    // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs without an engine
    // and a project.
    ASSERT_EQ(AS_Init(&In(u"Engine tests")), AS_OK);
    workFolder = TestSupport::MakeScratchFolder("work");
    // The last 1 selects NTSC.
    ASSERT_EQ(AS_CreateProject(&In(workFolder), 1, 1, &project), AS_OK);
}

void EngineFixture::TearDown() {
    AS_Project_Close(&project, 1);
    AS_Quit();
}

// The fields are filled by position, so this depends on the order of the members in AS_Time; the
// seconds go into the one the tests read back as value.
AS_Time Seconds(double value) {
    return AS_Time{1, 0, value};
}

// Runs a program to its end and answers what it wrote to standard output.
std::string CaptureOutput(const std::u16string& program, const std::vector<std::u16string>& arguments) {
    Velmora::Os::ChildProgramSetup setup;
    setup.program = program;
    setup.arguments = arguments;
    // The capture has to be asked for before Start, since CapturedOutput at the end is the
    // function's result.
    setup.standardOutput = {Velmora::Os::ChildStream::Kind::Capture, {}};
    Velmora::Os::ChildProgram child;
    EXPECT_EQ(child.Start(setup), 0);
    EXPECT_TRUE(child.Wait(60000));
    EXPECT_TRUE(child.Succeeded());
    // Reached even when one of the checks above failed, so a caller may get partial or empty text
    // along with the reported failure.
    return child.CapturedOutput();
}

// Makes a clip with ffmpeg: a test picture at `rate` and a tone of `seconds`, in the given codecs and
// container.
std::string MakeClip(const std::string& name, double seconds, const std::vector<std::u16string>& coding,
                     const std::u16string& rate) {
    // The extension in the name does not have to settle the container, as the coding arguments can
    // name it with -f.
    const std::string path = TestSupport::MakeScratchFolder("clips") + "/" + name;
    const std::u16string length = U16(std::to_string(seconds));
    // Two generated inputs, picture first and then tone, get the same duration text; 1.5 seconds
    // becomes "1.500000". The -y lets ffmpeg overwrite without asking, which would otherwise stall
    // an unattended run.
    std::vector<std::u16string> arguments = {u"-v",
                                             u"error",
                                             u"-y",
                                             u"-f",
                                             u"lavfi",
                                             u"-i",
                                             u"testsrc=size=" + coding[0] + u":rate=" + rate + u":duration=" +
                                                 length,
                                             u"-f",
                                             u"lavfi",
                                             u"-i",
                                             u"sine=frequency=440:sample_rate=48000:duration=" + length};
    // ffmpeg applies options to the file that follows them, so the coding options must stand after
    // both inputs and before the output path. Element 0 was already used as the picture size, so
    // coding must hold at least that one element.
    arguments.insert(arguments.end(), coding.begin() + 1, coding.end());
    arguments.push_back(U16(path));
    // The output is dropped; the call is made for the checks in CaptureOutput, which report a
    // failed ffmpeg run. The path is returned either way.
    CaptureOutput(u"ffmpeg", arguments);
    return path;
}

// A legal DVD clip (MPEG-2 NTSC, AC-3) of picture shape `aspect`.
std::string DvdClip(const std::string& name, double seconds, const std::u16string& aspect) {
    // The picture size must come first, because MakeClip takes it out of the list. The rate is
    // left to MakeClip's default of 30000/1001, which together with 720x480 makes the clip NTSC.
    return MakeClip(name, seconds,
                    {u"720x480", u"-c:v", u"mpeg2video", u"-b:v", u"5M", u"-maxrate", u"8M", u"-bufsize",
                     u"1835k", u"-aspect", aspect, u"-c:a", u"ac3", u"-b:a", u"192k", u"-ac", u"2", u"-f",
                     u"dvd"});
}

// A style set folder with one style "GT_Column" of `capacity` buttons in a column, with previous, top
// and next buttons below them; `lastBottom` moves the last button's bottom edge.
std::string ColumnStyleFolder(int capacity, int lastBottom) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<StyleSet name=\"Column\">\n";
    xml += "  <Style name=\"GT_Column\" columns=\"1\" capacity=\"" + std::to_string(capacity) + "\">\n";
    for (int i = 1; i <= capacity; ++i) {
        // Buttons are 40 high at a pitch of 50: the tops run 40, 90, 140 and so on.
        const int top = 40 + (i - 1) * 50;
        // Zero or less keeps the normal height. With capacity 3, the last button has top 140 and
        // bottom 180; a lastBottom of 300 stretches it to 300 and leaves the others alone.
        const int bottom = i == capacity && lastBottom > 0 ? lastBottom : top + 40;
        xml += "    <Button index=\"" + std::to_string(i) + "\" left=\"100\" top=\"" + std::to_string(top) +
               "\" right=\"300\" bottom=\"" + std::to_string(bottom) + "\" up=\"" + std::to_string(i - 1) +
               "\" down=\"" + std::to_string(i == capacity ? 0 : i + 1) +
               "\" left_of=\"0\" right_of=\"0\"/>\n";
    }
    xml += "    <Navigation kind=\"previous\" left=\"400\" top=\"400\" right=\"460\" bottom=\"440\"/>\n";
    xml += "    <Navigation kind=\"top\" left=\"480\" top=\"400\" right=\"540\" bottom=\"440\"/>\n";
    xml += "    <Navigation kind=\"next\" left=\"560\" top=\"400\" right=\"620\" bottom=\"440\"/>\n";
    xml += "    <Highlight colour=\"#FFCC00\"/>\n    <Select colour=\"#FF0000\"/>\n  </Style>\n</StyleSet>\n";
    const std::string folder = TestSupport::MakeScratchFolder("styles");
    TestSupport::WriteFileBytes(folder + "/column.xml", xml);
    return folder;
}

} // namespace EngineTest
