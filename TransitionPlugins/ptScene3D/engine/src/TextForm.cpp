/*
 * Turns printf-style arguments into a std::string or into an object's text. The public functions
 * open the argument list, let FormatList do the formatting and close the list again; the vector
 * forms only add a fixed pattern on top.
 */
#include "TextForm.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace Velmora {
namespace {

std::string FormatList(const char* format, va_list args) {
    va_list copy;
    // The first print uses up the list it is given, so it gets a copy and args stays fresh for a
    // second print.
    va_copy(copy, args);
    char small[256];
    const int length = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (length < 0) {
        return {};
    }
    // The length excludes the terminating null: 255 characters still fit in small, while 256 need
    // the larger buffer.
    if (static_cast<size_t>(length) < sizeof small) {
        return std::string(small, static_cast<size_t>(length));
    }
    std::vector<char> large(static_cast<size_t>(length) + 1);
    std::vsnprintf(large.data(), large.size(), format, args);
    return std::string(large.data(), static_cast<size_t>(length));
}

} // namespace

std::string FormatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatList(format, args);
    va_end(args);
    return text;
}

ARString* SetTextForm(ARObject& object, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = FormatList(format, args);
    va_end(args);
    return object.SetText(text.c_str());
}

ARString* SetVector3TextForm(ARObject& object, const ARVector3f& v) {
    return SetTextForm(object, "%f, %f, %f", static_cast<double>(v.x), static_cast<double>(v.y),
                       static_cast<double>(v.z));
}

ARString* SetVector4TextForm(ARObject& object, float x, float y, float z, float w) {
    return SetTextForm(object, "%f, %f, %f, %f", static_cast<double>(x), static_cast<double>(y),
                       static_cast<double>(z), static_cast<double>(w));
}

} // namespace Velmora
