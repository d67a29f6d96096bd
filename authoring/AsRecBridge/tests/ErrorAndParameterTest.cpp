// The error value and its code table, the recording parameters and the burn buffer.
#include "AsRecBridge/LAsVRBurnBuffer.h"
#include "AsRecBridge/LAsVRBurnPrepareParam.h"
#include "AsRecBridge/LAsVRError.h"
#include "AsVRErrorTable.h"
#include "ScriptedEngine.h"

#include "CoreKit/LFileReader.h"
#include "TestSupport/ScratchFolder.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <set>

using Velmora::LString;

namespace {

// Narrow text can be compared with plain literals and is readable when gtest prints a failure.
std::string Text(const LAsVRError& error) { return Velmora::Os::Utf16ToUtf8(error.GetErrorString().Text()); }

TEST(LAsVRErrorTest, KindsAndTexts) {
    const LAsVRError none;
    EXPECT_FALSE(none.IsError());
    // 0 means no error but has no row in the table, so its text is the same as that of an unlisted
    // code.
    EXPECT_EQ(Text(none), "Unknown error");

    const LAsVRError full(31);
    EXPECT_TRUE(full.IsError());
    EXPECT_TRUE(full.IsMediaFull());
    EXPECT_FALSE(full.IsDeviceNotReadyError());
    EXPECT_TRUE(LAsVRError(5).IsDeviceNotReadyError());
    // Only code 31 counts as media full. -19027 is an error whose text says the disk is full, yet
    // it does not match.
    EXPECT_FALSE(LAsVRError(-19027).IsMediaFull());

    LAsVRError copy(full);
    LAsVRError assigned;
    assigned = copy;
    EXPECT_EQ(assigned.GetErrorCode(), 31);

    // The first rows are codes of the engine's header, the negative ones come from its other
    // ranges, and the last five have no row at all.
    const struct {
        AS_Error code;
        const char* text;
    } rows[] = {
        {31, "( AS_Header Defined error ) AS_Error_MediaFull"},
        {5, "( AS_Header Defined error ) AS_Error_DeviceNotReady"},
        {1, "( AS_Header Defined error ) AS_Error_BufferOverflow"},
        {48, "( AS_Header Defined error ) AS_Error_UserCancelled"},
        {-9000, "Device Error - Sense Code (%0 %1 %2)"},
        {-19027, "Disk is Full"},
        {-67018, "Invalid CHRS code"},
        {-61016, "Valid media is not present"},
        {-705, "There is no disk in the drive you have selected."},
        {-9986, "Device Error - Media not present.?"},
        {0, "Unknown error"},
        {49, "Unknown error"},
        {1000, "Unknown error"},
        {-85000, "Unknown error"},
        {-84000, "Unknown error"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Text(LAsVRError(row.code)), row.text) << row.code;
    }
}

TEST(LAsVRErrorTest, TheTableHasEveryCodeOnceWithATextOfItsOwn) {
    // Tied to the exact size of the table, so adding or removing a row means changing this number
    // and the one below.
    ASSERT_EQ(EngineErrorRowCount(), 1317u);
    std::set<std::u16string> texts;
    const EngineErrorRow* rows = EngineErrorRowsBegin();
    for (size_t i = 0; i < EngineErrorRowCount(); ++i) {
        if (i > 0) {
            // The lookup is a binary search: one row out of order could hide codes that are in the
            // table.
            EXPECT_LT(rows[i - 1].code, rows[i].code); // sorted, no code twice
        }
        EXPECT_NE(std::u16string(rows[i].text), u"Unknown error") << rows[i].code;
        texts.insert(rows[i].text);
        // Compares pointers, not characters, so the lookup has to return this very row's text.
        EXPECT_EQ(EngineErrorText(rows[i].code), rows[i].text);
    }
    EXPECT_EQ(texts.size(), 1317u);
    // The ends and a few inner edges of the ranges.
    for (AS_Error code : {-84999, -84001, -72010, -44002, -43999, -9999, -1, 1, 48, 100, 208, 801}) {
        EXPECT_NE(Text(LAsVRError(code)), "Unknown error") << code;
    }
    // Codes just outside the ranges or in a gap between them: 49 and 99 lie between 48 and 100,
    // 209 follows 208 and 802 follows 801.
    for (AS_Error code : {-85001, -72011, -9978, -5, 0, 49, 99, 209, 802}) {
        EXPECT_EQ(Text(LAsVRError(code)), "Unknown error") << code;
    }
}

TEST(ReportEngineErrorTest, LogsTheCodeItsTextAndTheEnginesMessage) {
    Scripted::Script& script = Scripted::Install();
    // Differs from the table's text for -61001, so the two log lines can be told apart by their
    // source.
    script.errorMessage = u"drive gone";
    ReportEngineError(LAsVRError(-61001));
    Scripted::Remove();
    const std::string log = SuiteLog();
    // Searched for rather than compared as a whole, since the log can hold lines from other tests
    // as well. The first line takes its text from the table, the second from the engine.
    EXPECT_NE(log.find("AsRecBridge Error Ocurrs [ -61001 : Invalid Device ID ] \n"), std::string::npos);
    EXPECT_NE(log.find("AsRecBridge Error Ocurrs (AS_GetErrorMessage) [ drive gone ] \n"), std::string::npos);
}

TEST(LAsVRBurnPrepareParamTest, DefaultsAndCheckedSetters) {
    LAsVRBurnPrepareParam param;
    int num = 0, den = 0, height = 0, width = 0, type = -1, bitrate = 0;
    ASSERT_TRUE(param.GetVideoParameter(num, den, height, width, type, bitrate));
    EXPECT_EQ(param.GetSystemType(), 0);
    EXPECT_EQ(param.GetAudioOverrideType(), 4099);
    // The getter hands out height before width; the lists here put width first.
    EXPECT_EQ((std::vector<int>{num, den, width, height, type, bitrate}), (std::vector<int>{4, 3, 720, 480, 1, 6000000}));
    ASSERT_EQ(param.GetAudioStreamNum(), 1);
    int abitrate = 0, channels = 0, atype = -1;
    ASSERT_TRUE(param.GetAudioParameter(0, abitrate, channels, atype));
    EXPECT_EQ((std::vector<int>{abitrate, channels, atype}), (std::vector<int>{384000, 2, 0}));

    // Sizes are checked against the system type: a height of 576 is refused under NTSC and
    // accepted once the type is 1, where 480 is refused in turn.
    EXPECT_FALSE(param.SetVideoSize(720, 576));
    EXPECT_TRUE(param.SetVideoSize(352, 240));
    EXPECT_TRUE(param.SetSystemType(1));
    EXPECT_TRUE(param.SetVideoSize(720, 576));
    EXPECT_FALSE(param.SetVideoSize(720, 480));
    EXPECT_TRUE(param.SetVideoSize(352, 288));
    EXPECT_FALSE(param.SetVideoSize(704, 288));
    param.SetSystemType(2);
    EXPECT_FALSE(param.SetVideoSize(720, 576)); // no system: no size fits
    EXPECT_FALSE(param.SetVideoAspect(16, 10));
    EXPECT_TRUE(param.SetVideoAspect(16, 9));
    EXPECT_FALSE(param.SetVideoMpegType(2));
    EXPECT_TRUE(param.SetVideoMpegType(0));
    param.GetVideoParameter(num, den, height, width, type, bitrate);
    // The last accepted values: the refused 720 x 576, 16:10 and MPEG type 2 left no trace, and
    // neither did the change to system 2.
    EXPECT_EQ((std::vector<int>{num, den, width, height, type}), (std::vector<int>{16, 9, 352, 288, 0}));

    // Audio types run from 0 to 3.
    EXPECT_FALSE(param.SetAudioMpegType(0, 4));
    EXPECT_TRUE(param.SetAudioMpegType(0, 3));
    // With one stream, index 0 is the only one accepted; -1 and 1 are both refused.
    EXPECT_FALSE(param.SetAudioBitrate(-1, 1));
    EXPECT_FALSE(param.SetAudioBitrate(1, 1));
    EXPECT_FALSE(param.SetAudioChannelNum(1, 1));
    // Growing the list gives the new streams the default values, as stream 2 shows, whatever was
    // set on stream 0.
    EXPECT_TRUE(param.SetAudioStreamNum(3));
    ASSERT_TRUE(param.GetAudioParameter(2, abitrate, channels, atype));
    EXPECT_EQ((std::vector<int>{abitrate, channels, atype}), (std::vector<int>{384000, 2, 0}));
    EXPECT_FALSE(param.GetAudioParameter(3, abitrate, channels, atype));

    // Copies keep lists of their own.
    LAsVRBurnPrepareParam copy;
    copy = param;
    EXPECT_TRUE(param.SetAudioStreamNum(0));
    EXPECT_EQ(param.GetAudioStreamNum(), 0);
    EXPECT_EQ(copy.GetAudioStreamNum(), 3);
    EXPECT_EQ(LAsVRBurnPrepareParam(copy).GetAudioStreamNum(), 3);
    // A negative count is accepted and taken as 0.
    EXPECT_TRUE(param.SetAudioStreamNum(-2));
    EXPECT_EQ(param.GetAudioStreamNum(), 0);
}

TEST(LAsVRBurnPrepareParamTest, DumpWritesTheFiveLineForms) {
    LAsVRBurnPrepareParam param;
    // Stream 0 keeps its defaults and stream 1 is changed, so the two stream lines differ in each
    // value.
    param.SetAudioStreamNum(2);
    param.SetAudioMpegType(1, 2);
    param.SetAudioBitrate(1, 448000);
    param.SetAudioChannelNum(1, 6);
    param.DumpParameter();
    LAsVRBurnPrepareParam odd;
    // System type 5 and override type 1 have no name, so both are printed as Unknown.
    odd.SetSystemType(5);
    odd.SetAudioOverrideType(1);
    odd.SetAudioStreamNum(0);
    odd.DumpParameter();
    const std::string log = SuiteLog();
    for (const char* line : {
             "----- LAsVRBurnPrepareParam::DumpParameter ----------- \n",
             "(SYSTEM) SystemType[ System_NTSC ]\n",
             "(VIDEO) Aspect[ 4:3 ], Size[ 720:480 ], Bitrate[ 6000000 ], MpegType [ Video_Mpeg_2 ]\n",
             "(AUDIO) StreamNum[ 2 ] AudioOverrideType [ 2ChStereo ]\n",
             "(AUDIO) StreamID[ 0 ], Bitrate[ 384000 ], ChannelNum[ 2 ], MpegType [ Audio_Mpeg_1 ]\n",
             "(AUDIO) StreamID[ 1 ], Bitrate[ 448000 ], ChannelNum[ 6 ], MpegType [ Audio_AC3 ]\n",
             "(SYSTEM) SystemType[ Unknown ]\n",
             "(AUDIO) StreamNum[ 0 ] AudioOverrideType [ Unknown ]\n",
         }) {
        EXPECT_NE(log.find(line), std::string::npos) << line;
    }
    // The second dump has no stream line after its count.
    const size_t last = log.rfind("(AUDIO) StreamNum[ 0 ]");
    EXPECT_EQ(log.find("StreamID", last), std::string::npos);
}

TEST(LAsVRBurnBufferTest, ReadsFullBlocksThenTheRest) {
    const std::string path = TestSupport::MakeScratchFolder("buffer") + "/movie.mpg";
    // One full block of 1,000,000 bytes and a rest of 10.
    std::string bytes(1000000 + 10, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The pattern repeats after 256 bytes, and 1,000,000 is not a multiple of that. The rest
        // therefore differs from the start of the first block, and bytes left over from it would
        // be noticed.
        bytes[i] = static_cast<char>(i * 31);
    }
    TestSupport::WriteFileBytes(path, bytes);
    Velmora::LFileReader reader;
    ASSERT_TRUE(reader.Open(Velmora::Os::Utf8ToUtf16(path).c_str()));
    LAsVRBurnBuffer buffer(1000000);
    EXPECT_EQ(buffer.GetBufferSize(), 1000000u);
    // Before the first read the last read size equals the buffer size.
    EXPECT_EQ(buffer.GetLastReadSize(), 1000000u);
    EXPECT_EQ(buffer.ReadFromFile(&reader), BurnBufferRead_Full);
    EXPECT_EQ(buffer.GetLastReadSize(), 1000000u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.GetBuffer()), 1000000), bytes.substr(0, 1000000));
    // A block that is not full already answers End, so a loop that runs while the answer is Full
    // stops with these 10 bytes still in the buffer. The last read size tells how many there are.
    EXPECT_EQ(buffer.ReadFromFile(&reader), BurnBufferRead_End);
    EXPECT_EQ(buffer.GetLastReadSize(), 10u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.GetBuffer()), 10), bytes.substr(1000000));
    EXPECT_EQ(buffer.ReadFromFile(&reader), BurnBufferRead_End);
    EXPECT_EQ(buffer.GetLastReadSize(), 0u);
    // A null reader is treated like the end of a file.
    EXPECT_EQ(buffer.ReadFromFile(nullptr), BurnBufferRead_End);
    LAsVRBurnBuffer empty(0);
    // Reading 0 bytes into a buffer of size 0 would match its size. Answering End keeps a loop
    // that waits for the end from running forever.
    EXPECT_EQ(empty.ReadFromFile(&reader), BurnBufferRead_End); // never a full block of nothing
}

} // namespace
