// LDriveInformationList: indexed access and the search by drive letter.
#include "Utility/LDriveInformationList.h"

#include "Utility/OwnedCopies.h"

namespace Velmora {

LDriveInformationList::~LDriveInformationList() = default;

// Returns a copy, so changes made by the caller do not reach the list. The index is checked in
// CheckedAt, which also gets the method's name.
LDriveInformation LDriveInformationList::GetDriveInformation(unsigned index) const {
    return Detail::CheckedAt(m_records, index, "Velmora::LDriveInformationList::GetDriveInformation");
}

unsigned LDriveInformationList::GetDriveInfoByLetterIndex(LDriveInformation::DriveLetterIndex index,
                                                          LDriveInformation& found) const {
    // The first match wins if two records share a letter. A record with letter "D:" is found by
    // index 3, since A counts as 0.
    for (size_t position = 0; position < m_records.size(); ++position) {
        if (m_records[position].GetDriveLetterIndexWithoutMedia() == index) {
            found = m_records[position];
            return static_cast<unsigned>(position);
        }
    }
    // With no match, found is left untouched and the caller has to handle the exception, as there
    // is no return value for "not found".
    throw NoSuchElementException("Velmora::LDriveInformationList::GetDriveInfoByLetterIndex");
}

} // namespace Velmora
