// LDvdProgramInfoList: the owned copies of recorded programmes.
#include "Utility/LDvdProgramInfoList.h"

namespace Velmora {

LDvdProgramInfoList::LDvdProgramInfoList() = default;

// Starts a list of one record by way of AddProgramInfo.
LDvdProgramInfoList::LDvdProgramInfoList(const LDvdProgramInfo& info) {
    AddProgramInfo(info);
}

// The reference points to the list's own record, so it must not be used after that record has been
// popped.
const LDvdProgramInfo& LDvdProgramInfoList::GetProgramInfo(unsigned index) const {
    return m_records.At(index, "LDvdProgramInfoList::GetLDvdProgramInfo");
}

// Returns the record by value, since it no longer belongs to the list afterwards.
LDvdProgramInfo LDvdProgramInfoList::PopFront() {
    return m_records.PopFront("LDvdProgramInfoList::PopFront");
}

} // namespace Velmora
