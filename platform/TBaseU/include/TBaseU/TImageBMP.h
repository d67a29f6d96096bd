// TImageBMP: the BMP picture kind, reader and writer.
#pragma once

#include "TBaseU/TBaseUExport.h"
#include "TBaseU/TImageStill.h"

// BMP (own code): reads uncompressed and bit-field bitmaps of 1 to 32 bits, either row order; writes
// indexed, 16-, 24- and 32-bit pictures, grey as indexed.
class TBASEU_API TImageBMP : public TImageStill {
public:
    TImage* CreateObject() const override;
    const char16_t* GetDefaultExt() const override;
    uint32_t GetImageType() const override;
    bool Encode(const TImage& picture, std::vector<uint8_t>& out) const override;

protected:
    bool ReadSize(const uint8_t* bytes, size_t length, int& width, int& height) const override;
    bool Decode(const uint8_t* bytes, size_t length, TImage& picture) const override;
};
