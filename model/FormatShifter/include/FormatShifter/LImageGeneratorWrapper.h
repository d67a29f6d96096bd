// LImageGeneratorWrapper: the suite's one way from a picture or movie file to an image object.
#pragma once

#include "FormatShifter/FormatShifterExport.h"

#include <cstdint>

class TImage;

namespace Velmora {

// All static; thread-safe; nothing throws (every refusal is a null image or type 0).
//
// A file reaches the image library's generator only through the media engine's known-data gate: the
// file's first 1024 bytes (all of a shorter file) must be accepted by the engine's IsSupported, reached
// through the movie provider the engine installs in TImageGenerator. With no engine installed every
// file is refused.
class FORMATSHIFTER_API LImageGeneratorWrapper {
public:
    // The generator's full type mask (the still types and the movie type), and its two halves.
    static constexpr uint32_t kAllTypes = 0x08000EC0;
    static constexpr uint32_t kStillTypes = kAllTypes & 0xFFFF;
    static constexpr uint32_t kMovieTypes = kAllTypes & 0x0F000000;
    // How many leading bytes of a file the gate and the generator look at.
    static constexpr int64_t kProbeBytes = 1024;

    // A new image object of the right kind for the file at `path`, not yet opened, owned by the caller;
    // null when the gate or the generator refuses.
    static TImage* CreateInstance(const char16_t* path);
    // The same for a page of a menu render: a movie that the render reads at the menu's size
    // (MediaEngine's MenuMovieCopies) gives a picture over that copy, opened; anything else as
    // CreateInstance gives it.
    static TImage* CreateMenuInstance(const char16_t* path);
    // The same, limited to the still types.
    static TImage* CreateInstanceStillOnly(const char16_t* path);
    // The same, limited to the movie type.
    static TImage* CreateInstanceMovieOnly(const char16_t* path);
    // The generator's type number for the file, 0 when refused: a movie the gate refuses, and a JPEG
    // named ".jpe" (in any letter case), are refused.
    static uint32_t GetImageType(const char16_t* path);
    static uint32_t GetImageTypeStillOnly(const char16_t* path);
    static uint32_t GetImageTypeMovieOnly(const char16_t* path);

private:
    static bool canUseSkelda(const char16_t* path);
    static TImage* createInstance(const char16_t* path, uint32_t mask);
    static uint32_t getImageType(const char16_t* path, uint32_t mask);
};

} // namespace Velmora
