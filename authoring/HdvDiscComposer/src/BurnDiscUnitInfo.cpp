// BurnDiscUnitInfo: order, numberability and serial numbers of clip keys.
#include "BurnDiscUnitInfo.h"

namespace Velmora {

BurnDiscUnitInfo::~BurnDiscUnitInfo() = default;

const BurnDiscUnitInfo& BurnDiscUnitInfo::ZeroUnit() {
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference.
    static const BurnDiscUnitInfo zero(0, 0, 0, 0);
    return zero;
}

const BurnDiscUnitInfo& BurnDiscUnitInfo::LowestUnit() {
    static const BurnDiscUnitInfo lowest(1, 1, 1, 0);
    return lowest;
}

const BurnDiscUnitInfo& BurnDiscUnitInfo::HighestUnit() {
    static const BurnDiscUnitInfo highest(99, 99, 99, 9);
    return highest;
}

// The first differing number decides and later ones are ignored: (1, 2, 0, 0) is greater than (1,
// 1, 99, 9) because the cuts differ first.
int BurnDiscUnitInfo::Compare(const BurnDiscUnitInfo& other) const {
    const uint32_t mine[] = {m_title, m_cut, m_unit, m_part};
    const uint32_t theirs[] = {other.m_title, other.m_cut, other.m_unit, other.m_part};
    for (int i = 0; i < 4; ++i) {
        if (mine[i] != theirs[i]) {
            return mine[i] < theirs[i] ? -1 : 1;
        }
    }
    return 0;
}

bool BurnDiscUnitInfo::IsLess(const BurnDiscUnitInfo& other) const {
    return Compare(other) < 0;
}

bool BurnDiscUnitInfo::IsLessOrEqual(const BurnDiscUnitInfo& other) const {
    return Compare(other) <= 0;
}

bool BurnDiscUnitInfo::IsGreaterOrEqual(const BurnDiscUnitInfo& other) const {
    return Compare(other) >= 0;
}

bool BurnDiscUnitInfo::IsEqual(const BurnDiscUnitInfo& other) const {
    return Compare(other) == 0;
}

bool BurnDiscUnitInfo::IsNumberable(uint32_t discIndex) const {
    if (discIndex <= 99) {
        return true;
    }
    // The range test uses that same order, not a limit on each number: on disc 100 the key (5, 0,
    // 0, 0) passes, since title 5 alone decides against both bounds.
    return IsEqual(ZeroUnit()) || (IsGreaterOrEqual(LowestUnit()) && IsLessOrEqual(HighestUnit()));
}

uint32_t BurnDiscUnitInfo::GetSerialNumber(uint32_t discIndex) const {
    if (!IsNumberable(discIndex)) {
        return 0xFFFFFFFFu;
    }
    // Mixed-radix number with one-based title, cut and unit and a zero-based part. On disc 0, (1,
    // 1, 1, 0) gives 0 and (99, 99, 99, 9) gives 9702989; (1, 1, 1, 0) on disc 1 follows with
    // 9702990.
    uint32_t n = discIndex * 99u + m_title - 1u;
    n = n * 99u + m_cut - 1u;
    n = n * 99u + m_unit - 1u;
    return n * 10u + m_part;
}

} // namespace Velmora
