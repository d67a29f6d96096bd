// The MPEG header reader, the end repair of recordings and the camera card listing, on byte streams
// laid out here pack by pack.
#include "Utility/LDriveLetterToDcimFileList.h"
#include "Utility/LMpegParser.h"
#include "Utility/LQivMpegEndCollect.h"
#include "Utility/LResolutionSet.h"

#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"
#include "TestSupport/ScratchFolder.h"
#include "os/DriveMap.h"
#include "OsDoubles/TestDriveTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace Velmora;
using Bytes = std::string;

// Bytes are appended one at a time so that zeros are kept; building the string from a C string
// would stop at the first zero. Values above 0x7F keep their bit pattern in the cast.
Bytes B(std::initializer_list<int> values) {
    Bytes out;
    for (int v : values) {
        out.push_back(static_cast<char>(v));
    }
    return out;
}

const Bytes kEndCode = B({0x00, 0x00, 0x01, 0xB9});

// A 14-byte MPEG-2 pack header without stuffing.
Bytes Mpeg2PackHeader() { return B({0x00, 0x00, 0x01, 0xBA, 0x44, 0x00, 0x04, 0x00, 0x04, 0x01, 0x01, 0x89, 0xC3, 0xF8}); }

// A sequence header's start code and its four size, aspect and rate bytes.
Bytes SequenceHeader(int width, int height, int aspect, int rate) {
    // Width and height take 12 bits each and share the middle byte. For 720 x 480 (0x2D0 and
    // 0x1E0) the three bytes are 2D 01 E0, and aspect 3 with rate 4 gives 34.
    return B({0x00, 0x00, 0x01, 0xB3, width >> 4, ((width & 0x0F) << 4) | (height >> 8), height & 0xFF,
              (aspect << 4) | rate});
}

// A packet of stream `id` holding `payload`.
Bytes Packet(int id, const Bytes& payload) {
    // The length is written high byte first in 16 bits, so a payload may hold at most 65535 bytes.
    return B({0x00, 0x00, 0x01, id, static_cast<int>(payload.size() >> 8), static_cast<int>(payload.size() & 0xFF)}) +
           payload;
}

// One 2048-byte pack with one packet of stream `id` whose payload starts with `lead`, filled with `fill`.
Bytes Pack(int id, const Bytes& lead, char fill = '\x55') {
    Bytes payload = lead;
    // 14 bytes of pack header and 6 of packet header leave 2028 for the payload. The resize pads a
    // short lead but would also cut a longer one, so the pack size holds either way.
    payload.resize(2048 - 14 - 6, fill);
    return Mpeg2PackHeader() + Packet(id, payload);
}

std::string WriteStream(const std::string& name, const Bytes& bytes) {
    // The folder is made on the first call and shared by later ones, so a repeated name reuses the
    // same path.
    static const std::string folder = TestSupport::MakeScratchFolder("mpeg");
    const std::string path = folder + "/" + name;
    TestSupport::WriteFileBytes(path, bytes);
    return path;
}

LString StreamPath16(const std::string& path) {
    // Each byte becomes one UTF-16 unit, which is right only for paths in plain ASCII.
    return LString(std::u16string(path.begin(), path.end()));
}

TEST(LMpegParser, ReadsTheFirstSequenceHeader) {
    // The byte after the start code tells the two kinds apart: 0x21 begins an MPEG-1 pack header,
    // 0x44 an MPEG-2 one.
    const Bytes mpeg1Pack = B({0x00, 0x00, 0x01, 0xBA, 0x21, 0x00, 0x01, 0x00, 0x01, 0x80, 0x1B, 0x91});
    const Bytes systemHeader = B({0x00, 0x00, 0x01, 0xBB, 0x00, 0x00});
    // The system follows the rate code, not the line count: 4 gives NTSC and 3 gives PAL, even for
    // the 480-line stream named pal. The aspect code depends on the stream kind: 3 is wide for
    // MPEG-2, while MPEG-1 uses 6 for wide and 12 for normal, and its code 1 yields 0:0.
    const struct {
        const char* name;
        Bytes stream;
        uint32_t width, height;
        LAspectRatio aspect;
        VIDEO_SYSTEM system;
        bool mpeg2;
    } cases[] = {
        {"ntsc wide", Mpeg2PackHeader() + Packet(0xE0, SequenceHeader(720, 480, 3, 4)), 720, 480, LAspectRatio::Wide,
         VS_NTSC, true},
        {"pal", Mpeg2PackHeader() + Packet(0xE0, SequenceHeader(720, 480, 3, 3)), 720, 480, LAspectRatio::Wide, VS_PAL,
         true},
        // 2D 02 40: 720 x 576; aspect 2 is 4:3 for MPEG-2; rate 1 names no system.
        {"576 lines", Mpeg2PackHeader() + B({0, 0, 0}) + B({0x00, 0x00, 0x01, 0xB3, 0x2D, 0x02, 0x40, 0x21}), 720, 576,
         LAspectRatio::Normal, VS_UNKNOWN, true},
        {"mpeg-1 wide 6", mpeg1Pack + systemHeader + SequenceHeader(352, 240, 6, 4), 352, 240, LAspectRatio::Wide,
         VS_NTSC, false},
        {"mpeg-1 normal 12", mpeg1Pack + systemHeader + SequenceHeader(352, 288, 12, 3), 352, 288,
         LAspectRatio::Normal, VS_PAL, false},
        {"mpeg-1 other aspect", mpeg1Pack + systemHeader + SequenceHeader(352, 288, 1, 3), 352, 288,
         LAspectRatio(0, 0), VS_PAL, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The starting size of 1 x 1 matches no stream in the table, so the size checks fail if
        // GetInfo leaves the old values in place.
        LResolutionSet info(1, 1, LAspectRatio::Normal, true, VS_UNKNOWN, false);
        ASSERT_TRUE(LMpegParser::GetInfo(info, StreamPath16(WriteStream("info.mpg", c.stream)), true));
        EXPECT_EQ(info.GetWidth(), c.width);
        EXPECT_EQ(info.GetHeight(), c.height);
        EXPECT_EQ(info.GetAspectRatio(), c.aspect);
        EXPECT_EQ(info.GetVideoSystem(), c.system);
        EXPECT_EQ(info.IsMpeg2(), c.mpeg2);
        EXPECT_FALSE(info.CanUseInterlace());
    }
}

TEST(LMpegParser, RefusesOtherStreamsAndLeavesTheInfo) {
    const Bytes mpeg1Pack = B({0x00, 0x00, 0x01, 0xBA, 0x21, 0x00, 0x01, 0x00, 0x01, 0x80, 0x1B, 0x91});
    // In the first case a video packet follows the MPEG-1 pack directly, where the accepted MPEG-1
    // streams have a system header. The cut header ends after two of the four bytes that hold
    // size, aspect and rate.
    const struct {
        const char* name;
        Bytes stream;
    } cases[] = {
        {"mpeg-1 pack without a system header", mpeg1Pack + Packet(0xE0, SequenceHeader(352, 240, 12, 4))},
        {"no sequence header", Pack(0xE0, "")},
        {"sequence header cut short", Mpeg2PackHeader() + B({0x00, 0x00, 0x01, 0xB3, 0x2D, 0x01})},
        {"no pack header", SequenceHeader(720, 480, 3, 4)},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Width 1 and height 2 differ from each other and from the streams' sizes, so a partly
        // filled result would show.
        LResolutionSet info(1, 2, LAspectRatio::Normal, true, VS_PAL, false);
        EXPECT_FALSE(LMpegParser::GetInfo(info, StreamPath16(WriteStream("other.mpg", c.stream)), false));
        EXPECT_EQ(info.GetWidth(), 1u);
        EXPECT_EQ(info.GetHeight(), 2u);
    }
    LResolutionSet info(1, 2, LAspectRatio::Normal, true, VS_PAL, false);
    // A file that cannot be opened is answered with false, like an unusable stream, and not with
    // an exception.
    EXPECT_FALSE(LMpegParser::GetInfo(info, LString(u"/no/such/file.mpg"), false));
}

// `count` video packs; every `headerEvery`-th (counting from 0) starts with a sequence header.
Bytes Packs(int count, int headerEvery = 1) {
    Bytes out;
    for (int i = 0; i < count; ++i) {
        // Packs without a sequence header are pure filler. Packs(30, 15), for example, has headers
        // in packs 0 and 15 only.
        out += Pack(0xE0, i % headerEvery == 0 ? SequenceHeader(720, 480, 2, 4) : Bytes());
    }
    return out;
}

TEST(LQivMpegEndCollect, AnEndedFileStaysAsItIs) {
    const Bytes stream = Packs(3) + kEndCode;
    const std::string path = WriteStream("ended.mpg", stream);
    // A result of 1 means that the end code was already there and nothing was written.
    EXPECT_EQ(LQivMpegEndCollect::DoCollect(StreamPath16(path)), 1);
    EXPECT_EQ(TestSupport::ReadFileBytes(path), stream);
}

TEST(LQivMpegEndCollect, CutsAfterAnEndCodeBetweenPacks) {
    // 3 MiB of packs; the end code stands between two packs of the last MiB, garbage follows.
    const Bytes head = Packs(1536 - 100, 15);
    // The end code lies 79 * 2048 = 161792 bytes plus its own four before the end of the file. The
    // packs before it carry sequence headers, yet the file is cut here and no pack is rewritten.
    const Bytes kept = head + Packs(20) + kEndCode;
    const std::string path = WriteStream("garbage.mpg", kept + Bytes(79 * 2048, '\x21'));
    EXPECT_EQ(LQivMpegEndCollect::DoCollect(StreamPath16(path)), 0);
    EXPECT_EQ(TestSupport::ReadFileBytes(path), kept);
}

TEST(LQivMpegEndCollect, AnEndCodeInsideSoundIsNotTheEnd) {
    // Sound packets whose payload holds the bytes of an end code; the stream itself has none. The
    // last pack with a sequence header is the second to last.
    Bytes soundWithEndBytes = B({0x12, 0x34}) + kEndCode + B({0x56});
    const Bytes before = Packs(30, 15) + Pack(0xC0, soundWithEndBytes) + Pack(0xC0, soundWithEndBytes);
    // The file has 34 packs, and the one rewritten is the 33rd. The sound pack after it is
    // dropped, so the file shrinks from 69632 to 67588 bytes.
    const Bytes last = Pack(0xE0, SequenceHeader(720, 480, 2, 4)) + Pack(0xC0, soundWithEndBytes);
    const std::string path = WriteStream("sound.mpg", before + last);
    EXPECT_EQ(LQivMpegEndCollect::DoCollect(StreamPath16(path)), 0);

    const Bytes repaired = TestSupport::ReadFileBytes(path);
    ASSERT_EQ(repaired.size(), before.size() + 2052);
    // The first 13 bytes of the rewritten pack stay, which keeps its clock and rate fields; the
    // 14th, which holds the stuffing length, becomes 0.
    EXPECT_EQ(repaired.substr(0, before.size() + 13), (before + last).substr(0, before.size() + 13));
    const Bytes packEnd = repaired.substr(before.size() + 13);
    // After that byte comes a video packet of length 7: three header bytes and the four-byte
    // sequence end code 00 00 01 B7.
    EXPECT_EQ(packEnd.substr(0, 14), B({0x00, 0x00, 0x00, 0x01, 0xE0, 0x00, 0x07, 0x80, 0x00, 0x00, 0x00, 0x00, 0x01, 0xB7}));
    // A padding packet fills up the pack: 0x07DF is 2015, and 13 + 14 + 6 + 2015 = 2048. The end
    // code that follows brings the total to 2052.
    EXPECT_EQ(packEnd.substr(14, 6), B({0x00, 0x00, 0x01, 0xBE, 0x07, 0xDF}));
    EXPECT_EQ(packEnd.substr(20, 2015), Bytes(2015, '\xFF'));
    EXPECT_EQ(packEnd.substr(2035), kEndCode);

    // The repaired file now ends as it should.
    EXPECT_EQ(LQivMpegEndCollect::DoCollect(StreamPath16(path)), 1);
}

TEST(LQivMpegEndCollect, APackCutShortInItsHeaderIsNotRewritten) {
    // The recording stopped nine bytes into a pack whose header bytes spell a sequence header's
    // start code: the last whole pack with a sequence header is rewritten, nothing is written past
    // the end of the file.
    const Bytes whole = Packs(3);
    const std::string path =
        WriteStream("cut-header.mpg", whole + B({0x00, 0x00, 0x01, 0xBA, 0x44, 0x00, 0x00, 0x01, 0xB3}));
    EXPECT_EQ(LQivMpegEndCollect::DoCollect(StreamPath16(path)), 0);
    const Bytes repaired = TestSupport::ReadFileBytes(path);
    // Two packs stay whole, the third is rewritten to 2048 bytes plus the end code, and the nine
    // stray bytes are gone: 6153 bytes become 6148. Taking the false start code for a header would
    // have placed the rewrite in the cut pack.
    ASSERT_EQ(repaired.size(), 2 * 2048 + 2052);
    EXPECT_EQ(repaired.substr(0, 2 * 2048 + 13), whole.substr(0, 2 * 2048 + 13));
    EXPECT_EQ(repaired.substr(repaired.size() - 4), kEndCode);
}

TEST(LQivMpegEndCollect, FailuresAndFilesWithNothingToUse) {
    // An empty path and a missing file both give -2, the answer when there is no file to work on.
    EXPECT_EQ(LQivMpegEndCollect::DoCollect(LString(u"")), -2);
    EXPECT_EQ(LQivMpegEndCollect::DoCollect(LString(u"/no/such/recording.mpg")), -2);

    const std::string shortFile = WriteStream("short.mpg", B({0x00, 0x00, 0x01}));
    // Three bytes are fewer than an end code needs. This gives -3, the same result as a longer
    // file without a pack, and the file is left alone.
    EXPECT_EQ(LQivMpegEndCollect::DoCollect(StreamPath16(shortFile)), -3);
    EXPECT_EQ(TestSupport::ReadFileBytes(shortFile), B({0x00, 0x00, 0x01}));

    const Bytes noPacks(5000, '\x33');
    const std::string plain = WriteStream("plain.mpg", noPacks);
    EXPECT_EQ(LQivMpegEndCollect::DoCollect(StreamPath16(plain)), -3);
    EXPECT_EQ(TestSupport::ReadFileBytes(plain), noPacks);

    // Packs, but none with a sequence header: reported as done, the file unchanged.
    const Bytes headerless = Pack(0xC0, "") + Pack(0xC0, "");
    const std::string sound = WriteStream("headerless.mpg", headerless);
    EXPECT_EQ(LQivMpegEndCollect::DoCollect(StreamPath16(sound)), 0);
    EXPECT_EQ(TestSupport::ReadFileBytes(sound), headerless);
}

TEST(LDriveLetterToDcimFileList, TakesJpegFilesBelowTheSubFolders) {
    const std::string card = TestSupport::MakeScratchFolder("card");
    namespace fs = std::filesystem;
    fs::create_directories(card + "/DCIM/100MEDIA");
    fs::create_directories(card + "/DCIM/101MEDIA");
    // The names cover the edges of the filter: a JPEG directly in DCIM, a .jpg that is not the
    // last extension, and a file called JPG without an extension are left out. Upper, lower and
    // mixed case are accepted, as is .jpeg.
    for (const char* name : {"DCIM/TOP.JPG", "DCIM/100MEDIA/IMG_0001.JPG", "DCIM/100MEDIA/IMG_0002.jpeg",
                             "DCIM/100MEDIA/MOV_0003.MOV", "DCIM/100MEDIA/IMG_0004.jpg.txt",
                             "DCIM/101MEDIA/IMG_0005.Jpg", "DCIM/101MEDIA/JPG"}) {
        TestSupport::WriteFileBytes(card + "/" + name, "x");
    }
    const std::vector<Os::DriveEntry> drives = {
        Os::DriveEntry(u'E', std::u16string(card.begin(), card.end()), Os::DriveEntry::Kind::Removable)};
    // The table is handed over by address, so drives must outlive its use; the reset at the end of
    // the test comes before the vector is destroyed.
    Os::SetTestDriveTable(&drives);

    const LFileList list = LDriveLetterToDcimFileList::GetDcimFileList(LString(u"E:"));
    std::vector<std::string> names;
    for (unsigned i = 0; i < list.GetCount(); ++i) {
        // Paths are made relative to the card, because the scratch folder's own location is not
        // fixed by the test.
        names.push_back(fs::path(list.GetFile(i).GetPathName().GetMBCSString()).lexically_relative(card).string());
    }
    // The comparison includes the order: by folder first, then by name within the folder.
    EXPECT_EQ(names, (std::vector<std::string>{"DCIM/100MEDIA/IMG_0001.JPG", "DCIM/100MEDIA/IMG_0002.jpeg",
                                               "DCIM/101MEDIA/IMG_0005.Jpg"}));
    // A letter that is not in the drive table gives an empty list.
    EXPECT_EQ(LDriveLetterToDcimFileList::GetDcimFileList(LString(u"F:")).GetCount(), 0u);
    Os::SetTestDriveTable(nullptr);
}

} // namespace
