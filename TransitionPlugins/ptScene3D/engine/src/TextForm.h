// The formatted text forms of the value classes and matrices.
#pragma once

#include "ptScene3DEngine/ARObject.h"
#include "ptScene3DEngine/ARVector3f.h"

#include <string>

namespace Velmora {

// The C library's formatted print of the arguments.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Formats the arguments into `object`'s text and returns that text.
ARString* SetTextForm(ARObject& object, const char* format, ...) __attribute__((format(printf, 2, 3)));

// "%f, %f, %f" of `v`, as `object`'s text.
ARString* SetVector3TextForm(ARObject& object, const ARVector3f& v);
// "%f, %f, %f, %f", as `object`'s text.
ARString* SetVector4TextForm(ARObject& object, float x, float y, float z, float w);

} // namespace Velmora
