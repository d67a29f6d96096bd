// The MIME extension tables: look-ups with parameters, case, the default pairs and the filter table.
#include "databases/PKRMimeTables.h"
#include "sources/PKRContentsManager.h"

#include <gtest/gtest.h>

namespace Velmora {
namespace {

std::u16string Found(const PKRMimeExtensionTable& table, const char16_t* type) {
    const char16_t* extension = table.FindExtension(type);
    return extension != nullptr ? extension : u"<none>";
}

TEST(MimeTablesTest, LookUpsFindTheBareTypeOfAParameterisedOneAndAreCaseSensitive) {
    PKRDefaultMimeTable table;
    EXPECT_EQ(table.Count(), 15u);
    // What follows the semicolon is dropped before the look-up; the rest must match whole.
    // "video/mpeg2" and "video/mpe" lie just either side of the known "video/mpeg", and neither is
    // found.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"image/jpeg", u".jpg"},
        {u"audio/L16;rate=48000", u".wav"},
        {u"audio/L16;rate=44100;channels=2", u".wav"},
        {u"application/x-content-index", u".ssx"},
        {u"IMAGE/JPEG", u"<none>"},
        {u"video/mpeg2", u"<none>"},
        {u"video/mpe", u"<none>"},
        {u"audio/L1", u"<none>"},
    };
    for (const auto& [type, extension] : cases) {
        EXPECT_EQ(Found(table, type), extension);
    }
    EXPECT_EQ(table.FindExtension(nullptr), nullptr);
    EXPECT_FALSE(table.Accepts(u"video/mpeg2"));
    EXPECT_TRUE(table.Accepts(u"video/mpeg;x=1"));
}

TEST(MimeTablesTest, AddKeepsThePresentPairAndRemoveByExtensionIgnoresCase) {
    PKRDefaultMimeTable table;
    EXPECT_FALSE(table.Add(u"video/mpeg", u".m2v"));
    EXPECT_EQ(Found(table, u"video/mpeg"), u".mpg");
    EXPECT_FALSE(table.Add(nullptr, u".x"));
    EXPECT_FALSE(table.Add(u"x/y", nullptr));
    // An extension given without its dot gets one: "nvx" is stored as ".nvx".
    EXPECT_TRUE(table.Add(u"video/x-new", u"nvx"));
    EXPECT_EQ(Found(table, u"video/x-new"), u".nvx");

    // The 15 default pairs and the one added make 16; three have ".wav", which leaves 13. The
    // count shows what went, not the return value.
    EXPECT_FALSE(table.RemoveByExtension(u".WAV"));
    EXPECT_EQ(table.Count(), 13u) << "x-wav, L16 and L24 are gone";
    EXPECT_EQ(Found(table, u"audio/L16"), u"<none>");
    // The dot may be missing here too: "JPG" removes the ".jpg" pairs.
    EXPECT_FALSE(table.RemoveByExtension(u"JPG"));
    EXPECT_EQ(Found(table, u"image/jpg"), u"<none>");
    EXPECT_TRUE(table.Remove(u"image/png"));
    EXPECT_FALSE(table.Remove(u"image/png"));
    EXPECT_FALSE(table.Remove(nullptr));
    EXPECT_TRUE(table.Clear());
    EXPECT_EQ(table.Count(), 0u);
    EXPECT_TRUE(table.Reset());
    EXPECT_EQ(table.Count(), 15u);
}

TEST(MimeTablesTest, TheFilterTableTakesTheClientsFilterAndAnEmptyOneAcceptsAll) {
    // Drops any filter that an earlier test stored; the first Reset below relies on there being
    // none.
    PKRContentsManager::ReleaseInstance();
    {
        PKRMimeFilterTable empty;
        EXPECT_EQ(empty.Count(), 0u);
        // With no entries there is nothing to restrict, so even a null type passes. The filled
        // table further down refuses null.
        EXPECT_TRUE(empty.Accepts(nullptr));
        EXPECT_TRUE(empty.Accepts(u"text/plain"));
        // Nothing to fill from: no filter stored yet, then an empty one.
        EXPECT_FALSE(empty.Reset()) << "no filter stored";
        PKRContentsManager::GetInstance()->SetMIMETypeFilterForOrbel({});
        EXPECT_FALSE(empty.Reset()) << "an empty filter";
        EXPECT_EQ(empty.Count(), 0u);
    }
    // Three entries but two types, so the table counts 2: the second "video/mpeg" is passed over
    // and its ".m2v" is not used.
    PKRContentsManager::GetInstance()->SetMIMETypeFilterForOrbel({PKRMimeType(u"video/mpeg", u"mpg"),
                                                                  PKRMimeType(u"video/mpeg", u".m2v"),
                                                                  PKRMimeType(u"image/png", u".png")});
    // The constructor fills the table, so the filter has to be stored before this line.
    PKRMimeFilterTable table;
    EXPECT_EQ(table.Count(), 2u);
    EXPECT_EQ(Found(table, u"video/mpeg"), u".mpg") << "the first entry of a type wins";
    EXPECT_FALSE(table.Accepts(nullptr));
    EXPECT_FALSE(table.Accepts(u"image/jpeg"));
    EXPECT_FALSE(table.Reset()) << "a filled table is not filled again";
    PKRContentsManager::ReleaseInstance();
}

// Fields are parted by colons. "http-get:*" has only two, so its last one, "*", stands in for the
// third.
TEST(MimeTablesTest, TheThirdFieldOfAProtocolInfoRepeatsTheLastOneWhenMissing) {
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"http-get:*:video/mpeg:*", u"video/mpeg"},
        {u"http-get:*", u"*"},
        {u"http-get", u"http-get"},
        {u"http-get:*:audio/L16;rate=48000:DLNA.ORG_PN=LPCM", u"audio/L16;rate=48000"},
        {u"", u""},
    };
    for (const auto& [info, type] : cases) {
        // Starts as "x" so that the empty info proves the call wrote an empty result.
        std::u16string out = u"x";
        EXPECT_TRUE(PKRProtocolInfoMimeType(info, out));
        EXPECT_EQ(out, type);
    }
    std::u16string out;
    EXPECT_FALSE(PKRProtocolInfoMimeType(nullptr, out));
    // Both steps together: the third field is "audio/L16;rate=48000", and the look-up drops the
    // parameter and finds ".wav".
    ASSERT_NE(PKRExtensionForProtocolInfo(u"http-get:*:audio/L16;rate=48000:*"), nullptr);
    EXPECT_EQ(std::u16string(PKRExtensionForProtocolInfo(u"http-get:*:audio/L16;rate=48000:*")), u".wav");
    EXPECT_EQ(PKRExtensionForProtocolInfo(u"http-get:*:video/mpeg2:*"), nullptr);
    EXPECT_EQ(PKRExtensionForProtocolInfo(nullptr), nullptr);
}

} // namespace
} // namespace Velmora
