// TImagePNG: the PNG picture kind, reader and writer.
#pragma once

#include "TBaseU/TBaseUExport.h"
#include "TBaseU/TImageStill.h"

// PNG (libpng): reads every PNG (16-bit channels are reduced to 8); writes grey, indexed, 24- and 32-bit
// pictures, other formats as 24-bit.
class TBASEU_API TImagePNG : public TImageStill {
public:
    // Mode 1 opens a file; mode 2 the "PNG" resource named by the path's file name in upper case
    // ("TEXT_FRAME.PNG" for ".../text_frame.png") in the current resource module (see
    // TImageStill::OpenResource). 0 or negative.
    int Open(const char16_t* path, int mode, int reserved = -1, int flags = 0) override;
    TImage* CreateObject() const override;
    const char16_t* GetDefaultExt() const override;
    uint32_t GetImageType() const override;
    bool Encode(const TImage& picture, std::vector<uint8_t>& out) const override;

protected:
    bool ReadSize(const uint8_t* bytes, size_t length, int& width, int& height) const override;
    bool Decode(const uint8_t* bytes, size_t length, TImage& picture) const override;
};
