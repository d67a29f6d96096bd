// The pictures (PNG through TBaseU's writer) and the BGM (WAV) of the theme fixtures.
#include "FixtureFiles.h"

#include "TBaseU/TImage.h"
#include "TBaseU/TImagePNG.h"
#include "os/Path.h"

#include <cmath>
#include <fstream>
#include <stdexcept>

namespace Velmora::ThemeFixtures::Detail {
namespace {

// Writes the low byte first whatever the host's own byte order, as RIFF fields need: 48000
// (0xBB80) in 4 bytes becomes 80 BB 00 00. The count must not exceed 4, because shifting a 32-bit
// value by 32 or more is undefined.
void PutLittleEndian(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
    }
}

} // namespace

void WritePicture(const std::string& path, int width, int height, uint32_t rgb) {
    TImage picture;
    if (!picture.Create(width, height, TPixelFormatRGB24)) {
        throw std::runtime_error("cannot make the picture for " + path);
    }
    for (int row = 0; row < height; ++row) {
        // Integer division sets the edges of the band: a height of 480 gives rows 192 to 287, a
        // height of 64 gives rows 25 to 37.
        const bool band = row >= height * 2 / 5 && row < height * 3 / 5;
        // Halves all three channels in one shift. The mask drops the bit that each channel would
        // otherwise pass to the one below it: 0xFFD700 shifts to 0x7FEB80 and is masked to
        // 0x7F6B00.
        const uint32_t colour = band ? (rgb >> 1) & 0x7F7F7Fu : rgb;
        uint8_t* pixel = picture.GetLine(row);
        for (int column = 0; column < width; ++column, pixel += 3) {
            pixel[0] = static_cast<uint8_t>(colour & 0xFFu);         // blue
            pixel[1] = static_cast<uint8_t>((colour >> 8) & 0xFFu);  // green
            pixel[2] = static_cast<uint8_t>((colour >> 16) & 0xFFu); // red
        }
    }
    const std::u16string widePath = Os::FromNativePath(path);
    if (picture.SetImage(TImagePNG(), widePath.c_str(), 1) != 0) {
        throw std::runtime_error("cannot write " + path);
    }
}

void WriteBgm(const std::string& path) {
    constexpr uint32_t RATE = 48000;
    constexpr uint32_t CHANNELS = 2;
    constexpr uint32_t BLOCK = CHANNELS * 2;
    // One second of sound: 48000 frames of 4 bytes make 192000 bytes.
    constexpr uint32_t DATA_BYTES = RATE * BLOCK;
    std::string bytes = "RIFF";
    // The RIFF size leaves out its own 8-byte header. The 36 is 4 for "WAVE", 24 for the format
    // chunk and 8 for the data chunk's header.
    PutLittleEndian(bytes, 36 + DATA_BYTES, 4);
    bytes += "WAVEfmt ";
    PutLittleEndian(bytes, 16, 4);
    PutLittleEndian(bytes, 1, 2); // PCM
    PutLittleEndian(bytes, CHANNELS, 2);
    PutLittleEndian(bytes, RATE, 4);
    PutLittleEndian(bytes, RATE * BLOCK, 4);
    PutLittleEndian(bytes, BLOCK, 2);
    PutLittleEndian(bytes, 16, 2);
    bytes += "data";
    PutLittleEndian(bytes, DATA_BYTES, 4);
    for (uint32_t frame = 0; frame < RATE; ++frame) {
        // 440 whole cycles fit in the second, so the end meets the start without a jump if the
        // sound is looped.
        const double phase = 2.0 * M_PI * 440.0 * frame / RATE;
        const auto sample = static_cast<int16_t>(std::lround(3000.0 * std::sin(phase)));
        for (uint32_t channel = 0; channel < CHANNELS; ++channel) {
            PutLittleEndian(bytes, static_cast<uint16_t>(sample), 2);
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The flush pushes buffered bytes out before the check. An earlier failure to open or write
    // also shows here, because the stream keeps its failed state.
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path);
    }
}

} // namespace Velmora::ThemeFixtures::Detail
