// The video scanner over MPEG-1 and MPEG-2 streams made by FFmpeg: its DC pictures against FFmpeg's
// decode, its cut test, and what damaged streams do to it.
#include "AvCueScanEngine/AvCueScanEngine.h"
#include "MediaFixtures/FixturePath.h"
#include "MpegDcParser.h"
#include "StreamFixtures.h"
#include "VideoScanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using AvCueTest::DecodedIntraPictures;
using AvCueTest::FindStartCode;
using AvCueTest::ReadBytes;
using MediaFixtures::FixturePath;

struct ScannerFree {
    void operator()(VideoScanner* s) const { VideoScannerDestroy(&s); }
};
using Scanner = std::unique_ptr<VideoScanner, ScannerFree>;

Scanner MakeScanner(int32_t capacity = 1) {
    VideoScanner* s = nullptr;
    EXPECT_EQ(VideoScannerCreate(&s), 0);
    EXPECT_EQ(VideoScannerInit(s, capacity, 5), 0);
    return Scanner(s);
}

// What one feed of a buffer gave.
struct Completed {
    int32_t result;
    int32_t time; // the newest thumbnail's time
    std::vector<uint8_t> pixels;
};

// Feeds `bytes` in pieces of `piece` bytes (as PES payloads come) and collects every completed
// thumbnail; `failures` gets the negative results.
std::vector<Completed> FeedAll(VideoScanner* s, const std::vector<uint8_t>& bytes, size_t piece,
                               std::vector<int32_t>* failures = nullptr) {
    std::vector<Completed> out;
    for (size_t at = 0; at < bytes.size(); at += piece) {
        const int32_t length = static_cast<int32_t>(std::min(piece, bytes.size() - at));
        const int32_t r = VideoScannerFeed(s, bytes.data() + at, 0, 0, length);
        if (r < 0) {
            if (failures) {
                failures->push_back(r);
            }
            continue;
        }
        EXPECT_TRUE(r == 0 || r == 1 || r == 3 || r == 4) << r;
        if (r & 1) {
            const int32_t latest = VideoScannerLatest(s);
            const uint8_t* pixels = VideoScannerThumbnail(s, latest);
            EXPECT_NE(pixels, nullptr);
            out.push_back({r, VideoScannerThumbnailTime(s, latest),
                           pixels ? std::vector<uint8_t>(pixels, pixels + AvCue::kPictureBytes)
                                  : std::vector<uint8_t>()});
        }
    }
    return out;
}

struct DecodeCase {
    const char* file;
    size_t thumbnails; // intra pictures that a following anchor picture completes
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.file;
}

class DcPictureTest : public testing::TestWithParam<DecodeCase> {};

// Every intra picture's thumbnail lies within 8 per channel of FFmpeg's picture averaged per 8 x 8
// block, and within 4 on average: MPEG-2 at 720 x 480 and at 720 x 576 (90 x 72 DC pictures taken
// by rows 0, 1, 2, 3, 4, 6, ...; interlaced coding, the second coefficient table and 9-bit DC),
// MPEG-1 at 352 x 240 with B pictures (44 x 30 resampled).
TEST_P(DcPictureTest, ThumbnailsMatchTheDecodedPicturesBlockByBlock) {
    const std::string path = FixturePath(GetParam().file);
    const std::vector<std::vector<uint8_t>> decoded = DecodedIntraPictures(path);
    Scanner scanner = MakeScanner();
    const std::vector<Completed> thumbnails = FeedAll(scanner.get(), ReadBytes(path), 2048);
    ASSERT_EQ(thumbnails.size(), GetParam().thumbnails);
    ASSERT_GE(decoded.size(), thumbnails.size());
    for (size_t i = 0; i < thumbnails.size(); ++i) {
        int worst = 0;
        long total = 0;
        for (size_t b = 0; b < thumbnails[i].pixels.size(); ++b) {
            const int d = std::abs(thumbnails[i].pixels[b] - decoded[i][b]);
            worst = std::max(worst, d);
            total += d;
        }
        EXPECT_LE(worst, 8) << "thumbnail " << i;
        EXPECT_LE(total, 4L * static_cast<long>(thumbnails[i].pixels.size())) << "thumbnail " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DcPictureTest,
                         testing::Values(DecodeCase{"cue_scenes_ntsc.m2v", 5}, DecodeCase{"cue_scenes_pal.m2v", 3},
                                         DecodeCase{"video.m1v", 3}),
                         MediaFixtures::FixtureCaseName());

// Two groups of black, then still colour bars: the black I pictures give no cut, the first bright one
// gives 3 once, timed by the formula at 29.97 (its anchor number 31: 1001 + (1001 + 29) / 30 ms),
// and the equal bar pictures after it give none. The cut also reaches the cut section's taker.
TEST(VideoScannerTest, BlackToBrightIsOneCutAtTheFirstBrightIntraPicture) {
    Scanner scanner = MakeScanner();
    const std::vector<Completed> thumbnails =
        FeedAll(scanner.get(), ReadBytes(FixturePath("cue_scenes_ntsc.m2v")), 2048);
    ASSERT_EQ(thumbnails.size(), 5u);
    const int32_t expectedTimes[] = {34, 534, 1035, 1535, 2036};
    for (size_t i = 0; i < thumbnails.size(); ++i) {
        EXPECT_EQ(thumbnails[i].result, i == 2 ? 3 : 1) << i;
        EXPECT_EQ(thumbnails[i].time, expectedTimes[i]) << i;
    }
    EXPECT_EQ(AvCue::PictureTime(31, 29970), 1035);
    // Capacity 1: only the newest thumbnail is held, and its cut has been passed by.
    EXPECT_EQ(VideoScannerNextCut(scanner.get()), AVCUE_NOTHING_MORE);
    EXPECT_EQ(VideoScannerThumbnail(scanner.get(), VideoScannerLatest(scanner.get()) - 1), nullptr);
}

// With room for every thumbnail, the cut is found by NextCut once, with its kind and time.
TEST(VideoScannerTest, NextCutFindsTheStoredCutOnce) {
    Scanner scanner = MakeScanner(8);
    FeedAll(scanner.get(), ReadBytes(FixturePath("cue_scenes_ntsc.m2v")), 4096);
    const int32_t cut = VideoScannerNextCut(scanner.get());
    ASSERT_EQ(cut, 2);
    EXPECT_EQ(VideoScannerThumbnailValue(scanner.get(), cut), 1);
    EXPECT_EQ(VideoScannerThumbnailTime(scanner.get(), cut), 1035);
    EXPECT_EQ(VideoScannerNextCut(scanner.get()), AVCUE_NOTHING_MORE);
    EXPECT_EQ(VideoScannerWidth(scanner.get()), 90);
    EXPECT_EQ(VideoScannerHeight(scanner.get()), 60);
}

// A stream that begins after its first sequence header (at the first group header) gives nothing
// until the next sequence header; from there on the pictures count afresh.
TEST(VideoScannerTest, NothingBeforeTheFirstSequenceHeader) {
    const std::vector<uint8_t> all = ReadBytes(FixturePath("cue_scenes_ntsc.m2v"));
    const long group = FindStartCode(all, 0xB8);
    const long secondSequence = FindStartCode(all, 0xB3, 1);
    ASSERT_GT(group, 0);
    ASSERT_GT(secondSequence, group);
    Scanner scanner = MakeScanner();
    const std::vector<uint8_t> head(all.begin() + group, all.begin() + secondSequence);
    EXPECT_TRUE(FeedAll(scanner.get(), head, 1000).empty());
    EXPECT_EQ(VideoScannerPictureCount(scanner.get()), -1);
    EXPECT_EQ(VideoScannerLatest(scanner.get()), -1);
    EXPECT_EQ(VideoScannerThumbnail(scanner.get(), -1), nullptr);
    const std::vector<uint8_t> rest(all.begin() + secondSequence, all.end());
    const std::vector<Completed> thumbnails = FeedAll(scanner.get(), rest, 1000);
    ASSERT_EQ(thumbnails.size(), 4u);
    EXPECT_EQ(thumbnails[0].time, 34); // picture 1 of the new count
    EXPECT_EQ(thumbnails[1].result, 3); // the first bright picture, now the second intra picture
}

// Buffers of any size give the same thumbnails: one byte at a time, odd pieces, the whole stream in
// one buffer (several pictures completed in one call: each goes through the cut test, the newest is
// held, the call answers the cut).
TEST(VideoScannerTest, BufferSizesDoNotChangeTheThumbnails) {
    const std::vector<uint8_t> bytes = ReadBytes(FixturePath("cue_scenes_ntsc.m2v"));
    Scanner reference = MakeScanner();
    const std::vector<Completed> expected = FeedAll(reference.get(), bytes, 2048);
    Scanner bytewise = MakeScanner();
    const std::vector<Completed> single = FeedAll(bytewise.get(), bytes, 1);
    ASSERT_EQ(single.size(), expected.size());
    for (size_t i = 0; i < single.size(); ++i) {
        EXPECT_EQ(single[i].pixels, expected[i].pixels);
        EXPECT_EQ(single[i].result, expected[i].result);
    }
    Scanner odd = MakeScanner();
    EXPECT_EQ(FeedAll(odd.get(), bytes, 777).size(), expected.size());
    Scanner whole = MakeScanner();
    EXPECT_EQ(VideoScannerFeed(whole.get(), bytes.data(), 0, 0, static_cast<int32_t>(bytes.size())), 3);
    EXPECT_EQ(VideoScannerLatest(whole.get()), 4);
    EXPECT_EQ(std::memcmp(VideoScannerThumbnail(whole.get(), 4), expected.back().pixels.data(),
                          AvCue::kPictureBytes), 0);
}

// 4:2:2 is refused with -25 at its first picture; the scanner then takes a 4:2:0 stream as usual.
TEST(VideoScannerTest, FourTwoTwoIsRefusedAndTheScannerStaysUsable) {
    Scanner scanner = MakeScanner();
    std::vector<int32_t> failures;
    EXPECT_TRUE(FeedAll(scanner.get(), ReadBytes(FixturePath("cue_422.m2v")), 4096, &failures).empty());
    ASSERT_FALSE(failures.empty());
    EXPECT_TRUE(std::all_of(failures.begin(), failures.end(), [](int32_t f) { return f == AVCUE_UNSUPPORTED; }));
    EXPECT_EQ(FeedAll(scanner.get(), ReadBytes(FixturePath("cue_scenes_ntsc.m2v")), 4096).size(), 5u);
}

// Planar YUV pictures, one a feed: regular thumbnails of the picture 3 back every 15 pictures (the
// first after 4 feeds), and a cut at the first bright picture once 3 more have come, timed at 29.97.
TEST(VideoScannerTest, UncompressedPicturesWindowedCutTest) {
    Scanner scanner(nullptr);
    {
        VideoScanner* s = nullptr;
        ASSERT_EQ(VideoScannerCreate(&s), 0);
        ASSERT_EQ(VideoScannerInit(s, 1, 1), 0);
        scanner.reset(s);
    }
    const int w = 720;
    const int h = 480;
    const auto picture = [&](uint8_t luma) {
        std::vector<uint8_t> yuv(static_cast<size_t>(w * h), luma);
        yuv.resize(static_cast<size_t>(w * h * 3 / 2), 128);
        return yuv;
    };
    const std::vector<uint8_t> black = picture(16);
    const std::vector<uint8_t> bright = picture(200);
    std::vector<std::pair<int, int32_t>> answers; // feed index, answer (non-zero only)
    for (int i = 0; i < 30; ++i) {
        const std::vector<uint8_t>& p = i < 10 ? black : bright;
        const int32_t r = VideoScannerFeed(scanner.get(), p.data(), w, h, static_cast<int32_t>(p.size()));
        ASSERT_GE(r, 0) << i;
        if (r != 0) {
            answers.emplace_back(i, r);
        }
        if (r == 3) {
            const int32_t latest = VideoScannerLatest(scanner.get());
            EXPECT_EQ(VideoScannerThumbnailTime(scanner.get(), latest), 334); // picture 10
            EXPECT_EQ(VideoScannerThumbnail(scanner.get(), latest)[0], 200);
        }
    }
    EXPECT_EQ(answers, (std::vector<std::pair<int, int32_t>>{{3, 1}, {13, 3}, {28, 1}}));
    EXPECT_EQ(VideoScannerPictureCount(scanner.get()), 26);
    EXPECT_EQ(VideoScannerFeed(scanner.get(), black.data(), w, h, 1000), AVCUE_MISSING); // too short
    EXPECT_EQ(VideoScannerFeed(scanner.get(), black.data(), 352, 240, 352 * 240 * 3 / 2), AVCUE_MISSING);
}

// 24-bit RGB top row first and BGR bottom row first give the same thumbnail of a picture of 8 x 8
// blocks; widths 704 and 352 are boxed as 720 and 360.
TEST(VideoScannerTest, UncompressedRgbAndBgrPictures) {
    const int w = 720;
    const int h = 480;
    std::vector<uint8_t> rgb(static_cast<size_t>(w * h * 3));
    std::vector<uint8_t> bgr(rgb.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t colour[3] = {static_cast<uint8_t>(x / 8 * 2), static_cast<uint8_t>(y / 8 * 4), 77};
            uint8_t* top = &rgb[static_cast<size_t>(3 * (y * w + x))];
            uint8_t* bottom = &bgr[static_cast<size_t>(3 * ((h - 1 - y) * w + x))];
            for (int c = 0; c < 3; ++c) {
                top[c] = colour[c];
                bottom[2 - c] = colour[c];
            }
        }
    }
    std::vector<std::vector<uint8_t>> thumbnails;
    for (int kind : {3, 4}) {
        VideoScanner* s = nullptr;
        ASSERT_EQ(VideoScannerCreate(&s), 0);
        Scanner scanner(s);
        ASSERT_EQ(VideoScannerInit(s, 1, kind), 0);
        const std::vector<uint8_t>& p = kind == 3 ? rgb : bgr;
        for (int i = 0; i < 4; ++i) {
            ASSERT_EQ(VideoScannerFeed(s, p.data(), w, h, static_cast<int32_t>(p.size())), i == 3 ? 1 : 0);
        }
        const uint8_t* t = VideoScannerThumbnail(s, 0);
        thumbnails.emplace_back(t, t + AvCue::kPictureBytes);
    }
    EXPECT_EQ(thumbnails[0], thumbnails[1]);
    const uint8_t* pixel = &thumbnails[0][3 * (20 * 90 + 50)];
    EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 3), (std::vector<uint8_t>{100, 80, 77}));

    VideoScanner* s = nullptr;
    ASSERT_EQ(VideoScannerCreate(&s), 0);
    Scanner narrow(s);
    ASSERT_EQ(VideoScannerInit(s, 1, 3), 0);
    const std::vector<uint8_t> picture(704 * 480 * 3, 50);
    ASSERT_EQ(VideoScannerFeed(s, picture.data(), 704, 480, static_cast<int32_t>(picture.size())), 0);
    EXPECT_EQ(s->columnStart[10], 80);
    EXPECT_EQ(s->columnStart[88], 696);
    EXPECT_EQ(s->columnStart[89], 696);
    EXPECT_EQ(s->boxWidth, 8);
}

TEST(VideoScannerTest, InputKindsAndMissingScanner) {
    VideoScanner* s = nullptr;
    ASSERT_EQ(VideoScannerCreate(&s), 0);
    EXPECT_EQ(VideoScannerInit(s, 1, 6), AVCUE_WRONG_KIND);
    EXPECT_EQ(VideoScannerInit(s, 1, 0), AVCUE_WRONG_KIND);
    const uint8_t byte = 0;
    EXPECT_EQ(VideoScannerFeed(s, &byte, 0, 0, 1), AVCUE_MISSING); // not initialised
    // Uncompressed pictures whose size cannot be boxed: the reducer is not made.
    ASSERT_EQ(VideoScannerInit(s, 1, 2), 0);
    EXPECT_EQ(VideoScannerFeed(s, &byte, 0, 0, 1), AVCUE_MISSING);
    EXPECT_EQ(VideoScannerDestroy(&s), 0);
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(VideoScannerFeed(nullptr, &byte, 0, 0, 1), AVCUE_MISSING);
    EXPECT_EQ(VideoScannerDestroy(&s), AVCUE_MISSING);
}

TEST(VideoScannerTest, PictureTimesFollowTheFrameRate) {
    struct Case {
        int32_t rate;
        int32_t picture;
        int32_t ms;
    };
    const Case cases[] = {{29970, 0, 0},     {29970, 1, 34},     {29970, 30, 1001}, {25000, 25, 1000},
                          {25000, 3, 120},   {23976, 24, 1001},  {59940, 61, 1018}, {50000, 7, 140},
                          {12345, 10, 0},    {29970, -1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(AvCue::PictureTime(c.picture, c.rate), c.ms) << c.rate << " " << c.picture;
    }
    EXPECT_EQ(AvCue::FrameRateOfCode(3), 25000);
    EXPECT_EQ(AvCue::FrameRateOfCode(9), 0);
}

// Damaged streams: cut anywhere, bytes of an intra picture's slices overwritten, random bytes, a unit
// longer than the unit buffer. Each gives results or negative codes, never a read or write past a
// buffer (the sanitizers watch), and afterwards the same scanner reads a clean stream as usual.
TEST(VideoScannerTest, DamagedStreamsGiveCodesAndLeaveTheScannerUsable) {
    const std::vector<uint8_t> clean = ReadBytes(FixturePath("cue_scenes_ntsc.m2v"));
    const long firstSlice = FindStartCode(clean, 0x01);
    ASSERT_GT(firstSlice, 0);
    std::vector<std::vector<uint8_t>> damaged;
    for (int share : {3, 17, 50, 83}) {
        damaged.emplace_back(clean.begin(), clean.begin() + static_cast<long>(clean.size()) * share / 100);
    }
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 214013u + 2531011u;
        return static_cast<uint8_t>(seed >> 16);
    };
    {
        std::vector<uint8_t> overwritten = clean;
        for (long i = firstSlice + 40; i < firstSlice + 104; ++i) {
            overwritten[static_cast<size_t>(i)] = next();
        }
        damaged.push_back(overwritten);
    }
    {
        std::vector<uint8_t> noise(20000);
        for (uint8_t& b : noise) {
            b = next();
        }
        std::vector<uint8_t> headed(clean.begin(), clean.begin() + firstSlice);
        headed.insert(headed.end(), noise.begin(), noise.end());
        damaged.push_back(headed);
        damaged.push_back(noise);
    }
    {
        // An intra picture whose one slice runs on for 70000 bytes without a start code.
        std::vector<uint8_t> longUnit(clean.begin(), clean.begin() + firstSlice + 4);
        longUnit.insert(longUnit.end(), 70000, 0x55);
        damaged.push_back(longUnit);
    }
    const long nextSequence = FindStartCode(clean, 0xB3, 1);
    const std::vector<uint8_t> rest(clean.begin() + nextSequence, clean.end());
    Scanner reference = MakeScanner();
    const std::vector<Completed> expected = FeedAll(reference.get(), clean, 1500);
    for (size_t i = 0; i < damaged.size(); ++i) {
        Scanner scanner = MakeScanner();
        std::vector<int32_t> failures;
        FeedAll(scanner.get(), damaged[i], 1500, &failures);
        for (int32_t f : failures) {
            EXPECT_TRUE(f == AVCUE_CORRUPT_SLICE || f == AVCUE_UNSUPPORTED) << "case " << i << ": " << f;
        }
        // A picture the damaged part left waiting may be completed first.
        const std::vector<Completed> after = FeedAll(scanner.get(), rest, 1500);
        ASSERT_GE(after.size(), 4u) << "case " << i;
        EXPECT_LE(after.size(), 5u) << "case " << i;
        EXPECT_EQ(after.back().pixels, expected.back().pixels) << "case " << i;
    }
    // The overwritten slice bytes are found corrupt.
    Scanner scanner = MakeScanner();
    std::vector<int32_t> overwrittenFailures;
    FeedAll(scanner.get(), damaged[4], 1500, &overwrittenFailures);
    EXPECT_NE(std::find(overwrittenFailures.begin(), overwrittenFailures.end(), AVCUE_CORRUPT_SLICE),
              overwrittenFailures.end());
}

} // namespace
