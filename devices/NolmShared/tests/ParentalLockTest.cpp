// The parental lock: rating codes decoded into (system, level, attribute), the lock table and the
// show-or-lock decision.
#include "NolmShared/NolmParentalLock.h"

#include <gtest/gtest.h>

namespace Velmora::NolmDevices {
namespace {

struct Rating {
    int32_t system;
    int32_t level;
    int32_t attribute;
};

Rating Current(NolmParentalLock& lock) {
    Rating rating{-1, -1, -1};
    EXPECT_EQ(lock.GetCurrentRating(&rating.system, &rating.level, &rating.attribute), S_OK);
    return rating;
}

TEST(NolmParentalLockTest, ANewLockShowsEverythingAndHasNoRating) {
    NolmParentalLock lock;
    int32_t permission = -1;
    EXPECT_EQ(lock.CanShow(&permission), S_OK);
    EXPECT_EQ(permission, 1);
    const Rating rating = Current(lock);
    EXPECT_EQ(rating.system, 0);
    EXPECT_EQ(rating.level, 0);
    EXPECT_EQ(rating.attribute, 0);
    for (int32_t system = 1; system <= 2; ++system) {
        for (int32_t level = 1; level <= 6; ++level) {
            int32_t mask = -1;
            EXPECT_EQ(lock.GetLockSetting(system, level, &mask), S_OK);
            EXPECT_EQ(mask, 0);
        }
    }
}

TEST(NolmParentalLockTest, RatingCodesDecode) {
    struct Case {
        uint32_t code;
        Rating expected;
    };
    const Case cases[] = {
        {0x00300000u, {1, 3, 1}},                           // MPAA_PG13
        {0x00100000u, {1, 1, 1}},                           // MPAA_G
        {0x00E00000u, {1, 6, 1}},                           // code 14: MPAA_X
        {0x0090FFFFu, {1, 1, 1}},                           // a film rating ignores content bits
        {0x04000000u | 0x00A00000u | 0x24u, {2, 2, 0x24}},  // USTV_Y7 with V and D
        {0x04600010u, {2, 6, 0x10}},                        // USTV_MA with L
        {0x04F00024u, {0, 0, 1}},                           // level code 15: no rating
        {0x04800024u, {0, 0, 1}},                           // level code 8: no rating
        {0x04700024u, {0, 0, 1}},                           // level code 7: no rating
        {0x00F00000u, {0, 0, 1}},                           // MPAA with level code 15
        {0xFC000000u, {0, 0, 1}},                           // no rating
        {0xFC300000u, {0, 0, 1}},                           // no rating whatever the level
        {0x08300000u, {0, 0, 1}},                           // a system of value 2 is unknown
        {0x83A00024u, {0, 0, 1}},                           // level code 0x3A is no level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.code);
        NolmParentalLock lock;
        EXPECT_EQ(lock.SetRatingCode(c.code), S_OK);
        const Rating rating = Current(lock);
        EXPECT_EQ(rating.system, c.expected.system);
        EXPECT_EQ(rating.level, c.expected.level);
        EXPECT_EQ(rating.attribute, c.expected.attribute);
    }
}

TEST(NolmParentalLockTest, TheMaskOfTheCurrentLevelDecides) {
    struct Case {
        uint32_t code;
        int32_t system;
        int32_t level;
        int32_t mask;
        int32_t permission;
    };
    const Case cases[] = {
        {0x04A00024u, 2, 2, NolmParentalLock::V, 0},
        {0x04A00024u, 2, 2, NolmParentalLock::S, 1},
        {0x04A00024u, 2, 3, NolmParentalLock::V, 1},        // another level's mask
        {0x00300000u, 1, 3, NolmParentalLock::ConNone, 0},  // a film level locked by bit 0x01
        {0x00300000u, 1, 3, NolmParentalLock::V, 1},
        {0xFC000000u, 0, 0, NolmParentalLock::ConNone, 0},  // the unrated entry can be locked too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.code << " mask " << c.mask);
        NolmParentalLock lock;
        ASSERT_EQ(lock.SetRatingCode(c.code), S_OK);
        ASSERT_EQ(lock.PutLockSetting(c.system, c.level, c.mask), S_OK);
        int32_t mask = -1;
        EXPECT_EQ(lock.GetLockSetting(c.system, c.level, &mask), S_OK);
        EXPECT_EQ(mask, c.mask);
        int32_t permission = -1;
        EXPECT_EQ(lock.CanShow(&permission), S_OK);
        EXPECT_EQ(permission, c.permission);
    }
}

TEST(NolmParentalLockTest, PairsWithoutAnEntryAndNullPointersAreRefused) {
    NolmParentalLock lock;
    ASSERT_EQ(lock.SetCurrentRating(2, 4, 0x02), S_OK);
    int32_t mask = 0;
    const int32_t missing[][2] = {{1, 7}, {1, 0}, {2, 7}, {0, 1}, {3, 1}, {-1, 0}};
    for (const auto& pair : missing) {
        SCOPED_TRACE(::testing::Message() << pair[0] << "/" << pair[1]);
        EXPECT_EQ(lock.PutLockSetting(pair[0], pair[1], 0x3F), E_INVALIDARG);
        EXPECT_EQ(lock.GetLockSetting(pair[0], pair[1], &mask), E_INVALIDARG);
        EXPECT_EQ(lock.SetCurrentRating(pair[0], pair[1], 0x3F), E_INVALIDARG);
    }
    const Rating kept = Current(lock); // the refused ratings left it
    EXPECT_EQ(kept.system, 2);
    EXPECT_EQ(kept.level, 4);
    EXPECT_EQ(kept.attribute, 0x02);

    int32_t a = 0;
    int32_t b = 0;
    EXPECT_EQ(lock.GetCurrentRating(nullptr, &a, &b), E_POINTER);
    EXPECT_EQ(lock.GetCurrentRating(&a, nullptr, &b), E_POINTER);
    EXPECT_EQ(lock.GetCurrentRating(&a, &b, nullptr), E_POINTER);
    EXPECT_EQ(lock.GetLockSetting(1, 1, nullptr), E_POINTER);
    EXPECT_EQ(lock.CanShow(nullptr), E_POINTER);
}

} // namespace
} // namespace Velmora::NolmDevices
