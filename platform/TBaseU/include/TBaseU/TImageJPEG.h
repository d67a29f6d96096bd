// TImageJPEG: the JPEG picture kind, reader and writer.
#pragma once

#include "TBaseU/TBaseUExport.h"
#include "TBaseU/TImageStill.h"

// JPEG (libjpeg-turbo): reads baseline and progressive JPEG (grey stays grey, CMYK is refused) and sets
// the attribute "date_time" from an Exif date; writes 24-bit or grey pictures at quality 90, others as
// 24-bit.
class TBASEU_API TImageJPEG : public TImageStill {
public:
    TImage* CreateObject() const override;
    const char16_t* GetDefaultExt() const override;
    uint32_t GetImageType() const override;
    bool Encode(const TImage& picture, std::vector<uint8_t>& out) const override;

protected:
    bool ReadSize(const uint8_t* bytes, size_t length, int& width, int& height) const override;
    bool Decode(const uint8_t* bytes, size_t length, TImage& picture) const override;
    // Decodes at 1/2, 1/4 or 1/8 scale when that still covers width x height.
    bool DecodeReduced(const uint8_t* bytes, size_t length, int width, int height,
                       TImage& picture) const override;
};
