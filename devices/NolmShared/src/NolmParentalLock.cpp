#include "NolmShared/NolmParentalLock.h"

namespace Velmora::NolmDevices {

namespace {

constexpr uint32_t kSystemBits = 0xFC000000u;
constexpr uint32_t kLevelBits = 0x03F00000u;
constexpr uint32_t kUsTvSystem = 0x04000000u;

// Level codes 1 to 6 and 9 to 14 give levels 1 to 6; every other code gives 0.
int32_t LevelOfCode(uint32_t code) {
    const uint32_t value = (code & kLevelBits) >> 20;
    if (value >= 1 && value <= 6) {
        return static_cast<int32_t>(value);
    }
    if (value >= 9 && value <= 14) {
        return static_cast<int32_t>(value - 8);
    }
    return 0;
}

} // namespace

NolmParentalLock::NolmParentalLock()
    : m_table{{{1, 1, 0}, {1, 2, 0}, {1, 3, 0}, {1, 4, 0}, {1, 5, 0}, {1, 6, 0},
               {2, 1, 0}, {2, 2, 0}, {2, 3, 0}, {2, 4, 0}, {2, 5, 0}, {2, 6, 0},
               {0, 0, 0}}} {}

NolmParentalLock::Entry* NolmParentalLock::Find(int32_t system, int32_t level) {
    for (Entry& entry : m_table) {
        if (entry.system == system && entry.level == level) {
            return &entry;
        }
    }
    return nullptr;
}

HRESULT NolmParentalLock::GetCurrentRating(int32_t* system, int32_t* level, int32_t* attribute) {
    MyAutoLock guard(&m_lock);
    if (system == nullptr || level == nullptr || attribute == nullptr) {
        return E_POINTER;
    }
    *system = m_system;
    *level = m_level;
    *attribute = m_attribute;
    return S_OK;
}

HRESULT NolmParentalLock::SetCurrentRating(int32_t system, int32_t level, int32_t attribute) {
    MyAutoLock guard(&m_lock);
    if (Find(system, level) == nullptr) {
        return E_INVALIDARG;
    }
    m_system = system;
    m_level = level;
    m_attribute = attribute;
    return S_OK;
}

HRESULT NolmParentalLock::SetRatingCode(uint32_t code) {
    MyAutoLock guard(&m_lock);
    const int32_t level = LevelOfCode(code);
    const uint32_t systemPart = code & kSystemBits;
    if (level == 0 || (systemPart != 0 && systemPart != kUsTvSystem)) {
        return SetCurrentRating(kSystemNone, 0, ConNone);
    }
    if (systemPart == 0) {
        return SetCurrentRating(kSystemMpaa, level, ConNone);
    }
    return SetCurrentRating(kSystemUsTv, level, static_cast<int32_t>(code & 0xFFFFu));
}

HRESULT NolmParentalLock::PutLockSetting(int32_t system, int32_t level, int32_t mask) {
    MyAutoLock guard(&m_lock);
    Entry* entry = Find(system, level);
    if (entry == nullptr) {
        return E_INVALIDARG;
    }
    entry->mask = mask;
    return S_OK;
}

HRESULT NolmParentalLock::GetLockSetting(int32_t system, int32_t level, int32_t* mask) {
    MyAutoLock guard(&m_lock);
    if (mask == nullptr) {
        return E_POINTER;
    }
    const Entry* entry = Find(system, level);
    if (entry == nullptr) {
        return E_INVALIDARG;
    }
    *mask = entry->mask;
    return S_OK;
}

HRESULT NolmParentalLock::CanShow(int32_t* permission) {
    MyAutoLock guard(&m_lock);
    if (permission == nullptr) {
        return E_POINTER;
    }
    const Entry* entry = Find(m_system, m_level);
    *permission = (entry == nullptr || (entry->mask & m_attribute) == 0) ? 1 : 0;
    return S_OK;
}

} // namespace Velmora::NolmDevices
