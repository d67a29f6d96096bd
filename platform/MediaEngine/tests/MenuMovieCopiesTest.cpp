// The movies of a menu render: a movie larger than the menu's pictures decoded once into menu-size
// pictures that every page reads; smaller movies and pictures outside a render read as they are; the
// copies' files gone when the render ends.
#include "MediaEngine/MenuMovieCopies.h"
#include "MediaEngine/TImageSkelda.h"

#include "MovieFrameReader.h"

#include "MediaFixtures/FixturePath.h"
#include "TestSupport/ScratchFolder.h"

#include "TBaseU/TEffectImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Velmora;

constexpr char kLarge[] = "camcorder_1080i.m2ts"; // 1920 x 1080 interlaced, 30 pictures
constexpr int kLargeFrames = 30;

uint32_t CurrentFrame(TImage& picture) {
    uint32_t frame = 0;
    return picture.FindUInt32(u"current_frame", &frame) ? frame : UINT32_MAX;
}

// A time within picture `frame` of the 29.97 fixture (its start, rounded up to the millisecond).
uint32_t Milliseconds(int frame) {
    return static_cast<uint32_t>((frame * 1001 + 29) / 30);
}

// The mean difference of two pictures of one size, per byte.
double MeanDifference(const TImage& a, const TImage& b) {
    uint64_t sum = 0;
    for (int y = 0; y < a.GetHeight(); ++y) {
        const uint8_t* left = a.GetLine(y);
        const uint8_t* right = b.GetLine(y);
        for (int x = 0; x < a.GetWidth() * 3; ++x) {
            sum += static_cast<uint64_t>(std::abs(left[x] - right[x]));
        }
    }
    return static_cast<double>(sum) / (static_cast<double>(a.GetWidth()) * 3 * a.GetHeight());
}

size_t FilesIn(const std::string& folder) {
    size_t count = 0;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        count += entry.is_regular_file() ? 1 : 0;
    }
    return count;
}

// Three pages of one render read the large movie picture by picture (as three renderers do, each
// its own picture object): the movie is decoded once, at its full size, and every picture they get
// is of the menu's size and shows the frame a picture of the movie itself shows at that time.
TEST(MenuMovieCopies, ALargeMovieIsDecodedOnceIntoMenuSizePicturesForEveryPage) {
    const std::string folder = TestSupport::MakeScratchFolder("menu-copies");
    const std::u16string path = MediaFixtures::FixturePath16(kLarge);
    // What the movie itself shows, read first: the render's decodes are counted alone.
    std::vector<uint32_t> shown;
    std::vector<TImage> scaled;
    {
        TImageSkelda original;
        ASSERT_EQ(original.Open(path.c_str(), 1), 0);
        // Picture after picture from the first (each seek of this stream decodes from its key picture).
        for (int frame = 0; frame < kLargeFrames; ++frame) {
            ASSERT_EQ(frame == 0 ? original.GetImage(0) : original.GetNextImage(), 0);
            shown.push_back(CurrentFrame(original));
            TImage picture;
            if (frame % 10 == 5) {
                picture = original;
                TEffectImage::Resize(&picture, 720, 405);
            }
            scaled.push_back(picture);
        }
    }
    const int64_t decodedBefore = MovieFrameReader::DecodedFrames();
    const int64_t fullSizeBefore = MovieFrameReader::FullSizeDecodedFrames();
    {
        MenuMovieCopies render(folder, 720, 480);
        std::vector<std::unique_ptr<TImage>> pages;
        for (int i = 0; i < 3; ++i) {
            pages.emplace_back(MenuMovieCopies::CreatePicture(path.c_str()));
            ASSERT_NE(pages.back(), nullptr);
            ASSERT_EQ(pages.back()->Open(path.c_str(), 1), 0);
            EXPECT_NE(pages.back()->GetImageType() & TImageTypeMovieMask, 0u);
        }
        int width = 0;
        int height = 0;
        ASSERT_EQ(pages[0]->GetDimension(&width, &height), 0);
        EXPECT_EQ(width, 720);
        EXPECT_EQ(height, 405);
        for (int frame = 0; frame < kLargeFrames; ++frame) {
            for (std::unique_ptr<TImage>& page : pages) {
                ASSERT_EQ(page->GetImage(Milliseconds(frame)), 0) << frame;
                EXPECT_EQ(page->GetWidth(), 720);
                EXPECT_EQ(page->GetHeight(), 405);
                EXPECT_EQ(CurrentFrame(*page), shown[static_cast<size_t>(frame)]) << frame;
            }
            if (scaled[static_cast<size_t>(frame)].IsValid()) {
                EXPECT_LT(MeanDifference(*pages[1], scaled[static_cast<size_t>(frame)]), 6.0) << frame;
            }
        }
        // The picture after, and a thumbnail's picture decoded at half the copy's size (not below
        // the box it is drawn in).
        ASSERT_EQ(pages[2]->GetImage(Milliseconds(3)), 0);
        ASSERT_EQ(pages[2]->GetNextImage(), 0);
        EXPECT_EQ(CurrentFrame(*pages[2]), shown[4]);
        ASSERT_EQ(pages[2]->GetImageForSize(Milliseconds(7), 180, 120), 0);
        EXPECT_EQ(pages[2]->GetWidth(), 360);
        EXPECT_EQ(pages[2]->GetHeight(), 203);
        EXPECT_EQ(CurrentFrame(*pages[2]), shown[7]);
    }
    EXPECT_EQ(MovieFrameReader::DecodedFrames() - decodedBefore, kLargeFrames);
    EXPECT_EQ(MovieFrameReader::FullSizeDecodedFrames() - fullSizeBefore, kLargeFrames);
}

TEST(MenuMovieCopies, MoviesNoLargerThanTheMenuAndRendersGoneAreReadAsTheyAre) {
    const std::string folder = TestSupport::MakeScratchFolder("menu-copies-none");
    const std::u16string large = MediaFixtures::FixturePath16(kLarge);
    EXPECT_EQ(MenuMovieCopies::CreatePicture(large.c_str()), nullptr); // no render
    {
        MenuMovieCopies render(folder, 720, 480);
        for (const char* file : {"dv_ntsc.dv", "phone_hevc.mp4", "still.png", "tone.wav"}) {
            EXPECT_EQ(MenuMovieCopies::CreatePicture(MediaFixtures::FixturePath16(file).c_str()), nullptr)
                << file;
        }
    }
    EXPECT_EQ(MenuMovieCopies::CreatePicture(large.c_str()), nullptr);
    EXPECT_EQ(FilesIn(folder), 0u);
}

// A render that ends (stopped or finished) leaves nothing in its folder; the pictures made before stay
// readable by the page that holds the copy.
TEST(MenuMovieCopies, ARenderThatEndsLeavesNoFileInItsFolder) {
    const std::string folder = TestSupport::MakeScratchFolder("menu-copies-stopped");
    const std::u16string path = MediaFixtures::FixturePath16(kLarge);
    std::unique_ptr<TImage> page;
    {
        MenuMovieCopies render(folder, 720, 480);
        page.reset(MenuMovieCopies::CreatePicture(path.c_str()));
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->GetImage(0), 0);
        EXPECT_EQ(FilesIn(folder), 1u);
    }
    EXPECT_EQ(FilesIn(folder), 0u);
    ASSERT_EQ(page->GetImage(0), 0);
    EXPECT_EQ(page->GetWidth(), 720);
}

TEST(MenuMovieCopies, APictureIsCopiedAtItsShapeWithinTheMenu) {
    struct Case {
        int width, height, box, lines, fitWidth, fitHeight;
    } const cases[] = {{3840, 2160, 720, 480, 720, 405}, {1440, 1080, 720, 480, 640, 480},
                       {1080, 1920, 720, 480, 270, 480}, {1920, 1080, 720, 576, 720, 405},
                       {4000, 10, 720, 480, 720, 2}};
    for (const Case& c : cases) {
        int width = 0;
        int height = 0;
        MenuMovieCopies::FitSize(c.width, c.height, c.box, c.lines, width, height);
        EXPECT_EQ(width, c.fitWidth) << c.width << "x" << c.height;
        EXPECT_EQ(height, c.fitHeight) << c.width << "x" << c.height;
    }
}

} // namespace
