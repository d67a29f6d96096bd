// LDriveInformationWithoutMediaInfoList: writer drives without their media.
#pragma once

#include "Utility/LDriveInformationWithoutMediaInfo.h"
#include "Utility/UtilityExport.h"

#include <vector>

namespace Velmora {

// Holds copies of its records. One thread at a time, or a copy.
class UTILITY_API LDriveInformationWithoutMediaInfoList {
public:
    LDriveInformationWithoutMediaInfoList() = default;
    LDriveInformationWithoutMediaInfoList(const LDriveInformationWithoutMediaInfoList& other) = default;
    LDriveInformationWithoutMediaInfoList&
    operator=(const LDriveInformationWithoutMediaInfoList& other) = default;
    virtual ~LDriveInformationWithoutMediaInfoList();

    bool IsEmpty() const { return m_records.empty(); }
    unsigned GetListCount() const { return static_cast<unsigned>(m_records.size()); }
    // A copy of the record; ArrayIndexOutOfBoundsException
    // ("Velmora::LDriveInformationWithoutMediaInfoList::GetDriveInformation") at or beyond the count.
    LDriveInformationWithoutMediaInfo GetDriveInformation(unsigned index) const;
    void Clear() { m_records.clear(); }
    void AddInformation(const LDriveInformationWithoutMediaInfo& record) { m_records.push_back(record); }

private:
    std::vector<LDriveInformationWithoutMediaInfo> m_records;
};

} // namespace Velmora
