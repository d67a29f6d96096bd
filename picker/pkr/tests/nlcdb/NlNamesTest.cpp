// The integrated database's vocabulary on its own: names of codes, the attribute table, file-name
// escapes, numbers and durations, object information, query terms, object URLs, the registries, the
// factories and the root's filters.
#include "PkrDrives.h"
#include "databases/PKRQueryTerm.h"
#include "nlcdb/NlCdbConnection.h"
#include "nlcdb/NlCdbNames.h"
#include "nlcdb/NlFileName.h"
#include "nlcdb/NlObjectProperties.h"
#include "nlcdb/NlObjects.h"
#include "nlcdb/NlTestRoot.h"
#include "sources/PKRContentsManager.h"

#include <gtest/gtest.h>

#include <set>

namespace Velmora {
namespace {

std::u16string PropertyText(const PKRPropertySet& set, int32_t id) {
    const char16_t* text = set.GetValueAsText(id);
    return text != nullptr ? text : u"<none>";
}

TEST(NlNamesTest, TypeClassAndStatusNamesFollowTheTables) {
    std::set<std::u16string> named;
    const uint32_t kinds[] = {NlKind::File,      NlKind::TimedTask,     NlKind::Server,
                              NlKind::Directory, NlKind::VirtualServer, NlKind::VirtualDirectory};
    const uint32_t media[] = {NlKind::Photo, NlKind::Music, NlKind::Video, NlKind::Media};
    for (uint32_t kind : kinds) {
        // Each kind gives ten codes: the bare kind in the top byte, the same with the Novrec bit,
        // and four media without and with it. Six kinds make 60, and the single codes below bring
        // the total to 64.
        named.insert(NlObjectTypeToString(kind << 24));
        named.insert(NlObjectTypeToString((kind << 24) | NlKind::Novrec));
        for (uint32_t m : media) {
            named.insert(NlObjectTypeToString(NlKind::Object(kind, m)));
            named.insert(NlObjectTypeToString(NlKind::NovrecObject(kind, m)));
        }
    }
    for (uint32_t single : {0x00000000u, 0x80000000u, 0xFF000000u, 0xFF0000FFu}) {
        named.insert(NlObjectTypeToString(single));
    }
    // The set drops duplicates, so 64 also proves that no two codes share a name. One more kind in
    // the list above would add ten.
    EXPECT_EQ(named.size(), 64u);
    for (const std::u16string& name : named) {
        // An rfind limited to position 0 tests for a prefix. A code missing from the table is
        // spelled "0x..." and fails here.
        EXPECT_EQ(name.rfind(u"NL", 0), 0u) << Os::Utf16ToUtf8(name);
    }
    // 0x03100402 reads as file in the top byte, the Novrec bit 0x00100000, video 0x400 and a low
    // byte of 2. The low byte counts too: 0x81100101 has a name, while 0x81100102 falls back to
    // hex digits.
    const std::pair<uint32_t, const char16_t*> types[] = {{0x03000201, u"NLOBJ_MUSIC_FILE"},
                                                          {0x03100402, u"NLOBJ_NOVREC_VIDEO_FILE"},
                                                          {0x04100402, u"NLOBJ_NOVREC_VIDEO_TIMED_TASK"},
                                                          {0x81100401, u"NLOBJ_NOVREC_VIDEO_SERVER"},
                                                          {0xC1100401, u"NLOBJ_NOVREC_VIDEO_VIRTUAL_SERVER"},
                                                          {0xC2000701, u"NLOBJ_MEDIA_VIRTUAL_DIRECTORY"},
                                                          {0x81100101, u"NLOBJ_NOVREC_PHOTO_SERVER"},
                                                          {0x81100102, u"0x81100102"},
                                                          {0xFF0000FF, u"NLOBJ_MANAGER"}};
    for (const auto& [code, name] : types) {
        EXPECT_EQ(std::u16string(NlObjectTypeToString(code)), name);
    }
    const std::pair<int32_t, const char16_t*> classes[] = {{1312, u"nlClass_TunerChannelContainer"},
                                                           {-1, u"nlClass_All"},
                                                           {105, u"0x00000069"},
                                                           {303, u"nlClass_VideoContainer"}};
    for (const auto& [code, name] : classes) {
        EXPECT_EQ(std::u16string(NlClassCodeToString(code)), name);
    }
    // A status is a set of bits: 0x411 splits into 0x400, 0x10 and 0x1, which gives three names.
    // Bits without a name are kept as one hex number at the end, and zero has a name of its own.
    const std::pair<uint32_t, const char16_t*> statuses[] = {
        {0, u"CDB_MSS_STATUS_NULL"},
        {0x411, u"CDB_MSS_SUPPORT_ORBEL_PHASE2 | CDB_MSS_WYRA_SERVER | CDB_MSS_SUPPORT_MEDIA_VIDEO"},
        {0x8, u"0x00000008"},
        {0x80000100, u"CDB_MSS_SUPPORT_MEDIA_MUSIC | 0x80000000"}};
    for (const auto& [status, name] : statuses) {
        EXPECT_EQ(std::u16string(NlMediaServerStatusToString(status)), name);
    }

    NlAttributeIdMap map;
    EXPECT_EQ(map.Size(), 182u);
    int32_t property = 0;
    EXPECT_TRUE(map.Lookup(307, property));
    EXPECT_EQ(property, 307);
    // A miss returns false but still writes the output: the id passes through unchanged, here over
    // the 307 of the lookup before. The return value alone tells whether the table knew the id.
    EXPECT_FALSE(map.Lookup(4242, property));
    EXPECT_EQ(property, 4242);
    EXPECT_FALSE(map.Fill()) << "the first id is there already";
    EXPECT_EQ(NlRequestedAttributes().size(), 169u);
}

TEST(NlNamesTest, FileNamesEscapeAndComeBack) {
    // A backslash is doubled; the other reserved characters become \x and two hex digits, so ':'
    // (0x3a) gives \x3a.
    const std::pair<const char16_t*, const char16_t*> escapes[] = {{u"/", u"\\x2f"},
                                                                   {u"\\", u"\\\\"},
                                                                   {u"a:b", u"a\\x3ab"},
                                                                   {u"<x|y>?", u"\\x3cx\\x7cy\\x3e\\x3f"},
                                                                   {u"", u""}};
    for (const auto& [plain, escaped] : escapes) {
        // The old "x" shows that the output is replaced, not appended to, even when the input is
        // empty.
        std::u16string out = u"x";
        EXPECT_TRUE(EscapeFileName(&out, plain));
        EXPECT_EQ(out, escaped);
        EXPECT_TRUE(UnescapeFileName(&out, escaped));
        EXPECT_EQ(out, plain);
    }
    // Sequences that the escaping doesn't write are left alone: 'A' needs no escape, so \x41 keeps
    // its four characters, and a backslash at the very end stays.
    const std::pair<const char16_t*, const char16_t*> unescapes[] = {{u"\\x41", u"\\x41"},
                                                                     {u"end\\", u"end\\"}};
    for (const auto& [escaped, plain] : unescapes) {
        std::u16string out;
        UnescapeFileName(&out, escaped);
        EXPECT_EQ(out, plain);
    }
    // Plain text that already looks escaped must survive the round trip. \x2f/ becomes \\x2f\x2f;
    // the doubled backslash is read back as one, so the first x2f stays text and only the second
    // turns into a slash.
    for (const char16_t* text : {u"\\x2f/", u"a\\\\b", u"\"*;\\x", u"\\\\\\"}) {
        std::u16string escaped, back;
        EscapeFileName(&escaped, text);
        UnescapeFileName(&back, escaped.c_str());
        EXPECT_EQ(back, text);
    }
    std::u16string kept = u"kept";
    // Null on either side counts as success: a null source leaves the output as it was, and a null
    // output is accepted.
    EXPECT_TRUE(EscapeFileName(&kept, nullptr));
    EXPECT_EQ(kept, u"kept");
    EXPECT_TRUE(EscapeFileName(nullptr, u"x"));
}

TEST(NlNamesTest, NumbersDurationsInformationAndRowsBecomeProperties) {
    // The prefix picks the base, and reading stops at the first character that is no digit in it:
    // 0B12 gives 1 because 2 isn't binary. Null and a bare prefix give 0, so the result can't tell
    // them from a real zero.
    const std::pair<const char16_t*, int64_t> numbers[] = {
        {u"0x1F", 31}, {u"0b101", 5}, {u"12abc", 12}, {u"0x", 0}, {u"-7", -7}, {u"0B12", 1}, {nullptr, 0}};
    for (const auto& [text, value] : numbers) {
        EXPECT_EQ(NlParseNumber(text), value) << (text != nullptr ? Os::Utf16ToUtf8(text) : "null");
    }
    std::u16string duration;
    // The input is in milliseconds: 3723000 is 3723 seconds, or 3600 + 2 * 60 + 3.
    NlFormatDuration(duration, u"3723000");
    EXPECT_EQ(duration, u"01:02:03");
    NlFormatDuration(duration, u"0");
    EXPECT_EQ(duration, u"00:00:00");

    struct Case {
        uint32_t number5;
        int32_t access;
    };
    // Bit 0x10 becomes ServerFlag and also selects how the low bits are read. With it, 0x2 gives
    // 1, otherwise 0x1 gives 3, and neither gives 0. Without it, 0x2 gives 2 and the rest give 4.
    // Bit 0x2 outranks 0x1, so 0x13 ends like 0x12.
    const Case cases[] = {{0x12, 1}, {0x13, 1}, {0x11, 3}, {0x10, 0}, {0x02, 2}, {0x01, 4}, {0x00, 4}};
    for (const Case& c : cases) {
        NlObjectInfo info;
        info.mask = NlObjectInfo::Number5;
        info.number5 = static_cast<int32_t>(c.number5);
        PKRPropertySet set;
        ASSERT_TRUE(NlApplyObjectInfo(&set, info));
        EXPECT_EQ(set.GetInt(NlPropertyId::AccessState), c.access) << c.number5;
        EXPECT_EQ(set.GetInt(NlPropertyId::ServerFlag), (c.number5 & 0x10) != 0 ? 1 : 0);
    }
    // The mask decides, not the field's value: number5 = 0 with its mask bit gave 4 above, while
    // here nothing is applied and AccessState reads 0.
    NlObjectInfo none;
    PKRPropertySet empty;
    NlApplyObjectInfo(&empty, none);
    EXPECT_EQ(empty.GetInt(NlPropertyId::AccessState), 0);
    NlObjectInfo texts;
    texts.mask = NlObjectInfo::Name | NlObjectInfo::Text4;
    texts.name = u"Den";
    texts.text4 = u"uuid:den";
    NlApplyObjectInfo(&empty, texts);
    EXPECT_EQ(PropertyText(empty, NlPropertyId::InfoName), u"Den");
    EXPECT_EQ(PropertyText(empty, NlPropertyId::ServerId), u"uuid:den");

    // Rows arrive as text under numeric ids and are converted in place. 301 and 306 both lead to
    // CreationTime; 400 is parsed with its prefix, so 0x10 is 16 bytes; 401 is in milliseconds, so
    // 62000 is one minute and two seconds.
    PKRPropertySet row;
    row.SetString(301, u"100");
    row.SetString(306, u"200");
    row.SetString(400, u"0x10");
    row.SetString(401, u"62000");
    ASSERT_TRUE(NlNormalizeRowProperties(&row));
    // This has to be an ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(row.GetFileTime(PKRPropertyId::CreationTime), nullptr);
    EXPECT_EQ(row.GetFileTime(PKRPropertyId::CreationTime)->dwLowDateTime, 200u) << "306 wins over 301";
    EXPECT_EQ(row.GetInt64(PKRPropertyId::SizeBytes), 16);
    EXPECT_EQ(PropertyText(row, PKRPropertyId::DetailText), u"00:01:02");
    PKRPropertySet nothing;
    EXPECT_TRUE(NlNormalizeRowProperties(&nothing));
}

TEST(NlNamesTest, ATermWritesQuotesAndBackslashesSoTheValueStaysOne) {
    // Unescaped, the quote after "a" would end the value and the rest would be read as a second
    // condition on -2. With a backslash before each inner quote it stays one value.
    const PKRQueryTerm quoted(-3, u"=", u"a\" ) and ( -2 = \"x");
    EXPECT_EQ(quoted.Text(), u"( -3 = \"a\\\" ) and ( -2 = \\\"x\" )");
    // A single trailing backslash would escape the closing quote, so it is doubled.
    const PKRQueryTerm slash(-3, u"contains", u"c:\\");
    EXPECT_EQ(slash.Text(), u"( -3 contains \"c:\\\\\" )");
    const PKRQueryTerm number(104, u"=", 1);
    // The list constructor copies the terms' finished texts without escaping them again: the
    // doubled backslash is still doubled, not fourfold. Integers are quoted like strings.
    EXPECT_EQ(PKRQueryTerm({&number, &slash, nullptr}).Text(),
              u"( ( 104 = \"1\" ) and ( -3 contains \"c:\\\\\" ) )");
}

TEST(NlNamesTest, TermsOfEachFormAndTheirConjunctions) {
    const PKRQueryTerm empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(std::u16string(empty.GetText()), u"");
    const PKRQueryTerm kind(223, 300);
    const PKRQueryTerm later = PKRQueryTerm::Greater(307, u"2006-03-08T10:20:30");
    const PKRQueryTerm named = PKRQueryTerm::Contains(203, u"Recorder:");
    // A conjunction adds its own brackets even around one term. The list is read up to the first
    // null pointer, so the last &kind in the final case leaves no trace in the text; each list
    // needs that null as its end.
    struct {
        const char* what;
        PKRQueryTerm term;
        std::u16string text;
    } const cases[] = {
        {"equality", kind, u"( 223 = \"300\" )"},
        {"later than", later, u"( 307 > \"2006-03-08T10:20:30\" )"},
        {"contains", named, u"( 203 contains \"Recorder:\" )"},
        {"one term alone", PKRQueryTerm::And({&kind, nullptr}), u"( ( 223 = \"300\" ) )"},
        {"two terms", PKRQueryTerm::And({&named, &kind, nullptr}),
         u"( ( 203 contains \"Recorder:\" ) and ( 223 = \"300\" ) )"},
        {"three, the null ends them", PKRQueryTerm::And({&named, &kind, &later, nullptr, &kind}),
         u"( ( 203 contains \"Recorder:\" ) and ( 223 = \"300\" ) and ( 307 > \"2006-03-08T10:20:30\" ) )"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.term.Text(), c.text) << c.what;
        EXPECT_EQ(std::u16string(c.term.GetText()), c.text) << c.what;
        EXPECT_FALSE(c.term.IsEmpty()) << c.what;
    }
    PKRQueryTerm copied;
    copied = later;
    EXPECT_EQ(copied.Text(), later.Text()) << "a copy keeps its text";
}

// A root of the test's, without a connection.

PKRPropertySet Row(const char16_t* id, const char16_t* classCode) {
    // Property -1 carries the object's id and -2 its class code, both as text; the factories work
    // from these.
    PKRPropertySet row;
    row.SetString(-1, id);
    row.SetString(-2, classCode);
    return row;
}

// Gives each test a fresh root and a fresh contents manager. The manager is a shared instance that
// holds the MIME filter and the timed-task policy, so it is released before and after each test;
// otherwise settings from one would reach the next. TearDown undoes SetUp in reverse order.
class NlTreeTest : public PkrDrivesTest {
protected:
    void SetUp() override {
        PkrDrivesTest::SetUp();
        PKRContentsManager::ReleaseInstance();
        root_ = std::make_unique<NlTestRoot>();
        std::u16string url;
        NlBuildObjectUrl(url, root_.get());
        EXPECT_EQ(url, u"qs://");
    }
    void TearDown() override {
        root_.reset();
        PKRContentsManager::ReleaseInstance();
        PkrDrivesTest::TearDown();
    }
    // Made from the row, loaded with it and added to `parent`.
    NlDBObject* Add(NlDBObject* parent, PKRPropertySet row, bool novrec = false) {
        // The row is taken by value because the factories and LoadProperties get a pointer they
        // may write through; callers can reuse theirs. Null from a factory goes straight back to
        // the caller with nothing added. Properties are loaded before AddChild, and `parent` must
        // be a container for the cast to hold.
        NlDBObject* made =
            novrec ? NlCreateNovrecObjectFromRow(parent, &row) : NlCreateObjectFromRow(parent, &row);
        if (made != nullptr) {
            made->LoadProperties(&row);
            static_cast<NlDBContainer*>(parent)->AddChild(made);
        }
        return made;
    }
    std::u16string UrlOf(NlDBObject* object) {
        std::u16string url;
        object->GetText(PKRPropertyId::ContentsUrl, url);
        return url;
    }
    std::unique_ptr<NlTestRoot> root_;
};

TEST_F(NlTreeTest, FactoriesChooseClassAndKindByParentAndClassCode) {
    // The parent decides as much as the class code: 303 right below the root makes a server
    // (0x81...), while the same 303 below a server makes a directory (0x82...).
    NlDBObject* server = Add(root_.get(), Row(u"srv", u"303"));
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->Kind(), 0x81000401u);
    EXPECT_EQ(UrlOf(server), u"qs://srv/");
    NlDBObject* directory = Add(server, Row(u"d", u"303"));
    ASSERT_NE(directory, nullptr);
    EXPECT_EQ(directory->Kind(), 0x82000401u);
    // The id is escaped as it enters the URL, so ':' turns into \x3a. A file's URL has no closing
    // slash, unlike the server's.
    NlDBObject* item = Add(server, Row(u"a:b", u"300"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Kind(), 0x03000401u);
    EXPECT_EQ(UrlOf(item), u"qs://srv/a\\x3ab");
    NlDBObject* virtualDirectory = Add(server, Row(u"v", u"104"));
    ASSERT_NE(virtualDirectory, nullptr);
    EXPECT_EQ(virtualDirectory->Kind(), 0xC2000201u);
    PKRPropertySet music = Row(u"m", u"100");
    EXPECT_EQ(NlCreateObjectFromRow(virtualDirectory, &music), nullptr)
        << "no file below a virtual directory";
    PKRPropertySet odd = Row(u"x", u"105");
    EXPECT_EQ(NlCreateObjectFromRow(server, &odd), nullptr);

    // The network recorder's: a directory row, and the files of one of its fixed folders.
    PKRPropertySet recorderRow = Row(u"rec", u"303");
    // Through the recorder's factory, 303 below the root gives a directory, not a server. It is
    // never added to a parent, so the AddRef and Release pair below is what ends it.
    NlDBObject* recorderDirectory = NlCreateNovrecObjectFromRow(root_.get(), &recorderRow);
    ASSERT_NE(recorderDirectory, nullptr);
    EXPECT_EQ(recorderDirectory->Kind(), 0x82100402u);
    recorderDirectory->AddRef();
    recorderDirectory->Release();
    // Built by hand, so its URL must be set before files are added: theirs is the folder's URL
    // plus their own escaped id, here f\x2f1 for "f/1".
    auto* folder = new NlNovrecVirtualDirectoryObject(root_.get(), u"LCDB:000", 0xC2100402);
    folder->SetString(PKRPropertyId::ContentsUrl, u"nvrc:///LCDB\\x3a000/");
    root_->AddChild(folder);
    PKRPropertySet file = Row(u"f/1", u"300");
    PKRPropertySet timed = Row(u"t", u"503");
    EXPECT_EQ(NlCreateNovrecObjectFromRow(root_.get(), &file), nullptr)
        << "a file needs a server or directory";
    NlDBObject* recording = Add(folder, file, true);
    ASSERT_NE(recording, nullptr);
    EXPECT_EQ(recording->Kind(), 0x03100402u);
    EXPECT_EQ(UrlOf(recording), u"nvrc:///LCDB\\x3a000/f\\x2f1");
    EXPECT_EQ(Add(folder, timed, true)->Kind(), 0x04100402u);

    // A server record: by its media word.
    NlServerRecord record;
    // The media word goes into the kind: 0x700 has the photo, music and video bits and gives
    // 0x81000701. A word of 0 names no medium, and no server is made.
    record.media = 0x700;
    record.name = u"All";
    NlDBObject* all = NlCreateServerObject(root_.get(), u"all", record);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->Kind(), 0x81000701u);
    std::u16string text;
    all->GetText(-2, text);
    EXPECT_EQ(text, u"403");
    all->AddRef();
    all->Release();
    record.media = 0;
    EXPECT_EQ(NlCreateServerObject(root_.get(), u"none", record), nullptr);
    EXPECT_EQ(NlCreateServerObject(server, u"below", record), nullptr);
}

TEST_F(NlTreeTest, RecorderFilesRightBelowTheManagerGetTheRecordersRoot) {
    auto* directory = new NlNovrecDirectoryObject(root_.get(), u"qs", 0x82100402);
    directory->SetString(PKRPropertyId::ContentsUrl, u"qs://");
    root_->AddChild(directory);
    NlDBObject* file = Add(directory, Row(u"7", u"300"), true);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(UrlOf(file), u"nvrc:////7");
}

TEST_F(NlTreeTest, RegistriesAndChildrenKeepTheirObjects) {
    NlDBObject* server = Add(root_.get(), Row(u"srv", u"303"));
    EXPECT_EQ(root_->OtherRegistry().Find(u"srv"), server);
    EXPECT_EQ(root_->NovrecRegistry().Find(u"srv"), nullptr);
    // Constructing a second object with a registered id doesn't take over the entry. AddChild then
    // returns false and keeps the first child, so the test still has to end `again` itself with
    // AddRef and Release.
    auto* again = new NlServerObject(root_.get(), u"srv", 0x81000401);
    EXPECT_EQ(root_->OtherRegistry().Find(u"srv"), server) << "the first stays first";
    EXPECT_FALSE(root_->AddChild(again)) << "a duplicate id refreshes the child present";
    EXPECT_EQ(root_->Children().size(), 1u);
    again->AddRef();
    again->Release();
    EXPECT_EQ(root_->OtherRegistry().Find(u"srv"), server);
    EXPECT_FALSE(root_->OtherRegistry().Remove(u"srv", again));
    // The Novrec bit in 0xC2100402 sends this object to the other registry.
    auto* recorder = new NlNovrecVirtualDirectoryObject(root_.get(), u"r", 0xC2100402);
    root_->AddChild(recorder);
    EXPECT_EQ(root_->NovrecRegistry().Find(u"r"), recorder);
    // The root held the last reference, so clearing its children destroys them and takes their ids
    // out of the registry.
    root_->ClearChildren();
    EXPECT_EQ(root_->OtherRegistry().Find(u"srv"), nullptr) << "objects leave when they go";
}

TEST_F(NlTreeTest, TheRootsFiltersByMediaMimeTypeAndRecorderKind) {
    // The root was made in SetUp, before this filter was set, so it has to load it explicitly.
    PKRContentsManager::GetInstance()->SetMIMETypeFilterForOrbel({PKRMimeType(u"video/mpeg", u".mpg")});
    root_->LoadMimeFilter();
    NlDBObject* server = Add(root_.get(), Row(u"srv", u"403"));
    PKRPropertySet videoDirectory = Row(u"vd", u"303");
    NlDBObject* directory = Add(server, videoDirectory);
    // The directory's kind is video, 0x400, which matches filter bit 0x4. Although InfoNumber5
    // holds 0x0700, filter 0x1 still refuses the directory.
    directory->SetInt(NlPropertyId::InfoNumber5, 0x0700);
    root_->SetMediaFilter(0x4);
    EXPECT_TRUE(root_->IsAllowedByMedia(directory));
    root_->SetMediaFilter(0x1);
    EXPECT_FALSE(root_->IsAllowedByMedia(directory)) << "only photos wanted";
    EXPECT_TRUE(root_->IsAllowedByMedia(root_.get()));

    PKRPropertySet mpeg = Row(u"i1", u"300");
    // The third field between colons is the content format that is compared with the filter. With
    // only two fields there is nothing to compare, and the item passes.
    mpeg.SetString(297, u"http-get:*:video/mpeg:*");
    PKRPropertySet mp4 = Row(u"i2", u"300");
    mp4.SetString(297, u"http-get:*:video/mp4:*");
    PKRPropertySet bare = Row(u"i3", u"300");
    bare.SetString(297, u"http-get:*");
    EXPECT_TRUE(root_->IsAllowedByMime(Add(server, mpeg)));
    EXPECT_FALSE(root_->IsAllowedByMime(Add(server, mp4)));
    EXPECT_TRUE(root_->IsAllowedByMime(Add(server, bare))) << "no content format: it passes";
    EXPECT_TRUE(root_->IsAllowedByMime(directory));

    auto* recorder = new NlNovrecVirtualDirectoryObject(root_.get(), u"LCDB:000", 0xC2100402);
    root_->AddChild(recorder);
    PKRPropertySet shown = Row(u"a", u"300");
    shown.SetString(104, u"0");
    PKRPropertySet hidden = Row(u"b", u"300");
    hidden.SetString(104, u"0");
    hidden.SetString(107, u"779");
    PKRPropertySet reservation = Row(u"c", u"503");
    reservation.SetString(104, u"1");
    EXPECT_TRUE(root_->IsVisibleNovrecKind(Add(recorder, shown, true)));
    EXPECT_FALSE(root_->IsVisibleNovrecKind(Add(recorder, hidden, true))) << "107 = 779";
    // The same object is asked twice: the policy set on the manager takes effect without the root
    // or the object being loaded again.
    NlDBObject* reserved = Add(recorder, reservation, true);
    EXPECT_FALSE(root_->IsVisibleNovrecKind(reserved)) << "reservations need option bit 0x1";
    PKRContentsManager::GetInstance()->SetTimedTaskPolicy(0x1);
    EXPECT_TRUE(root_->IsVisibleNovrecKind(reserved));
    // One allowed entry is enough: audio/mpeg fails the filter, but video/mpeg lets the whole list
    // through.
    const std::list<std::u16string> infos{u"http-get:*:audio/mpeg:*", u"http-get:*:video/mpeg:*"};
    EXPECT_TRUE(root_->IsAnyUrlAllowed(&infos));
    const std::list<std::u16string> audio{u"http-get:*:audio/mpeg:*"};
    EXPECT_FALSE(root_->IsAnyUrlAllowed(&audio));
}

} // namespace
} // namespace Velmora
