// LGuid's text form both ways and its identity; LCommandResult's fields and copies.
#include "Utility/LCommandResult.h"
#include "Utility/LGuid.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LString.h"

#include <gtest/gtest.h>

namespace {

using namespace Velmora;

// Written in upper case because GetGuidString returns upper case, so this one constant serves as
// input and as expected output.
constexpr const char16_t* kThemeGuid = u"{30146000-87BF-11D1-BE74-C94E44925F69}";

TEST(LGuid, RoundTripsTheRegistryFormInUpperCase) {
    const LGuid upper{LString(kThemeGuid)};
    EXPECT_EQ(upper.GetGuidString(), LString(kThemeGuid));
    // The fields are checked one by one because a round trip alone would also pass if parsing and
    // printing swapped bytes in the same way. The fourth group starts at Data4[0] and the last two
    // digits land in Data4[7].
    EXPECT_EQ(upper.GetGuid().Data1, 0x30146000u);
    EXPECT_EQ(upper.GetGuid().Data2, 0x87BFu);
    EXPECT_EQ(upper.GetGuid().Data3, 0x11D1u);
    EXPECT_EQ(upper.GetGuid().Data4[0], 0xBEu);
    EXPECT_EQ(upper.GetGuid().Data4[7], 0x69u);

    const LGuid lower{LString(u"{30146000-87bf-11d1-be74-c94e44925f69}")};
    EXPECT_TRUE(lower == upper);
    EXPECT_EQ(lower.GetGuidString(), LString(kThemeGuid));
}

TEST(LGuid, RefusesTextThatIsNotAGuidAndKeepsItsValue) {
    // Each text breaks the form in one respect. The moved dash keeps the right length, and the
    // leading plus sign is something number parsers such as strtoul accept, so neither a length
    // check nor such a parser is enough.
    const char16_t* refused[] = {
        u"Theme",
        u"30146000-87BF-11D1-BE74-C94E44925F69",    // no braces
        u"{30146000-87BF-11D1-BE74-C94E44925F6}",   // a digit short
        u"{30146000-87BF-11D1-BE74-C94E44925F690}", // a digit over
        u"{30146000-87BF-11D1-BE74C-94E44925F69}",  // dash moved
        u"{3014600G-87BF-11D1-BE74-C94E44925F69}",  // not hexadecimal
        u"{30146000-87BF-11D1-BE74-C94E44925F69} ", // trailing blank
        u"{+0146000-87BF-11D1-BE74-C94E44925F69}",  // sign
    };
    for (const char16_t* text : refused) {
        // A fresh identifier for each text, so that a value wrongly changed by one row cannot
        // affect the next.
        LGuid guid{LString(kThemeGuid)};
        try {
            guid.SetGuid(LString(text));
            ADD_FAILURE() << "accepted a text that is not a GUID";
        } catch (const IllegalArgumentException& error) {
            EXPECT_STREQ(error.what(), "LGuid::SetGuid");
        }
        // The refused text must leave the earlier value whole, so nothing may be stored until the
        // entire text has been accepted.
        EXPECT_EQ(guid.GetGuidString(), LString(kThemeGuid));
    }
    EXPECT_THROW(LGuid(LString(u"Theme")), IllegalArgumentException);
}

TEST(LGuid, NullIdentifier) {
    LGuid guid;
    EXPECT_TRUE(guid.IsNullGuid());
    EXPECT_EQ(guid.GetGuidString(), LString(u"{00000000-0000-0000-0000-000000000000}"));
    // Just the very last byte is set, so a null check that skips any part of Data4 up to its end
    // would fail here.
    guid.SetGuid(GUID{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}});
    EXPECT_FALSE(guid.IsNullGuid());
    const LGuid copy(guid);
    EXPECT_TRUE(copy == guid);
    guid.ClearGuid();
    EXPECT_TRUE(guid.IsNullGuid());
    EXPECT_FALSE(copy == guid);
    // An empty text is the null identifier, as the system parser has it.
    LGuid fromEmpty{LString(kThemeGuid)};
    // Starts from a non-null identifier, which shows that the empty text really resets the value
    // and is not merely ignored.
    fromEmpty.SetGuid(LString());
    EXPECT_TRUE(fromEmpty.IsNullGuid());
}

TEST(LCommandResult, StartsAtZeroAndCopiesAllFourFields) {
    const LCommandId id = static_cast<LCommandId>(12000);
    LCommandResult result(id);
    EXPECT_EQ(result.GetCommandId(), id);
    EXPECT_EQ(result.GetResult(), COMMAND_RESULT_STARTED);
    EXPECT_EQ(result.GetProgress(), 0u);
    EXPECT_EQ(result.GetError(), 0);

    // All four fields are moved away from their starting values, with extremes for progress and
    // error, so a field left out of a copy would be noticed.
    result.SetResult(COMMAND_RESULT_FAILED);
    result.SetProgress(0xFFFFFFFFu);
    result.SetError(static_cast<ERROR_CODE>(-1));
    result.SetCommandId(static_cast<LCommandId>(2100));

    const LCommandResult copy(result);
    // Built with a different command id, so the assignment has to overwrite that as well as the
    // other fields.
    LCommandResult assigned(static_cast<LCommandId>(1));
    assigned = result;
    const LCommandResult* copies[] = {&copy, &assigned};
    for (const LCommandResult* other : copies) {
        EXPECT_EQ(other->GetCommandId(), 2100);
        EXPECT_EQ(other->GetResult(), COMMAND_RESULT_FAILED);
        EXPECT_EQ(other->GetProgress(), 0xFFFFFFFFu);
        EXPECT_EQ(other->GetError(), -1);
    }
}

} // namespace
