// LVideoCapsuleIdList: the numeric identifiers of video capsules handed to the main program.
#pragma once

#include "Utility/UtilityExport.h"

#include <cstdint>
#include <vector>

namespace Velmora {

// A value list. One thread at a time, or a copy.
class UTILITY_API LVideoCapsuleIdList {
public:
    LVideoCapsuleIdList() = default;
    LVideoCapsuleIdList(const LVideoCapsuleIdList& other) = default;
    LVideoCapsuleIdList& operator=(const LVideoCapsuleIdList& other) = default;
    ~LVideoCapsuleIdList() = default;

    void AddVideoCapsuleId(uint32_t id) { m_ids.push_back(id); }
    unsigned GetCount() const { return static_cast<unsigned>(m_ids.size()); }
    // ArrayIndexOutOfBoundsException ("LVideoCapsuleIdList::GetVideoCapsuleId") at or beyond the count.
    uint32_t GetVideoCapsuleId(unsigned index) const;
    void Clear() { m_ids.clear(); }

private:
    std::vector<uint32_t> m_ids;
};

} // namespace Velmora
