// LSecurityDescriptor: a file's security descriptor, owned.
#pragma once

#include "CoreKit/CoreKitExport.h"

namespace Velmora {

namespace Os {
struct FileSecurity;
}

// Holds the descriptor of one file (owner, group, permission bits) or none. Not copied.
class COREKIT_API LSecurityDescriptor {
public:
    LSecurityDescriptor();
    LSecurityDescriptor(const LSecurityDescriptor&) = delete;
    LSecurityDescriptor& operator=(const LSecurityDescriptor&) = delete;
    ~LSecurityDescriptor();

    void Close();
    // Frees any earlier descriptor and reads the one of `path`, used as given. `requestedInformation`
    // names the parts asked for; all parts are read. False (and nothing kept) when it cannot be read.
    bool Open(const char16_t* path, unsigned long requestedInformation);
    // The descriptor (an Os::FileSecurity), or null.
    operator void*() const;

private:
    Os::FileSecurity* descriptor_;
};

} // namespace Velmora
