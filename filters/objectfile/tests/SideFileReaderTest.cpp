// The side-file reader: the head, every record type, a growing file, positioned properties read again
// in place, and damaged or hostile files.
#include "objectfile/SideFileReader.h"

#include "os/Path.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Velmora {
namespace {

using TestSupport::MakeScratchFolder;

// Builds side files in a scratch folder and checks what side_file_reader makes of them. WriteFile
// opens a file and runs a test's lambda on it; the helpers supply the pieces, through the real
// writer classes or as raw fields where a file must be malformed. Each test then opens the path
// and compares results, values and above all the read position, since a read that fails must leave
// the position where it was. The growing-file test keeps a writer and a reader on one path at
// once.
std::u16string SidePath(const std::string& path) {
    return Os::FromNativePath(path);
}

VARIANT Number(VARTYPE type, int64_t value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = type;
    v.llVal = value;
    return v;
}

// The payload is given without its head: on disk 20 bytes precede it (marker 4, length 4, type 2,
// a zero 2, time 8), so a 4-byte payload makes a record of 24.
void PutRecord(io_file& file, uint16_t type, int64_t time, std::vector<uint8_t> payload) {
    CMarkerRecord record;
    record.m_kind = type;
    record.m_time = time;
    record.m_payload = std::move(payload);
    record.Write(file);
}

// Lowest byte first, as the file stores numbers: Le(77, 4) gives 4D 00 00 00. Bytes above the
// requested count are dropped; a count over 8 would shift by the full width of the value, which is
// undefined.
std::vector<uint8_t> Le(uint64_t value, int bytes) {
    std::vector<uint8_t> out;
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    return out;
}

std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// The factor 7 is odd, so the pattern runs through all 256 byte values before it repeats, and a
// payload shifted by fewer than 256 bytes compares unequal.
std::vector<uint8_t> Picture() {
    std::vector<uint8_t> bytes(14400);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(i * 7);
    }
    return bytes;
}

// A side file as the writers make it: the header, a property section (a positioned VT_I8 401, a text
// 500), a definition section of the given slots and the record header with total and count still 0.
void WriteHead(io_file& file, std::initializer_list<uint16_t> slots) {
    CFileHeaderObject().Write(file);
    CPropertyList properties;
    properties.Clear();
    VARIANT duration = Number(VT_I8, 0);
    // A failing ASSERT leaves only this helper, not the test that called it; the test goes on and
    // is reported as failed.
    ASSERT_EQ(properties.Add(kPropertyDuration, duration), S_OK);
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocString(u"capsule.mpg");
    ASSERT_EQ(properties.Add(500, text), S_OK);
    VariantClear(&text);
    properties.Write(file);
    CTypeDirectory definitions;
    for (uint16_t slot : slots) {
        ASSERT_EQ(definitions.AddEntry(slot, slot == 5 ? 80 : 0, slot == 5 ? 60 : 0, 0), S_OK);
    }
    definitions.Write(file);
    CRecordDataObject data(1);
    data.WriteHead(file);
    ASSERT_FALSE(file.WriteFailed());
}

std::u16string WriteFile(const std::string& name, const std::function<void(io_file&)>& body) {
    const std::u16string path = SidePath(MakeScratchFolder("sidefile") + "/" + name);
    io_file file;
    EXPECT_EQ(file.Open(path.c_str(), io_file::MODE_WRITE), S_OK);
    body(file);
    EXPECT_FALSE(file.WriteFailed());
    return path;
}

TEST(SideFileReader, ReadsTheHeadAndEveryRecordType) {
    const std::u16string path = WriteFile("all.nlbm", [](io_file& file) {
        WriteHead(file, {5, 6, 10});
        PutRecord(file, 11, 1000, Picture());
        PutRecord(file, 3, 2000, Le(2, 4));
        PutRecord(file, 7, 2500, Le(0xAB, 4)); // a type the reader does not know
        PutRecord(file, 4, 3000, Cat({Le(0x123456789, 8), Le(77, 4)}));
        PutRecord(file, 8, 4000, Le(90000000, 8));
        PutRecord(file, 12, 5000, Cat({Le(1, 4), Le(2, 4), Le(3, 4)}));
    });
    // Both ways of reading must report the same heads and values and move the same distance; they
    // differ only in the bulk payload, which the index read leaves empty.
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "full reads" : "index reads");
        side_file_reader reader;
        ASSERT_EQ(reader.Open(path.c_str()), S_OK);
        EXPECT_EQ(reader.FileHeader().m_major, 1);
        ASSERT_EQ(reader.Definitions().size(), 3u);
        EXPECT_EQ(reader.Definitions()[0].m_kind, 5);
        EXPECT_EQ(reader.Definitions()[0].m_width, 80u);
        // The file holds six records although its header says 0, since WriteHead never patches the
        // count. The reader has to find records by walking the file.
        EXPECT_EQ(reader.RecordHeader().Count(), 0u);
        VARIANT value;
        ASSERT_EQ(reader.GetProperty(500, &value), S_OK);
        ASSERT_EQ(value.vt, VT_BSTR);
        EXPECT_EQ(std::u16string(value.bstrVal), u"capsule.mpg");
        VariantClear(&value);
        EXPECT_EQ(reader.GetProperty(11112, &value), E_FAIL);

        const uint64_t first = reader.Position();
        EXPECT_EQ(first, reader.RecordHeaderPosition() + 36);
        struct Expected {
            uint16_t type;
            int64_t time;
            uint32_t length;
            bool known;
            uint64_t values[3];
        };
        // Each length is 20 plus the payload: 20 + 14400, 20 + 4, 20 + 4, 20 + 8 + 4, 20 + 8 and
        // 20 + 3 x 4. The unknown type 7 is still handed out with S_OK, its time and length filled
        // in, but with known false and values of 0.
        const Expected expected[] = {{11, 1000, 14420, true, {}},   {3, 2000, 24, true, {2}},
                                     {7, 2500, 24, false, {}},       {4, 3000, 32, true, {0x123456789, 77}},
                                     {8, 4000, 28, true, {90000000}}, {12, 5000, 32, true, {1, 2, 3}}};
        uint64_t at = first;
        for (const Expected& e : expected) {
            SideRecord record;
            ASSERT_EQ(full ? reader.ReadRecord(record) : reader.ReadRecordIndex(record), S_OK) << e.type;
            EXPECT_EQ(record.type, e.type);
            EXPECT_EQ(record.time, e.time);
            EXPECT_EQ(record.length, e.length);
            EXPECT_EQ(record.position, at);
            EXPECT_EQ(record.known, e.known);
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(record.values[i], e.values[i]) << e.type << " value " << i;
            }
            if (e.type == 11) {
                EXPECT_EQ(record.payload, full ? Picture() : std::vector<uint8_t>{});
            }
            // Records lie back to back, so the lengths add up to the next position whether or not
            // the payload was fetched.
            at += e.length;
        }
        SideRecord end;
        EXPECT_EQ(reader.ReadRecord(end), E_FAIL);
        EXPECT_EQ(reader.Position(), at);
    }
}

TEST(SideFileReader, HeadVariants) {
    // No records, two definition sections (the second counts), a valueless date property skipped.
    const std::u16string good = WriteFile("head2.nlix", [](io_file& file) {
        CFileHeaderObject().Write(file);
        // 28 is the section's own head (GUID 16, size 8, count 4), 6 the property with id and type
        // alone, 10 the one with a 4-byte value. The count of 2 includes the valueless one, which
        // the reader must step over by exactly 6 bytes to find the next.
        file.PutGuid(GUID_ObjectFilePropertyList).Put64(28 + 6 + 10).Put32(2);
        file.Put32(1).Put16(VT_DATE);
        file.Put32(11181).Put16(VT_I4).Put32(7);
        CTypeDirectory one;
        ASSERT_EQ(one.AddEntry(1, 0, 0, 0), S_OK);
        one.Write(file);
        CTypeDirectory two;
        ASSERT_EQ(two.AddEntry(10, 0, 0, 0), S_OK);
        ASSERT_EQ(two.AddEntry(12, 0, 0, 0), S_OK);
        two.Write(file);
        CRecordDataObject(1).WriteHead(file);
    });
    side_file_reader head;
    ASSERT_EQ(head.Open(good.c_str()), S_OK);
    ASSERT_EQ(head.Properties().Entries().size(), 1u);
    EXPECT_EQ(head.Properties().Entries()[0].id, 11181u);
    EXPECT_EQ(head.Properties().Entries()[0].value.lVal, 7);
    ASSERT_EQ(head.Definitions().size(), 2u);
    EXPECT_EQ(head.Definitions()[1].m_kind, 12);
    SideRecord record;
    EXPECT_EQ(head.ReadRecord(record), E_FAIL);
    // The same path again: nothing is read again.
    const uint64_t at = head.Position();
    // Moving to 0 makes a second parse visible, since parsing would leave the position behind the
    // head again.
    ASSERT_EQ(head.SetPosition(0), S_OK);
    EXPECT_EQ(head.Open(good.c_str()), S_OK);
    EXPECT_EQ(head.Position(), 0u);
    ASSERT_EQ(head.SetPosition(at), S_OK);
    EXPECT_EQ(head.Open(nullptr), E_INVALIDARG);
    EXPECT_EQ(head.Open(SidePath(MakeScratchFolder("sidefile") + "/missing.nlbm").c_str()),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
}

TEST(SideFileReader, FollowsAGrowingFileAndRereadsPositionedValues) {
    const std::u16string path = WriteFile("grow.nlbm", [](io_file& file) {
        WriteHead(file, {5});
        PutRecord(file, 11, 10, Picture());
    });
    side_file_reader reader;
    ASSERT_EQ(reader.Open(path.c_str()), S_OK);
    SideRecord record;
    ASSERT_EQ(reader.ReadRecordIndex(record), S_OK);
    // This failure is no final state: the same reader must pick up records appended later without
    // being opened again.
    ASSERT_EQ(reader.ReadRecordIndex(record), E_FAIL);
    const uint64_t end = reader.Position();

    // The writer goes on: half a record first (held back), then the rest.
    io_file writer;
    ASSERT_EQ(writer.Open(path.c_str(), io_file::MODE_UPDATE), S_OK);
    ASSERT_EQ(writer.Seek(0, FILE_END), S_OK);
    const std::vector<uint8_t> picture = Picture();
    writer.Put32(CMarkerRecord::kMarker).Put32(14420).Put16(11).Put16(0).Put64(20);
    writer.Write(picture.data(), 7000);
    EXPECT_EQ(reader.ReadRecord(record), E_FAIL);
    EXPECT_EQ(reader.Position(), end);
    writer.Write(picture.data() + 7000, 14400 - 7000);
    ASSERT_EQ(reader.ReadRecord(record), S_OK);
    EXPECT_EQ(record.time, 20);
    EXPECT_EQ(record.payload, picture);
    // Then a head cut short (what the reader has fetched ends inside it), then the rest of it.
    const uint64_t before = reader.Position();
    // Eight of the 20 head bytes; the 16 written below (type 2, zero 2, time 8, value 4) complete
    // the stated 24.
    writer.Put32(CMarkerRecord::kMarker).Put32(24);
    EXPECT_EQ(reader.ReadRecordIndex(record), E_FAIL);
    EXPECT_EQ(reader.Position(), before);
    writer.Put16(3).Put16(0).Put64(30).Put32(8);
    ASSERT_EQ(reader.ReadRecordIndex(record), S_OK);
    EXPECT_EQ(record.type, 3);
    EXPECT_EQ(record.values[0], 8u);

    // The duration rewritten in place is read again there; the read position stays.
    side_file_reader values;
    ASSERT_EQ(values.Open(path.c_str()), S_OK);
    const CPropertyList::Entry& duration = values.Properties().Entries().at(0);
    ASSERT_EQ(duration.id, kPropertyDuration);
    ASSERT_TRUE(duration.HasPosition());
    CPropertyList::Entry update = duration;
    update.value = Number(VT_I8, 123456);
    // This takes the writer away from the end of the file; a record appended later in this test
    // would need a seek back first, or it would overwrite the head.
    ASSERT_EQ(writer.Seek(static_cast<int64_t>(duration.position)), S_OK);
    CPropertyList::WriteValue(writer, update);
    ASSERT_FALSE(writer.WriteFailed());
    const uint64_t next = values.Position();
    ASSERT_EQ(values.ReReadProperty(kPropertyDuration), S_OK);
    EXPECT_EQ(values.Properties().Entries().at(0).value.llVal, 123456);
    EXPECT_EQ(values.Position(), next);
    // 500 is a text in this file and 11181 is absent from it; both are refused with the same
    // E_FAIL.
    EXPECT_EQ(values.ReReadProperty(500), E_FAIL);
    EXPECT_EQ(values.ReReadProperty(11181), E_FAIL);
}

TEST(SideFileReader, DamagedAndHostileFiles) {
    // E_FAIL is expected only where a valid header is followed by nothing; an empty file, like
    // malformed content, gives E_UNEXPECTED.
    struct Case {
        const char* name;
        std::function<void(io_file&)> body;
        HRESULT open;
    };
    const GUID unknown{0x01020304, 0x0506, 0x0708, {1, 2, 3, 4, 5, 6, 7, 8}};
    const Case cases[] = {
        {"empty file", [](io_file&) {}, E_UNEXPECTED},
        {"no header GUID", [](io_file& file) { file.PutGuid(GUID_ObjectFileData).Put64(28).Put32(0); },
         E_UNEXPECTED},
        {"header of another size", [](io_file& file) { file.PutGuid(GUID_ObjectFileHeader).Put64(40).Put32(0); },
         E_UNEXPECTED},
        {"ends before the record header", [](io_file& file) { CFileHeaderObject().Write(file); }, E_FAIL},
        {"unknown object",
         [&](io_file& file) {
             CFileHeaderObject().Write(file);
             // The size 28 matches the bytes written, so the refusal comes from the GUID; merely
             // skipping the object would run into the end of the file and give E_FAIL.
             file.PutGuid(unknown).Put64(28).Put32(0);
         },
         E_UNEXPECTED},
        {"section size below 28",
         [](io_file& file) {
             CFileHeaderObject().Write(file);
             file.PutGuid(GUID_ObjectFilePropertyList).Put64(12).Put32(0);
             CRecordDataObject(1).WriteHead(file);
         },
         E_UNEXPECTED},
        {"section past the file",
         [](io_file& file) {
             CFileHeaderObject().Write(file);
             // Size and count agree with each other at 20 bytes an entry, 28 + 5,368,709,120 in
             // all, so only a comparison with the real file length exposes them. The ull suffix is
             // needed because the product does not fit in 32 bits.
             file.PutGuid(GUID_ObjectFileTypeDirectory).Put64(28 + 20ull * 0x10000000).Put32(0x10000000);
             CRecordDataObject(1).WriteHead(file);
         },
         E_UNEXPECTED},
        {"odd text length",
         [](io_file& file) {
             CFileHeaderObject().Write(file);
             file.PutGuid(GUID_ObjectFilePropertyList).Put64(28 + 10 + 3).Put32(1);
             file.Put32(500).Put16(VT_BSTR).Put32(3).Put16(0x41).Put16(0);
             CRecordDataObject(1).WriteHead(file);
         },
         E_UNEXPECTED},
        {"text longer than its section",
         [](io_file& file) {
             CFileHeaderObject().Write(file);
             file.PutGuid(GUID_ObjectFilePropertyList).Put64(28 + 10 + 2).Put32(1);
             // The length claims almost 2 GiB where the section has room for 2 bytes, so it has to
             // be held against the section's size.
             file.Put32(500).Put16(VT_BSTR).Put32(0x7FFFFFF0).Put16(0x41);
             CRecordDataObject(1).WriteHead(file);
         },
         E_UNEXPECTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string path = WriteFile("bad.nlbm", c.body);
        side_file_reader reader;
        // Opening a path that is already open returns S_OK without parsing, so a path remembered
        // from a failed Open would turn the second call into a success.
        EXPECT_EQ(reader.Open(path.c_str()), c.open);
        EXPECT_EQ(reader.Open(path.c_str()), c.open) << "a head that did not parse is never taken as open";
    }

    // Records whose length cannot be, and a tail too short for a record head, end the run there as its
    // end does; nothing is consumed.
    const auto head = [](uint16_t type, uint32_t length) {
        // 64 zero bytes follow the 20-byte head, so the lengths 12, 24 and 40 lie within the data
        // present and must be refused by the rules for the type, not for lack of bytes.
        return Cat({Le(CMarkerRecord::kMarker, 4), Le(length, 4), Le(type, 2), Le(0, 2), Le(2, 8),
                    std::vector<uint8_t>(64, 0)});
    };
    // Type 4 carries 8 + 4 bytes of values and needs 32 in all, so 24 is too short for it; 14421
    // is one above the bulk limit, and 19 bytes are one short of a head.
    const struct {
        const char* name;
        std::vector<uint8_t> tail;
    } tails[] = {{"length 12", head(3, 12)},
                 {"shorter than its values", head(4, 24)},
                 {"4 GiB bulk record", head(11, 0xFFFFFFFF)},
                 {"typed record above 32", head(3, 40)},
                 {"bulk above 14,420", head(1, 14421)},
                 {"unknown type above 32", head(99, 1000)},
                 {"19 bytes left", std::vector<uint8_t>(19, 0xFF)}};
    for (const auto& c : tails) {
        SCOPED_TRACE(c.name);
        const std::u16string path = WriteFile("record.nlbm", [&](io_file& file) {
            WriteHead(file, {6});
            PutRecord(file, 3, 1, Le(5, 4));
            file.Write(c.tail.data(), static_cast<DWORD>(c.tail.size()));
        });
        side_file_reader reader;
        ASSERT_EQ(reader.Open(path.c_str()), S_OK);
        SideRecord record;
        ASSERT_EQ(reader.ReadRecord(record), S_OK);
        const uint64_t at = reader.Position();
        EXPECT_EQ(reader.ReadRecord(record), E_FAIL);
        EXPECT_TRUE(record.payload.empty());
        EXPECT_EQ(reader.Position(), at);
    }
}

} // namespace
} // namespace Velmora
