// Tests of LAudioDeviceChecker over sound card folders of the test's making.
#include "CoreKit/LAudioDeviceChecker.h"

#include "SystemSource.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <sys/stat.h>

namespace Velmora {
namespace {

// An HD-audio codec with one output converter and one input converter.
std::string Codec(const std::string& outputBits, const std::string& inputBits) {
    // The two arguments land in different nodes: outputBits in the PCM block of node 0x02, an
    // output, and inputBits in that of node 0x08, an input. The codec-wide default stays at 16
    // bits, so a 24 in the text can only come from one of the two converters, and a case can tell
    // which one was counted.
    return "Codec: Realtek ALC892\nAddress: 0\nDefault PCM:\n    rates [0x560]: 44100 48000\n"
           "    bits [0x2]: 16\n    formats [0x1]: PCM\nDefault Amp-In caps: N/A\n"
           "Node 0x02 [Audio Output] wcaps 0x41d: Stereo Amp-Out\n  Converter: stream=0, channel=0\n"
           "  PCM:\n    rates [0x560]: 44100 48000 96000 192000\n    bits [0xe]: " +
           outputBits +
           "\n    formats [0x1]: PCM\n  Power states:  D0 D1 D2 D3\n"
           "Node 0x08 [Audio Input] wcaps 0x10051b: Stereo Amp-In\n  PCM:\n    rates [0x560]: 44100 48000\n"
           "    bits [0xe]: " +
           inputBits + "\n    formats [0x1]: PCM\n";
}

// A USB audio stream file with one playback and one capture alternate setting.
std::string Stream(const std::string& playbackFormat, const std::string& captureFormat) {
    // Both directions use the same "Format:" label, so only the "Playback:" and "Capture:"
    // headings tell them apart. A reader that ignored the headings would count a 24-bit microphone
    // as an output.
    return "C-Media USB Audio at usb-0000:00:14.0-2, full speed : USB Audio\n\nPlayback:\n  Status: Stop\n"
           "  Interface 1\n    Altset 1\n    Format: " +
           playbackFormat +
           "\n    Channels: 2\n    Endpoint: 0x01 (1 OUT) (ADAPTIVE)\n    Rates: 44100, 48000\n\n"
           "Capture:\n  Status: Stop\n  Interface 2\n    Altset 1\n    Format: " +
           captureFormat + "\n    Channels: 1\n    Rates: 8000 - 96000 (continuous)\n";
}

// One card takes two lines, as in /proc/asound/cards. Number 0 with the name "USB Audio" gives " 0
// [Card0          ]: Driver - USB Audio" and then an indented detail line.
std::string CardLine(int number, const std::string& name) {
    std::string line =
        " " + std::to_string(number) + " [Card" + std::to_string(number) + "          ]: Driver";
    // An empty name also drops the " - " separator, so the first line ends right after the driver.
    // That is how a case describes a card without a name.
    if (!name.empty()) {
        line += " - " + name;
    }
    return line + "\n                      " + name + " at 0xf7f10000 irq 32\n";
}

// The checker takes its data from a process-wide SystemSource, which the tests replace with one
// rooted in a scratch folder. Each test must hand the pointer back, because the source it points
// to is a local variable of the test or of Check.
class AudioDeviceCheckerTest : public ::testing::Test {
protected:
    // This also covers a test that installs a source itself and does not reset it, as the last one
    // in this suite does.
    void TearDown() override { SetSystemSourceForTesting(nullptr); }

    // Builds /proc/asound with the cards given as (name, {file name: content}) and asks the checker.
    bool Check(const std::vector<std::pair<std::string, std::map<std::string, std::string>>>& cards) {
        const std::string root = TestSupport::MakeScratchFolder("asound");
        // mkdir creates a single level, so the parents are made one after the other before any
        // card folder.
        mkdir((root + "/proc").c_str(), 0700);
        mkdir((root + "/proc/asound").c_str(), 0700);
        std::string list;
        // The index serves as the number in the card list and as the suffix of the card's folder.
        // The two must agree, since the number is what links a listed name to its format files.
        for (size_t i = 0; i < cards.size(); ++i) {
            list += CardLine(static_cast<int>(i), cards[i].first);
            const std::string folder = root + "/proc/asound/card" + std::to_string(i);
            mkdir(folder.c_str(), 0700);
            for (const auto& [name, content] : cards[i].second) {
                TestSupport::WriteFileBytes(folder + "/" + name, content);
            }
        }
        // With no cards the list file still exists and says so. That is a different case from a
        // missing list file: the first expects false, the last test of this suite expects true.
        TestSupport::WriteFileBytes(root + "/proc/asound/cards",
                                    cards.empty() ? "--- no soundcards ---\n" : list);
        const SystemSource machine(root);
        SetSystemSourceForTesting(&machine);
        // The answer is kept in a variable so that the source can be uninstalled before `machine`
        // goes out of scope on return.
        const bool answer = LAudioDeviceChecker::Has24bitAudio();
        SetSystemSourceForTesting(nullptr);
        return answer;
    }
};

// Most rows come in pairs that differ in one place, such as 24 bits on the output against 24 bits
// on the input. The two rows with a repeated name fix the order: the later card decides, so a
// 24-bit first "USB Audio" followed by a 16-bit one answers false, and the reverse answers true.
TEST_F(AudioDeviceCheckerTest, CountsOnlyTheOutputFormatsOfNamedDevices) {
    const struct {
        const char* why;
        std::vector<std::pair<std::string, std::map<std::string, std::string>>> cards;
        bool answer;
    } cases[] = {
        {"a 16-bit card only", {{"HDA Intel PCH", {{"codec#0", Codec("16", "16")}}}}, false},
        {"a 24-bit output", {{"HDA Intel PCH", {{"codec#0", Codec("16 20 24", "16")}}}}, true},
        {"24 bits on the input converter only",
         {{"HDA Intel PCH", {{"codec#0", Codec("16", "16 20 24")}}}},
         false},
        {"24 bits on USB capture only", {{"USB Audio", {{"stream0", Stream("S16_LE", "S24_3LE")}}}}, false},
        {"24 bits on USB playback", {{"USB Audio", {{"stream0", Stream("S24_3LE", "S16_LE")}}}}, true},
        {"32-bit float playback", {{"USB Audio", {{"stream0", Stream("FLOAT_LE", "S16_LE")}}}}, true},
        {"a 24-bit card without a name", {{"", {{"codec#0", Codec("24", "24")}}}}, false},
        {"no format files", {{"Loopback", {{"pcm0p", "x"}}}}, false},
        {"no cards", {}, false},
        {"the later of two cards with one name is tested",
         {{"USB Audio", {{"stream0", Stream("S24_3LE", "S24_3LE")}}},
          {"USB Audio", {{"stream0", Stream("S16_LE", "S16_LE")}}}},
         false},
        {"the later card with the name has 24 bits",
         {{"USB Audio", {{"stream0", Stream("S16_LE", "S16_LE")}}},
          {"USB Audio", {{"stream0", Stream("S24_3LE", "S16_LE")}}}},
         true},
        {"one capable card among others",
         {{"HDA Intel PCH", {{"codec#0", Codec("16", "24")}}},
          {"HDA NVidia", {{"codec#0", Codec("16", "16")}, {"codec#1", Codec("16 20 24", "16")}}}},
         true},
    };
    for (const auto& c : cases) {
        // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the text of
        // `why` tells which row it was.
        EXPECT_EQ(Check(c.cards), c.answer) << c.why;
    }
}

TEST_F(AudioDeviceCheckerTest, AnOutputWithoutItsOwnFormatsUsesTheCodecDefault) {
    // Node 0x02 has no PCM block of its own here, so the 24 in the default block at the top is the
    // only thing that can make the answer true.
    const std::string codec = "Codec: HDMI\nDefault PCM:\n    rates [0x7f0]: 32000 44100 48000\n"
                              "    bits [0x1e]: 16 20 24 32\n    formats [0x1]: PCM\n"
                              "Node 0x02 [Audio Output] wcaps 0x6611: 8-Channels Digital\n"
                              "  Converter: stream=0, channel=0\n";
    EXPECT_TRUE(Check({{"HDA ATI HDMI", {{"codec#0", codec}}}}));
    // The node lists 24 bits but its format is AC3, not PCM. The bit depth alone must not be
    // enough.
    const std::string ac3Only = "Codec: X\nNode 0x02 [Audio Output] wcaps 0x611: Stereo Digital\n  PCM:\n"
                                "    rates [0x40]: 48000\n    bits [0x8]: 24\n    formats [0x4]: AC3\n";
    EXPECT_FALSE(Check({{"Digital", {{"codec#0", ac3Only}}}}));
}

TEST_F(AudioDeviceCheckerTest, AMachineWhoseCardsCannotBeListedCountsAsCapable) {
    // The scratch folder gets no /proc/asound at all, so the card list cannot be read.
    const SystemSource machine(TestSupport::MakeScratchFolder("nosound"));
    SetSystemSourceForTesting(&machine);
    EXPECT_TRUE(LAudioDeviceChecker::Has24bitAudio());
}

} // namespace
} // namespace Velmora
