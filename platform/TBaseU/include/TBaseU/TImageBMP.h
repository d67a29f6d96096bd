// TImageBMP: the BMP picture kind, reader and writer.
#pragma once

#include "TBaseU/TBaseUExport.h"
#include "TBaseU/TImageStill.h"

// BMP (own code): reads uncompressed and bit-field bitmaps of 1 to 32 bits, either row order; writes
// indexed, 16-, 24- and 32-bit pictures, grey as indexed. Mode 2 opens the RT_BITMAP resource (a packed
// bitmap) of the current resource module named by an id (MAKEINTRESOURCEW) or by the path's file name.
class TBASEU_API TImageBMP : public TImageStill {
public:
    TImage* CreateObject() const override;
    const char16_t* GetDefaultExt() const override;
    uint32_t GetImageType() const override;
    bool Encode(const TImage& picture, std::vector<uint8_t>& out) const override;

protected:
    const char16_t* ResourceType() const override;
    bool ResourceToFile(std::vector<uint8_t>& bytes) const override;
    bool ReadSize(const uint8_t* bytes, size_t length, int& width, int& height) const override;
    bool Decode(const uint8_t* bytes, size_t length, TImage& picture) const override;
};
