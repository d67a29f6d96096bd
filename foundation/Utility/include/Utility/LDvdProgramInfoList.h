// LDvdProgramInfoList: the recorded programmes found on a source disc.
#pragma once

#include "Utility/LDvdProgramInfo.h"
#include "Utility/UtilityExport.h"

#include "Utility/OwnedCopies.h"

namespace Velmora {

// Owns heap copies of its records, in order. One thread at a time, or a copy.
class UTILITY_API LDvdProgramInfoList {
public:
    LDvdProgramInfoList();
    explicit LDvdProgramInfoList(const LDvdProgramInfo& info);
    LDvdProgramInfoList(const LDvdProgramInfoList& other) = default;
    // Empties this list, then adds copies of the other's records in order.
    LDvdProgramInfoList& operator=(const LDvdProgramInfoList& other) = default;
    ~LDvdProgramInfoList() = default;

    void AddProgramInfo(const LDvdProgramInfo& info) { m_records.Add(info); }
    unsigned GetCount() const { return m_records.Count(); }
    // The stored copy, valid until it is removed; ArrayIndexOutOfBoundsException
    // ("LDvdProgramInfoList::GetLDvdProgramInfo") at or beyond the count.
    const LDvdProgramInfo& GetProgramInfo(unsigned index) const;
    void Clear() { m_records.Clear(); }
    // A copy of the first record, which leaves the list; NoSuchElementException
    // ("LDvdProgramInfoList::PopFront") when the list is empty.
    LDvdProgramInfo PopFront();

private:
    Detail::OwnedCopies<LDvdProgramInfo> m_records;
};

} // namespace Velmora
