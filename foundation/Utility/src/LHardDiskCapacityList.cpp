// LHardDiskCapacityList: the owned records of folders that lack space.
#include "Utility/LHardDiskCapacityList.h"

namespace Velmora {

LHardDiskCapacityList::LHardDiskCapacityList() = default;

LHardDiskCapacityList::LHardDiskCapacityList(const LHardDiskCapacityList& other) {
    copyMembers(other);
}

LHardDiskCapacityList& LHardDiskCapacityList::operator=(const LHardDiskCapacityList& other) {
    // Without this test, assigning a list to itself would clear the records before they could be
    // copied.
    if (this != &other) {
        destroyMembers();
        copyMembers(other);
    }
    return *this;
}

LHardDiskCapacityList::~LHardDiskCapacityList() = default;

const LHardDiskCapacity& LHardDiskCapacityList::GetHardDiskCapacity(unsigned index) const {
    // No range test is made here; the index goes to At together with the name of this method.
    return m_records.At(index, "LHardDiskCapacityList::GetHardDiskCapacity");
}

// Hands the record itself to the list through Adopt, whereas the overload below takes a reference
// and leaves the caller's object with the caller.
void LHardDiskCapacityList::AddHardDiskCapacity(LHardDiskCapacity* record) {
    m_records.Adopt(record);
}

void LHardDiskCapacityList::AddHardDiskCapacity(const LHardDiskCapacity& record) {
    m_records.Add(record);
}

LHardDiskCapacity::ShortageType LHardDiskCapacityList::GetShortageType(unsigned index) const {
    return m_records.At(index, "LHardDiskCapacityList::GetShortageType").shortageType;
}

// Serves assignment only. The destructor is defaulted and leaves the cleanup to m_records.
void LHardDiskCapacityList::destroyMembers() {
    m_records.Clear();
}

void LHardDiskCapacityList::copyMembers(const LHardDiskCapacityList& other) {
    // Relies on the container's own assignment, for the copy constructor as well as for operator=.
    m_records = other.m_records;
}

} // namespace Velmora
