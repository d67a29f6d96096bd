// TMovieImageProvider: how the media engine lends its movie pictures to TImageGenerator.
#pragma once

#include <cstddef>
#include <cstdint>

class TImage;

// Installed with TImageGenerator::SetMovieImageProvider by the media engine (the library itself has no
// movie decoder). Its operations may be called from any thread at any time while installed, so they
// must be thread-safe; they never throw.
class TMovieImageProvider {
public:
    virtual ~TMovieImageProvider() = default;

    // A new, not yet opened movie picture (a TImage subclass whose GetTypeFlags() has bits of
    // TImageTypeMovieMask) for a file that starts with `bytes`, owned by the caller; null when the
    // bytes are not a movie the engine decodes. After every decode (GetImage, GetNextImage) the
    // picture's number attribute "current_frame" is the index of the frame it holds.
    virtual TImage* CreateMovieImage(const void* bytes, size_t length) = 0;
    // True when the engine knows the data that starts with `bytes` (movies and the stills it accepts):
    // the engine's known-data gate.
    virtual bool IsSupported(const void* bytes, size_t length) = 0;
    // TImageTypeMovie when the file at `path` is a movie the engine decodes, else 0.
    virtual uint32_t GetImageType(const char16_t* path) = 0;
};
