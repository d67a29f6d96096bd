// Owner-only security attributes.
#include "NolmShared/CSecurityAttributes.h"

#include <unistd.h>

namespace Velmora::NolmDevices {
namespace {
// Fills the inherited structure for one owner, the effective user, and points its descriptor at a
// member of the same object, so the object must outlive every use of that pointer.
constexpr uint32_t kOwnerOnly = 0600;
}

CSecurityAttributes::CSecurityAttributes(DWORD accessMask) {
    m_descriptor.ownerId = static_cast<uint32_t>(geteuid());
    m_descriptor.accessMask = accessMask;
    permissionBits = kOwnerOnly;
    nLength = sizeof(SECURITY_ATTRIBUTES);
    lpSecurityDescriptor = &m_descriptor;
    bInheritHandle = FALSE;
}

CSecurityAttributes::~CSecurityAttributes() {
    lpSecurityDescriptor = nullptr;
    m_descriptor = Descriptor();
}

} // namespace Velmora::NolmDevices
