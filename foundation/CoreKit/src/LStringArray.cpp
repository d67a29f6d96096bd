// LStringArray: an owned vector of strings.
#include "CoreKit/LStringArray.h"

#include "CoreKit/Exceptions.h"

#include <new>

namespace Velmora {

// Owns a heap-allocated vector of strings, created with the object and freed with it, so strings_
// is non-null in every constructed array. Copies are deep. The nothrow form returns null when the
// vector object can't be allocated, which is turned into the library's own exception.
LStringArray::LStringArray() : strings_(new (std::nothrow) std::vector<LString>) {
    if (!strings_) {
        throw OutOfMemoryException("LStringArray::LStringArray");
    }
}

LStringArray::LStringArray(const LStringArray& other) : strings_(new (std::nothrow) std::vector<LString>(*other.strings_)) {
    if (!strings_) {
        throw OutOfMemoryException("LStringArray::LStringArray");
    }
}

LStringArray& LStringArray::operator=(const LStringArray& other) {
    if (this != &other) {
        *strings_ = *other.strings_;
    }
    return *this;
}

LStringArray::~LStringArray() { delete strings_; }

unsigned LStringArray::GetCount() const { return static_cast<unsigned>(strings_->size()); }

// The reference points into the vector, so adding strings or clearing the array can leave it
// dangling.
const LString& LStringArray::GetString(unsigned index) const {
    if (index >= strings_->size()) {
        throw ArrayIndexOutOfBoundsException("LStringArray::GetString");
    }
    return (*strings_)[index];
}

void LStringArray::AddString(const char16_t* text) { strings_->emplace_back(text); }

void LStringArray::AddString(const LString& text) { strings_->push_back(text); }

void LStringArray::Clear() { strings_->clear(); }

} // namespace Velmora
