// LMediaFormat: copying and comparing the common part of media format records.
#include "Utility/LMediaFormat.h"

#include "MediaFormatKind.h"

namespace Velmora {

LMediaFormat::LMediaFormat(int kind) : mediaKind(kind), duration(0) {}

LMediaFormat::~LMediaFormat() = default;

LMediaFormat* LMediaFormat::Clone() const {
    return Detail::CloneFormat(*this);
}

bool LMediaFormat::IsEqual(const LMediaFormat* other) const {
    // The identity test gives a quick answer for the same object, and the null test must come
    // before the fields are read.
    if (other == this) {
        return true;
    }
    if (other == nullptr) {
        return false;
    }
    // The duration is left out, so records that differ only in it count as equal. The file size is
    // compared in its two halves.
    return mediaKind == other->mediaKind && codec == other->codec && fileSizeLow == other->fileSizeLow &&
           fileSizeHigh == other->fileSizeHigh && streamCount == other->streamCount;
}

} // namespace Velmora
