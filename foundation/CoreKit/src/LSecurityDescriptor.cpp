// LSecurityDescriptor over the platform's file security.
#include "CoreKit/LSecurityDescriptor.h"

#include "os/Security.h"

namespace Velmora {

// Holds a heap copy of a file's security data, handed out as an untyped pointer. That pointer is
// null until Open succeeds and dies with the next Open, Close or destruction.
LSecurityDescriptor::LSecurityDescriptor() : descriptor_(nullptr) {}

LSecurityDescriptor::~LSecurityDescriptor() {
    Close();
}

void LSecurityDescriptor::Close() {
    delete descriptor_;
    descriptor_ = nullptr;
}

bool LSecurityDescriptor::Open(const char16_t* path, unsigned long /*requestedInformation*/) {
    // Dropping the old data first means a failed Open leaves null.
    Close();
    Os::FileSecurity security;
    if (!path || !Os::GetFileSecurity(path, security)) {
        return false;
    }
    descriptor_ = new Os::FileSecurity(security);
    return true;
}

LSecurityDescriptor::operator void*() const {
    return descriptor_;
}

} // namespace Velmora
