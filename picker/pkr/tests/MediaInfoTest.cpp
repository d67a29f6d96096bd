// The media file information reader, the file-kind probe and the text decoder, over files the tests
// make with FFmpeg and check with ffprobe.
#include "MediaTools.h"

#include "TestSupport/ScratchFolder.h"
#include "databases/PKRMediaInfo.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

namespace Velmora {
namespace {

// Checks how media files are recognised and described: by their first bytes, by the text stored in
// them and by whole-file reads. The byte-level tests run tables of hand-written cases, so a new
// case is one more row. The fixture makes one video and one sound file with FFmpeg; its tests
// compare the record that a holder or block filled with what ffprobe says of the same file, or
// with the options the file was made with. FFmpeg and ffprobe must be found, with the encoders
// named here, or those tests fail.
std::u16string U(const std::string& text) {
    return Os::Utf8ToUtf16(text);
}

// The temporary stream closes when the statement ends, so the bytes are written out before the
// caller opens the file. Binary mode and the explicit length keep zero bytes and line ends as
// given.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The result keeps two failures apart: 0 is a file that was read but not recognised, even an empty
// one, and -1 is a path that could not be read.
TEST(PKRProbeMediaFileTest, KindsByTheFirstBytes) {
    const std::string folder = TestSupport::MakeScratchFolder("probe");
    // The length is given because the signature holds zero bytes; without it the string would end
    // at the first one, after 10 of the 16 bytes.
    const std::string asf("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
    // The literal is split before "CDXA" because a hex escape takes every hex digit that follows,
    // and C and D are such digits. The 16 bytes and 8 zeros put the last four bytes at offset 24,
    // where the "cdxa-other" row changes only the final byte and gets 0 instead of 4.
    const std::string cdxa = std::string("RIFF\x10\x00\x00\x00"
                                         "CDXAfmt ",
                                         16) +
                             std::string(8, '\0') + std::string("\x31\x11\x58\x41", 4);
    struct Case {
        const char* name;
        std::string bytes;
        int kind;
    };
    const Case cases[] = {
        {"asf", asf + std::string(16, 'x'), 1},
        {"asf-short", asf, 1}, // shorter than 32 bytes: the rest reads as zeros
        {"avi", std::string("RIFF\0\0\0\0AVI LIST", 16), 3},
        {"cdxa", cdxa, 4},
        {"cdxa-other", cdxa.substr(0, 24) + std::string("\x31\x11\x58\x42", 4), 0},
        {"wave", std::string("RIFF\0\0\0\0WAVEfmt ", 16), 0},
        {"pack", std::string("\x00\x00\x01\xBA", 4), 4},
        {"sequence", std::string("\x00\x00\x01\xB3\x14", 5), 4},
        {"id3", "ID3", 5},
        {"text", "plain text, nothing else", 0},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        const std::string path = folder + "/" + c.name;
        WriteBytes(path, c.bytes);
        EXPECT_EQ(PKRProbeMediaFile(U(path).c_str()), c.kind) << c.name;
    }
    EXPECT_EQ(PKRProbeMediaFile(U(folder + "/missing").c_str()), -1);
    EXPECT_EQ(PKRProbeMediaFile(U(folder).c_str()), -1); // a folder cannot be read
    EXPECT_EQ(PKRProbeMediaFile(nullptr), -1);
}

// The count goes in as bytes. Types 16, 7 and 15 set it to the size of the UTF-16 text:
// "caf\xC3\xA9" is 5 bytes in, 4 characters out, so 8. Types 0 and 6, and the types that give no
// text, leave it as it was: the 6 bytes of type 0 become 6 characters and the count stays 6.
TEST(PKRTextDecoderTest, ByEncoding) {
    struct Case {
        uint32_t type;
        std::string bytes;
        const char16_t* text; // null: no text
        uint32_t count;       // the count after the call
    };
    const Case cases[] = {
        {16, "abc", u"abc", 6},
        {7, "caf\xC3\xA9", u"caf\u00E9", 8},
        {15, std::string("ab\0cd", 5), u"ab", 4}, // UTF-8 ends at its terminator
        {6, std::string("a\0b\0\0\0c\0", 8), u"ab", 8},
        {6, std::string("a\0b", 3), u"a", 3}, // a half character is not read
        {0, "caf\xE9 \x80", u"caf\u00E9 \u20AC", 6},
        {1, "abc", nullptr, 3},
        {11, "abc", nullptr, 3},
    };
    for (const Case& c : cases) {
        uint32_t count = static_cast<uint32_t>(c.bytes.size());
        char16_t* text = PKRTextDecoder(c.type).Decode(c.bytes.data(), count);
        if (c.text == nullptr) {
            EXPECT_EQ(text, nullptr) << c.type;
        } else {
            ASSERT_NE(text, nullptr) << c.type;
            EXPECT_EQ(std::u16string(text), c.text) << c.type;
        }
        EXPECT_EQ(count, c.count) << c.type;
        // Free also gets the null results here, and it must set the caller's own pointer to null.
        PKRTextDecoder::Free(text);
        EXPECT_EQ(text, nullptr);
    }
    // A null source gives no text even when the count claims 3 bytes.
    uint32_t count = 3;
    EXPECT_EQ(PKRTextDecoder(16).Decode(nullptr, count), nullptr);
}

// The return value tells an empty text from a missing one: the mark alone is a successful read of
// "", while one byte or none is a failure.
TEST(PKRStringAttributeTest, MarksAndShortValues) {
    struct Case {
        std::string bytes;
        bool read;
        std::u16string text;
    };
    const Case cases[] = {
        {std::string("\xFF\xFEH\0i\0", 6), true, u"Hi"}, // 0xFEFF first: stripped
        {std::string("\xFE\xFF\0H\0i", 6), true, u"Hi"}, // 0xFFFE first: turned round, stripped
        {std::string("H\0i\0\0\0", 6), true, u"Hi"},     // no mark, up to the terminator
        {std::string("\xFF\xFE", 2), true, u""},         // the mark alone
        {std::string("H", 1), false, u""},               // less than one character
        {"", false, u""},
    };
    for (const Case& c : cases) {
        // A marker value, so that the check below can tell a failed read that left the text alone
        // from one that emptied it.
        std::u16string text = u"unchanged";
        const bool read =
            PKRDecodeStringAttribute(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), text);
        EXPECT_EQ(read, c.read) << c.bytes.size();
        EXPECT_EQ(text, c.read ? c.text : u"unchanged");
    }
}

// Counts of 100 ns steps from year 1 are lowered by 504911232000000000, the steps between year 1
// and 1601: 632000000000000000 becomes 127088768000000000. The second value is below that offset,
// so subtracting would pass zero; it is taken as a 1601 count already and returned unchanged.
TEST(PKREncodeTimeTest, YearOneCountsMoveTo1601) {
    EXPECT_EQ(PKREncodeTimeToFileTime(632000000000000000ull), 127088768000000000ull);
    EXPECT_EQ(PKREncodeTimeToFileTime(127000000000000000ull), 127000000000000000ull);
}

// Encoding is slow, so the files are made once for the suite. GoogleTest builds a new fixture
// object for each test, which is why the folder's name is static. Tests may add files to the
// folder but must leave title.wmv and tone.mp3 as they are.
class MediaInfoTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new std::string(TestSupport::MakeScratchFolder("media-info"));
        // The sine source is mono, so "-ac 2" makes the stereo sound. The title, genre and IsVBR
        // entries are what the first test expects to read back.
        MakeMedia(*folder_ + "/title.wmv", {"-f",        "lavfi",
                                            "-i",        "testsrc=size=320x240:rate=25",
                                            "-f",        "lavfi",
                                            "-i",        "sine=frequency=440:sample_rate=44100",
                                            "-t",        "2",
                                            "-ac",       "2",
                                            "-c:v",      "wmv2",
                                            "-b:v",      "400k",
                                            "-c:a",      "wmav2",
                                            "-b:a",      "64k",
                                            "-metadata", "title=Harbour Walk",
                                            "-metadata", "IsVBR=1",
                                            "-metadata", "genre=Travel",
                                            "-f",        "asf"});
        MakeMedia(*folder_ + "/tone.mp3",
                  {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100", "-t", "1.5", "-c:a",
                   "libmp3lame", "-b:a", "128k", "-metadata", "title=Tone", "-f", "mp3"});
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    static std::string* folder_;
};

std::string* MediaInfoTest::folder_ = nullptr;

// ffprobe's seconds as whole milliseconds.
uint64_t Milliseconds(const std::string& seconds) {
    // Rounded, not cut: a product that lands just under a whole number, such as 1540.9999, must
    // still give 1541.
    return static_cast<uint64_t>(std::llround(std::strtod(seconds.c_str(), nullptr) * 1000.0));
}

TEST_F(MediaInfoTest, WindowsMediaFileAsFfprobeSeesIt) {
    const std::string path = *folder_ + "/title.wmv";
    // The maps are not const because operator[] is used on them. A key ffprobe did not print then
    // reads as "", and the number conversions below throw on it, which fails the test.
    auto format = Probe(path, "format=duration,size,bit_rate:format_tags=title");
    // Each stream has its own probe, since both have bit_rate and codec_tag and Probe keeps only
    // the first value of a key.
    auto video = Probe(path, "stream=width,height,bit_rate,codec_tag,avg_frame_rate", "v:0");
    auto audio = Probe(path, "stream=sample_rate,channels,bit_rate,codec_tag", "a:0");

    EXPECT_EQ(PKRProbeMediaFile(U(path).c_str()), 1);
    PKRMediaFileInfoHolder holder;
    ASSERT_EQ(holder.Open(U(path).c_str()), 0);
    const PKRMediaFileInfo& info = holder.Info();
    EXPECT_EQ(info.containerKind, 1);
    EXPECT_EQ(info.hasVideo, 1);
    EXPECT_EQ(info.hasAudio, 1);
    // Asserted, not expected: building a string from a null pointer on the next line would be
    // undefined.
    ASSERT_NE(info.title, nullptr);
    EXPECT_EQ(std::u16string(info.title), U(format["TAG:title"]));
    ASSERT_NE(info.genre, nullptr);
    EXPECT_EQ(std::u16string(info.genre), u"Travel");
    EXPECT_EQ(info.isVbr, 1);
    EXPECT_NE(info.flags & PKRMediaInfoFlag::Vbr, 0u);
    EXPECT_EQ(info.flags & PKRMediaInfoFlag::Protected, 0u); // the file says nothing of it
    EXPECT_EQ(info.fileSize, std::stoull(format["size"]));
    EXPECT_EQ(info.durationMs, Milliseconds(format["duration"]));
    // ffprobe counts bits and the record bytes, so 64000 becomes 8000; the division drops a
    // remainder.
    EXPECT_EQ(info.bytesPerSecond, std::stoul(format["bit_rate"]) / 8);
    EXPECT_NE(info.flags & PKRMediaInfoFlag::FileTime, 0u);
    EXPECT_NE(info.fileTime, 0u);

    EXPECT_EQ(info.videoWidth, std::stoi(video["width"]));
    EXPECT_EQ(info.videoHeight, std::stoi(video["height"]));
    // The four letters are packed with the first in the lowest byte, so "WMV2" is 0x32564D57. Base
    // 16 accepts the "0x" ffprobe puts in front.
    EXPECT_EQ(info.videoCompression, std::stoul(video["codec_tag"], nullptr, 16)); // "WMV2"
    EXPECT_NEAR(info.frameRate, 25.0, 0.001);
    // ffprobe says "N/A" where the stream gives no bit rate.
    EXPECT_EQ(info.videoBytesPerSecond, video["bit_rate"] == "N/A" ? 0 : std::stoul(video["bit_rate"]) / 8);
    ASSERT_NE(info.videoCodecName, nullptr);
    EXPECT_NE(Os::Utf16ToUtf8(info.videoCodecName).find("Windows Media Video"), std::string::npos);

    EXPECT_EQ(info.audioSampleRate, std::stoul(audio["sample_rate"]));
    EXPECT_EQ(info.audioChannels, std::stoul(audio["channels"]));
    EXPECT_EQ(info.audioFormatTag, std::stoul(audio["codec_tag"], nullptr, 16)); // 0x0161
    EXPECT_EQ(info.audioBytesPerSecond, std::stoul(audio["bit_rate"]) / 8);
    ASSERT_NE(info.audioCodecName, nullptr);
    EXPECT_NE(Os::Utf16ToUtf8(info.audioCodecName).find("Windows Media Audio"), std::string::npos);
}

TEST_F(MediaInfoTest, Mp3WithId3AsFfprobeSeesIt) {
    const std::string path = *folder_ + "/tone.mp3";
    auto format = Probe(path, "format=duration,size:format_tags=title");
    auto audio = Probe(path, "stream=sample_rate,channels", "a:0");
    // The file starts with its ID3 tag, so this is the "id3" row of the byte test on a real file.
    EXPECT_EQ(PKRProbeMediaFile(U(path).c_str()), 5);
    PKRMediaFileInfoHolder holder;
    ASSERT_EQ(holder.Open(U(path).c_str()), 0);
    const PKRMediaFileInfo& info = holder.Info();
    EXPECT_EQ(info.containerKind, 5);
    EXPECT_EQ(info.hasVideo, 0);
    EXPECT_EQ(info.hasAudio, 1);
    ASSERT_NE(info.title, nullptr);
    EXPECT_EQ(std::u16string(info.title), U(format["TAG:title"]));
    EXPECT_EQ(info.durationMs, Milliseconds(format["duration"]));
    EXPECT_EQ(info.fileSize, std::stoull(format["size"]));
    EXPECT_EQ(info.audioSampleRate, std::stoul(audio["sample_rate"]));
    EXPECT_EQ(info.audioFormatTag, 0x55u); // MPEG layer 3
}

// One block is loaded again and again here, so each step also shows that nothing of the previous
// file stays behind. The order matters: the full load of title.wmv comes first so that there is a
// codec name for the title-only load to drop.
TEST_F(MediaInfoTest, BlockAndHolderFailuresAndReloads) {
    // A second load frees the first one's texts before the record is filled again.
    PKRMediaInfoBlock block;
    ASSERT_EQ(block.Load(U(*folder_ + "/title.wmv").c_str(), PKRMediaInfoFlag::All), 0);
    ASSERT_EQ(block.Load(U(*folder_ + "/tone.mp3").c_str(), PKRMediaInfoFlag::Title), 0);
    EXPECT_EQ(std::u16string(block.Info().title), u"Tone");
    EXPECT_EQ(block.Info().audioCodecName, nullptr); // not asked for
    // Equal, not just containing: no bit may be left from the earlier load with All.
    EXPECT_EQ(block.Info().flags, PKRMediaInfoFlag::Title);

    // A title stored with its byte-order mark is read without it.
    const std::string marked = *folder_ + "/marked.wmv";
    // The three bytes before "Marked" are U+FEFF in UTF-8.
    MakeMedia(marked, {"-f", "lavfi", "-i", "sine=sample_rate=8000", "-t", "0.5", "-c:a", "wmav2", "-b:a",
                       "32k", "-metadata", "title=\xEF\xBB\xBFMarked", "-f", "asf"});
    ASSERT_EQ(block.Load(U(marked).c_str(), PKRMediaInfoFlag::Title), 0);
    EXPECT_EQ(std::u16string(block.Info().title), u"Marked");

    // MPEG-2 video (as recorders write it) has its fixed compression code and a picture aspect ratio.
    const std::string mpeg2 = *folder_ + "/mpeg2.dvr-ms";
    // 720 by 480 is 3:2 in pixels but is marked to be shown as 16:9, so a ratio worked out from
    // width and height would fail the check below.
    MakeMedia(mpeg2, {"-f", "lavfi", "-i", "testsrc=size=720x480:rate=30000/1001", "-t", "0.5", "-c:v",
                      "mpeg2video", "-aspect", "16:9", "-f", "asf"});
    auto video = Probe(mpeg2, "stream=width,height,display_aspect_ratio", "v:0");
    ASSERT_EQ(block.Load(U(mpeg2).c_str(), PKRMediaInfoFlag::All), 0);
    EXPECT_EQ(block.Info().videoCompression, 0x80000002u);
    EXPECT_EQ(block.Info().videoWidth, std::stoi(video["width"]));
    EXPECT_EQ(block.Info().videoHeight, std::stoi(video["height"]));
    EXPECT_EQ(std::to_string(block.Info().pictureAspectX) + ":" + std::to_string(block.Info().pictureAspectY),
              video["display_aspect_ratio"]);
    // 30000/1001 is about 29.97003, within the tolerance.
    EXPECT_NEAR(block.Info().frameRate, 29.97, 0.01);

    // A second sound stream does not replace the first one's codec.
    const std::string twoSounds = *folder_ + "/two-sounds.wmv";
    // The streams differ in both codec and rate, so a mix of the two would show. The "-map"
    // options are needed because FFmpeg by default takes only one sound stream.
    MakeMedia(twoSounds, {"-f",     "lavfi", "-i",     "sine=sample_rate=22050",
                          "-f",     "lavfi", "-i",     "sine=sample_rate=44100",
                          "-t",     "0.5",   "-map",   "0:a",
                          "-map",   "1:a",   "-c:a:0", "wmav2",
                          "-c:a:1", "wmav1", "-b:a",   "32k",
                          "-f",     "asf"});
    ASSERT_EQ(block.Load(U(twoSounds).c_str(), PKRMediaInfoFlag::All), 0);
    ASSERT_NE(block.Info().audioCodecName, nullptr);
    EXPECT_EQ(std::u16string(block.Info().audioCodecName), u"Windows Media Audio 2");
    EXPECT_EQ(block.Info().audioSampleRate, 22050u);

    // What no reader opens leaves the record released.
    const std::string text = *folder_ + "/notes.wmv";
    // The name ends in .wmv but the content is plain text, so the load must fail on what the file
    // holds. The block still has the two-sounds record at this point, which the failed load must
    // clear.
    WriteBytes(text, "not a media file at all");
    EXPECT_LT(block.Load(U(text).c_str(), PKRMediaInfoFlag::All), 0);
    EXPECT_EQ(block.Info().flags, 0u);
    EXPECT_EQ(block.Info().title, nullptr);

    // Any address that is not null will do; it is never followed. It shows that the failing call
    // itself sets the pointer to null.
    PKRMediaInfoReader* reader = reinterpret_cast<PKRMediaInfoReader*>(&block);
    EXPECT_LT(PKRCreateMediaInfoReader(U(*folder_ + "/missing.wmv").c_str(), &reader), 0);
    EXPECT_EQ(reader, nullptr);

    // A path of 300 characters is cut to 259.
    PKRMediaFileInfoHolder holder;
    // One is taken off for the slash: a folder of 20 characters gets 279 letters. The folder's
    // size is in UTF-8 bytes, which equals its characters only for ASCII, hence the assertion on
    // the total.
    const std::u16string longPath = U(*folder_) + u"/" + std::u16string(300 - folder_->size() - 1, u'a');
    ASSERT_EQ(longPath.size(), 300u);
    EXPECT_LT(holder.Open(longPath.c_str()), 0);
    // The cut path is kept even though opening it failed.
    EXPECT_EQ(std::u16string(holder.OpenedPath()), longPath.substr(0, 259));
    EXPECT_EQ(holder.Info().flags, 0u);
}

} // namespace
} // namespace Velmora
