// The memory stream and the stream's number and text forms, written and read back.
#include "TBaseU/TStreamMemory.h"

#include <gtest/gtest.h>

namespace {

// Writes a number and two texts into a memory stream, rewinds and reads them back, then offers the
// reader bytes that cannot hold a text. Reads have to follow the order of the writes, because each
// starts where the last one stopped.
TEST(TStreamMemoryTest, NumbersAndTextsComeBack) {
    TStreamMemory stream;
    ASSERT_TRUE(stream.WriteInt32(-7));
    ASSERT_TRUE(stream.WriteStringWithLength(u"Caption \u00e9"));
    ASSERT_TRUE(stream.WriteStringWithLength(u""));
    ASSERT_EQ(stream.SeekFromBegin(0), 1);
    int32_t number = 0;
    std::u16string text;
    ASSERT_TRUE(stream.ReadInt32(number));
    EXPECT_EQ(number, -7);
    ASSERT_TRUE(stream.ReadString(text));
    EXPECT_EQ(text, u"Caption \u00e9");
    ASSERT_TRUE(stream.ReadString(text));
    EXPECT_EQ(text, u"");
    EXPECT_FALSE(stream.ReadInt32(number)); // at the end
}

TEST(TStreamMemoryTest, RefusesTextsTheBytesDoNotHold) {
    TStreamMemory whole;
    whole.WriteStringWithLength(u"abc");
    const std::vector<uint8_t>& bytes = whole.GetBytes();
    // Stops one byte short of the whole text. Each refusal empties the output and puts the
    // position back at 0.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        TStreamMemory part(bytes.data(), cut);
        std::u16string text = u"x";
        EXPECT_FALSE(part.ReadString(text)) << cut;
        EXPECT_TRUE(text.empty());
        EXPECT_EQ(part.GetPosition(), 0);
    }
    // As a 32-bit count these bytes are -1.
    const uint8_t negative[] = {0xFF, 0xFF, 0xFF, 0xFF};
    TStreamMemory bad(negative, sizeof negative);
    std::u16string text;
    EXPECT_FALSE(bad.ReadString(text));
    EXPECT_EQ(bad.Seek(5, TStream::SeekBegin), 0);
    // One before the end of four bytes is offset 3.
    EXPECT_EQ(bad.Seek(-1, TStream::SeekEnd), 1);
}

} // namespace
