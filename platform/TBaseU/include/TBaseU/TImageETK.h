// TImageETK: the JPEG-with-Exif picture kind (a JPEG whose writer records the picture's date).
#pragma once

#include "TBaseU/TBaseUExport.h"
#include "TBaseU/TImageJPEG.h"

// Reads like TImageJPEG. When the picture carries the attribute "date_time" (Exif time text, see
// TExifFile) its writer puts an Exif block first in the file with that text as the Exif date and time,
// original date and time and digitised date and time; otherwise it writes a plain JPEG. Other
// attributes are not written.
class TBASEU_API TImageETK : public TImageJPEG {
public:
    TImage* CreateObject() const override;
    bool Encode(const TImage& picture, std::vector<uint8_t>& out) const override;
};
