// The object file: its open rules, sticky flags, the objects' bytes and the read-back.
#include "objectfile/ObjectFile.h"

#include "os/Path.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Velmora {
namespace {

using TestSupport::MakeScratchFolder;
using TestSupport::ReadFileData;

// Tests the object file by writing small files, checking their raw bytes at fixed offsets and
// reading them back through ReadObjectFile. WriteHeadObjects lays down the header, type directory
// and data object, after which a test may add records and patch the data object's totals. Other
// tests cover the open modes, the failure flags that outlast the call that set them, damaged input
// and the decoding of segment records. Files go into scratch folders, apart from the full device.
std::u16string Wide(const std::string& path) {
    return Os::FromNativePath(path);
}

// Built byte by byte, so the host's byte order does not matter. The checked at() throws when the
// file is too short, which fails the test instead of reading past the end.
uint64_t At64(const std::vector<uint8_t>& bytes, size_t offset) {
    uint64_t value = 0;
    for (size_t i = 0; i < 8; ++i) {
        value |= uint64_t{bytes.at(offset + i)} << (8 * i);
    }
    return value;
}

uint32_t At32(const std::vector<uint8_t>& bytes, size_t offset) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
        value |= uint32_t{bytes.at(offset + i)} << (8 * i);
    }
    return value;
}

// The objects a writer puts before its records, as the seek index has them.
void WriteHeadObjects(CObjectFile& file, CRecordDataObject& data) {
    CFileHeaderObject header;
    header.Write(file);
    CTypeDirectory directory;
    // A failed ASSERT in this helper leaves only the helper; the calling test carries on.
    ASSERT_EQ(directory.AddEntry(10, 0, 0, 0), S_OK);
    directory.Write(file);
    // The data object goes last because the records follow it directly. The three objects take 28
    // + 48 + 36 bytes, so the first record starts at 112.
    data.WriteHead(file);
    ASSERT_FALSE(file.WriteFailed());
}

TEST(ObjectFile, OpenRules) {
    const std::string folder = MakeScratchFolder("objectfile-open");
    CObjectFile file;
    EXPECT_EQ(file.Flags(), CObjectFile::FLAG_NOT_OPEN);
    EXPECT_EQ(file.Open(nullptr, CObjectFile::MODE_WRITE), E_INVALIDARG);
    // One character more than MAX_PATH (260). The expected code is ERROR_FILENAME_EXCED_RANGE as
    // an HRESULT.
    const std::u16string tooLong(261, u'a');
    EXPECT_EQ(file.Open(tooLong.c_str(), CObjectFile::MODE_WRITE), HRESULT(0x800700CE));
    EXPECT_FALSE(file.IsOpen());

    const std::u16string missing = Wide(folder + "/missing.bin");
    EXPECT_EQ(file.Open(missing.c_str(), CObjectFile::MODE_READ), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_NE(file.Flags() & CObjectFile::FLAG_NOT_OPEN, 0u);
    // Mode 0 names none of the modes, and its error comes ahead of the one for the missing file.
    EXPECT_EQ(file.Open(missing.c_str(), 0), HRESULT_FROM_WIN32(ERROR_TOO_MANY_OPEN_FILES));
    // An update writes into a file that is there, never makes one.
    EXPECT_EQ(file.Open(missing.c_str(), CObjectFile::MODE_UPDATE), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));

    const std::u16string first = Wide(folder + "/first.bin");
    const std::u16string second = Wide(folder + "/second.bin");
    ASSERT_EQ(file.Open(first.c_str(), CObjectFile::MODE_WRITE), S_OK);
    EXPECT_EQ(file.Flags(), 0u);
    // S_FALSE passes a SUCCEEDED check, so callers must compare with S_OK: the second path was not
    // opened, and the first file stays the open one.
    EXPECT_EQ(file.Open(second.c_str(), CObjectFile::MODE_WRITE), S_FALSE);
    EXPECT_EQ(file.Path(), first);
    EXPECT_EQ(file.Close(), S_OK);
    EXPECT_EQ(file.Close(), S_OK);
    EXPECT_NE(file.Flags() & CObjectFile::FLAG_NOT_OPEN, 0u);
    // Update succeeds now because the write above created the file.
    ASSERT_EQ(file.Open(first.c_str(), CObjectFile::MODE_UPDATE), S_OK);
    EXPECT_EQ(file.Close(), S_OK);

    // Closed: writes, reads and seeks fail, Tell has all bits set.
    uint8_t byte = 0;
    EXPECT_EQ(file.Write(&byte, 1), E_FAIL);
    EXPECT_EQ(file.Read(&byte, 1), E_FAIL);
    EXPECT_EQ(file.Seek(0), E_FAIL);
    EXPECT_EQ(file.Tell(), ~uint64_t{0});
}

TEST(ObjectFile, ClosedWithoutRecordsKeepsZeros) {
    const std::string path = MakeScratchFolder("objectfile-empty") + "/empty.nlix";
    {
        CObjectFile file;
        ASSERT_EQ(file.Open(Wide(path).c_str(), CObjectFile::MODE_WRITE), S_OK);
        CRecordDataObject data(1);
        WriteHeadObjects(file, data);
        EXPECT_EQ(data.Patch(file), S_OK);
        file.Close();
    }
    const std::vector<uint8_t> bytes = ReadFileData(path);
    ASSERT_EQ(bytes.size(), 28u + 48 + 36);
    // The header: GUID in memory form, size 28, version 1.1.
    const uint8_t headerGuid[16] = {0xC9, 0xF3, 0x22, 0x2B, 0xF6, 0x44, 0x04, 0x41,
                                    0x9E, 0xC2, 0xFF, 0x20, 0xBB, 0xF7, 0xD7, 0x0A};
    EXPECT_EQ(std::memcmp(bytes.data(), headerGuid, 16), 0);
    EXPECT_EQ(At64(bytes, 16), 28u);
    EXPECT_EQ(At32(bytes, 24), 0x00010001u);
    // The type directory: size 48, one entry of kind 10.
    EXPECT_EQ(At64(bytes, 28 + 16), 48u);
    EXPECT_EQ(At32(bytes, 28 + 24), 1u);
    // The entry starts at 56 with its own size. Its 20 bytes follow the directory's 28 (GUID 16,
    // size 8, count 4), which makes the 48 and puts the data object at 76.
    EXPECT_EQ(At32(bytes, 28 + 28), 20u);
    EXPECT_EQ(At32(bytes, 28 + 32), 10u);
    // The data object: size and count 0, stream 1, reserved 0.
    EXPECT_EQ(At64(bytes, 92), 0u);
    EXPECT_EQ(At32(bytes, 100), 0u);
    EXPECT_EQ(At32(bytes, 104), 1u);
    EXPECT_EQ(At32(bytes, 108), 0u);
}

TEST(ObjectFile, RecordsArePatchedIntoTheDataObjectAndReadBack) {
    const std::string path = MakeScratchFolder("objectfile-records") + "/thumbs.bin";
    {
        CObjectFile file;
        ASSERT_EQ(file.Open(Wide(path).c_str(), CObjectFile::MODE_WRITE), S_OK);
        CRecordDataObject data(1);
        WriteHeadObjects(file, data);
        for (int i = 0; i < 3; ++i) {
            CMarkerRecord record;
            record.m_kind = 1;
            // The times are -5, 399995 and 799995; the negative one shows that the sign survives
            // the file.
            record.m_time = -5 + i * 400000;
            record.m_payload.assign(14400, static_cast<uint8_t>(i + 1));
            // Account gathers the size and count that Patch later writes into the data object
            // already in the file, so each record has to pass through it before Patch.
            data.Account(record);
            record.Write(file);
        }
        // Each record is a 20-byte head and 14400 payload bytes. Three of them make 43260, and the
        // size field counts 28 bytes more.
        EXPECT_EQ(data.Size(), 43288u);
        EXPECT_EQ(data.Count(), 3u);
        EXPECT_EQ(data.Patch(file), S_OK);
        file.Close();
    }
    const std::vector<uint8_t> bytes = ReadFileData(path);
    ASSERT_EQ(bytes.size(), 112u + 3 * 14420);
    EXPECT_EQ(At64(bytes, 92), 43288u);
    EXPECT_EQ(At32(bytes, 100), 3u);
    // The first record's head: marker at 112, length at 116, time at 124.
    EXPECT_EQ(At32(bytes, 112), 0xFFFFFFFFu);
    EXPECT_EQ(At32(bytes, 116), 14420u);
    EXPECT_EQ(At64(bytes, 124), static_cast<uint64_t>(int64_t{-5}));

    CObjectFile reader;
    ASSERT_EQ(reader.Open(Wide(path).c_str(), CObjectFile::MODE_READ), S_OK);
    ObjectFileContents contents;
    ASSERT_EQ(ReadObjectFile(reader, contents), S_OK);
    EXPECT_TRUE(contents.hasHeader);
    EXPECT_EQ(contents.header.m_major, 1);
    EXPECT_EQ(contents.header.m_minor, 1);
    ASSERT_TRUE(contents.hasTypeDirectory);
    ASSERT_EQ(contents.typeDirectory.Entries().size(), 1u);
    EXPECT_EQ(contents.typeDirectory.Entries()[0].m_kind, 10);
    ASSERT_TRUE(contents.hasData);
    EXPECT_EQ(contents.data.Count(), 3u);
    EXPECT_EQ(contents.data.Stream(), 1u);
    ASSERT_EQ(contents.records.size(), 3u);
    EXPECT_EQ(contents.records[2].m_time, -5 + 2 * 400000);
    EXPECT_EQ(contents.records[2].m_payload, std::vector<uint8_t>(14400, 3));
}

TEST(ObjectFile, FailuresAreStickyFlags) {
    // Writes to a full device fail and stay failed.
    CObjectFile full;
    // On Linux this device opens normally but answers writes with "no space left", so the open has
    // to succeed and only the writes fail.
    ASSERT_EQ(full.Open(u"/dev/full", CObjectFile::MODE_WRITE), S_OK);
    // The chained calls return the file, not a result, so a failure shows only in the flags
    // afterwards.
    full.Put32(1).Put64(2);
    EXPECT_TRUE(full.WriteFailed());
    EXPECT_NE(full.Flags() & CObjectFile::FLAG_WRITE_FAILED, 0u);

    // A short read sets the end-of-data flag; the values read are zero-filled.
    const std::string path = MakeScratchFolder("objectfile-short") + "/short.bin";
    TestSupport::WriteFileBytes(path, std::string("\x01\x02", 2));
    CObjectFile file;
    ASSERT_EQ(file.Open(Wide(path).c_str(), CObjectFile::MODE_READ), S_OK);
    uint32_t value = 7;
    file.Get32(value);
    EXPECT_NE(file.Flags() & CObjectFile::FLAG_END_OF_DATA, 0u);
    EXPECT_TRUE(file.ReadFailed());
    ObjectFileContents contents;
    // Seeking still works after the short read. Reading the objects then fails, as two bytes
    // cannot hold a GUID.
    ASSERT_EQ(file.Seek(0), S_OK);
    EXPECT_EQ(ReadObjectFile(file, contents), E_FAIL);
}

TEST(ObjectFile, DamagedRecordsAndUnknownObjects) {
    const std::string folder = MakeScratchFolder("objectfile-damaged");
    const std::string path = folder + "/damaged.bin";
    {
        CObjectFile file;
        ASSERT_EQ(file.Open(Wide(path).c_str(), CObjectFile::MODE_WRITE), S_OK);
        CFileHeaderObject().Write(file);
        // An object of another GUID with 4 body bytes is skipped.
        file.PutGuid(GUID_ObjectFilePropertyList).Put64(28).Put32(0);
        CRecordDataObject data;
        // Account and Patch are not called in this test; the record behind the head is read back
        // all the same.
        data.WriteHead(file);
        CMarkerRecord record;
        record.m_kind = 3;
        record.m_payload = {1, 2, 3, 4};
        record.Write(file);
        // A record whose size says less than its head.
        file.Put32(CMarkerRecord::kMarker).Put32(19).Put16(0).Put16(0).Put64(0);
        ASSERT_FALSE(file.WriteFailed());
    }
    CObjectFile reader;
    ASSERT_EQ(reader.Open(Wide(path).c_str(), CObjectFile::MODE_READ), S_OK);
    ObjectFileContents contents;
    // The call fails, yet what was read before the damage stays in contents, as the checks below
    // rely on.
    EXPECT_EQ(ReadObjectFile(reader, contents), E_FAIL);
    EXPECT_TRUE(contents.hasHeader);
    EXPECT_FALSE(contents.hasTypeDirectory);
    EXPECT_TRUE(contents.hasData);
    ASSERT_EQ(contents.records.size(), 1u);
    EXPECT_EQ(contents.records[0].m_payload, (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST(ObjectFile, ASegmentRecordGivesItsStartAndItsEnd) {
    struct Case {
        uint16_t kind;
        std::vector<uint8_t> payload;
        bool segment;
    };
    // End 150,000,000 + 20,000,000 (100 ns) little-endian.
    const std::vector<uint8_t> end = {0x80, 0xFE, 0x21, 0x0A, 0, 0, 0, 0};
    // Only kind 8 with a full 8-byte payload is a segment. The second case has the wrong kind, the
    // third is one byte short.
    const Case cases[] = {{8, end, true}, {9, end, false}, {8, {0x80, 0xFE, 0x21, 0x0A, 0, 0, 0}, false}};
    for (const Case& c : cases) {
        CMarkerRecord record;
        record.m_kind = c.kind;
        record.m_time = 20000000;
        record.m_payload = c.payload;
        int64_t start = -1;
        int64_t stop = -1;
        EXPECT_EQ(record.Segment(start, stop), c.segment) << c.kind << " " << c.payload.size();
        if (c.segment) {
            EXPECT_EQ(start, 20000000);
            EXPECT_EQ(stop, 170000000);
        }
    }
}

} // namespace
} // namespace Velmora
