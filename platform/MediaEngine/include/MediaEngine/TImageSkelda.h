// TImageSkelda: the media engine's movie picture, a TImage that decodes frames of a movie file.
#pragma once

#include "MediaEngine/MediaEngineExport.h"

#include "TBaseU/TImage.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Velmora {
class MovieFrameReader;
}

// A movie source: Open(path, 1) opens the file, GetDimension gives the coded frame size, GetImage(ms)
// decodes the frame shown at that position into this picture (24-bit, blue-green-red), GetPreview
// decodes the first frame fitted into a box. Failures return negative values and leave the previous
// picture as it was. One thread at a time; copies share nothing (a copy holds the picture, not the
// open file).
//
// Loading the MediaEngine library installs the engine's movie pictures and known-data gate in
// TImageGenerator.
class MEDIAENGINE_API TImageSkelda : public TImage {
public:
    TImageSkelda();
    TImageSkelda(const TImageSkelda& other);
    TImageSkelda& operator=(const TImageSkelda& other);
    ~TImageSkelda() override;

    // The known-data gate: true when `bytes` (the first 1024 bytes of a file, or all of a shorter
    // one) start a movie, a sound file or a still picture the engine knows. Text, empty data and
    // fewer than 12 bytes are refused. Thread-safe.
    static bool IsSupported(const void* bytes, size_t length);

    TImage* CreateObject() const override;
    uint32_t GetTypeFlags() const override;
    const char16_t* GetDefaultExt() const override;
    int Open(const char16_t* path, int mode, int reserved = -1, int flags = 0) override;
    int Load(const void* bytes, int mode, size_t length) override;
    void Close() override;
    int GetDimension(int* width, int* height) override;
    // The frame size at its display aspect: the coded height and the width it shows at (720x480
    // DV at 4:3 gives 640x480). Negative without an open movie.
    int GetDisplayDimension(int* width, int* height);
    int GetImage(uint32_t milliseconds) override;
    int GetPreview(int width, int height) override;
    // Decoded at the smallest reduction the decoder offers where every picture stands alone (DV,
    // Motion JPEG: a half, a quarter or an eighth) that is still at least width x height, the reduced
    // picture as it is.
    int GetImageForSize(uint32_t milliseconds, int width, int height) override;
    int GetNextImage() override;
    uint32_t GetImageType() const override;
    int SetSetting(int setting) override;

private:
    // Whether the picture held is a 24-bit one of width x height (decoded into again).
    bool IsPictureOf(int width, int height) const;
    // Decodes the frame at `milliseconds` scaled to width x height (0 x 0: the coded size).
    int Decode(uint32_t milliseconds, int width, int height);

    std::unique_ptr<Velmora::MovieFrameReader> m_reader;
};
