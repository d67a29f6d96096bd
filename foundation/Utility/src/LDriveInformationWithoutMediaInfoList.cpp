// LDriveInformationWithoutMediaInfoList: indexed access.
#include "Utility/LDriveInformationWithoutMediaInfoList.h"

#include "Utility/OwnedCopies.h"

namespace Velmora {

LDriveInformationWithoutMediaInfoList::~LDriveInformationWithoutMediaInfoList() = default;

// Hands out a copy of the record, so it stays usable after the list changes. The index is not
// tested here but in CheckedAt.
LDriveInformationWithoutMediaInfo
LDriveInformationWithoutMediaInfoList::GetDriveInformation(unsigned index) const {
    return Detail::CheckedAt(m_records, index,
                             "Velmora::LDriveInformationWithoutMediaInfoList::GetDriveInformation");
}

} // namespace Velmora
