// Thumbnails of movies made by FFmpeg in every container the picker shows, decoded through the media
// engine: the first picture, fitted into 72 x 72, written to the cache and read back.
#include "ThumbnailFixture.h"

#include "../MediaTools.h"

namespace Velmora {
namespace {

// The colour of the thumbnail's middle pixel (blue, green, red).
std::array<int, 3> MiddleColour(const TImage& image) {
    const uint8_t* row = image.GetLine(image.GetHeight() / 2);
    const int x = image.GetWidth() / 2;
    return {row[3 * x], row[3 * x + 1], row[3 * x + 2]};
}

TEST_F(ThumbnailTest, MoviesGetTheirFirstPictureThroughTheMediaEngine) {
    struct Case {
        const char* file;
        std::vector<std::string> arguments;
        int width;
        int height;
    };
    // A red first second, then green: the thumbnail is the first picture.
    const std::vector<std::string> source = {"-f",
                                             "lavfi",
                                             "-i",
                                             "color=c=red:s=320x240:r=25:d=1",
                                             "-f",
                                             "lavfi",
                                             "-i",
                                             "color=c=green:s=320x240:r=25:d=1",
                                             "-filter_complex",
                                             "[0][1]concat=n=2:v=1:a=0"};
    // Puts a movie's codec and container options behind the shared red and green input, as FFmpeg
    // takes output options after the inputs.
    auto with = [&](std::vector<std::string> tail) {
        std::vector<std::string> all = source;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    // The DV movie has an input of its own, red only, at 720 x 480, which fits as 72 x 48. The
    // others are 320 x 240: 72 / 320 = 0.225, and 240 x 0.225 = 54.
    const Case cases[] = {
        {"a.dv",
         {"-f", "lavfi", "-i", "color=c=red:s=720x480:r=30000/1001:d=1", "-target", "ntsc-dv"},
         72,
         48},
        {"b.mpg", with({"-c:v", "mpeg2video", "-f", "mpeg"}), 72, 54},
        {"c.ts", with({"-c:v", "mpeg2video", "-f", "mpegts"}), 72, 54},
        {"d.mp4", with({"-c:v", "mpeg4"}), 72, 54},
        {"e.wmv", with({"-c:v", "wmv2"}), 72, 54},
    };
    std::filesystem::create_directories(dRoot + "/movies");
    // All five movies are made before the first is read, and all go into one folder, which the
    // map's size at the end relies on.
    for (const Case& c : cases) {
        MakeMedia(dRoot + "/movies/" + c.file, c.arguments);
    }
    for (const Case& c : cases) {
        const std::u16string path = u"D:\\movies\\" + Os::Utf8ToUtf16(c.file);
        // Loads the file directly, without an item or the cache, so a wrong picture shows up here
        // and not as a fault of the caching.
        std::unique_ptr<TImage> picture = PKRLoadImageFile(path.c_str(), 72, 72);
        ASSERT_NE(picture, nullptr) << c.file;
        EXPECT_EQ(picture->GetWidth(), c.width) << c.file;
        EXPECT_EQ(picture->GetHeight(), c.height) << c.file;
        EXPECT_EQ(picture->GetBitCount(), 24) << c.file;
        const std::array<int, 3> colour = MiddleColour(*picture);
        // Limits rather than exact values, since lossy codecs and the colour conversion shift pure
        // red a little. A picture from the green second would fail both checks.
        EXPECT_GT(colour[2], 200) << c.file << ": red";
        EXPECT_LT(colour[1], 60) << c.file;

        const Run first = MakeThumbnailOnce(path.c_str());
        EXPECT_TRUE(first.ready) << c.file;
        EXPECT_FALSE(first.cacheRead) << c.file;
        // Both runs use the same path: the first leaves the cache file, the second has to read it
        // and get the same size.
        const Run second = MakeThumbnailOnce(path.c_str());
        EXPECT_TRUE(second.cacheRead) << c.file << ": the second run reads the cache";
        EXPECT_EQ(second.width, c.width) << c.file;
        EXPECT_EQ(second.height, c.height) << c.file;
    }
    EXPECT_EQ(MapSize(), 324u) << "one folder, one record";
    // A movie that isn't there gives null; no stock picture steps in at this level.
    EXPECT_EQ(PKRLoadImageFile(u"D:\\movies\\missing.mpg", 72, 72), nullptr);
}

} // namespace
} // namespace Velmora
