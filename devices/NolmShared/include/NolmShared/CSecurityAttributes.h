// The security attributes of the plug-ins' named events and shared files. They admit the user who
// made the object alone (permission bits 0600): the objects never open up to other accounts.
#pragma once

#include "os/Win32Handles.h"

#include <cstdint>

namespace Velmora::NolmDevices {

class CSecurityAttributes : public SECURITY_ATTRIBUTES {
public:
    // `accessMask`: what the one entry grants its owner (the file-access mask 0x1F01FF, say).
    explicit CSecurityAttributes(DWORD accessMask);
    CSecurityAttributes(const CSecurityAttributes&) = delete;
    CSecurityAttributes& operator=(const CSecurityAttributes&) = delete;
    virtual ~CSecurityAttributes();

    struct Descriptor {
        uint32_t ownerId = 0;
        DWORD accessMask = 0;
    };
    const Descriptor& GetDescriptor() const { return m_descriptor; }

private:
    Descriptor m_descriptor;
};

} // namespace Velmora::NolmDevices
