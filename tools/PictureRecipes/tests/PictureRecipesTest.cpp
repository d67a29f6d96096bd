// Picture recipes: what they may say, what they draw, the files they make and the build tree's
// pictures made from the committed recipes.
#include "Drawing.h"
#include "Recipe.h"

#include "Resources/ResourceModule.h"
#include "TBaseU/TImageBMP.h"
#include "TBaseU/TImagePNG.h"
#include "TBaseU/TResource.h"
#include "TestSupport/ScratchFolder.h"
#include "os/Path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace {

using namespace Velmora;
using namespace Velmora::PictureRecipes;

// The blue, green, red, alpha of pixel (x, y) of a 32-bit picture.
std::array<uint8_t, 4> At(const TImage& image, int x, int y) {
    // Steps four bytes per pixel, so it does not suit the 24-bit bitmap, whose bytes the tests
    // read directly.
    const uint8_t* p = image.GetLine(y) + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

TEST(Recipes, FaultsNameTheFileAndLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"picture a.png 4 4\nfill #12345\nend\n", "r.txt:2: \"#12345\" is not a colour"},
        {"picture a.png 4 4\nrect 0 0 4 #FFFFFF\nend\n", "r.txt:2: \"rect\" takes 4 numbers"},
        {"picture a.png 4 4\nblur 2\nend\n", "r.txt:2: \"blur\" is not a step"},
        {"picture ../a.png 4 4\nend\n", "r.txt:1: \"../a.png\" leaves the output folder"},
        {"picture /a.png 4 4\nend\n", "r.txt:1: \"/a.png\" is not a picture path"},
        {"picture a.gif 4 4\nend\n", "r.txt:1: \"a.gif\" is not a picture path"},
        {"picture a.png 0 4\nend\n", "r.txt:1: \"0\" is not a whole number from 1 to 1024"},
        {"picture a.png 4 4\nhotspot 1 1\nend\n", "r.txt:2: \"hotspot\" takes two numbers, in a cursor"},
        {"picture a.cur 4 4\nhotspot 4 1\nend\n", "r.txt:2: \"4\" is not a whole number from 0 to 3"},
        {"picture a.png 4 4\npolygon #FFFFFF 0 0 1 1\nend\n", "r.txt:2: \"polygon\" takes"},
        {"fill #FFFFFF\n", "r.txt:1: \"fill\" outside a picture"},
        {"\n# c\npicture a.png 4 4\n", "r.txt:3: the picture has no \"end\""},
        {"picture a.png 4 4\npicture b.png 4 4\n", "r.txt:2: a picture begins"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ReadRecipes(c.text, "r.txt");
            // Reached only when nothing was thrown; the loop still goes on to the other cases.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            // Searching backwards from position 0 can match only at the start, so the expected
            // text may be shorter than the message but must open it.
            EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
        }
    }
}

// Draws two 8 by 8 frames stacked in one picture, the second moved down by its origin step, and
// probes single pixels for order, offset and alpha.
TEST(Recipes, StepsDrawOverEachOtherFromTheirOrigin) {
    const std::vector<Picture> pictures = ReadRecipes(R"(# two frames
picture res/M/pictures/png/1.png 8 16
rect 0 0 8 8 #FF0000
origin 0 8
rect 2 2 4 4 #0000FF80
frame 0 0 8 8 1 #00FF00
end
)",
                                                      "r.txt");
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].path, "res/M/pictures/png/1.png");
    TImage image;
    Draw(pictures[0], image);
    ASSERT_EQ(image.GetWidth(), 8);
    ASSERT_EQ(image.GetHeight(), 16);
    EXPECT_EQ(At(image, 3, 3), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_EQ(At(image, 0, 8), (std::array<uint8_t, 4>{0, 255, 0, 255})) << "the frame in the second frame";
    // Counted from the second frame this is pixel (1, 1): inside the one-pixel outline, but before
    // the rectangle that starts at 2.
    EXPECT_EQ(At(image, 1, 9), (std::array<uint8_t, 4>{0, 0, 0, 0})) << "transparent where nothing is drawn";
    // Cairo holds this blue as 128 at alpha 128; Draw must bring it back to 255.
    EXPECT_EQ(At(image, 3, 11), (std::array<uint8_t, 4>{255, 0, 0, 0x80})) << "straight alpha";
}

// Sends one picture of each kind through Draw and Encode to disk and reads it back with the image
// classes and the resource functions, so the bytes are judged by their readers.
TEST(Recipes, PicturesAreWrittenInTheKindTheirPathNames) {
    const std::vector<Picture> pictures = ReadRecipes(R"(
picture a/p.png 3 2
fill #10203040
end
picture a/b.bmp 3 2
fill #10203080
end
picture res/M/pictures/cursor/7.cur 16 16
hotspot 3 12
rect 0 0 16 8 #FFFFFF
end
picture res/M/pictures/icon/8.ico 16 16
fill #000000
end
)",
                                                      "r.txt");
    ASSERT_EQ(pictures.size(), 4u);
    const std::string out = TestSupport::MakeScratchFolder("recipes");
    for (const Picture& picture : pictures) {
        TImage image;
        Draw(picture, image);
        const std::vector<uint8_t> bytes = Encode(picture, image);
        std::filesystem::create_directories(std::filesystem::path(out + "/" + picture.path).parent_path());
        TestSupport::WriteFileBytes(out + "/" + picture.path, std::string(bytes.begin(), bytes.end()));
    }
    TImagePNG png;
    ASSERT_EQ(png.Open(Os::FromNativePath(out + "/a/p.png").c_str(), 1), 0);
    ASSERT_EQ(png.GetImage(0), 0);
    // The recipe gives red first, the pixel blue first. These channels survive the 8-bit rounding
    // at alpha 64: 48 is held as 12 and returns as (12 * 255 + 32) / 64 = 48.
    EXPECT_EQ(At(png, 2, 1), (std::array<uint8_t, 4>{0x30, 0x20, 0x10, 0x40}));
    TImageBMP bmp;
    ASSERT_EQ(bmp.Open(Os::FromNativePath(out + "/a/b.bmp").c_str(), 1), 0);
    ASSERT_EQ(bmp.GetImage(0), 0);
    EXPECT_EQ(bmp.GetPixelFormat(), TPixelFormatRGB24);
    // Blue 48 at alpha 128 over black is 24, or 0x18.
    EXPECT_EQ(bmp.GetLine(0)[0], 0x18) << "the picture over black";

    // The cursor and icon as a module serves them.
    const HMODULE module = LoadResourceModule(Os::FromNativePath(out + "/res/M").c_str());
    ASSERT_NE(module, nullptr);
    const HRSRC group = FindResourceW(module, MAKEINTRESOURCEW(7), RT_GROUP_CURSOR);
    ASSERT_NE(group, nullptr);
    const auto* entry = static_cast<const uint8_t*>(LockResource(LoadResource(module, group)));
    // After the 6-byte group header come the cursor's width and height as 16-bit values, the
    // height counting colour and mask rows together, hence 32 for 16.
    EXPECT_EQ(entry[6] | (entry[7] << 8), 16);
    EXPECT_EQ(entry[8] | (entry[9] << 8), 32);
    // The group only points to the image: its entry holds the identifier of the RT_CURSOR resource
    // at byte 18.
    const WORD id = static_cast<WORD>(entry[18] | (entry[19] << 8));
    const HRSRC cursor = FindResourceW(module, MAKEINTRESOURCEW(id), RT_CURSOR);
    const auto* image = static_cast<const uint8_t*>(LockResource(LoadResource(module, cursor)));
    ASSERT_NE(image, nullptr);
    // A cursor resource begins with its hot spot as two 16-bit values, low byte first, so bytes 0
    // and 2 are enough for values this small.
    EXPECT_EQ(image[0], 3);
    EXPECT_EQ(image[2], 12);
    EXPECT_EQ(image[4], 40) << "the bitmap header follows the hot spot";
    // Hot spot, header, 16 rows of 64 bytes and 16 mask rows of 4 bytes: 1132 in all.
    EXPECT_EQ(SizeofResource(module, cursor), 4u + 40 + 16 * 16 * 4 + 16 * 4);
    // The mask is set (screen shows through) in the lower half, the top-down eighth row from the bottom.
    const uint8_t* mask = image + 4 + 40 + 16 * 16 * 4;
    EXPECT_EQ(mask[0], 0xFF) << "bottom row: nothing drawn";
    // Mask rows run from the bottom up at 4 bytes each, so the last of the 16 is the picture's top
    // row.
    EXPECT_EQ(mask[15 * 4], 0x00) << "top row: drawn";
    EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(8), RT_GROUP_ICON), nullptr);
    EXPECT_TRUE(FreeResourceModule(module));
}

// Draws nothing itself: it reads files under the build's share folder, so the recipes must have
// been built before it runs.
TEST(Recipes, TheCommittedRecipesAreDrawnIntoTheBuildTree) {
    const std::string share = VELMORA_BUILD_SHARE;
    TImageBMP idle;
    ASSERT_EQ(idle.Open(Os::FromNativePath(share + "/Data/Image/Illust/CamBase.bmp").c_str(), 1), 0);
    ASSERT_EQ(idle.GetImage(0), 0);
    EXPECT_EQ(idle.GetWidth(), 320);
    EXPECT_EQ(idle.GetHeight(), 240);

    const HMODULE module = LoadResourceModule(Os::FromNativePath(share + "/res/ReelcraftRes").c_str());
    ASSERT_NE(module, nullptr);
    TResource::PushResource(module);
    TImagePNG check;
    // Opened by resource number, not by path, while the module is pushed.
    ASSERT_EQ(check.Open(MAKEINTRESOURCEW(175), 2), 0);
    ASSERT_EQ(check.GetImage(0), 0);
    EXPECT_EQ(check.GetWidth(), 16);
    EXPECT_EQ(check.GetHeight(), 64) << "four frames";
    TResource::PopResource();
    const HRSRC group = FindResourceW(module, MAKEINTRESOURCEW(1078), RT_GROUP_CURSOR);
    ASSERT_NE(group, nullptr);
    const auto* entry = static_cast<const uint8_t*>(LockResource(LoadResource(module, group)));
    // The image's identifier is again taken from the group's entry, so the test does not depend on
    // how the module numbers its cursor images.
    const HRSRC cursor =
        FindResourceW(module, MAKEINTRESOURCEW(static_cast<WORD>(entry[18] | (entry[19] << 8))), RT_CURSOR);
    const auto* spot = static_cast<const uint8_t*>(LockResource(LoadResource(module, cursor)));
    ASSERT_NE(spot, nullptr);
    // Low bytes of the hot spot, so this cursor points near the lower left at 2, 29.
    EXPECT_EQ(spot[0], 2);
    EXPECT_EQ(spot[2], 29);
    char16_t word[8];
    // The returned length leaves out the terminator, so four characters fit the buffer of eight.
    EXPECT_EQ(LoadStringW(module, 50216, word, 8), 4);
    EXPECT_TRUE(FreeResourceModule(module));
}

} // namespace
