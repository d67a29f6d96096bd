// TImagePNG: the PNG picture kind, reader and writer.
#pragma once

#include "TBaseU/TBaseUExport.h"
#include "TBaseU/TImageStill.h"

// PNG (libpng): reads every PNG (16-bit channels are reduced to 8); writes grey, indexed, 24- and 32-bit
// pictures, other formats as 24-bit.
class TBASEU_API TImagePNG : public TImageStill {
public:
    // Mode 1 opens a file; mode 2 the "PNG" resource of the current resource module named by an id
    // (MAKEINTRESOURCEW) or by the path's file name in any case ("TEXT_FRAME.PNG" for
    // ".../text_frame.png"); see TImageStill::OpenResource.
    TImage* CreateObject() const override;
    const char16_t* GetDefaultExt() const override;
    uint32_t GetImageType() const override;
    bool Encode(const TImage& picture, std::vector<uint8_t>& out) const override;

protected:
    const char16_t* ResourceType() const override;
    bool ReadSize(const uint8_t* bytes, size_t length, int& width, int& height) const override;
    bool Decode(const uint8_t* bytes, size_t length, TImage& picture) const override;
};
