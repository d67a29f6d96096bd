// LPictureFormat: the format record of a picture file, and the target of picture conversions and
// frame extraction (the caller sets the size wanted).
#pragma once

#include "Utility/LMediaFormat.h"
#include "Utility/UtilityExport.h"

#include <cstdint>

namespace Velmora {

// Media kind 1. Public fields; throws as LMediaFormat's constructors while no video system is chosen.
struct UTILITY_API LPictureFormat : public LMediaFormat {
    // The codec field of a picture.
    enum PICTURE_CODEC : int32_t {
        PC_UNKNOWN = -1,
        PC_JPEG = 0,
        PC_GIF = 1,
        PC_PNG = 2,
        PC_BMP = 3,
        PC_TIFF = 4,
        PC_IMAGE_LIBRARY = 5, // the image library's own kind
    };

    LPictureFormat();
    LPictureFormat(const LPictureFormat& other) = default;
    LPictureFormat& operator=(const LPictureFormat& other) = default;
    ~LPictureFormat() override;

    LMediaFormat* Clone() const override;
    // The common fields, `other` an LPictureFormat, and all four picture fields equal.
    bool IsEqual(const LMediaFormat* other) const override;

    int32_t width = 0;    // pixels
    int32_t height = 0;   // pixels
    int32_t rotation = 0; // 0 none, 1 a quarter turn, 2 half a turn, 3 three quarters
    int32_t options = 0;  // option flags set only by the builders of target formats
};

} // namespace Velmora
