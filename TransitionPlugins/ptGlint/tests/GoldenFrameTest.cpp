// Golden frames: each effect between two integer-made pictures at three sizes and six frame-clock
// positions (the last four at two small sizes and five positions), against checksums of the frames. With VELMORA_GOLDEN_DIR naming a folder, every frame is
// also written there as PNG with a picture of its difference from the outgoing picture, to be looked
// at when a checksum changes.
#include "GlintFixture.h"

#include "TBaseU/TImagePNG.h"
#include "os/Text.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace Velmora::Glint {
namespace {

using namespace Testing;

// Frame-clock positions out of 1000, in the column order of kGolden. Position 0 must stay first:
// it is the one compared with the outgoing picture pixel by pixel. The last entry is the one
// CheckFrames renders twice.
constexpr uint32_t kPositions[] = {0, 1, 250, 500, 750, 999};
struct Size {
    int width;
    int height;
};
// The order is the second index of kGolden. The third size has an odd width and height, so centre,
// band and sampling arithmetic is also pinned where nothing divides evenly.
constexpr Size kSizes[] = {{640, 480}, {720, 480}, {321, 241}};
// The position in this list is the effect index given to Prepare, the first index of kGolden and
// the test's name suffix, so an insertion has to be made in all of them. Some sums agree between
// rows of the table: swirl, pan, amoeba and pageroll share their sum at position 0, pageslide and
// pageturn share another there, and pan and amoeba meet again at 999.
const char* const kNames[] = {"swirl", "pan", "amoeba", "ripple", "pageslide", "pageturn", "pageroll"};

// [effect][size][position]
const uint64_t kGolden[7][3][6] = {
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
    {
        {0xbefbf99e959bcd83ull, 0xa6646bd3ef6e1162ull, 0x95278c71f9bcd79ull, 0xbcb8ab52afb88ae8ull,
         0xc54032e46606bedull, 0xce61b5a76dd0fb83ull},
        {0x59507383195e7743ull, 0xeefbc7eb335cecf6ull, 0x8b99a9b55dbf0592ull, 0xc2c54559ab19fd89ull,
         0x5d44e4802d08e886ull, 0x54d123e45066ac03ull},
        {0x3963778e591bf869ull, 0xc1b71e6ab2e4c623ull, 0xf1ff359004dac1baull, 0x43556f00ec257c4ull,
         0xa702c6151c94dbc4ull, 0xa12ca46a784df564ull},
    },
    {
        {0xbefbf99e959bcd83ull, 0x146fc263abac4c2aull, 0x9c5fa65f57b5db81ull, 0xb1c2d90ed5446d3cull,
         0x5fe71b181debf5c7ull, 0x944953666dd0fb83ull},
        {0x59507383195e7743ull, 0xeefe3bad5be5aae0ull, 0x25dcef1fbe90428aull, 0x1fd71d2be38f1ed4ull,
         0x9df1b1a7331f03f6ull, 0xd95c234e5066ac03ull},
        {0x3963778e591bf869ull, 0x60a168e5700d9a08ull, 0x4c427944236b3e3dull, 0xec2e7d7dff41b265ull,
         0x844b6f85c6786e8full, 0xa12ca46a784df564ull},
    },
    {
        {0xe823b345919bcd83ull, 0xea548bbe6a2562acull, 0x57682542dbaeeeb0ull, 0x9eaafbea92fa4b36ull,
         0x533fc922c2b8ecf2ull, 0x82584a476dd0fb83ull},
        {0x5954daf1df5e7743ull, 0xa4275c52f11e610cull, 0x5a1edc415ab23cc5ull, 0x5d5c303b29858900ull,
         0x5683b9c28f3cd2faull, 0xc1cec45a5066ac03ull},
        {0x8e3f71d3ee1bf869ull, 0x91b61d0f4d2f1fffull, 0xdb53ca171b62755full, 0x73a5efeeb39c04cfull,
         0xdf502fa872578b0bull, 0xa12ca46a784df564ull},
    },
};

// Does nothing unless the variable is set and not empty, so ordinary runs write no files. Both
// pictures must have the same size, because one byte index walks through both. A failed ASSERT
// here leaves this helper alone; CheckFrames goes on with its next check.
void WriteForLooking(const TImage& frame, const TImage& outgoing, const std::string& stem) {
    const char* folder = std::getenv("VELMORA_GOLDEN_DIR");
    if (folder == nullptr || *folder == 0) {
        return;
    }
    TImage difference;
    ASSERT_TRUE(difference.Create(frame.GetWidth(), frame.GetHeight(), 32));
    for (size_t i = 0; i < frame.GetSize(); ++i) {
        // The bytes are promoted to int before the subtraction, so 10 against 200 gives 190 and
        // does not wrap. Each fourth byte is alpha and is set to 255; the difference of two opaque
        // pictures would otherwise be fully transparent and show nothing in a viewer.
        difference.GetBits()[i] =
            i % 4 == 3 ? 255 : static_cast<uint8_t>(std::abs(frame.GetBits()[i] - outgoing.GetBits()[i]));
    }
    // The stem carries effect, size and position, as in swirl-640x480-250.png and
    // swirl-640x480-250-difference.png, so no two frames of a run share a file.
    const std::string base = std::string(folder) + "/" + stem;
    EXPECT_EQ(frame.SetImage(TImagePNG(), Os::Utf8ToUtf16(base + ".png").c_str(), 1), 0);
    EXPECT_EQ(difference.SetImage(TImagePNG(), Os::Utf8ToUtf16(base + "-difference.png").c_str(), 1), 0);
}

// Effect `index` at `size` rendered at each position against its checksum, the frame at position 0
// checked by `atZero` (frame, outgoing picture); then two renders at the last position draw the same.
template <size_t N>
void CheckFrames(int index, const std::string& name, Size size, const uint32_t (&positions)[N],
                 const uint64_t (&golden)[N], const std::function<void(const TImage&, const TImage&)>& atZero) {
    // One prepared effect serves all positions of a size, so state it keeps from an earlier frame
    // would show up in the later checksums. ASSERT failures return from this function, and the
    // caller's loop still goes on to the next size.
    PreparedEffect prepared = Prepare(index, size.width, size.height);
    ASSERT_NE(prepared.effect, nullptr);
    // This buffer is reused for each position and still holds the last frame when the loop ends,
    // which the repeat check relies on.
    TImage frame;
    ASSERT_TRUE(frame.Create(size.width, size.height, 32));
    for (size_t p = 0; p < N; ++p) {
        const std::string stem = name + "-" + std::to_string(size.width) + "x" + std::to_string(size.height) + "-" +
                                 std::to_string(positions[p]);
        // The trace also covers failures raised inside WriteForLooking and atZero, which know
        // nothing of size or position themselves.
        SCOPED_TRACE(stem);
        ASSERT_EQ(RenderAt(*prepared.effect, frame, positions[p]), 1);
        const uint64_t sum = Checksum(frame);
        // EXPECT lets the remaining positions run and the picture be written after a mismatch. The
        // message prints the new sum as a literal ready for the table; std::hex drops leading
        // zeros, so a sum can have 15 digits, like 0x2ea710d30285f64ull.
        EXPECT_EQ(sum, golden[p]) << "0x" << std::hex << sum << "ull";
        WriteForLooking(frame, *prepared.outgoing, stem);
        if (positions[p] == 0) {
            atZero(frame, *prepared.outgoing);
        }
    }
    // The buffer holds the frame at positions[N - 1]. Drawing that position again must give the
    // same sum, which fails if an effect advances a generator or counter from one render to the
    // next.
    const uint64_t first = Checksum(frame);
    ASSERT_EQ(RenderAt(*prepared.effect, frame, positions[N - 1]), 1);
    EXPECT_EQ(Checksum(frame), first);
}

// Compares alpha as well as colour, over the frame's whole byte size, so both pictures must have
// the same dimensions.
void ExpectOutgoingExactly(const TImage& frame, const TImage& outgoing) {
    EXPECT_EQ(std::memcmp(frame.GetBits(), outgoing.GetBits(), frame.GetSize()), 0) << "the outgoing picture exactly";
}

// The parameter is the effect index, 0 to 6.
class GoldenFrames : public ::testing::TestWithParam<int> {};

TEST_P(GoldenFrames, EveryPositionAtEverySize) {
    const int index = GetParam();
    // The outgoing picture exactly; the ripple at its sampled pixels; the page slide and turn its
    // colours with the alpha 128 of their translucent pictures.
    const auto atZero = [index](const TImage& frame, const TImage& outgoing) {
        // Page slide and page turn. PixelOf has alpha in the top byte, so an outgoing 0xFF102030
        // is expected as 0x80102030.
        if (index == 4 || index == 5) {
            // Mismatches are counted and reported once; an EXPECT per pixel could print 307200
            // failures at 640 x 480.
            int different = 0;
            for (int y = 0; y < frame.GetHeight(); ++y) {
                for (int x = 0; x < frame.GetWidth(); ++x) {
                    const uint32_t want = (PixelOf(outgoing, x, y) & 0xFFFFFFu) | 0x80000000u;
                    different += PixelOf(frame, x, y) != want ? 1 : 0;
                }
            }
            EXPECT_EQ(different, 0);
        } else if (index != 3) {
            ExpectOutgoingExactly(frame, outgoing);
        } else {
            // The ripple computes even rows and columns and fills in the pixels between, so those
            // in between need not equal the outgoing picture and are held by the checksum alone.
            // At 321 x 241 this compares 161 x 121 pixels.
            int different = 0;
            for (int y = 0; y < frame.GetHeight(); y += 2) {
                for (int x = 0; x < frame.GetWidth(); x += 2) {
                    different += PixelOf(frame, x, y) != PixelOf(outgoing, x, y) ? 1 : 0;
                }
            }
            EXPECT_EQ(different, 0);
        }
    };
    // The effect is prepared afresh for each size, inside CheckFrames.
    for (size_t s = 0; s < std::size(kSizes); ++s) {
        CheckFrames(index, kNames[index], kSizes[s], kPositions, kGolden[index][s], atZero);
    }
}

// Range leaves out its upper end, so this gives 0 to 6, one for each entry of kNames.
INSTANTIATE_TEST_SUITE_P(Effects, GoldenFrames, ::testing::Range(0, 7),
                         [](const testing::TestParamInfo<int>& info) {
                             // GoogleTest accepts letters, digits and underscores in these names,
                             // so entries of kNames must keep to them.
                             return std::string(kNames[info.param]);
                         });

// The four effects of the polygon renderer and the last two warps, at five positions and two small
// sizes (one of odd width and height).
constexpr uint32_t kLatePositions[] = {0, 250, 500, 750, 970};
// The order is the second index of kLateGolden.
constexpr Size kLateSizes[] = {{160, 120}, {161, 121}};
// Entry i belongs to effect 7 + i. All four rows of kLateGolden share their sum at position 0, and
// brokenglass at 970 agrees with melt at 750 and 970.
const char* const kLateNames[] = {"flip", "shatter", "brokenglass", "melt"};
// [effect - 7][size][position]
const uint64_t kLateGolden[4][2][5] = {
    {
        {0xc31136413953f003ull, 0x23cf4660ed999af2ull, 0xfb61ff6a42f06606ull,
         0x74b9e8ad1f5fa9c3ull, 0x6c339a586680a330ull},
        {0xad6e6d7b8b6f8081ull, 0x28684fbef7f98761ull, 0xff1d839fcfee9189ull,
         0xa05f5286b5ee479ull, 0x5a6bccf0dc3e947dull},
    },
    {
        {0xc31136413953f003ull, 0xf2873dee8e9e8539ull, 0x69c228b18600d2eeull,
         0x91a4ce6cbf8c5f54ull, 0xc3529af318889943ull},
        {0xad6e6d7b8b6f8081ull, 0xaec0191c66e9f95ull, 0x64b1a3b10660724cull,
         0x7603c85b3128c8a6ull, 0x775a7175d0a034d4ull},
    },
    {
        {0xc31136413953f003ull, 0xd2ce73e332581b76ull, 0x249772cb2908f341ull,
         0xec2c340b53166009ull, 0x6cf24ff4b22c8563ull},
        {0xad6e6d7b8b6f8081ull, 0x6ae1c4ba9ab75f98ull, 0xeedcfe43246ba5d0ull,
         0x5dc4227beb345dbull, 0x8ff8dfd18d347537ull},
    },
    {
        {0xc31136413953f003ull, 0xa13d333a172ea2ddull, 0x4b7b7b0c53b656aull,
         0x6cf24ff4b22c8563ull, 0x6cf24ff4b22c8563ull},
        {0xad6e6d7b8b6f8081ull, 0xe517b61fb457407dull, 0xdc97f0d6b2506cb9ull,
         0x8ff8dfd18d347537ull, 0x8ff8dfd18d347537ull},
    },
};

// A suite of its own, because its positions, sizes and tables differ in shape from those of
// GoldenFrames.
class LateGoldenFrames : public ::testing::TestWithParam<int> {};

TEST_P(LateGoldenFrames, FivePositionsAtTwoSizes) {
    const int index = GetParam();
    for (size_t s = 0; s < std::size(kLateSizes); ++s) {
        // Prepare gets the full index while the tables start at 7: index 9 reads row 2,
        // brokenglass. N is deduced as 5 from both arrays, so a position added without its
        // checksum does not compile.
        CheckFrames(index, kLateNames[index - 7], kLateSizes[s], kLatePositions, kLateGolden[index - 7][s],
                    &ExpectOutgoingExactly);
    }
}

// Gives 7 to 10; the name below subtracts 7 again.
INSTANTIATE_TEST_SUITE_P(Effects, LateGoldenFrames, ::testing::Range(7, 11),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(kLateNames[info.param - 7]);
                         });

} // namespace
} // namespace Velmora::Glint
