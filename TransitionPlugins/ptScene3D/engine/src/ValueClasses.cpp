// The text forms of the value classes: formatted anew on every call, kept as the object's text.
#include "ptScene3DEngine/ARColorf.h"
#include "ptScene3DEngine/ARDimension.h"
#include "ptScene3DEngine/ARFloat.h"
#include "ptScene3DEngine/ARInteger.h"
#include "ptScene3DEngine/ARPoint.h"
#include "ptScene3DEngine/ARRectangle.h"
#include "ptScene3DEngine/ARRotationf.h"
#include "ptScene3DEngine/ARScalingf.h"
#include "ptScene3DEngine/ARString.h"
#include "ptScene3DEngine/ARTranslationf.h"
#include "ptScene3DEngine/ARVector2f.h"
#include "ptScene3DEngine/ARVector4f.h"

#include "TextForm.h"

namespace Velmora {

// The pattern prints six decimals, so 0.5 becomes 0.500000.
ARString* ARFloat::ToString() {
    return SetTextForm(*this, "%f", static_cast<double>(value));
}

ARString* ARInteger::ToString() {
    return SetTextForm(*this, "%d", value);
}

ARString* ARVector2f::ToString() {
    return SetTextForm(*this, "%f, %f", static_cast<double>(x), static_cast<double>(y));
}

// The vector is passed twice: once as the object that receives the text and once as the source of
// the numbers.
ARString* ARVector3f::ToString() {
    return SetVector3TextForm(*this, *this);
}

ARString* ARVector4f::ToString() {
    return SetVector4TextForm(*this, x, y, z, w);
}

// The components are printed in the order red, green, blue, alpha, in the same form as a
// four-component vector.
ARString* ARColorf::ToString() {
    return SetVector4TextForm(*this, red, green, blue, alpha);
}

// Unlike the float classes, the integer geometry classes put their name and field names into the
// text, as in ARDimension[width=4,height=2].
ARString* ARDimension::ToString() {
    return SetTextForm(*this, "ARDimension[width=%d,height=%d]", width, height);
}

ARString* ARPoint::ToString() {
    return SetTextForm(*this, "ARPoint[x=%d,y=%d]", x, y);
}

// Position and size are written flat, not as nested point and dimension texts.
ARString* ARRectangle::ToString() {
    return SetTextForm(*this, "ARRectangle[x=%d,y=%d,width=%d,height=%d]", position.x, position.y, size.width,
                       size.height);
}

// Scaling, rotation and translation share the plain three-number form, so their texts do not tell
// which class they came from.
ARString* ARScalingf::ToString() {
    return SetVector3TextForm(*this, scale);
}

// The angles are printed as stored, without conversion to another unit.
ARString* ARRotationf::ToString() {
    return SetVector3TextForm(*this, angles);
}

ARString* ARTranslationf::ToString() {
    return SetVector3TextForm(*this, offset);
}

} // namespace Velmora
