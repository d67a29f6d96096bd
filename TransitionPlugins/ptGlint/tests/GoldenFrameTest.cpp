// Golden frames: each effect between two integer-made pictures at three sizes and six frame-clock
// positions, against checksums of the frames. With VELMORA_GOLDEN_DIR naming a folder, every frame is
// also written there as PNG with a picture of its difference from the outgoing picture, to be looked
// at when a checksum changes.
#include "GlintFixture.h"

#include "TBaseU/TImagePNG.h"
#include "os/Text.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace Velmora::Glint {
namespace {

using namespace Testing;

constexpr uint32_t kPositions[] = {0, 1, 250, 500, 750, 999};
struct Size {
    int width;
    int height;
};
constexpr Size kSizes[] = {{640, 480}, {720, 480}, {321, 241}};
const char* const kNames[] = {"swirl", "pan", "amoeba", "ripple"};

// [effect][size][position]
const uint64_t kGolden[4][3][6] = {
    {
        {0xe823b345919bcd83ull, 0xe823b345919bcd83ull, 0xc4e08be1b12011abull, 0xe29d020123d66b2full,
         0xdbe892af84b68e4dull, 0x1410d0b342cdcc43ull},
        {0x5954daf1df5e7743ull, 0x5954daf1df5e7743ull, 0x1151f24ff1ea716dull, 0x293f5f1214e2f73dull,
         0xbe4c16787ee0b877ull, 0x3d946733a3bf882bull},
        {0x8e3f71d3ee1bf869ull, 0x8e3f71d3ee1bf869ull, 0xb69e42d180c04aafull, 0xc3a1b136fa6bcf8full,
         0xa9d9c6dc1eefe414ull, 0xb821bef8b32ae447ull},
    },
    {
        {0xe823b345919bcd83ull, 0xe823b345919bcd83ull, 0xdfd3e024d384e6e7ull, 0x7c3c55abbc199217ull,
         0x3d24925414d37183ull, 0x132d563d75d0fb83ull},
        {0x5954daf1df5e7743ull, 0x5954daf1df5e7743ull, 0x386a23fb4908941cull, 0xc3075ce4e64deda7ull,
         0x16a579474d819103ull, 0xc2e02ae7fa66ac03ull},
        {0x8e3f71d3ee1bf869ull, 0x8e3f71d3ee1bf869ull, 0xcf5a40e989842127ull, 0x6c28ecb2a42fa708ull,
         0x2ea710d30285f64ull, 0x9e3b93721b4df564ull},
    },
    {
        {0xe823b345919bcd83ull, 0xe823b345919bcd83ull, 0xcc7cfad8f1926088ull, 0x97e84f9ae72e1c7aull,
         0xfc257c9a39d740f5ull, 0x132d563d75d0fb83ull},
        {0x5954daf1df5e7743ull, 0x5954daf1df5e7743ull, 0x759cd9b551489284ull, 0x52eb2754807ec7abull,
         0x58c4bbe8a9ba1ce1ull, 0xc2e02ae7fa66ac03ull},
        {0x8e3f71d3ee1bf869ull, 0x8e3f71d3ee1bf869ull, 0xd74cef4c49589724ull, 0xd26f0ef32b50a525ull,
         0xf862a8a226cd9e76ull, 0x9e3b93721b4df564ull},
    },
    {
        {0x11091e531134b683ull, 0x8b3d0d2e535c3b02ull, 0x2848f2c305f618bcull, 0x74e7280c864bbf37ull,
         0xb77216bab18707eeull, 0x8451cb9dc9040383ull},
        {0x95f72d3331ecc83ull, 0x704f8cdd3a847752ull, 0xb1154d7f023b7b49ull, 0xa9f22f06dcd9f84dull,
         0xb12f806b22d804afull, 0x9438ee49ffc58943ull},
        {0xf94abd071746eca9ull, 0xbe5f966eb6f3dc72ull, 0xaea9946239726bd0ull, 0xa60cf1e60600d82ull,
         0xea700661d7076827ull, 0x55dbe11575882b84ull},
    },
};

void WriteForLooking(const TImage& frame, const TImage& outgoing, const std::string& stem) {
    const char* folder = std::getenv("VELMORA_GOLDEN_DIR");
    if (folder == nullptr || *folder == 0) {
        return;
    }
    TImage difference;
    ASSERT_TRUE(difference.Create(frame.GetWidth(), frame.GetHeight(), 32));
    for (size_t i = 0; i < frame.GetSize(); ++i) {
        difference.GetBits()[i] =
            i % 4 == 3 ? 255 : static_cast<uint8_t>(std::abs(frame.GetBits()[i] - outgoing.GetBits()[i]));
    }
    const std::string base = std::string(folder) + "/" + stem;
    EXPECT_EQ(frame.SetImage(TImagePNG(), Os::Utf8ToUtf16(base + ".png").c_str(), 1), 0);
    EXPECT_EQ(difference.SetImage(TImagePNG(), Os::Utf8ToUtf16(base + "-difference.png").c_str(), 1), 0);
}

class GoldenFrames : public ::testing::TestWithParam<int> {};

TEST_P(GoldenFrames, EveryPositionAtEverySize) {
    const int index = GetParam();
    for (size_t s = 0; s < std::size(kSizes); ++s) {
        const Size size = kSizes[s];
        PreparedEffect prepared = Prepare(index, size.width, size.height);
        ASSERT_NE(prepared.effect, nullptr);
        TImage frame;
        ASSERT_TRUE(frame.Create(size.width, size.height, 32));
        for (size_t p = 0; p < std::size(kPositions); ++p) {
            const std::string stem = std::string(kNames[index]) + "-" + std::to_string(size.width) + "x" +
                                     std::to_string(size.height) + "-" + std::to_string(kPositions[p]);
            SCOPED_TRACE(stem);
            ASSERT_EQ(RenderAt(*prepared.effect, frame, kPositions[p]), 1);
            const uint64_t sum = Checksum(frame);
            EXPECT_EQ(sum, kGolden[index][s][p]) << "0x" << std::hex << sum << "ull";
            WriteForLooking(frame, *prepared.outgoing, stem);
            if (kPositions[p] == 0) {
                // The outgoing picture exactly; the ripple at its sampled pixels.
                if (index != 3) {
                    EXPECT_EQ(std::memcmp(frame.GetBits(), prepared.outgoing->GetBits(), frame.GetSize()), 0);
                } else {
                    int different = 0;
                    for (int y = 0; y < size.height; y += 2) {
                        for (int x = 0; x < size.width; x += 2) {
                            different += PixelOf(frame, x, y) != PixelOf(*prepared.outgoing, x, y) ? 1 : 0;
                        }
                    }
                    EXPECT_EQ(different, 0);
                }
            }
        }
        // Two renders at one progress draw the same.
        const uint64_t first = Checksum(frame);
        ASSERT_EQ(RenderAt(*prepared.effect, frame, 999), 1);
        EXPECT_EQ(Checksum(frame), first);
    }
}

INSTANTIATE_TEST_SUITE_P(Effects, GoldenFrames, ::testing::Values(0, 1, 2, 3),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(kNames[info.param]);
                         });

} // namespace
} // namespace Velmora::Glint
