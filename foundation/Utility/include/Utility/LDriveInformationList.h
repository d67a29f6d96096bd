// LDriveInformationList: the writer drives with their media, as the drive manager found them.
#pragma once

#include "Utility/LDriveInformation.h"
#include "Utility/UtilityExport.h"

#include <vector>

namespace Velmora {

// Holds copies of its records. One thread at a time, or a copy.
class UTILITY_API LDriveInformationList {
public:
    LDriveInformationList() = default;
    LDriveInformationList(const LDriveInformationList& other) = default;
    LDriveInformationList& operator=(const LDriveInformationList& other) = default;
    virtual ~LDriveInformationList();

    bool IsEmpty() const { return m_records.empty(); }
    unsigned GetListCount() const { return static_cast<unsigned>(m_records.size()); }
    // A copy of the record; ArrayIndexOutOfBoundsException
    // ("Velmora::LDriveInformationList::GetDriveInformation") at or beyond the count.
    LDriveInformation GetDriveInformation(unsigned index) const;
    void Clear() { m_records.clear(); }
    void AddInformation(const LDriveInformation& record) { m_records.push_back(record); }
    // Copies the first drive whose letter index is `index` into `found` and returns its position;
    // NoSuchElementException ("Velmora::LDriveInformationList::GetDriveInfoByLetterIndex") when
    // there is none, `found` then unchanged.
    unsigned GetDriveInfoByLetterIndex(LDriveInformation::DriveLetterIndex index,
                                       LDriveInformation& found) const;

private:
    std::vector<LDriveInformation> m_records;
};

} // namespace Velmora
