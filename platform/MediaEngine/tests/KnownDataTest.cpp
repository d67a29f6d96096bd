// The known-data gate: media and stills pass on their first bytes; text, empty and short data do not.
#include "MediaEngine/TImageSkelda.h"

#include "MediaFixtures/FixturePath.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The bytes the gate's callers pass: the first 1024 bytes of the file, or all of a shorter one.
std::string LeadingBytes(const std::string& file) {
    const std::string bytes = TestSupport::ReadFileBytes(MediaFixtures::FixturePath(file));
    return bytes.substr(0, 1024);
}

bool Gate(const std::string& bytes) {
    return TImageSkelda::IsSupported(bytes.data(), bytes.size());
}

class GateAccepts : public testing::TestWithParam<const char*> {};

TEST_P(GateAccepts, TheFirstBytesOfTheFile) {
    EXPECT_TRUE(Gate(LeadingBytes(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GateAccepts,
                         testing::Values("dv_ntsc.dv", "dv_pal.dv", "dv_ntsc.avi", "dv_pal_wide.avi",
                                         "dvd.vob", "mpeg1.mpg", "hdv.m2t", "sd.ts", "video.m2v", "video.m1v",
                                         "audio.mp2", "tone.wav", "tone.mp3", "tone.ac3", "title.wmv",
                                         "still.png", "still.jpg", "still.bmp", "still.gif", "still.tif",
                                         "phone_25.mp4", "phone_30.mp4", "camera_60.avi", "film_23976.mkv"));

TEST(Gate, RefusesTextEmptyAndShortData) {
    const std::string dv = LeadingBytes("dv_ntsc.dv");
    const std::string png = LeadingBytes("still.png");
    const struct {
        const char* what;
        std::string bytes;
    } refused[] = {
        {"text", "Shopping list: bread, milk, eggs, coffee.\nCall the garage about the brakes on Friday.\n"},
        {"XML",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ReelcraftProject version=\"2\"></ReelcraftProject>\n"},
        {"empty", ""},
        {"zeros", std::string(1024, '\0')},
        {"short DV", dv.substr(0, 11)},
        {"short PNG", png.substr(0, 11)},
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(Gate(r.bytes)) << r.what;
    }
    EXPECT_FALSE(TImageSkelda::IsSupported(nullptr, 100));
}

TEST(Gate, LooksOnlyAtTheBytesItIsGiven) {
    // A whole small file passes; its first bytes alone may not hold enough to tell.
    const std::string png = TestSupport::ReadFileBytes(MediaFixtures::FixturePath("still.png"));
    ASSERT_LT(png.size(), 1024u);
    EXPECT_TRUE(Gate(png));
    const std::string wav = LeadingBytes("tone.wav");
    std::string text = "RIFF is a word in this sentence, and so is WAVE; neither makes this a sound file.";
    EXPECT_FALSE(Gate(text));
    EXPECT_TRUE(Gate(wav.substr(0, 100)));
}

} // namespace
