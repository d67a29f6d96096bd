// BurnDiscUnitInfo: the position key of a clip on an HD data disc (title, cut, unit, part).
#pragma once


#include <cstdint>

namespace Velmora {

// A plain value: four unsigned numbers compared in order title, cut, unit, part. Not thread-safe.
class BurnDiscUnitInfo {
public:
    BurnDiscUnitInfo() = default;
    BurnDiscUnitInfo(uint32_t title, uint32_t cut, uint32_t unit, uint32_t part)
        : m_title(title), m_cut(cut), m_unit(unit), m_part(part) {}
    BurnDiscUnitInfo(const BurnDiscUnitInfo& other) = default;
    BurnDiscUnitInfo& operator=(const BurnDiscUnitInfo& other) = default;
    virtual ~BurnDiscUnitInfo();

    static const BurnDiscUnitInfo& ZeroUnit();
    static const BurnDiscUnitInfo& LowestUnit();
    static const BurnDiscUnitInfo& HighestUnit();

    bool IsLess(const BurnDiscUnitInfo& other) const;
    bool IsLessOrEqual(const BurnDiscUnitInfo& other) const;
    bool IsGreaterOrEqual(const BurnDiscUnitInfo& other) const;
    bool IsEqual(const BurnDiscUnitInfo& other) const;
    void Assign(const BurnDiscUnitInfo& other) { *this = other; }

    // Any key is numberable on discs 0 to 99; on later discs only the zero unit and keys between the
    // lowest and the highest unit.
    bool IsNumberable(uint32_t discIndex) const;
    // The serial number of the key on the disc (wrapping 32-bit arithmetic), or 4294967295 when the
    // key is not numberable there.
    uint32_t GetSerialNumber(uint32_t discIndex) const;

    uint32_t GetTitleNumber() const { return m_title; }
    uint32_t GetCutNumber() const { return m_cut; }
    uint32_t GetUnitNumber() const { return m_unit; }
    uint32_t GetPartNumber() const { return m_part; }
    void SetTitleNumber(uint32_t value) { m_title = value; }
    void SetCutNumber(uint32_t value) { m_cut = value; }
    void SetUnitNumber(uint32_t value) { m_unit = value; }
    void SetPartNumber(uint32_t value) { m_part = value; }

private:
    int Compare(const BurnDiscUnitInfo& other) const;

    uint32_t m_title = 0;
    uint32_t m_cut = 0;
    uint32_t m_unit = 0;
    uint32_t m_part = 0;
};

} // namespace Velmora
