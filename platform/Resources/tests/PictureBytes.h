// Small bitmap, icon and cursor files made byte by byte for the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ResourcesTest {

class Bytes {
public:
    Bytes& Word(uint16_t value) {
        m_bytes.push_back(static_cast<uint8_t>(value & 0xFF));
        m_bytes.push_back(static_cast<uint8_t>(value >> 8));
        return *this;
    }
    Bytes& Dword(uint32_t value) {
        return Word(static_cast<uint16_t>(value & 0xFFFF)).Word(static_cast<uint16_t>(value >> 16));
    }
    Bytes& Byte(uint8_t value) {
        m_bytes.push_back(value);
        return *this;
    }
    Bytes& Fill(size_t count, uint8_t value) {
        m_bytes.insert(m_bytes.end(), count, value);
        return *this;
    }
    Bytes& Append(const std::vector<uint8_t>& bytes) {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    size_t Size() const { return m_bytes.size(); }
    const std::vector<uint8_t>& Get() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// A BITMAPINFOHEADER of width x height at `bits` with `colours` table entries in use.
inline std::vector<uint8_t> InfoHeader(int32_t width, int32_t height, uint16_t bits, uint32_t colours = 0) {
    Bytes header;
    header.Dword(40)
        .Dword(static_cast<uint32_t>(width))
        .Dword(static_cast<uint32_t>(height))
        .Word(1)
        .Word(bits);
    header.Dword(0).Dword(0).Dword(2835).Dword(2835).Dword(colours).Dword(0);
    return header.Get();
}

// A .bmp file: file header, info header, `colours` table entries (colour i = i, i, i), `gap` bytes,
// then 2 x 2 pixels of `bits` 8 or 24 with rows padded to 4 bytes (pixel value 0x11 * (n + 1)).
inline std::vector<uint8_t> BitmapFile(uint16_t bits, uint32_t colours, size_t gap) {
    Bytes pixels;
    const size_t rowBytes = (2u * bits / 8 + 3) & ~size_t{3};
    for (int row = 0; row < 2; ++row) {
        for (size_t i = 0; i < rowBytes; ++i) {
            pixels.Byte(i < 2u * bits / 8 ? static_cast<uint8_t>(0x11 * (row * 8 + i + 1)) : 0);
        }
    }
    const uint32_t offset = static_cast<uint32_t>(14 + 40 + colours * 4 + gap);
    Bytes file;
    file.Byte('B').Byte('M').Dword(static_cast<uint32_t>(offset + pixels.Size())).Dword(0).Dword(offset);
    file.Append(InfoHeader(2, 2, bits, colours));
    for (uint32_t i = 0; i < colours; ++i) {
        file.Byte(static_cast<uint8_t>(i))
            .Byte(static_cast<uint8_t>(i))
            .Byte(static_cast<uint8_t>(i))
            .Byte(0);
    }
    file.Fill(gap, 0xEE);
    file.Append(pixels.Get());
    return file.Get();
}

// The image of an icon or cursor: a 32-bit size x size bitmap of twice the height with its mask.
inline std::vector<uint8_t> IconImage(int32_t size, uint8_t shade) {
    Bytes image;
    image.Append(InfoHeader(size, size * 2, 32));
    image.Fill(static_cast<size_t>(size) * size * 4, shade);
    image.Fill(static_cast<size_t>(size) * ((size / 8 + 3) & ~3), 0);
    return image.Get();
}

// An .ico (`cursor` false) or .cur file of images of the given sizes; cursors get hot spot
// (size / 4, size / 2).
inline std::vector<uint8_t> IconFile(bool cursor, const std::vector<int32_t>& sizes) {
    Bytes file;
    file.Word(0).Word(cursor ? 2 : 1).Word(static_cast<uint16_t>(sizes.size()));
    std::vector<std::vector<uint8_t>> images;
    uint32_t offset = static_cast<uint32_t>(6 + 16 * sizes.size());
    for (const int32_t size : sizes) {
        images.push_back(IconImage(size, static_cast<uint8_t>(size)));
        file.Byte(static_cast<uint8_t>(size)).Byte(static_cast<uint8_t>(size)).Byte(0).Byte(0);
        if (cursor) {
            file.Word(static_cast<uint16_t>(size / 4)).Word(static_cast<uint16_t>(size / 2));
        } else {
            file.Word(1).Word(32);
        }
        file.Dword(static_cast<uint32_t>(images.back().size())).Dword(offset);
        offset += static_cast<uint32_t>(images.back().size());
    }
    for (const auto& image : images) {
        file.Append(image);
    }
    return file.Get();
}

} // namespace ResourcesTest
