// TImageGIF: the GIF picture kind, reader and writer.
#pragma once

#include "TBaseU/TBaseUExport.h"
#include "TBaseU/TImageStill.h"

// GIF (giflib): reads the first frame as an indexed picture (32-bit when it has a transparent colour);
// writes indexed pictures as they are and others with a palette of their own colours (up to 256) or a
// fixed 6x7x6 colour cube; alpha is not written.
class TBASEU_API TImageGIF : public TImageStill {
public:
    TImage* CreateObject() const override;
    const char16_t* GetDefaultExt() const override;
    uint32_t GetImageType() const override;
    bool Encode(const TImage& picture, std::vector<uint8_t>& out) const override;

protected:
    bool ReadSize(const uint8_t* bytes, size_t length, int& width, int& height) const override;
    bool Decode(const uint8_t* bytes, size_t length, TImage& picture) const override;
};
