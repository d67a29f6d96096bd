// TImageGenerator: picks the picture kind for a file's bytes (sniffing by content).
#pragma once

#include "TBaseU/TBaseUExport.h"

#include <cstddef>
#include <cstdint>

class TImage;
class TMovieImageProvider;

// All static; thread-safe.
class TBASEU_API TImageGenerator {
public:
    // A new, not yet opened picture object of the kind the leading `bytes` show, owned by the caller:
    // TImagePNG, TImageGIF, TImageTIFF, TImageJPEG or TImageBMP when that type is in `typeMask`, else,
    // when TImageTypeMovie is in the mask, the installed movie provider's picture. Null when no kind in
    // the mask knows the bytes.
    static TImage* CreateInstance(const void* bytes, size_t length, uint32_t typeMask);
    // The type number (TImageTypePNG, ..., TImageTypeMovie) of the file at `path`, judged by its content
    // and limited to `typeMask`; 0 when none fits or the file cannot be read. `mode` is 1.
    static uint32_t GetImageType(const char16_t* path, uint32_t typeMask, int mode);
    // The still type of the leading `bytes` limited to `typeMask` (movies are not judged here); 0 if none.
    static uint32_t GetImageType(const void* bytes, size_t length, uint32_t typeMask);

    // Installs the media engine's movie pictures (null removes them) and returns the one installed
    // before. Not owned: the provider must outlive its installation.
    static TMovieImageProvider* SetMovieImageProvider(TMovieImageProvider* provider);
    // The installed provider, or null.
    static TMovieImageProvider* GetMovieImageProvider();
};
