// LPictureFormat: copying and comparing picture format records.
#include "Utility/LPictureFormat.h"

#include "MediaFormatKind.h"

#include <tuple>

namespace Velmora {

namespace {

// Equality of two picture formats rests on the four values tied here: IsEqual hands this function
// to IsEqualKind together with both records, so a field missing from the tie would not be
// compared.
auto PictureFields(const LPictureFormat& f) {
    return std::tie(f.width, f.height, f.rotation, f.options);
}

} // namespace

LPictureFormat::LPictureFormat() : LMediaFormat(MK_PICTURE) {}

LPictureFormat::~LPictureFormat() = default;

LMediaFormat* LPictureFormat::Clone() const {
    return Detail::CloneFormat(*this);
}

bool LPictureFormat::IsEqual(const LMediaFormat* other) const {
    return Detail::IsEqualKind(*this, other, PictureFields);
}

} // namespace Velmora
