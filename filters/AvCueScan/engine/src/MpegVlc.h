// The variable-length codes of ISO/IEC 13818-2 Annex B that the DC-picture parser reads (macroblock
// address increment, intra macroblock type, motion code, DC sizes, DCT coefficient tables zero and
// one), as lookup tables built at compile time, and the bit reader over one syntax unit.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

namespace AvCue {

// Reads bits most significant first from a byte range; past its end it gives zeros and notes it.
class BitReader {
public:
    BitReader(const uint8_t* data, int size) : m_data(data), m_bits(static_cast<int64_t>(size) * 8) {}

    // The next `count` bits (count 1..24) without taking them.
    uint32_t Peek(int count) const {
        uint32_t value = 0;
        const int64_t byte = m_position >> 3;
        for (int i = 0; i < 4; ++i) {
            const int64_t at = byte + i;
            value = (value << 8) | (at < (m_bits >> 3) ? m_data[at] : 0u);
        }
        value <<= (m_position & 7);
        return value >> (32 - count);
    }
    void Skip(int count) { m_position += count; }
    uint32_t Read(int count) {
        const uint32_t value = Peek(count);
        m_position += count;
        return value;
    }
    bool ReadFlag() { return Read(1) != 0; }
    // True once a read went past the end.
    bool Overrun() const { return m_position > m_bits; }
    int64_t BitsLeft() const { return m_bits - m_position; }
    void AlignToByte() { m_position = (m_position + 7) & ~int64_t{7}; }

private:
    const uint8_t* m_data;
    int64_t m_bits;
    int64_t m_position = 0;
};

struct VlcCode {
    uint8_t length;
    uint16_t code;
    int16_t value;
};

// A table indexed by the next `Bits` bits: the value and length of the code they begin with (length 0:
// no code begins so).
template <int Bits> struct VlcLookup {
    std::array<int16_t, (1 << Bits)> value{};
    std::array<uint8_t, (1 << Bits)> length{};

    constexpr explicit VlcLookup(std::initializer_list<VlcCode> codes) {
        for (const VlcCode& c : codes) {
            const int spare = Bits - c.length;
            const int first = c.code << spare;
            for (int i = 0; i < (1 << spare); ++i) {
                value[static_cast<size_t>(first + i)] = c.value;
                length[static_cast<size_t>(first + i)] = c.length;
            }
        }
    }
    // The value of the next code, taken; -1000 for bits no code begins with (nothing taken).
    int Read(BitReader& bits) const {
        const uint32_t index = bits.Peek(Bits);
        if (length[index] == 0) {
            return -1000;
        }
        bits.Skip(length[index]);
        return value[index];
    }
};

constexpr int kAddressEscape = 34;
constexpr int kAddressStuffing = 35;

// Table B.1, macroblock_address_increment.
inline constexpr VlcLookup<11> kAddressIncrement{
    {1, 0x1, 1},     {3, 0x3, 2},     {3, 0x2, 3},     {4, 0x3, 4},     {4, 0x2, 5},     {5, 0x3, 6},
    {5, 0x2, 7},     {7, 0x7, 8},     {7, 0x6, 9},     {8, 0xB, 10},    {8, 0xA, 11},    {8, 0x9, 12},
    {8, 0x8, 13},    {8, 0x7, 14},    {8, 0x6, 15},    {10, 0x17, 16},  {10, 0x16, 17},  {10, 0x15, 18},
    {10, 0x14, 19},  {10, 0x13, 20},  {10, 0x12, 21},  {11, 0x23, 22},  {11, 0x22, 23},  {11, 0x21, 24},
    {11, 0x20, 25},  {11, 0x1F, 26},  {11, 0x1E, 27},  {11, 0x1D, 28},  {11, 0x1C, 29},  {11, 0x1B, 30},
    {11, 0x1A, 31},  {11, 0x19, 32},  {11, 0x18, 33},  {11, 0x08, kAddressEscape},
    {11, 0x0F, kAddressStuffing}};

// Table B.10, motion_code (the sign is part of the code).
inline constexpr VlcLookup<11> kMotionCode{
    {1, 0x1, 0},     {3, 0x2, 1},     {3, 0x3, -1},    {4, 0x2, 2},     {4, 0x3, -2},    {5, 0x2, 3},
    {5, 0x3, -3},    {7, 0x6, 4},     {7, 0x7, -4},    {8, 0x6, 7},     {8, 0x7, -7},    {8, 0x8, 6},
    {8, 0x9, -6},    {8, 0xA, 5},     {8, 0xB, -5},    {10, 0x12, 10},  {10, 0x13, -10}, {10, 0x14, 9},
    {10, 0x15, -9},  {10, 0x16, 8},   {10, 0x17, -8},  {11, 0x18, 16},  {11, 0x19, -16}, {11, 0x1A, 15},
    {11, 0x1B, -15}, {11, 0x1C, 14},  {11, 0x1D, -14}, {11, 0x1E, 13},  {11, 0x1F, -13}, {11, 0x20, 12},
    {11, 0x21, -12}, {11, 0x22, 11},  {11, 0x23, -11}};

// Table B.12, dct_dc_size_luminance.
inline constexpr VlcLookup<9> kDcSizeLuma{
    {3, 0x4, 0},  {2, 0x0, 1},  {2, 0x1, 2},   {3, 0x5, 3},   {3, 0x6, 4},   {4, 0xE, 5},
    {5, 0x1E, 6}, {6, 0x3E, 7}, {7, 0x7E, 8},  {8, 0xFE, 9},  {9, 0x1FE, 10}, {9, 0x1FF, 11}};

// Table B.13, dct_dc_size_chrominance.
inline constexpr VlcLookup<10> kDcSizeChroma{
    {2, 0x0, 0},  {2, 0x1, 1},  {2, 0x2, 2},   {3, 0x6, 3},   {4, 0xE, 4},    {5, 0x1E, 5},
    {6, 0x3E, 6}, {7, 0x7E, 7}, {8, 0xFE, 8},  {9, 0x1FE, 9}, {10, 0x3FE, 10}, {10, 0x3FF, 11}};

// DCT coefficient codes: run and level, with two markers as runs.
constexpr uint8_t kEndOfBlock = 64;
constexpr uint8_t kEscape = 65;

struct CoefficientCode {
    uint8_t length; // without the sign bit that follows run-level codes
    uint16_t code;
    uint8_t run;
    uint8_t level;
};

struct CoefficientEntry {
    uint8_t length = 0; // 0: no code
    uint8_t run = 0;
    uint8_t level = 0;
};

// Coefficient codes looked up by the next 16 bits: codes of up to 8 bits by the first 8, longer codes
// (all of them begin with six zeros) by the last 10.
struct CoefficientLookup {
    std::array<CoefficientEntry, 256> shortCodes{};
    std::array<CoefficientEntry, 1024> longCodes{};

    constexpr explicit CoefficientLookup(std::initializer_list<CoefficientCode> codes) {
        for (const CoefficientCode& c : codes) {
            const CoefficientEntry entry{c.length, c.run, c.level};
            if (c.length <= 8) {
                const int spare = 8 - c.length;
                for (int i = 0; i < (1 << spare); ++i) {
                    shortCodes[static_cast<size_t>((c.code << spare) + i)] = entry;
                }
            } else {
                const int spare = 16 - c.length;
                const int first = (c.code << spare) & 0x3FF;
                for (int i = 0; i < (1 << spare); ++i) {
                    longCodes[static_cast<size_t>(first + i)] = entry;
                }
            }
        }
    }
    const CoefficientEntry& Find(uint32_t next16) const {
        return (next16 >> 10) == 0 ? longCodes[next16 & 0x3FF] : shortCodes[next16 >> 8];
    }
};

// The codes of 10 to 16 bits that both tables share (B.14 and B.15 differ in a few of the 12 and
// 13-bit ones, listed with each table).
#define AVCUE_SHARED_LONG_CODES                                                                          \
    {13, 0x10, 10, 2}, {13, 0x11, 9, 2}, {13, 0x12, 5, 3}, {13, 0x13, 3, 4}, {13, 0x14, 2, 5},          \
        {13, 0x15, 1, 7}, {13, 0x16, 1, 6}, {13, 0x1B, 26, 1}, {13, 0x1C, 25, 1}, {13, 0x1D, 24, 1},     \
        {13, 0x1E, 23, 1}, {13, 0x1F, 22, 1}, {14, 0x10, 0, 31}, {14, 0x11, 0, 30}, {14, 0x12, 0, 29},   \
        {14, 0x13, 0, 28}, {14, 0x14, 0, 27}, {14, 0x15, 0, 26}, {14, 0x16, 0, 25}, {14, 0x17, 0, 24},   \
        {14, 0x18, 0, 23}, {14, 0x19, 0, 22}, {14, 0x1A, 0, 21}, {14, 0x1B, 0, 20}, {14, 0x1C, 0, 19},   \
        {14, 0x1D, 0, 18}, {14, 0x1E, 0, 17}, {14, 0x1F, 0, 16}, {15, 0x10, 0, 40}, {15, 0x11, 0, 39},   \
        {15, 0x12, 0, 38}, {15, 0x13, 0, 37}, {15, 0x14, 0, 36}, {15, 0x15, 0, 35}, {15, 0x16, 0, 34},   \
        {15, 0x17, 0, 33}, {15, 0x18, 0, 32}, {15, 0x19, 1, 14}, {15, 0x1A, 1, 13}, {15, 0x1B, 1, 12},   \
        {15, 0x1C, 1, 11}, {15, 0x1D, 1, 10}, {15, 0x1E, 1, 9}, {15, 0x1F, 1, 8}, {16, 0x10, 1, 18},     \
        {16, 0x11, 1, 17}, {16, 0x12, 1, 16}, {16, 0x13, 1, 15}, {16, 0x14, 6, 3}, {16, 0x15, 16, 2},    \
        {16, 0x16, 15, 2}, {16, 0x17, 14, 2}, {16, 0x18, 13, 2}, {16, 0x19, 12, 2}, {16, 0x1A, 11, 2},   \
        {16, 0x1B, 31, 1}, {16, 0x1C, 30, 1}, {16, 0x1D, 29, 1}, {16, 0x1E, 28, 1}, {16, 0x1F, 27, 1},   \
        {12, 0x11, 8, 2}, {12, 0x12, 4, 3}, {12, 0x15, 7, 2}, {12, 0x16, 21, 1}, {12, 0x17, 20, 1},      \
        {12, 0x19, 19, 1}, {12, 0x1A, 18, 1}, {12, 0x1C, 3, 3}, {12, 0x1E, 6, 2}, {12, 0x1F, 17, 1}

// Table B.14 (intra_vlc_format 0), for coefficients after the first of a block.
inline constexpr CoefficientLookup kCoefficientsZero{
    {2, 0x2, kEndOfBlock, 0}, {6, 0x1, kEscape, 0},
    {2, 0x3, 0, 1},    {3, 0x3, 1, 1},    {4, 0x4, 0, 2},    {4, 0x5, 2, 1},    {5, 0x5, 0, 3},
    {5, 0x6, 4, 1},    {5, 0x7, 3, 1},    {6, 0x4, 7, 1},    {6, 0x5, 6, 1},    {6, 0x6, 1, 2},
    {6, 0x7, 5, 1},    {7, 0x4, 2, 2},    {7, 0x5, 9, 1},    {7, 0x6, 0, 4},    {7, 0x7, 8, 1},
    {8, 0x20, 13, 1},  {8, 0x21, 0, 6},   {8, 0x22, 12, 1},  {8, 0x23, 11, 1},  {8, 0x24, 3, 2},
    {8, 0x25, 1, 3},   {8, 0x26, 0, 5},   {8, 0x27, 10, 1},  {10, 0x8, 16, 1},  {10, 0x9, 5, 2},
    {10, 0xA, 0, 7},   {10, 0xB, 2, 3},   {10, 0xC, 1, 4},   {10, 0xD, 15, 1},  {10, 0xE, 14, 1},
    {10, 0xF, 4, 2},   {12, 0x10, 0, 11}, {12, 0x13, 0, 10}, {12, 0x14, 2, 4},  {12, 0x18, 0, 9},
    {12, 0x1B, 1, 5},  {12, 0x1D, 0, 8},  {13, 0x17, 0, 15}, {13, 0x18, 0, 14}, {13, 0x19, 0, 13},
    {13, 0x1A, 0, 12}, AVCUE_SHARED_LONG_CODES};

// Table B.15 (intra_vlc_format 1).
inline constexpr CoefficientLookup kCoefficientsOne{
    {4, 0x6, kEndOfBlock, 0}, {6, 0x1, kEscape, 0},
    {2, 0x2, 0, 1},    {3, 0x2, 1, 1},    {3, 0x6, 0, 2},    {4, 0x7, 0, 3},    {5, 0x5, 2, 1},
    {5, 0x6, 1, 2},    {5, 0x7, 3, 1},    {5, 0x1C, 0, 4},   {5, 0x1D, 0, 5},   {6, 0x4, 0, 7},
    {6, 0x5, 0, 6},    {6, 0x6, 4, 1},    {6, 0x7, 5, 1},    {7, 0x4, 7, 1},    {7, 0x5, 8, 1},
    {7, 0x6, 6, 1},    {7, 0x7, 2, 2},    {7, 0x78, 9, 1},   {7, 0x79, 1, 3},   {7, 0x7A, 10, 1},
    {7, 0x7B, 0, 8},   {7, 0x7C, 0, 9},   {8, 0x20, 1, 5},   {8, 0x21, 11, 1},  {8, 0x22, 0, 11},
    {8, 0x23, 0, 10},  {8, 0x24, 13, 1},  {8, 0x25, 12, 1},  {8, 0x26, 3, 2},   {8, 0x27, 1, 4},
    {8, 0xFA, 0, 12},  {8, 0xFB, 0, 13},  {8, 0xFC, 2, 3},   {8, 0xFD, 4, 2},   {8, 0xFE, 0, 14},
    {8, 0xFF, 0, 15},  {9, 0x4, 5, 2},    {9, 0x5, 14, 1},   {9, 0x7, 15, 1},   {10, 0xC, 2, 4},
    {10, 0xD, 16, 1},  AVCUE_SHARED_LONG_CODES};

#undef AVCUE_SHARED_LONG_CODES

// The zig-zag scan order, and the default intra quantiser matrix in row order.
inline constexpr uint8_t kZigZag[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

inline constexpr uint8_t kDefaultIntraMatrix[64] = {
    8,  16, 19, 22, 26, 27, 29, 34, 16, 16, 22, 24, 27, 29, 34, 37, 19, 22, 26, 27, 29, 34,
    34, 38, 22, 22, 26, 27, 29, 34, 37, 40, 22, 26, 27, 29, 32, 35, 40, 48, 26, 27, 29, 32,
    35, 40, 48, 58, 26, 27, 29, 34, 38, 46, 56, 69, 27, 29, 35, 38, 46, 56, 69, 83};

} // namespace AvCue
