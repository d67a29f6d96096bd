// TImageTIFF: the TIFF picture kind, reader and writer.
#pragma once

#include "TBaseU/TBaseUExport.h"
#include "TBaseU/TImageStill.h"

// TIFF (libtiff): reads the first page in any layout libtiff converts to RGBA (unassociated alpha comes
// back premultiplied); writes grey, 24- and 32-bit pictures (others as 24-bit), LZW compressed.
class TBASEU_API TImageTIFF : public TImageStill {
public:
    TImage* CreateObject() const override;
    const char16_t* GetDefaultExt() const override;
    uint32_t GetImageType() const override;
    bool Encode(const TImage& picture, std::vector<uint8_t>& out) const override;

protected:
    bool ReadSize(const uint8_t* bytes, size_t length, int& width, int& height) const override;
    bool Decode(const uint8_t* bytes, size_t length, TImage& picture) const override;
};
