// LImageGeneratorWrapper: the media engine's gate in front of the image library's generator.
#include "FormatShifter/LImageGeneratorWrapper.h"

#include "MediaEngine/MenuMovieCopies.h"
#include "TBaseU/TFileMapping.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TImageGenerator.h"
#include "TBaseU/TMovieImageProvider.h"
#include "TBaseU/TPathTool.h"
#include "os/Text.h"

#include <algorithm>

namespace Velmora {

namespace {

// Maps the file and hands its leading bytes (at most kProbeBytes) to `use`; false when the file cannot
// be mapped or is empty.
template <typename Use> bool WithLeadingBytes(const char16_t* path, Use use) {
    TFileMapping mapping;
    if (path == nullptr || mapping.Create(path, 1, 0) == 0) {
        return false;
    }
    // Caps the view at the probe size, so a huge movie costs no more than its head; a file shorter
    // than kProbeBytes is handed over whole.
    const int64_t length = std::min(mapping.GetSize(), LImageGeneratorWrapper::kProbeBytes);
    // A length of zero skips the lock and gives null, so an empty file and a failed lock leave by
    // the same return.
    const uint8_t* bytes = length > 0 ? mapping.Lock(0, length) : nullptr;
    if (bytes == nullptr) {
        return false;
    }
    // The bytes are mapped only until Unlock, so the callback must finish with them and not keep
    // the pointer.
    use(bytes, static_cast<size_t>(length));
    mapping.Unlock();
    return true;
}

} // namespace

TImage* LImageGeneratorWrapper::CreateInstance(const char16_t* path) {
    return createInstance(path, kAllTypes);
}

// The ordinary image is made first because its type decides the rest: stills and failures go back
// unchanged. For a movie a menu copy takes its place and the first image is deleted; when there is
// no copy, the movie's own image is returned.
TImage* LImageGeneratorWrapper::CreateMenuInstance(const char16_t* path) {
    TImage* image = createInstance(path, kAllTypes);
    if (image == nullptr || (image->GetImageType() & kMovieTypes) == 0) {
        return image;
    }
    if (TImage* copy = MenuMovieCopies::CreatePicture(path)) {
        delete image;
        return copy;
    }
    return image;
}

TImage* LImageGeneratorWrapper::CreateInstanceStillOnly(const char16_t* path) {
    return createInstance(path, kStillTypes);
}

TImage* LImageGeneratorWrapper::CreateInstanceMovieOnly(const char16_t* path) {
    return createInstance(path, kMovieTypes);
}

uint32_t LImageGeneratorWrapper::GetImageType(const char16_t* path) {
    return getImageType(path, kAllTypes);
}

uint32_t LImageGeneratorWrapper::GetImageTypeStillOnly(const char16_t* path) {
    return getImageType(path, kStillTypes);
}

uint32_t LImageGeneratorWrapper::GetImageTypeMovieOnly(const char16_t* path) {
    return getImageType(path, kMovieTypes);
}

// False without a registered movie engine, and also when the file cannot be mapped, since the
// engine then never sees any bytes.
bool LImageGeneratorWrapper::canUseSkelda(const char16_t* path) {
    TMovieImageProvider* engine = TImageGenerator::GetMovieImageProvider();
    if (engine == nullptr) {
        return false;
    }
    bool supported = false;
    const bool mapped = WithLeadingBytes(
        path, [&](const uint8_t* bytes, size_t length) { supported = engine->IsSupported(bytes, length); });
    return mapped && supported;
}

// The gate applies to every mask, stills included. The file is mapped once for the check and again
// for the creation, so the image stays null if the second mapping fails.
TImage* LImageGeneratorWrapper::createInstance(const char16_t* path, uint32_t mask) {
    if (!canUseSkelda(path)) {
        return nullptr;
    }
    TImage* image = nullptr;
    WithLeadingBytes(path, [&](const uint8_t* bytes, size_t length) {
        image = TImageGenerator::CreateInstance(bytes, length, mask);
    });
    return image;
}

uint32_t LImageGeneratorWrapper::getImageType(const char16_t* path, uint32_t mask) {
    if (path == nullptr) {
        return 0;
    }
    const uint32_t type = TImageGenerator::GetImageType(path, mask, 1);
    // The engine is asked only about files recognised as movies, which spares other types the
    // mapping.
    if (type == TImageTypeMovie && !canUseSkelda(path)) {
        return 0;
    }
    // A JPEG named with this extension is reported as no image, in any letter case: "photo.JPE"
    // gives 0, while "photo.jpg" keeps its type.
    if (type == TImageTypeJPEG && Os::CompareNoCase(TPathTool::GetFileExt(path).str(), u".jpe") == 0) {
        return 0;
    }
    return type;
}

} // namespace Velmora
