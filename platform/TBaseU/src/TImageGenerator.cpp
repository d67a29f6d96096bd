// TImageGenerator: the still kinds by signature, and the installed movie provider for the rest.
#include "TBaseU/TImageGenerator.h"

#include "FileBytes.h"
#include "TBaseU/TImageBMP.h"
#include "TBaseU/TImageGIF.h"
#include "TBaseU/TImageJPEG.h"
#include "TBaseU/TImagePNG.h"
#include "TBaseU/TImageTIFF.h"
#include "TBaseU/TMovieImageProvider.h"

#include <atomic>
#include <cstring>

namespace {

// Recognises an image's kind from its leading bytes and creates the matching codec object, limited
// to the kinds the caller's mask allows. The still kinds are tested first; when none is both
// recognised and allowed, a movie provider may answer if one is installed and the mask includes
// movies. The provider is one process-wide atomic pointer that is swapped but never deleted here,
// so it must outlive any call that may be using it.
std::atomic<TMovieImageProvider*> g_movieProvider{nullptr};

// Enough leading bytes for every signature below.
constexpr size_t kSniffBytes = 16;

// The length is checked before the comparison, so short input is never read past its end. The
// signature's length is passed explicitly because the TIFF ones contain a zero byte.
bool StartsWith(const uint8_t* bytes, size_t length, const char* signature, size_t signatureLength) {
    return length >= signatureLength && std::memcmp(bytes, signature, signatureLength) == 0;
}

uint32_t SniffStill(const uint8_t* bytes, size_t length) {
    if (bytes == nullptr) {
        return 0;
    }
    if (StartsWith(bytes, length, "\x89PNG\r\n\x1a\n", 8)) {
        return TImageTypePNG;
    }
    if (StartsWith(bytes, length, "GIF87a", 6) || StartsWith(bytes, length, "GIF89a", 6)) {
        return TImageTypeGIF;
    }
    if (StartsWith(bytes, length, "II*\0", 4) || StartsWith(bytes, length, "MM\0*", 4)) {
        return TImageTypeTIFF;
    }
    if (StartsWith(bytes, length, "\xFF\xD8\xFF", 3)) {
        return TImageTypeJPEG;
    }
    // "BM" followed by a plausible header size at offset 14 (the common BMP header versions).
    if (StartsWith(bytes, length, "BM", 2) && length >= 18) {
        // Combines four bytes, lowest first: 28 00 00 00 gives 40, an accepted size. Offsets 14 to
        // 17 are why at least 18 bytes are required, as the two letters alone would match ordinary
        // text.
        const uint32_t header = bytes[14] | (uint32_t{bytes[15]} << 8) | (uint32_t{bytes[16]} << 16) |
                                (uint32_t{bytes[17]} << 24);
        if (header == 12 || header == 40 || header == 52 || header == 56 || header == 64 || header == 108 ||
            header == 124) {
            return TImageTypeBMP;
        }
    }
    return 0;
}

TImage* NewStill(uint32_t type) {
    switch (type) {
    case TImageTypePNG:
        return new TImagePNG();
    case TImageTypeGIF:
        return new TImageGIF();
    case TImageTypeTIFF:
        return new TImageTIFF();
    case TImageTypeJPEG:
        return new TImageJPEG();
    case TImageTypeBMP:
        return new TImageBMP();
    default:
        return nullptr;
    }
}

} // namespace

TImage* TImageGenerator::CreateInstance(const void* bytes, size_t length, uint32_t typeMask) {
    // Masking can turn a recognised kind into 0. A PNG with the PNG bit off is therefore passed on
    // to the movie provider if movies are allowed.
    const uint32_t still = SniffStill(static_cast<const uint8_t*>(bytes), length) & typeMask;
    if (still != 0) {
        return NewStill(still);
    }
    // Loaded once, so the null test and the call use the same pointer even if another thread swaps
    // the provider in between.
    TMovieImageProvider* provider = g_movieProvider.load();
    if ((typeMask & TImageTypeMovie) == 0 || provider == nullptr || bytes == nullptr) {
        return nullptr;
    }
    return provider->CreateMovieImage(bytes, length);
}

uint32_t TImageGenerator::GetImageType(const char16_t* path, uint32_t typeMask, int /*mode*/) {
    std::vector<uint8_t> start;
    if (!TBaseUDetail::ReadFileStart(path, kSniffBytes + 16, start)) {
        return 0;
    }
    const uint32_t still = SniffStill(start.data(), start.size()) & typeMask;
    if (still != 0) {
        return still;
    }
    TMovieImageProvider* provider = g_movieProvider.load();
    if ((typeMask & TImageTypeMovie) == 0 || provider == nullptr) {
        return 0;
    }
    return provider->GetImageType(path) & typeMask;
}

// Unlike the overload that takes a path, this one does not ask the movie provider, so a movie in
// memory gives 0.
uint32_t TImageGenerator::GetImageType(const void* bytes, size_t length, uint32_t typeMask) {
    return SniffStill(static_cast<const uint8_t*>(bytes), length) & typeMask;
}

TMovieImageProvider* TImageGenerator::SetMovieImageProvider(TMovieImageProvider* provider) {
    // The swap is atomic and hands back the previous provider, which lets a caller restore it
    // later.
    return g_movieProvider.exchange(provider);
}

TMovieImageProvider* TImageGenerator::GetMovieImageProvider() {
    return g_movieProvider.load();
}
