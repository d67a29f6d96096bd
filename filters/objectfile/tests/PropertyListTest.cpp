// The property list object: the types it stores and their sizes, its reset state, the bytes it writes,
// the status values rewritten in place by id, and the read-back of the value positions.
#include "objectfile/PropertyList.h"

#include "os/Path.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Velmora {
namespace {

using TestSupport::MakeScratchFolder;
using TestSupport::ReadFileData;

// Tests the property list on its own and inside files: which variant types it accepts, the bytes
// it writes, and how it reads them back. A new list already holds five status entries, so the
// expected counts and offsets start from those. For in-place changes the list is written first,
// then Update finds an entry, and the test seeks to that entry's position and calls WriteValue.
// Damaged lists and files without a list must be refused.
VARIANT Value(VARTYPE type, int64_t integer = 0) {
    VARIANT v;
    VariantInit(&v);
    v.vt = type;
    // llVal shares its storage with the narrower members, so on a little-endian host a small
    // integer stored here also reads correctly as lVal.
    v.llVal = integer;
    return v;
}

// Takes a size of up to 8 bytes; at() throws if the file ends before the offset asked for.
uint64_t LittleEndian(const std::vector<uint8_t>& bytes, size_t offset, size_t size) {
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i) {
        value |= uint64_t{bytes.at(offset + i)} << (8 * i);
    }
    return value;
}

TEST(PropertyList, TypesAndTheirSizes) {
    struct TypeCase {
        VARTYPE type;
        int64_t added; // -1: refused
    };
    // An entry costs 6 bytes, a 4-byte id and a 2-byte type, plus its value: 7 for one byte, 8 for
    // two, 10 for four, 14 for eight.
    const TypeCase cases[] = {{VT_I1, 7},   {VT_UI1, 7},   {VT_I2, 8},  {VT_BOOL, 8},
                              {VT_UI2, 8},  {VT_I4, 10},   {VT_R4, 10}, {VT_UI4, 10},
                              {VT_INT, 10}, {VT_UINT, 10}, {VT_R8, 14}, {VT_I8, 14},
                              {VT_UI8, 14}, {VT_DATE, -1}, {VT_CY, -1}, {VT_EMPTY, -1}};
    for (const TypeCase& c : cases) {
        CPropertyList list;
        const uint64_t before = list.Size();
        const VARIANT v = Value(c.type, 5);
        EXPECT_EQ(list.Add(1000, v), c.added < 0 ? E_INVALIDARG : S_OK) << c.type;
        EXPECT_EQ(static_cast<int64_t>(list.Size() - before), c.added < 0 ? 0 : c.added) << c.type;
        // A refused type must leave the five initial entries as they were.
        EXPECT_EQ(list.Entries().size(), c.added < 0 ? 5u : 6u) << c.type;
    }
    CPropertyList list;
    const uint64_t before = list.Size();
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocString(u"Evening 10");
    EXPECT_EQ(list.Add(2000, text), S_OK);
    // Text costs the same 6 bytes, a 4-byte length and two bytes per character without a
    // terminator: 6 + 4 + 20 = 30.
    EXPECT_EQ(list.Size() - before, 30u);
    // The caller's string is freed before the entry is looked at, so the list must hold its own
    // copy.
    VariantClear(&text);
    EXPECT_EQ(SysStringLen(list.Entries().back().value.bstrVal), 10u);
}

TEST(PropertyList, ResetKeepsTheFiveStatusEntries) {
    CPropertyList list;
    // A 28-byte head and the five status entries, two with 8-byte and three with 4-byte values, 86
    // bytes in all.
    EXPECT_EQ(list.Size(), 28u + 14 + 10 + 14 + 10 + 10);
    const uint32_t ids[] = {401, 11181, 400, 144, 134};
    const VARTYPE types[] = {VT_I8, VT_I4, VT_I8, VT_I4, VT_I4};
    const int64_t values[] = {0, 7, 0, 0, 0};
    // This extra entry has to be gone after Reset, which restores the initial five and their
    // values.
    EXPECT_EQ(list.Add(1000, Value(VT_I4, 1)), S_OK);
    list.Reset();
    ASSERT_EQ(list.Entries().size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(list.Entries()[i].id, ids[i]);
        EXPECT_EQ(list.Entries()[i].value.vt, types[i]);
        // For the VT_I4 entries only lVal is the value; the upper half of llVal is not part of it.
        EXPECT_EQ(types[i] == VT_I8 ? list.Entries()[i].value.llVal : list.Entries()[i].value.lVal,
                  values[i]);
    }
    // Unlike Reset, Clear drops the status entries too, leaving just the head's 28 bytes.
    list.Clear();
    EXPECT_TRUE(list.Entries().empty());
    EXPECT_EQ(list.Size(), 28u);
}

TEST(PropertyList, StatusValuesAreWrittenInPlaceByIdAndReadBack) {
    const std::string folder = MakeScratchFolder("propertylist");
    const std::u16string path = Os::FromNativePath(folder + "/list.obj");
    CPropertyList list;
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocString(u"News");
    ASSERT_EQ(list.Add(7, text), S_OK);
    VariantClear(&text);
    ASSERT_EQ(list.Add(402, Value(VT_I4, 4)), S_OK);
    CObjectFile file;
    ASSERT_EQ(file.Open(path.c_str(), CObjectFile::MODE_WRITE), S_OK);
    list.Write(file);
    // Kept to show later that the in-place writes did not lengthen the file.
    const uint64_t end = file.Tell();
    // An update goes to its own entry; an id without one and a changed type are refused.
    CPropertyList::Entry* entry = list.Update(11181, Value(VT_INT, 2));
    ASSERT_NE(entry, nullptr);
    // The position is that of the value, not of the entry: 11181 starts at 42 and its value lies 6
    // bytes on, at 48. A VT_INT value is accepted for this VT_I4 entry.
    ASSERT_EQ(file.Seek(static_cast<int64_t>(entry->position)), S_OK);
    CPropertyList::WriteValue(file, *entry);
    // This number does not fit in 32 bits, so losing the upper half of the value would show.
    entry = list.Update(400, Value(VT_I8, 0x123456789));
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(file.Seek(static_cast<int64_t>(entry->position)), S_OK);
    CPropertyList::WriteValue(file, *entry);
    // 163 has no entry, and 401 holds a VT_I8. Update answers both with null, so its result must
    // be tested before use.
    EXPECT_EQ(list.Update(163, Value(VT_I4, 1)), nullptr);
    EXPECT_EQ(list.Update(401, Value(VT_I4, 1)), nullptr);
    EXPECT_EQ(list.Entries()[0].value.llVal, 0);
    ASSERT_FALSE(file.WriteFailed());
    file.Close();

    const std::vector<uint8_t> bytes = ReadFileData(folder + "/list.obj");
    ASSERT_EQ(bytes.size(), end);
    EXPECT_EQ(LittleEndian(bytes, 16, 8), list.Size());
    EXPECT_EQ(LittleEndian(bytes, 24, 4), 7u);
    // 401 I8 zeros, 11181 I4 2, 400 I8, 144, 134, then the text and the integer in full.
    EXPECT_EQ(LittleEndian(bytes, 28, 4), 401u);
    EXPECT_EQ(LittleEndian(bytes, 32, 2), VT_I8);
    EXPECT_EQ(LittleEndian(bytes, 34, 8), 0u);
    EXPECT_EQ(LittleEndian(bytes, 42, 4), 11181u);
    EXPECT_EQ(LittleEndian(bytes, 48, 4), 2u);
    EXPECT_EQ(LittleEndian(bytes, 52, 4), 400u);
    EXPECT_EQ(LittleEndian(bytes, 58, 8), 0x123456789u);
    // The five status entries end at 28 + 58 = 86, where the first added entry begins.
    EXPECT_EQ(LittleEndian(bytes, 86, 4), 7u);
    EXPECT_EQ(LittleEndian(bytes, 90, 2), VT_BSTR);
    // The stored length is in bytes, not characters: four characters give 8.
    EXPECT_EQ(LittleEndian(bytes, 92, 4), 8u);
    EXPECT_EQ(LittleEndian(bytes, 96, 2), u'N');

    CObjectFile reader;
    ASSERT_EQ(reader.Open(path.c_str(), CObjectFile::MODE_READ), S_OK);
    GUID guid{};
    // The caller takes the GUID; the list's Read starts at the size field behind it.
    reader.GetGuid(guid);
    EXPECT_EQ(guid, GUID_ObjectFilePropertyList);
    CPropertyList back;
    ASSERT_TRUE(back.Read(reader));
    ASSERT_EQ(back.Entries().size(), 7u);
    EXPECT_EQ(back.Size(), list.Size());
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(back.Entries()[i].id, list.Entries()[i].id);
        // Reading finds the same value positions as writing did, so a list read from a file can
        // also be used for in-place changes.
        EXPECT_EQ(back.Entries()[i].position, list.Entries()[i].position) << i;
    }
    EXPECT_EQ(back.Entries()[1].value.lVal, 2);
    EXPECT_EQ(back.Entries()[2].value.llVal, 0x123456789);
    EXPECT_EQ(std::u16string(back.Entries()[5].value.bstrVal), u"News");
    EXPECT_EQ(back.Entries()[6].value.lVal, 4);
}

TEST(PropertyList, DamagedListsAreRefused) {
    const std::string folder = MakeScratchFolder("propertylist");
    struct DamageCase {
        const char* name;
        std::vector<uint8_t> body; // after the GUID
    };
    // Each body starts at the 8-byte size. The first ends inside that field, and the second states
    // 20, less than the 28-byte head. The text case has size 38, used up by head, id, type and
    // length, yet claims 0x7FFFFFF0 bytes of text. The last states 30, which leaves 2 bytes for an
    // entry that needs 10.
    const DamageCase cases[] = {
        {"short", {40, 0, 0}},
        {"size below the head", {20, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
        {"date type",
         {40, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, VT_DATE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"text past the size",
         {38, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, VT_BSTR, 0, 0xF0, 0xFF, 0xFF, 0x7F}},
        {"entry past the size", {30, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, VT_I4, 0, 1, 0, 0, 0}},
    };
    for (const DamageCase& c : cases) {
        const std::u16string path = Os::FromNativePath(folder + "/damaged.obj");
        {
            // The inner block ends the writer's life before the reader opens the same path.
            CObjectFile file;
            ASSERT_EQ(file.Open(path.c_str(), CObjectFile::MODE_WRITE), S_OK);
            file.Write(c.body.data(), static_cast<DWORD>(c.body.size()));
        }
        CObjectFile reader;
        ASSERT_EQ(reader.Open(path.c_str(), CObjectFile::MODE_READ), S_OK);
        CPropertyList list;
        EXPECT_FALSE(list.Read(reader)) << c.name;
    }
}

TEST(PropertyList, ASideFilesListIsReadAfterItsHeaderAndNoneIsFoundElsewhere) {
    const std::string folder = MakeScratchFolder("propertylist");
    const std::u16string side = Os::FromNativePath(folder + "/side.nlbm");
    const std::u16string bare = Os::FromNativePath(folder + "/bare.nlbm");
    CPropertyList list;
    ASSERT_EQ(list.Add(402, Value(VT_I4, 4)), S_OK);
    {
        CObjectFile file;
        ASSERT_EQ(file.Open(side.c_str(), CObjectFile::MODE_WRITE), S_OK);
        CFileHeaderObject().Write(file);
        list.Write(file);
        ASSERT_FALSE(file.WriteFailed());
        CObjectFile headerOnly;
        ASSERT_EQ(headerOnly.Open(bare.c_str(), CObjectFile::MODE_WRITE), S_OK);
        // This file has valid objects but no property list, so the search has to end without a
        // result.
        CFileHeaderObject().Write(headerOnly);
        CTypeDirectory().Write(headerOnly);
        ASSERT_FALSE(headerOnly.WriteFailed());
    }
    CPropertyList back;
    ASSERT_TRUE(ReadFileProperties(side.c_str(), back));
    // The five status entries come from the file along with the added one; they are not doubled by
    // those a new list starts with.
    ASSERT_EQ(back.Entries().size(), 6u);
    EXPECT_EQ(back.Entries()[5].id, 402u);
    EXPECT_EQ(back.Entries()[5].value.lVal, 4);
    CPropertyList none;
    // A file without a list and a missing file both give false, so the caller cannot tell the two
    // apart by the result.
    EXPECT_FALSE(ReadFileProperties(bare.c_str(), none));
    EXPECT_FALSE(ReadFileProperties(Os::FromNativePath(folder + "/missing.nlbm").c_str(), none));
}

} // namespace
} // namespace Velmora
