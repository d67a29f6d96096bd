// The side-file writers on their own: the thumbnail file's records and its read-back of a cut
// picture (damaged sizes refused), the bookmark file's in-place writes beside its appends.
#include "SideFiles.h"

#include "os/Path.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Velmora {
namespace {

// Every payload byte is `fill`, so a single byte is enough to tell which record came back. The
// payload has the full picture size, which lets one such record overwrite another in place.
CMarkerRecord Picture(uint16_t kind, int64_t time, uint8_t fill) {
    CMarkerRecord record;
    record.m_kind = kind;
    record.m_time = time;
    record.m_payload.assign(kSideFilePictureBytes, fill);
    return record;
}

ObjectFileContents ReadBack(const std::string& path) {
    ObjectFileContents contents;
    CObjectFile file;
    const std::u16string wide = Os::FromNativePath(path);
    EXPECT_EQ(file.Open(wide.c_str(), CObjectFile::MODE_READ), S_OK);
    EXPECT_EQ(ReadObjectFile(file, contents), S_OK);
    return contents;
}

TEST(AvCueSideFiles, ThumbnailRecordsAndTheirReadBack) {
    const std::string folder = TestSupport::MakeScratchFolder("cue-sidefiles");
    const std::u16string path = Os::FromNativePath(folder + "/t.nlfr");
    CThumbnailFileWriter writer;
    ASSERT_EQ(writer.Open(path.c_str(), CFileHeaderObject{}), S_OK);
    uint64_t positions[3] = {};
    for (int i = 0; i < 3; ++i) {
        // The records get times 0, 10,000,000 and 20,000,000 and fills 1, 2 and 3, so each can be
        // told from its neighbours.
        ASSERT_EQ(writer.Append(Picture(kRecordCutPicture, i * 10'000'000LL, static_cast<uint8_t>(i + 1)),
                                &positions[i]),
                  S_OK);
    }
    EXPECT_EQ(positions[0], 112u);
    // Records lie end to end with no padding: the second starts exactly one full picture record
    // after the first.
    EXPECT_EQ(positions[1], 112u + kSideFileLargestRecord);
    CMarkerRecord back;
    // The middle record is read while the file is still open for writing, so a wrong offset would
    // show up as the time or fill of a neighbour.
    ASSERT_EQ(writer.ReadBack(positions[1], back), S_OK);
    EXPECT_EQ(back.m_time, 10'000'000);
    EXPECT_EQ(back.m_payload, std::vector<uint8_t>(kSideFilePictureBytes, 2));
    // One read-back a run: the handle is closed after it.
    EXPECT_EQ(writer.ReadBack(positions[1], back), E_UNEXPECTED);
    ASSERT_EQ(writer.Close(), S_OK);
    const ObjectFileContents contents = ReadBack(folder + "/t.nlfr");
    // The data object's size counts 28 bytes of its own besides the three records.
    EXPECT_EQ(contents.data.Size(), 28u + 3 * kSideFileLargestRecord);
    EXPECT_EQ(contents.data.Count(), 3u);
    EXPECT_EQ(contents.records.size(), 3u);
}

TEST(AvCueSideFiles, AReadBackOfADamagedRecordEnds) {
    const std::string folder = TestSupport::MakeScratchFolder("cue-sidefiles");
    struct DamageCase {
        const char* name;
        uint16_t kind;
        size_t payload; // the record's payload bytes (size = 20 + payload)
    };
    // Each case breaks one thing only: the first has a valid size under the wrong kind, the second
    // the right kind with one byte too many.
    const DamageCase cases[] = {
        {"another kind", kRecordMinutePicture, kSideFilePictureBytes},
        {"size past a picture record", kRecordCutPicture, kSideFilePictureBytes + 1},
    };
    for (const DamageCase& c : cases) {
        const std::u16string path = Os::FromNativePath(folder + "/d.nlfr");
        // Each case needs a fresh writer, since a writer reads back only once per run.
        CThumbnailFileWriter writer;
        ASSERT_EQ(writer.Open(path.c_str(), CFileHeaderObject{}), S_OK);
        CMarkerRecord record = Picture(c.kind, 0, 9);
        record.m_payload.resize(c.payload);
        uint64_t position = 0;
        // Append takes both records without complaint; the refusal comes from ReadBack, which also
        // has to leave the payload empty.
        ASSERT_EQ(writer.Append(record, &position), S_OK);
        CMarkerRecord back;
        EXPECT_EQ(writer.ReadBack(position, back), E_FAIL) << c.name;
        EXPECT_TRUE(back.m_payload.empty()) << c.name;
    }
    // A size below the head: the bytes of a record whose size field says 12.
    const std::u16string path = Os::FromNativePath(folder + "/short.nlfr");
    CThumbnailFileWriter writer;
    ASSERT_EQ(writer.Open(path.c_str(), CFileHeaderObject{}), S_OK);
    {
        // The inner block ends this second handle's life before the writer reads the record back.
        CObjectFile raw;
        ASSERT_EQ(raw.Open(path.c_str(), CObjectFile::MODE_UPDATE), S_OK);
        // 112 is where the first record of a thumbnail file with a default header begins, as the
        // test above establishes. Nothing is appended through the writer here.
        raw.Seek(112);
        // The fields add up to the 20-byte head: 4 + 4 + 2 + 2 + 8. A stated size of 12 is less
        // than that, so taking the head off it would give a payload length of -8.
        raw.Put32(CMarkerRecord::kMarker).Put32(12).Put16(kRecordCutPicture).Put16(0).Put64(0);
    }
    CMarkerRecord back;
    EXPECT_EQ(writer.ReadBack(112, back), E_FAIL);
}

TEST(AvCueSideFiles, BookmarkRewritesAndUpdatesLeaveTheAppendsAlone) {
    const std::string folder = TestSupport::MakeScratchFolder("cue-sidefiles");
    const std::u16string path = Os::FromNativePath(folder + "/b.nlbm");
    CPropertyList properties;
    CBookmarkFileWriter writer;
    // Both refused calls must leave the writer usable, because the same object is opened properly
    // right after them.
    EXPECT_EQ(writer.Open(nullptr, CFileHeaderObject{}, &properties), E_POINTER);
    EXPECT_EQ(writer.Open(path.c_str(), CFileHeaderObject{}, nullptr), E_POINTER);
    ASSERT_EQ(writer.Open(path.c_str(), CFileHeaderObject{}, &properties), S_OK);
    uint64_t placeholder = 0;
    ASSERT_EQ(writer.Append(Picture(kRecordProgramStartPicture, 0, 1), &placeholder), S_OK);
    // The first record starts 186 bytes later than in the thumbnail file (298 against 112), as the
    // property list lies between the file header and the data.
    EXPECT_EQ(placeholder, 298u);
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_I8;
    value.llVal = 123456;
    EXPECT_EQ(writer.UpdateProperty(kPropertyFileSize, value), S_OK);
    // UpdateProperty clears the caller's VARIANT whether it succeeds or refuses, so the type and
    // value have to be set again before each call.
    EXPECT_EQ(value.vt, VT_EMPTY);
    value.vt = VT_I4;
    value.lVal = 1;
    // A 4-byte value cannot go where 8 bytes lie; an id without an entry has no place.
    EXPECT_EQ(writer.UpdateProperty(kPropertyDuration, value), E_INVALIDARG);
    EXPECT_EQ(value.vt, VT_EMPTY);
    value.vt = VT_I4;
    EXPECT_EQ(writer.UpdateProperty(163, value), E_INVALIDARG);
    // The replacement is as long as the placeholder, so it fits exactly over it. The append that
    // follows must still land at the end of the file, not behind the rewritten record.
    ASSERT_EQ(writer.Rewrite(placeholder, Picture(kRecordProgramStartPicture, 77, 5)), S_OK);
    ASSERT_EQ(writer.Append(Picture(kRecordMinutePicture, 600'000'000, 2)), S_OK);
    ASSERT_EQ(writer.Close(), S_OK);

    const ObjectFileContents contents = ReadBack(folder + "/b.nlbm");
    ASSERT_EQ(contents.records.size(), 2u);
    EXPECT_EQ(contents.records[0].m_time, 77);
    EXPECT_EQ(contents.records[0].m_payload[0], 5u);
    EXPECT_EQ(contents.records[1].m_kind, kRecordMinutePicture);
    // The count is two, not three: a rewrite replaces a record and does not count as a new one.
    EXPECT_EQ(contents.data.Count(), 2u);
    EXPECT_EQ(contents.data.Size(), 28u + 2 * kSideFileLargestRecord);
    CObjectFile file;
    ASSERT_EQ(file.Open(path.c_str(), CObjectFile::MODE_READ), S_OK);
    file.Seek(28);
    GUID guid{};
    file.GetGuid(guid);
    CPropertyList back;
    ASSERT_TRUE(back.Read(file));
    // Entry 2 took the new file size, while entry 0 is still zero, so the 8-byte write stayed
    // within its own place.
    EXPECT_EQ(back.Entries()[2].value.llVal, 123456);
    EXPECT_EQ(back.Entries()[0].value.llVal, 0);
}

} // namespace
} // namespace Velmora
