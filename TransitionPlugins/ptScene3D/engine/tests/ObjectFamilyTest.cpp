/*
 * Checks the base types of the scene engine through their public calls: hashed type names, class
 * identifiers, class text, names and copies, text values and the array with its growth limit. Each
 * test builds its own objects on the stack and shares no state with the others, so they can run in
 * any order. The literal hashes fix the values themselves, and later tests compare GetTypeId and
 * GetClassId with HashTypeName or with these numbers.
 */
#include "ptScene3DEngine/ARArray.h"
#include "ptScene3DEngine/ARContainer.h"
#include "ptScene3DEngine/ARFloat.h"
#include "ptScene3DEngine/ARMatrixStack.h"
#include "ptScene3DEngine/ARObject.h"
#include "ptScene3DEngine/ARString.h"
#include "ptScene3DEngine/ARTimer.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace Velmora {
namespace {

TEST(ObjectFamilyTest, HashTypeNameOfKnownNames) {
    struct Case {
        const char* name;
        int hash;
    };
    // The short rows can be worked out as hash * 37 + character: "a" gives 97, and "ab" gives 97 *
    // 37 + 98 = 3687.
    const Case cases[] = {{"", 0},
                          {"a", 97},
                          {"ab", 3687},
                          {"iARScene", 48446618},
                          {"iARModel", 37807793},
                          {"iARObject", 1513515863}};
    for (const Case& c : cases) {
        EXPECT_EQ(HashTypeName(c.name), c.hash) << '"' << c.name << '"';
    }
    // Bytes above 127 count as negative, and the hash is never negative.
    EXPECT_EQ(HashTypeName("\xff"), 1);
    EXPECT_GE(HashTypeName("a long class name that wraps around several times"), 0);
}

TEST(ObjectFamilyTest, ClassesAnswerTheirOwnOrTheirBasesIdentifier) {
    ARObject object;
    ARArray<int> numbers;
    ARTimer timer;
    ARMatrixStack marker;
    EXPECT_EQ(object.GetTypeId(), 1513515863);
    // An array has no identifier of its own and answers with the one of its base.
    EXPECT_EQ(numbers.GetTypeId(), ARObject::kTypeId);
    // Asking through the base reference makes sure that ARTimer's own answers are reached by
    // virtual dispatch.
    const ARContainer& asContainer = timer;
    EXPECT_EQ(asContainer.GetTypeId(), HashTypeName("iARTimer"));
    EXPECT_EQ(asContainer.GetClassId(), HashTypeName("cARTimer"));
    EXPECT_EQ(marker.GetTypeId(), HashTypeName("iARMatrixStack"));
    EXPECT_EQ(marker.GetClassId(), HashTypeName("cARMatrixStack"));
    EXPECT_TRUE(timer.IsEnabled());
    EXPECT_EQ(timer.GetOwnerScene(), nullptr);
    timer.SetEnabled(false);
    EXPECT_FALSE(timer.IsEnabled());
}

TEST(ObjectFamilyTest, ObjectTextIsMadeOnceFromTheClassName) {
    ARObject object;
    ARString* first = object.ToString();
    ARString* second = object.ToString();
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first->GetText(), "class ARObject");
    ARTimer timer;
    EXPECT_STREQ(timer.ToString()->GetText(), "class ARTimer");
}

TEST(ObjectFamilyTest, NameTextAndAttachment) {
    ARObject object;
    EXPECT_TRUE(object.GetName().IsEmpty());
    object.SetName("MDL-cube");
    EXPECT_STREQ(object.GetName().GetText(), "MDL-cube");
    ARObject copy(object);
    EXPECT_EQ(copy.GetName(), object.GetName());
    object.SetAttachment(std::make_unique<ARFloat>(2.0f));
    ASSERT_NE(object.GetAttachment(), nullptr);
    EXPECT_EQ(object.GetAttachment()->GetTypeId(), ARFloat::kTypeId);
    EXPECT_FALSE(object.IsUnregistered());
}

TEST(ObjectFamilyTest, StringCopiesItsTextIntoItsOwnCopy) {
    ARString text("VIDEO_0");
    ARString* copy = text.ToString();
    EXPECT_NE(copy, &text);
    EXPECT_EQ(*copy, text);
    text = ARString("VIDEO_1");
    // The second ToString returns the same pointer but refreshes its text, so a pointer kept from
    // the first call now reads "VIDEO_1".
    EXPECT_EQ(text.ToString(), copy);
    EXPECT_STREQ(copy->GetText(), "VIDEO_1");
    EXPECT_NE(ARString("a"), ARString("b"));
    EXPECT_EQ(ARString(), ARString(""));
    const ARString self("same");
    ARString target("same");
    // Assigning through the reference is a self-assignment, which must leave the text intact.
    const ARString& alias = target;
    target = alias;
    EXPECT_EQ(target, self);
}

TEST(ObjectFamilyTest, ArrayAppendsInsertsAndErases) {
    ARArray<int> numbers;
    numbers.Append(1);
    numbers.Append(3);
    numbers.Insert(1, 2);
    // Index 99 lies past the end, so the value is appended as the fourth element; Erase(10) below
    // is ignored for the same reason.
    numbers.Insert(99, 4);
    ASSERT_EQ(numbers.GetCount(), 4u);
    EXPECT_EQ(std::vector<int>(numbers.begin(), numbers.end()), (std::vector<int>{1, 2, 3, 4}));
    numbers.Erase(0);
    numbers.Erase(10);
    EXPECT_EQ(std::vector<int>(numbers.begin(), numbers.end()), (std::vector<int>{2, 3, 4}));
}

TEST(ObjectFamilyTest, ArrayGrowthPastItsLimitRaisesTheLengthError) {
    // The limit itself is still allowed; one element more throws.
    EXPECT_NO_THROW(CheckARArrayGrowth(kARArrayMaxCount));
    try {
        CheckARArrayGrowth(kARArrayMaxCount + 1);
        ADD_FAILURE() << "no error";
    } catch (const std::length_error& error) {
        EXPECT_STREQ(error.what(), "vector<T> too long");
    }
    // This is 2^30 - 1, the whole part of (2^32 - 1) / 4.
    EXPECT_EQ(kARArrayMaxCount, 1073741823u);
}

} // namespace
} // namespace Velmora
