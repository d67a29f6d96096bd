// The signatures' shared arithmetic and the generated projection tables.
#include "Signatures.h"

namespace AvCue {
namespace {

#include "ProjectionTables.inc"

// Unpacks two 128 x 128 projection matrices from hex text at compile time and projects 128-value
// vectors through them. Project picks the matrix, mean and divisor tables that belong together by
// its `tables` argument. ISqrt stands alone as integer-only arithmetic.
struct Matrix {
    int8_t v[128][128];
};

constexpr int HexDigit(char c) {
    return c <= '9' ? c - '0' : c - 'a' + 10;
}

constexpr Matrix DecodeMatrix(const char* hex) {
    Matrix m{};
    for (int k = 0; k < 128; ++k) {
        for (int j = 0; j < 128; ++j) {
            const int at = 2 * (128 * k + j);
            // Two lowercase hex digits form one two's complement byte: "7f" gives 127, "ff" gives
            // 255 - 256 = -1.
            m.v[k][j] = static_cast<int8_t>(HexDigit(hex[at]) * 16 + HexDigit(hex[at + 1]) - (hex[at] >= '8' ? 256 : 0));
        }
    }
    return m;
}

// The extra byte is the string's terminating zero; a text of any other length fails to compile.
static_assert(sizeof(kAudioMatrixHex) == 2 * 128 * 128 + 1);
static_assert(sizeof(kPictureMatrixHex) == 2 * 128 * 128 + 1);
constexpr Matrix kAudioMatrix = DecodeMatrix(kAudioMatrixHex);
constexpr Matrix kPictureMatrix = DecodeMatrix(kPictureMatrixHex);

} // namespace

// Builds the root bit by bit from powers of four. For 10, `bit` starts at 4, `root` goes 4, then
// 3, and 3 is returned.
uint32_t ISqrt(uint64_t v) {
    uint64_t root = 0;
    uint64_t bit = uint64_t{1} << 62;
    while (bit > v) {
        bit >>= 2;
    }
    while (bit != 0) {
        if (v >= root + bit) {
            v -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
        bit >>= 2;
    }
    return static_cast<uint32_t>(root);
}

void Project(Tables tables, const int32_t v[128], int count, uint8_t* out) {
    const bool audio = tables == Tables::Audio;
    const int8_t* mean = audio ? kAudioMean : kPictureMean;
    const int16_t* divisor = audio ? kAudioDivisor : kPictureDivisor;
    const Matrix& matrix = audio ? kAudioMatrix : kPictureMatrix;
    for (int j = 0; j < count && j < 128; ++j) {
        int64_t sum = 0;
        for (int k = 0; k < 128; ++k) {
            sum += (int64_t{v[k]} - 256 * mean[k]) * matrix.v[k][j];
        }
        // The division truncates towards zero while the shift rounds down, so swapping them would
        // change results.
        int64_t c = (sum / divisor[j]) >> 8;
        c = c < -127 ? -127 : (c > 127 ? 127 : c);
        out[j] = static_cast<uint8_t>(static_cast<int8_t>(c));
    }
}

} // namespace AvCue
