// LHardDiskCapacityList: the folders that lack disk space, as the capacity calculators report them.
#pragma once

#include "Utility/LHardDiskCapacity.h"
#include "Utility/UtilityExport.h"

#include "Utility/OwnedCopies.h"

namespace Velmora {

// Owns its records. One thread at a time, or a copy.
class UTILITY_API LHardDiskCapacityList {
public:
    LHardDiskCapacityList();
    // Copies of the other's records, in order.
    LHardDiskCapacityList(const LHardDiskCapacityList& other);
    // Frees this list's records, then copies the other's in order.
    LHardDiskCapacityList& operator=(const LHardDiskCapacityList& other);
    ~LHardDiskCapacityList();

    unsigned GetListCount() const { return m_records.Count(); }
    // ArrayIndexOutOfBoundsException ("LHardDiskCapacityList::GetHardDiskCapacity") at or beyond
    // the count.
    const LHardDiskCapacity& GetHardDiskCapacity(unsigned index) const;
    // Appends `record` and takes ownership of it; a null record is not added.
    void AddHardDiskCapacity(LHardDiskCapacity* record);
    // Appends a copy.
    void AddHardDiskCapacity(const LHardDiskCapacity& record);
    // ArrayIndexOutOfBoundsException ("LHardDiskCapacityList::GetShortageType") at or beyond the count.
    LHardDiskCapacity::ShortageType GetShortageType(unsigned index) const;

private:
    void destroyMembers();
    void copyMembers(const LHardDiskCapacityList& other);

    Detail::OwnedCopies<LHardDiskCapacity> m_records;
};

} // namespace Velmora
