// Movie pictures: frames at millisecond positions, reduced decodes, and the provider in TImageGenerator.
#include "MediaEngine/TImageSkelda.h"

#include "MediaFixtures/FixturePath.h"
#include "TestSupport/ScratchFolder.h"

#include "TBaseU/TEffectImage.h"
#include "TBaseU/TImageGenerator.h"
#include "TBaseU/TMovieImageProvider.h"
#include "TBaseU/TRect.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>

namespace {

bool SamePixels(const TImage& a, const TImage& b) {
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() && a.GetSize() == b.GetSize() &&
           std::memcmp(a.GetBits(), b.GetBits(), a.GetSize()) == 0;
}

struct MovieCase {
    const char* file;
    int frameAtOneSecond; // the frame shown at 1000 ms: 29 at 29.97 fps, 25 at 25 fps
    bool decodesReduced;  // its pictures stand alone and are decoded at a half, a quarter or an eighth
    friend void PrintTo(const MovieCase& c, std::ostream* out) {
        *out << c.file;
    } // test output names the file
};

class MoviePicture : public testing::TestWithParam<MovieCase> {
protected:
    void SetUp() override {
        ASSERT_EQ(movie_.Open(MediaFixtures::FixturePath16(GetParam().file).c_str(), 1), 0);
    }
    uint32_t CurrentFrame() {
        uint32_t frame = 0;
        EXPECT_TRUE(movie_.FindUInt32(u"current_frame", &frame));
        return frame;
    }
    TImageSkelda movie_;
};

TEST_P(MoviePicture, FramesAtZeroAndOneSecondHaveTheirSizeAndDiffer) {
    int width = 0;
    int height = 0;
    ASSERT_EQ(movie_.GetDimension(&width, &height), 0);
    ASSERT_EQ(movie_.GetImage(0), 0);
    EXPECT_EQ(movie_.GetWidth(), width);
    EXPECT_EQ(movie_.GetHeight(), height);
    EXPECT_EQ(movie_.GetPixelFormat(), TPixelFormatRGB24);
    const TImage first(movie_);
    ASSERT_EQ(movie_.GetImage(1000), 0);
    EXPECT_EQ(movie_.GetWidth(), width);
    EXPECT_FALSE(SamePixels(first, movie_)) << "the test pattern moves between 0 and 1000 ms";
    const TImage atOneSecond(movie_);
    // Seeking back gives the same picture again, and counting frames from there reaches the one shown
    // at 1000 ms.
    ASSERT_EQ(movie_.GetImage(0), 0);
    EXPECT_TRUE(SamePixels(first, movie_));
    EXPECT_EQ(CurrentFrame(), 0u);
    for (int frame = 1; frame <= GetParam().frameAtOneSecond; ++frame) {
        ASSERT_EQ(movie_.GetNextImage(), 0) << frame;
        EXPECT_EQ(CurrentFrame(), static_cast<uint32_t>(frame));
    }
    EXPECT_TRUE(SamePixels(atOneSecond, movie_));
    // A seek names the frame it landed on, as counting did.
    ASSERT_EQ(movie_.GetImage(1000), 0);
    EXPECT_EQ(CurrentFrame(), static_cast<uint32_t>(GetParam().frameAtOneSecond));
}

TEST_P(MoviePicture, AReducedDecodeHasTheFittedSize) {
    int width = 0;
    int height = 0;
    ASSERT_EQ(movie_.GetDimension(&width, &height), 0);
    int fittedWidth = 0;
    int fittedHeight = 0;
    TRect::GetFitRect(width, height, 80, 60, &fittedWidth, &fittedHeight);
    ASSERT_EQ(movie_.GetPreview(80, 60), 0);
    EXPECT_EQ(movie_.GetWidth(), fittedWidth);
    EXPECT_EQ(movie_.GetHeight(), fittedHeight);
    // A box larger than the picture gives the full picture, never more.
    ASSERT_EQ(movie_.GetPreview(width * 2, height * 2), 0);
    EXPECT_EQ(movie_.GetWidth(), width);
    EXPECT_EQ(movie_.GetHeight(), height);
}

// A picture for drawing small: a quarter of the size where the decoder offers it (never smaller than
// asked), the same frame as a whole decode and like it scaled down; a whole decode after it is whole.
TEST_P(MoviePicture, APictureForASmallBoxIsDecodedSmallButNotSmallerThanTheBox) {
    int width = 0;
    int height = 0;
    ASSERT_EQ(movie_.GetDimension(&width, &height), 0);
    ASSERT_EQ(movie_.GetImage(1000), 0);
    TImage whole(movie_);
    const uint32_t frame = CurrentFrame();
    const int boxWidth = width / 4;
    const int boxHeight = height / 4;
    ASSERT_EQ(movie_.GetImageForSize(1000, boxWidth, boxHeight), 0);
    EXPECT_EQ(CurrentFrame(), frame);
    EXPECT_GE(movie_.GetWidth(), boxWidth);
    EXPECT_GE(movie_.GetHeight(), boxHeight);
    if (GetParam().decodesReduced) {
        EXPECT_EQ(movie_.GetWidth(), (width + 3) / 4);
        EXPECT_EQ(movie_.GetHeight(), (height + 3) / 4);
        ASSERT_TRUE(TEffectImage::Resize(&whole, movie_.GetWidth(), movie_.GetHeight()));
        int64_t apart = 0;
        for (int y = 0; y < movie_.GetHeight(); ++y) {
            for (int x = 0; x < movie_.GetWidth() * 3; ++x) {
                apart += std::abs(movie_.GetLine(y)[x] - whole.GetLine(y)[x]);
            }
        }
        EXPECT_LT(apart / (movie_.GetWidth() * movie_.GetHeight() * 3), 8) << "the picture scaled down";
    } else {
        EXPECT_EQ(movie_.GetWidth(), width);
        EXPECT_EQ(movie_.GetHeight(), height);
    }
    // A box a pixel wider than a quarter takes the half size.
    ASSERT_EQ(movie_.GetImageForSize(1000, (width + 3) / 4 + 1, boxHeight), 0);
    EXPECT_EQ(movie_.GetWidth(), GetParam().decodesReduced ? (width + 1) / 2 : width);
    ASSERT_EQ(movie_.GetImage(0), 0);
    EXPECT_EQ(movie_.GetWidth(), width);
    EXPECT_EQ(movie_.GetHeight(), height);
    EXPECT_EQ(CurrentFrame(), 0u);
}

// A movie read frame after frame by time (as a menu reads its background) shows at every position what
// a fresh seek to that position shows, from the start and from a position reached by a seek.
TEST_P(MoviePicture, ReadingOnByTimeShowsWhatASeekShows) {
    for (const uint32_t from : {0u, 700u}) {
        TImageSkelda reading;
        ASSERT_EQ(reading.Open(MediaFixtures::FixturePath16(GetParam().file).c_str(), 1), 0);
        for (int step = 0; step < 40; ++step) {
            // Every frame, then every second frame, then a jump of a little under a second.
            const uint32_t ms = from + (step < 20   ? step * 34u
                                        : step < 30 ? 680u + (step - 20) * 67u
                                                    : 1350u + (step - 30) * 900u);
            ASSERT_EQ(reading.GetImage(ms), 0) << ms;
            TImageSkelda seeking;
            ASSERT_EQ(seeking.Open(MediaFixtures::FixturePath16(GetParam().file).c_str(), 1), 0);
            ASSERT_EQ(seeking.GetImage(ms), 0) << ms;
            uint32_t read = 0;
            uint32_t sought = 0;
            EXPECT_TRUE(reading.FindUInt32(u"current_frame", &read));
            EXPECT_TRUE(seeking.FindUInt32(u"current_frame", &sought));
            EXPECT_EQ(read, sought) << ms << " ms from " << from;
            EXPECT_TRUE(SamePixels(reading, seeking)) << ms << " ms from " << from;
        }
    }
}

TEST_P(MoviePicture, APositionPastTheEndGivesTheLastFrame) {
    ASSERT_EQ(movie_.GetImage(600000), 0);
    EXPECT_TRUE(movie_.IsValid());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, MoviePicture,
                         testing::Values(MovieCase{"dv_ntsc.dv", 29, true},
                                         MovieCase{"dv_pal_wide.avi", 25, true},
                                         MovieCase{"dvd.vob", 29, false}, MovieCase{"mpeg1.mpg", 25, false},
                                         MovieCase{"sd.ts", 29, false}, MovieCase{"phone_25.mp4", 25, false},
                                         MovieCase{"camera_60.avi", 60, false},
                                         MovieCase{"film_23976.mkv", 23, false}),
                         MediaFixtures::FixtureCaseName());

TEST(MoviePictureDisplay, TheDisplaySizeIsTheCodedHeightAtThePicturesAspect) {
    struct Case {
        const char* file;
        int width;
        int height;
    };
    // 4:3 DV, 16:9 DV, square pixels, a phone's picture shown turned upright.
    for (const Case& c : {Case{"dv_ntsc.dv", 640, 480}, Case{"dv_pal_wide.avi", 1024, 576},
                          Case{"phone_25.mp4", 640, 360}, Case{"portrait.mp4", 360, 640}}) {
        TImageSkelda movie;
        ASSERT_EQ(movie.Open(MediaFixtures::FixturePath16(c.file).c_str(), 1), 0) << c.file;
        int width = 0;
        int height = 0;
        ASSERT_EQ(movie.GetDisplayDimension(&width, &height), 0);
        EXPECT_EQ(width, c.width) << c.file;
        EXPECT_EQ(height, c.height) << c.file;
    }
    TImageSkelda closed;
    int width = 0;
    int height = 0;
    EXPECT_LT(closed.GetDisplayDimension(&width, &height), 0);
}

// The portrait fixture is the 16:9 Matroska one's pictures with a quarter turn in its display matrix
// (as a phone held upright writes it): its frames are that movie's turned counter-clockwise, as the
// FFmpeg program shows them.
TEST(MoviePictureTurn, AMovieRecordedTurnedIsShownUpright) {
    TImageSkelda turned;
    TImageSkelda level;
    ASSERT_EQ(turned.Open(MediaFixtures::FixturePath16("portrait.mp4").c_str(), 1), 0);
    ASSERT_EQ(level.Open(MediaFixtures::FixturePath16("surround_51.mkv").c_str(), 1), 0);
    int width = 0;
    int height = 0;
    ASSERT_EQ(turned.GetDimension(&width, &height), 0);
    EXPECT_EQ(width, 360);
    EXPECT_EQ(height, 640);
    for (const uint32_t ms : {0u, 500u, 1000u}) {
        ASSERT_EQ(turned.GetImage(ms), 0);
        ASSERT_EQ(level.GetImage(ms), 0);
        ASSERT_EQ(turned.GetWidth(), 360);
        ASSERT_EQ(turned.GetHeight(), 640);
        ASSERT_EQ(level.GetWidth(), 640);
        ASSERT_EQ(level.GetHeight(), 360);
        int different = 0;
        for (int y = 0; y < 640; ++y) {
            for (int x = 0; x < 360; ++x) {
                // Turned counter-clockwise: the upright picture's top left is the level one's top right.
                const uint8_t* a = turned.GetBits() + y * turned.GetWidthBytes() + x * 3;
                const uint8_t* b = level.GetBits() + x * level.GetWidthBytes() + (639 - y) * 3;
                different += std::memcmp(a, b, 3) != 0 ? 1 : 0;
            }
        }
        EXPECT_EQ(different, 0) << ms << " ms";
    }
}

TEST(MoviePictureFailures, KeepThePreviousPicture) {
    TImageSkelda movie;
    EXPECT_LT(movie.GetImage(0), 0);
    EXPECT_LT(movie.GetPreview(80, 60), 0);
    int width = 0;
    int height = 0;
    EXPECT_LT(movie.GetDimension(&width, &height), 0);
    EXPECT_LT(movie.Open(nullptr, 1), 0);
    EXPECT_LT(movie.Open(MediaFixtures::FixturePath16("dv_pal.dv").c_str(), 4), 0);
    EXPECT_LT(movie.Open(MediaFixtures::FixturePath16("tone.wav").c_str(), 1), 0);
    EXPECT_LT(movie.Load("abc", 4, 3), 0);

    ASSERT_EQ(movie.Open(MediaFixtures::FixturePath16("dv_pal.dv").c_str(), 1), 0);
    ASSERT_EQ(movie.GetPreview(80, 60), 0);
    const TImage kept(movie);
    movie.Close();
    EXPECT_LT(movie.GetImage(0), 0);
    EXPECT_TRUE(SamePixels(kept, movie));
}

TEST(MoviePictureProvider, IsInstalledAndHandsOutMoviePictures) {
    TMovieImageProvider* provider = TImageGenerator::GetMovieImageProvider();
    ASSERT_NE(provider, nullptr);
    const std::string dv =
        TestSupport::ReadFileBytes(MediaFixtures::FixturePath("dv_ntsc.dv")).substr(0, 1024);
    std::unique_ptr<TImage> movie(TImageGenerator::CreateInstance(dv.data(), dv.size(), TImageTypeMovie));
    ASSERT_TRUE(movie);
    EXPECT_NE(movie->GetTypeFlags() & TImageTypeMovieMask, 0u);
    EXPECT_EQ(movie->GetImageType(), TImageTypeMovie);
    std::unique_ptr<TImage> copy(movie->CreateObject());
    EXPECT_NE(copy->GetTypeFlags() & TImageTypeMovieMask, 0u);

    const std::string wav =
        TestSupport::ReadFileBytes(MediaFixtures::FixturePath("tone.wav")).substr(0, 1024);
    EXPECT_EQ(provider->CreateMovieImage(wav.data(), wav.size()), nullptr);
    EXPECT_TRUE(provider->IsSupported(wav.data(), wav.size()));
    EXPECT_EQ(provider->GetImageType(MediaFixtures::FixturePath16("dvd.vob").c_str()), TImageTypeMovie);
    EXPECT_EQ(provider->GetImageType(MediaFixtures::FixturePath16("tone.wav").c_str()), 0u);
    EXPECT_EQ(provider->GetImageType(MediaFixtures::FixturePath16("still.png").c_str()), 0u);
    EXPECT_EQ(provider->GetImageType(nullptr), 0u);
}

} // namespace
