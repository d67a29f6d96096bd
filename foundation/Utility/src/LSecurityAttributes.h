// LSecurityAttributes: the permissions given to folders and files the suite copies for the authoring side.
#pragma once

#include "CoreKit/LFileUtility.h"

namespace Velmora {

// Owner-only access: folders 0700, files 0600 (LFolder never gives files the execute bits). The
// copies of installed style files are made this way, so no one else can change what the authoring
// engine later reads.
class LSecurityAttributes {
public:
    LSecurityAttributes() { m_attributes.permissionBits = 0700; }
    LSecurityAttributes(const LSecurityAttributes&) = delete;
    LSecurityAttributes& operator=(const LSecurityAttributes&) = delete;
    virtual ~LSecurityAttributes() = default;

    SECURITY_ATTRIBUTES* Get() { return &m_attributes; }

private:
    SECURITY_ATTRIBUTES m_attributes;
};

} // namespace Velmora
