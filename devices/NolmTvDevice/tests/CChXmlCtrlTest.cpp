// The channel database document: what the writer saves byte for byte, what the reader takes from
// files of others (missing keys, other nodes, bad identifiers, long captions) and what it refuses.
#include "CChXmlCtrl.h"

#include "TestSupport/ScratchFolder.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace Velmora::NolmDevices {
namespace {

// Takes CChXmlCtrl through whole round trips: a document is built or loaded, saved to a scratch
// folder, compared as raw bytes and read back by a fresh object, so that nothing can come from the
// writer's memory. What is put into an empty document first decides its encoding, so the order of
// SetVersion and the Add calls is part of what is tested. The later tests load hand-written files
// instead and look at how much of a record is filled before a bad key stops the reading, and at
// which files are refused.
std::string Utf16Bytes(const std::u16string& text) {
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
        // Low byte first, as the mark FF FE announces: 'B' (0x0042) becomes the bytes 42 00.
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

std::u16string Path(const std::string& path) {
    return Os::Utf8ToUtf16(path);
}

// Both texts must fit the record's fields with their terminators, since strcpy copies without a
// limit.
BoardRecord Board(const char* id, const char* directory) {
    BoardRecord board;
    std::strcpy(board.boardId, id);
    std::strcpy(board.directory, directory);
    return board;
}

TEST(CChXmlCtrlTest, AVersionFirstMakesAUtf16FileWithNothingBetweenTheElements) {
    const std::string file = TestSupport::MakeScratchFolder("chdb-utf16") + "/index.xml";
    CChXmlCtrl index;
    ASSERT_EQ(index.SetVersion("1.0"), S_OK);
    const BoardRecord board = Board("B", "device1\\");
    ASSERT_EQ(index.AddBoard(&board), S_OK);
    ASSERT_EQ(index.Save(Path(file).c_str()), S_OK);
    // Compared as bytes and not as parsed XML, so the mark, the quotes of the declaration and the
    // lack of white space are fixed too.
    EXPECT_EQ(TestSupport::ReadFileBytes(file),
              Utf16Bytes(u"<?xml version='1.0' encoding='UTF-16'?><chdb><version>1.0</version><ch><board_id>B</board_id>"
                         u"<directory>device1\\</directory></ch></chdb>"));

    CChXmlCtrl read;
    ASSERT_EQ(read.Load(Path(file).c_str()), S_OK);
    BoardRecord back;
    ASSERT_EQ(read.GetBoard(0, &back), S_OK);
    EXPECT_STREQ(back.boardId, "B");
    EXPECT_STREQ(back.directory, "device1\\");
    // An ampersand and a less-than sign cannot stand in XML text as they are, so this identifier
    // survives only if saving escapes it and loading undoes that.
    const BoardRecord first = Board("A&<", "device2\\");
    ASSERT_EQ(read.InsertBoard(0, &first), S_OK);
    // The document now holds two entries, 0 and 1. Index 2 is not taken as an append, and S_FALSE
    // passes a SUCCEEDED check, so a caller has to compare with S_OK.
    EXPECT_EQ(read.InsertBoard(2, &first), S_FALSE) << "no third entry to insert before";
    ASSERT_EQ(read.Save(Path(file).c_str()), S_OK);
    CChXmlCtrl again;
    ASSERT_EQ(again.Load(Path(file).c_str()), S_OK);
    ASSERT_EQ(again.GetBoard(0, &back), S_OK);
    EXPECT_STREQ(back.boardId, "A&<") << "texts are escaped and read back";
    // GetChannelCount counts board entries as well. Two also shows that the refused insert left
    // nothing in the file.
    LONG count = 0;
    ASSERT_EQ(again.GetChannelCount(&count), S_OK);
    EXPECT_EQ(count, 2);
}

TEST(CChXmlCtrlTest, EntriesFirstMakeAShiftJisFileThatReadsBackEveryKey) {
    const std::string file = TestSupport::MakeScratchFolder("chdb-sjis") + "/device.xml";
    ChannelRecord written;
    // The sixteen bytes all differ, so a swapped or misplaced byte would show both in the text and
    // in the comparison after reading.
    written.id = GUID{0x0A1B2C3D, 0x4E5F, 0x6071, {0x82, 0x93, 0xA4, 0xB5, 0xC6, 0xD7, 0xE8, 0xF9}};
    written.channel = 12;
    written.chronixEnable = -1;
    written.isCustomization = 1;
    std::strcpy(written.caption, "NHK");
    CChXmlCtrl device;
    // The entry goes in before the version, the reverse of the test above, and that gives
    // Shift_JIS in place of UTF-16.
    ASSERT_EQ(device.AddChannel(&written), S_OK);
    ASSERT_EQ(device.SetVersion("1.0"), S_OK);
    ASSERT_EQ(device.Save(Path(file).c_str()), S_OK);
    const std::string bytes = TestSupport::ReadFileBytes(file);
    // rfind with position 0 tries only the start of the text, so a result of 0 means that the file
    // begins with this string.
    EXPECT_EQ(bytes.rfind("<?xml version='1.0' encoding='Shift_JIS'?><chdb><ch><guid>0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9</guid>"
                          "<ch_type>0</ch_type>", 0),
              0u)
        << bytes;
    EXPECT_NE(bytes.find("<chronix_enable>-1</chronix_enable><is_customization>1</is_customization></ch><version>1.0</version></chdb>"),
              std::string::npos)
        << "the version follows the entries";

    CChXmlCtrl read;
    ASSERT_EQ(read.Load(Path(file).c_str()), S_OK);
    ChannelRecord back;
    ASSERT_EQ(read.GetChannel(0, &back), S_OK);
    EXPECT_EQ(std::memcmp(&back.id, &written.id, sizeof(GUID)), 0);
    EXPECT_EQ(back.channel, 12);
    EXPECT_EQ(back.chronixEnable, -1);
    EXPECT_STREQ(back.caption, "NHK");
    // A value that is not in the file: if the refused read cleared or filled the record, 99 would
    // be gone.
    back.channel = 99;
    EXPECT_EQ(read.GetChannel(1, &back), S_FALSE);
    EXPECT_EQ(back.channel, 99) << "past the end: the record is left as it was";
}

TEST(CChXmlCtrlTest, ForeignEntriesReadTheirKeysAndStopAtABadOne) {
    const std::string folder = TestSupport::MakeScratchFolder("chdb-foreign");
    const std::string file = folder + "/master.xml";
    const std::string longCaption(256, 'c');
    TestSupport::WriteFileBytes(
        file, "<?xml version='1.0'?>\n<chdb>\n <ch><!-- note --><channel> 7x</channel><other>5</other>"
              "<guid>0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9</guid></ch>\n"
              " <ch><guid>{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}</guid><channel>3</channel></ch>\n"
              " <ch><channel>4</channel><caption>" + longCaption + "</caption><brightness>9</brightness></ch>\n</chdb>");
    CChXmlCtrl master;
    ASSERT_EQ(master.Load(Path(file).c_str()), S_OK);
    ChannelRecord record;
    ASSERT_EQ(master.GetChannel(0, &record), S_OK);
    // The text is " 7x": the leading blank is skipped and the reading ends at the x.
    EXPECT_EQ(record.channel, 7) << "as atol reads it";
    EXPECT_EQ(record.frequency, 0) << "a missing key reads 0";
    EXPECT_EQ(record.id.Data1, 0x0A1B2C3Du) << "upper-case identifiers are read";
    EXPECT_TRUE(FAILED(master.GetChannel(1, &record))) << "a braced identifier";
    // The record still held 7 from entry 0 and this entry says 3. Reading 0 shows that the record
    // is cleared before the keys are read, even when the call then fails.
    EXPECT_EQ(record.channel, 0) << "the identifier came first: nothing was read";
    EXPECT_TRUE(FAILED(master.GetChannel(2, &record))) << "a caption of 256 bytes";
    EXPECT_EQ(record.channel, 4) << "what came before it stays";
    EXPECT_EQ(record.brightness, 0) << "what comes after it is not read";

    // A document that was neither loaded nor given an entry has no root element, so counting and
    // saving fail instead of treating it as an empty list.
    CChXmlCtrl empty;
    LONG count = 0;
    EXPECT_EQ(empty.GetChannelCount(&count), E_POINTER) << "no root";
    EXPECT_EQ(empty.Save(Path(file).c_str()), E_POINTER);
    EXPECT_EQ(empty.AddChannel(nullptr), E_POINTER);
}

TEST(CChXmlCtrlTest, RefusesWhatIsMissingNotWellFormedTooLargeOrOutside) {
    const std::string folder = TestSupport::MakeScratchFolder("chdb-refused");
    // One object serves for the whole test: after three refused loads it still takes the last
    // file.
    CChXmlCtrl document;
    // The HRESULT form of the system's "file not found" (error 2), which lets a caller tell a
    // missing file from one that cannot be parsed.
    EXPECT_EQ(document.Load(Path(folder + "/none.xml").c_str()), static_cast<HRESULT>(0x80070002u));
    TestSupport::WriteFileBytes(folder + "/broken.xml", "<chdb><ch></chdb>");
    EXPECT_EQ(document.Load(Path(folder + "/broken.xml").c_str()), NOLM_E_XML_NOT_LOADED);
    TestSupport::WriteFileBytes(folder + "/large.xml", "<chdb/>");
    std::filesystem::resize_file(folder + "/large.xml", 17u * 1024u * 1024u); // sparse: nothing is written
    EXPECT_EQ(document.Load(Path(folder + "/large.xml").c_str()), NOLM_E_XML_NOT_LOADED);

    TestSupport::WriteFileBytes(folder + "/secret.txt", "leaked");
    TestSupport::WriteFileBytes(folder + "/entity.xml",
                                "<?xml version='1.0'?><!DOCTYPE chdb [<!ENTITY outside SYSTEM \"file://" + folder +
                                    "/secret.txt\">]><chdb><ch><caption>&outside;</caption></ch></chdb>");
    // The load itself succeeds and the entry can be read. Had the entity been followed, the
    // caption would be "leaked".
    ASSERT_EQ(document.Load(Path(folder + "/entity.xml").c_str()), S_OK);
    ChannelRecord record;
    ASSERT_EQ(document.GetChannel(0, &record), S_OK);
    EXPECT_STREQ(record.caption, "") << "an outside entity is neither fetched nor expanded";
}

} // namespace
} // namespace Velmora::NolmDevices
