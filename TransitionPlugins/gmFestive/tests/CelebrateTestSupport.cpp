// The celebrate tests' plug-in copy and one-colour pictures.
#include "CelebrateTestSupport.h"

#include "TBaseU/TImage.h"
#include "TransitionInterface/TransitionKind.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <vector>

namespace Velmora::Testing {

namespace {

// The crc is inverted on entry and on exit, so a result can be passed back in as `crc` to carry on
// over the next piece of data; the default 0 starts a fresh sum.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) {
            // The subtraction turns the low bit into a mask: a 1 gives 0xFFFFFFFF and applies the
            // polynomial, a 0 gives 0 and leaves only the shift.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// Appends the highest byte first, so 640 (0x280) becomes 00 00 02 80.
void PutBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// Appends one PNG chunk. `type` must hold at least four characters. With empty data, as for IEND,
// the chunk is still 12 bytes: a zero length, the type and the checksum.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    PutBigEndian(out, static_cast<uint32_t>(data.size()));
    // Marked after the length has been written, because the checksum covers the type and the data
    // but not the length.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBigEndian(out, Crc32(out.data() + start, out.size() - start));
}

// The theme pictures of the page base, with the natural sizes the pages lay out with.
struct Picture {
    const char* name;
    int width;
    int height;
};
constexpr Picture kBasePictures[] = {
    {"background.png", 1, 1}, {"bg_blue.png", 1, 1},   {"line_y.png", 640, 3},  {"line_b.png", 440, 34},
    {"tn_box.png", 100, 78},  {"shadow.png", 104, 80}, {"arrow_t.png", 40, 28}, {"arrow_n.png", 40, 28}, {"small_button.png", 160, 18},
};

} // namespace

// Builds the whole file in memory: rows of pixels, then the zlib stream around them, then the
// chunks. The pixels are stored uncompressed, so no compression library is needed.
void WriteOneColourPng(const std::filesystem::path& path, int width, int height, uint32_t argb, bool leftHalf,
                       size_t keepBytes) {
    std::vector<uint8_t> raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // no filter
        for (int x = 0; x < width; ++x) {
            // The condition groups as (!leftHalf || x < width / 2). The halving rounds down: a
            // picture 5 wide gets 2 coloured columns.
            const uint32_t pixel = !leftHalf || x < width / 2 ? argb : 0;
            // The colour comes in as ARGB but the file wants red, green, blue, alpha, so the top
            // byte goes last.
            raw.insert(raw.end(), {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
                                   static_cast<uint8_t>(pixel), static_cast<uint8_t>(pixel >> 24)});
        }
    }
    // zlib with stored blocks.
    std::vector<uint8_t> z = {0x78, 0x01};
    // A stored block holds at most 65535 bytes. A 640 x 480 picture has 480 * (1 + 4 * 640) =
    // 1229280 raw bytes and takes 19 blocks. Empty data still needs one block, hence the second
    // condition, which the break below ends.
    for (size_t at = 0; at < raw.size() || raw.empty(); at += 65535) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        // 1 marks the last block; the other bits stay 0, which means stored.
        z.push_back(at + n >= raw.size() ? 1 : 0);
        // Unlike the PNG fields, the block length is written low byte first, followed by its
        // complement.
        z.insert(z.end(), {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(~n),
                           static_cast<uint8_t>(~n >> 8)});
        z.insert(z.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + n));
        if (raw.empty()) {
            break;
        }
    }
    // Adler-32 of the raw bytes, not of the blocks around them; it closes the zlib stream, high
    // byte first.
    uint32_t a = 1;
    uint32_t b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBigEndian(z, (b << 16) | a);
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBigEndian(header, static_cast<uint32_t>(width));
    PutBigEndian(header, static_cast<uint32_t>(height));
    // 8 bits a channel, colour type 6 (RGBA), then the default compression and filter methods and
    // no interlacing.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    // 0, or a count not below the file's size, leaves the file whole. Keeping 33 bytes leaves just
    // the signature (8) and the IHDR chunk (25).
    if (keepBytes > 0 && keepBytes < png.size()) {
        png.resize(keepBytes);
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                static_cast<std::streamsize>(png.size()));
}

void CelebrateCopy::SetUp() {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folders.
    folder = std::filesystem::temp_directory_path() /
             ("celebrate-" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an earlier process with the same id would make copy_file fail on the
    // existing plug-in.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path copy = folder / "gmFestive.so";
    std::filesystem::copy_file(GMFESTIVE_PLUGIN, copy);
    for (const Picture& picture : kBasePictures) {
        WriteOneColourPng(folder / picture.name, picture.width, picture.height, 0);
    }
    // RTLD_NOW makes an unresolved symbol fail here, with a message from dlerror, rather than at a
    // later call.
    m_library = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(m_library, nullptr) << dlerror();
    info = reinterpret_cast<GetTransitionInfoFunction>(dlsym(m_library, GET_TRANSITION_INFO_EXPORT));
    create = reinterpret_cast<CreateInstanceFunction>(dlsym(m_library, CREATE_INSTANCE_EXPORT));
    ASSERT_NE(info, nullptr);
    ASSERT_NE(create, nullptr);
}

// Also runs when an assertion in SetUp failed, so the library may be null. A test must release its
// pages before this point, since their code lives in the library being closed.
void CelebrateCopy::TearDown() {
    if (m_library != nullptr) {
        dlclose(m_library);
    }
    // The error_code overload keeps a failed removal from throwing.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// Writes over a file of the same name, so a transparent picture from SetUp takes the new size and
// colour.
void CelebrateCopy::Override(const std::string& name, int width, int height, uint32_t argb, bool leftHalf) {
    WriteOneColourPng(folder / name, width, height, argb, leftHalf);
}

// The caller releases the page. For a kind the plug-in doesn't serve the result is null: the cast
// then gives null too and the menu steps are skipped. Without `source`, `link` is not used.
ITransition* CelebrateCopy::Page(const GUID& kind, bool pal, ILStructMenu* source, ILStructLinkInfo* link,
                                 int option) {
    ITransition* page = create(&kind, pal);
    auto* menu = dynamic_cast<ITransitionMenu*>(page);
    if (menu != nullptr) {
        menu->SetOption(option);
        if (source != nullptr) {
            menu->SetMenus(source, link);
        }
    }
    return page;
}

void CelebrateCopy::ExpectSpots(ITransition& page, int frame, const std::vector<Spot>& spots, int tolerance) {
    TImage* picture = page.RenderFrameMode0(frame, 640, 480);
    ASSERT_TRUE(picture != nullptr && picture->IsValid()) << "frame " << frame;
    for (const Spot& spot : spots) {
        // Rows hold three bytes a pixel and the second is green: x = 10 reads byte 31. Spots must
        // lie within 640 x 480.
        const int grey = picture->GetLine(spot.y)[3 * spot.x + 1];
        EXPECT_NEAR(grey, spot.grey, tolerance) << "frame " << frame << " at (" << spot.x << ", " << spot.y << ")";
    }
}

// The bits combine: 5 sets the top and the next link. A link whose bit is clear is left as it was.
void CelebrateCopy::SetLinks(ILStructMenu& menu, ILStructMenu& target, int links) {
    if (links & 1) {
        SetTop(menu, target);
    }
    if (links & 2) {
        SetPrevious(menu, target);
    }
    if (links & 4) {
        SetNext(menu, target);
    }
}

uint32_t CelebrateCopy::PixelAt(ITransition& page, int frame, int x, int y, int width, int height) {
    TImage* picture = page.RenderFrameMode0(frame, width, height);
    if (picture == nullptr || !picture->IsValid()) {
        // No real pixel gives this value, as the top byte of a packed pixel is 0; white is
        // 0x00FFFFFF.
        return 0xFFFFFFFFu;
    }
    const uint8_t* pixel = picture->GetLine(y) + 3 * x;
    return static_cast<uint32_t>(pixel[0]) | static_cast<uint32_t>(pixel[1]) << 8 |
           static_cast<uint32_t>(pixel[2]) << 16;
}

// Pages are made without a menu, so the lengths checked are those a page knows by itself. A failed
// assertion ends the whole run over the cases, and the trace names the case it stopped at.
void CelebrateCopy::ExpectPageKinds(const std::vector<PageKindCase>& cases, bool ordered) {
    for (const PageKindCase& c : cases) {
        for (bool pal : {false, true}) {
            SCOPED_TRACE(std::to_string(c.ntsc) + (pal ? " PAL" : " NTSC"));
            ITransition* page = create(c.kind, pal);
            const int length = pal ? c.pal : c.ntsc;
            if (length == 0) {
                EXPECT_EQ(page, nullptr);
                continue;
            }
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->GetLength(), length);
            EXPECT_TRUE(TransitionKind::SameGuid(*page->GetKind(), *c.kind)) << "a PAL twin answers its kind";
            EXPECT_EQ(page->NeedsOrderedRendering(), ordered);
            auto* menu = dynamic_cast<ITransitionMenu*>(page);
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(menu->GetStillFrame(), c.still);
            ITransition* clone = page->Clone();
            ASSERT_NE(clone, nullptr);
            EXPECT_EQ(clone->GetLength(), length);
            clone->Release();
            page->Release();
        }
    }
    GUID nearly = TransitionKind::Top;
    // Flips the lowest bit of the last byte, so a lookup that compared only the front of the GUID
    // would be caught.
    nearly.Data4[7] ^= 1;
    EXPECT_EQ(create(&nearly, false), nullptr);
}

} // namespace Velmora::Testing
