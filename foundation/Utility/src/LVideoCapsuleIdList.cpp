// LVideoCapsuleIdList: checked access to capsule identifiers.
#include "Utility/LVideoCapsuleIdList.h"

#include "Utility/OwnedCopies.h"

namespace Velmora {

uint32_t LVideoCapsuleIdList::GetVideoCapsuleId(unsigned index) const {
    return Detail::CheckedAt(m_ids, index, "LVideoCapsuleIdList::GetVideoCapsuleId");
}

} // namespace Velmora
