// The parental lock of the TV preview and the capsule rating: the programme's current content rating,
// decoded from the source's rating code, and a lock table that says, for each rating system and level,
// which content attributes are locked.
#pragma once

#include "NolmShared/MyCritSec.h"

#include "COM/ComBase.h"

#include <array>
#include <cstdint>

namespace Velmora::NolmDevices {

class NolmParentalLock {
public:
    // Rating systems.
    static constexpr int32_t kSystemNone = 0;
    static constexpr int32_t kSystemMpaa = 1;
    static constexpr int32_t kSystemUsTv = 2;
    // Levels of the film rating (7 is named but never decoded and has no table entry).
    enum MpaaLevel : int32_t { MPAA_G = 1, MPAA_PG, MPAA_PG13, MPAA_R, MPAA_NC17, MPAA_X, NOTRATED };
    // Levels of the US TV rating.
    enum UsTvLevel : int32_t { USTV_Y = 1, USTV_Y7, USTV_G, USTV_PG, USTV_14, USTV_MA };
    // Content-attribute bits.
    enum Attribute : int32_t { ConNone = 0x01, FV = 0x02, V = 0x04, S = 0x08, L = 0x10, D = 0x20 };

    NolmParentalLock();
    NolmParentalLock(const NolmParentalLock&) = delete;
    NolmParentalLock& operator=(const NolmParentalLock&) = delete;
    virtual ~NolmParentalLock() = default;

    HRESULT GetCurrentRating(int32_t* system, int32_t* level, int32_t* attribute);
    // E_INVALIDARG, and the rating stays, when the table has no entry for system and level.
    HRESULT SetCurrentRating(int32_t system, int32_t level, int32_t attribute);
    // Decodes the source filter's rating code and makes it the current rating.
    HRESULT SetRatingCode(uint32_t code);
    HRESULT PutLockSetting(int32_t system, int32_t level, int32_t mask);
    HRESULT GetLockSetting(int32_t system, int32_t level, int32_t* mask);
    // 1 when the current rating's attributes share no bit with its level's mask, else 0.
    HRESULT CanShow(int32_t* permission);

private:
    struct Entry {
        int32_t system;
        int32_t level;
        int32_t mask;
    };
    Entry* Find(int32_t system, int32_t level);

    MyCritSec m_lock;
    std::array<Entry, 13> m_table;
    int32_t m_system = 0;
    int32_t m_level = 0;
    int32_t m_attribute = 0;
};

} // namespace Velmora::NolmDevices
