// LAsBase: the held copy of an engine handle record.
#include "AsBridge/LAsBase.h"

#include <cstring>

// Keeps a private byte copy of a record whose layout only the callers know; SetImpl replaces it
// whole, and the destructor frees the last one.
LAsBase::~LAsBase() { delete[] impl_; }

void LAsBase::SetImpl(const void* record, unsigned long size) {
    unsigned char* copy = size == 0 ? nullptr : new unsigned char[size];
    if (copy != nullptr && record != nullptr) {
        std::memcpy(copy, record, size);
    } else if (copy != nullptr) {
        std::memset(copy, 0, size);
    }
    // Freed only after the copy is made, so a throwing allocation or a source inside the old
    // buffer does no harm.
    delete[] impl_;
    impl_ = copy;
}

LAsBase& LAsBase::operator=(const LAsBase&) { return *this; }
