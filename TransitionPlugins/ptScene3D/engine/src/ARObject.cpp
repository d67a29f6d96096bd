/*
 * Gives engine objects a name and a text that are created on first use, both held as ARString,
 * which is itself an ARObject. The base copy operations carry over only the name; text and
 * attachment stay with the object they were set on. ToString falls back to the run-time class name
 * when no text is set and stores it, so later calls return the same text.
 */
#include "ptScene3DEngine/ARObject.h"

#include "ptScene3DEngine/ARString.h"

#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

namespace Velmora {
namespace {

// The class name of `object` without its namespace.
std::string RunTimeClassName(const ARObject& object) {
    const char* mangled = typeid(object).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // If demangling fails, the mangled name is used as it is. The buffer from __cxa_demangle
    // belongs to the caller, hence the free, which accepts null.
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    // "Velmora::ARModel" has its last "::" at index 7, so the substring from 9 gives "ARModel".
    const size_t colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

} // namespace

ARObject::ARObject() = default;

ARObject::ARObject(const ARObject& other) {
    if (other.name_) {
        SetName(*other.name_);
    }
}

ARObject& ARObject::operator=(const ARObject& other) {
    // An unnamed source leaves the target's present name in place.
    if (this != &other && other.name_) {
        SetName(*other.name_);
    }
    return *this;
}

ARObject::~ARObject() = default;

ARString* ARObject::ToString() {
    if (!text_) {
        SetText(("class " + RunTimeClassName(*this)).c_str());
    }
    return text_.get();
}

void ARObject::SetName(const ARString& name) {
    if (!name_) {
        name_ = std::make_unique<ARString>();
    }
    *name_ = name;
}

ARString& ARObject::GetName() {
    if (!name_) {
        name_ = std::make_unique<ARString>();
    }
    return *name_;
}

ARString* ARObject::SetText(const ARString& text) {
    if (!text_) {
        text_ = std::make_unique<ARString>();
    }
    *text_ = text;
    return text_.get();
}

ARString* ARObject::SetText(const char* text) {
    return SetText(ARString(text));
}

void ARObject::SetAttachment(std::unique_ptr<ARObject> attachment) {
    attachment_ = std::move(attachment);
}

ARString& ARString::operator=(const ARString& other) {
    if (this != &other) {
        ARObject::operator=(other);
        text_ = other.text_;
    }
    return *this;
}

ARString::~ARString() = default;

// The returned string is owned by this one and refreshed on each call, so a pointer from an
// earlier call shows the newer text. It is built on demand because creating it in the constructor
// would recurse without end.
ARString* ARString::ToString() {
    if (!copy_) {
        copy_ = std::make_unique<ARString>();
    }
    copy_->text_ = text_;
    return copy_.get();
}

} // namespace Velmora
