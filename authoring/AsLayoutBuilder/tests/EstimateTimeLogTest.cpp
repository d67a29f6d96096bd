// The conversion time log: the sessions kept and written, the format texts, and how damaged files
// are read.
#include "EstimateTimeLog.h"

#include "CoreKit/LXmlFileReader.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LAudioFormat.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoTime.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace Velmora;

namespace {

// Checks the conversion time log through its file: a test either writes XML by hand and opens a
// log on it, or records through a log and then inspects what was written. The file is looked at
// after the log's scope has closed, so braces around a log are part of the test and not
// decoration. Expected texts are compared as exact substrings, which pins attribute order and the
// lack of whitespace between elements. The helpers below build numbered sessions whose dates show
// which ones were kept and in which order.
class EstimateTimeLogTest : public testing::Test {
protected:
    void SetUp() override {
        // A static setting that outlives a test, so it is set again before each one instead of
        // relying on what ran earlier.
        LVideoTime::SetVideoSystem(VS_NTSC);
        // No file may lie at this path yet: the first-run test expects zero sessions before it
        // begins its own.
        path = TestSupport::MakeScratchFolder("estimate") + "/EstimateTime.xml";
    }
    LString Path() const { return LString(Os::Utf8ToUtf16(path)); }
    std::string FileText() const {
        // Binary mode keeps line ends as written. A file that can't be opened gives an empty
        // string, so the searches on it fail and print nothing.
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // The temporary stream is closed at the end of the statement, so the text is on disk before a
    // test opens a log on it. Existing content is truncated.
    void WriteFile(const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }
    // The "Date" values of the sessions in the file, in file order.
    std::vector<std::string> SessionDates() const {
        std::vector<std::string> dates;
        LXmlFileReader reader(Path());
        // EXPECT and not ASSERT, because gtest's fatal macros can't be used in a function that
        // returns a value.
        EXPECT_TRUE(reader.ReadStartElement(u"EstimateTimeLog"));
        if (reader.ReadStartElement(u"Session")) {
            // The reader already stands on the first session here; moving before reading would
            // skip it. A root without sessions doesn't enter the block and gives an empty list.
            do {
                LString date;
                reader.ReadAttributeString(u"Date", date);
                dates.push_back(Os::Utf16ToUtf8(date.Text()));
            } while (reader.MoveToNextElement());
        }
        return dates;
    }
    // One run that records one audio conversion.
    void RunWithRecord() const {
        EstimateTimeLog log(Path());
        // A failure here leaves this helper but not the calling test, whose later checks still
        // run.
        ASSERT_NE(log.BeginSession(), nullptr);
        LAudioFormat source(LAudioFormat::AC_LPCM, LAudioFormat::AM_STEREO, 2, 48000, 1000, 16, 1536000);
        LAudioFormat destination(LAudioFormat::AC_AC3, LAudioFormat::AM_STEREO, 2, 48000, 1000, 16, 256000);
        // The record is what makes the session worth writing; a begun session without one is left
        // out of the file.
        log.GetCurrentSession()->AddAudioConversion(source, destination, 60, 6);
    }
    std::string path;
};

// Zero padding keeps the text at 19 characters, the same length as the date the log writes itself:
// day 5 gives "2026/01/05 10:00:00".
std::string DateOfDay(int day) {
    char text[32];
    std::snprintf(text, sizeof text, "2026/01/%02d 10:00:00", day);
    return text;
}

// A file of `count` sessions, days count..1, each with one audio record.
std::string FileOfSessions(int count, int clockMissingAt = -1) {
    std::string text = "<?xml version=\"1.0\"?>\r\n<EstimateTimeLog Version=\"1.00\">";
    // Counts down because the log keeps the newest session first.
    for (int day = count; day >= 1; --day) {
        text += "<Session Date=\"" + DateOfDay(day) + "\"><RuntimeEnviroment><Processor Family=\"1\" Count=\"2\"";
        // The default of -1 matches no day, so each session then has its clock. With count 5 and 3
        // passed here, days 5 and 4 precede the incomplete session, and 2 and 1 follow it.
        if (day != clockMissingAt) {
            text += " Clock=\"3000\"";
        }
        text += "/></RuntimeEnviroment><Video/><Audio><Convert Duration=\"60\" ConvertTime=\"6\" Ratio=\"10.000\">"
                "<Source Codec=\"Wave\" Mode=\"Stereo\" ChannelCount=\"2\" Bitrate=\"1536000\" SamplingRate=\"48000\""
                " BitsPerSample=\"16\"/><Destination Codec=\"AC3\"/></Convert></Audio></Session>";
    }
    return text + "</EstimateTimeLog>\r\n";
}

} // namespace

TEST_F(EstimateTimeLogTest, FirstRunWritesOneSessionNewestFirstLater) {
    {
        EstimateTimeLog log(Path());
        EXPECT_EQ(log.GetSessionCount(), 0u);
        EstimateTimeSession* session = log.BeginSession();
        ASSERT_NE(session, nullptr);
        LVideoFormat source(LVideoFormat::VC_DV_AVI, VS_NTSC);
        source.bitRate = 25000000;
        source.aspectX = 4;
        source.aspectY = 3;
        // Frame rates are held in hundredths: 2997 is written as "29.97".
        source.frameRate = 2997;
        source.width = 720;
        source.height = 480;
        source.scanCode = 2;
        LVideoFormat destination(LVideoFormat::VC_MPEG2_ES, VS_NTSC);
        destination.bitRate = 1856000;
        destination.maxBitRate = 9000000;
        // Mode 2 adds the maximum to the bit rate text, "1856000/9000000". The format text test
        // uses mode 1 with the same two rates and gets "1856000" alone.
        destination.bitRateMode = 2;
        destination.aspectX = 16;
        destination.aspectY = 9;
        destination.frameRate = 2997;
        destination.width = 720;
        destination.height = 480;
        destination.conversionState = 2;
        destination.reencode = 1;
        destination.closedCaptions = true;
        destination.transportStreamKind = 3;
        session->AddVideoConversion(source, destination, 3600, 1200);
        // This codec is written as "DV-AVI" with a hyphen, while the video codec above is "DV_AVI"
        // with an underscore. Both spellings are expected in the file.
        LAudioFormat sound(LAudioFormat::AC_WAV_KIND3, LAudioFormat::AM_DUAL, 2, 48000, 1000, 16, 1536000);
        LAudioFormat ac3(LAudioFormat::AC_AC3, LAudioFormat::AM_MULTI_CHANNEL, 6, 48000, 1000, 16, 448000);
        session->AddAudioConversion(sound, ac3, 10, 0);
    }
    const std::string text = FileText();
    EXPECT_NE(text.find("<EstimateTimeLog Version=\"1.00\"><Session Date=\""), std::string::npos) << text;
    EXPECT_NE(text.find("<RuntimeEnviroment><Processor Family=\""), std::string::npos) << text;
    // The ratio is duration over conversion time with three decimals: 3600 / 1200 = 3.000.
    EXPECT_NE(text.find("<Convert Duration=\"3600\" ConvertTime=\"1200\" Ratio=\"3.000\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<Source Codec=\"DV_AVI\" SubType=\"\" Bitrate=\"25000000\" AspectRatio=\"4:3\" FrameRate=\"29.97\" "
                        "Size=\"720x480\" InterlaceMode=\"BottomFieldFirst\" ClosedCaption=\"No\" ModifyMode=\"DontCare\" "
                        "EncodeEngine=\"KovoMPEG\" MultiPassCount=\"1\"/>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<Destination Codec=\"MPEG2 ES\" SubType=\"HD1\" Bitrate=\"1856000/9000000\" AspectRatio=\"16:9\" "
                        "FrameRate=\"29.97\" Size=\"720x480\" InterlaceMode=\"Unknown\" ClosedCaption=\"Yes\" "
                        "ModifyMode=\"Reencode\" EncodeEngine=\"TMPEGEnc\" MultiPassCount=\"1\"/>"),
              std::string::npos)
        << text;
    // A conversion too quick to measure has no ratio to speak of.
    EXPECT_NE(text.find("<Convert Duration=\"10\" ConvertTime=\"0\" Ratio=\"0.000\"><Source Codec=\"DV-AVI\" Mode=\"Dual\" "
                        "ChannelCount=\"2\" Bitrate=\"1536000\" SamplingRate=\"48000\" BitsPerSample=\"16\"/>"
                        "<Destination Codec=\"AC3\" Mode=\"Multi\" ChannelCount=\"6\" Bitrate=\"448000\""),
              std::string::npos)
        << text;
    // Read back, the session and its records come through.
    EstimateTimeLog again(Path());
    // Fatal on purpose, since the next lines index into the session list.
    ASSERT_EQ(again.GetSessionCount(), 1u);
    const std::vector<EstimateTimeRecord> video = again.GetSession(0).GetVideoRecords();
    ASSERT_EQ(video.size(), 1u);
    EXPECT_EQ(video[0].duration, 3600u);
    EXPECT_EQ(video[0].convertTime, 1200u);
    // The eleven texts stand in the order of the written attributes, so index 2 is the bit rate.
    ASSERT_EQ(video[0].destination.size(), 11u);
    EXPECT_EQ(video[0].destination[2], u"1856000/9000000");
    EXPECT_EQ(again.GetSession(0).GetAudioRecords().size(), 1u);
}

TEST_F(EstimateTimeLogTest, FormatTexts) {
    LVideoFormat video(2, VS_NTSC);
    video.bitRate = 1856000;
    video.maxBitRate = 9000000;
    video.bitRateMode = 1;
    video.transportStreamKind = 4;
    const std::vector<LString> text = EstimateTimeSession::VideoFormatText(video);
    // A codec number without a name is kept in the text, so it can still be told from other
    // unknown ones.
    EXPECT_EQ(text[0], u"Unknown(2)");
    EXPECT_EQ(text[1], u"") << "a sub type only for MPEG-2 containers";
    EXPECT_EQ(text[2], u"1856000");
    // The same object now gets a codec with a sub type, and the kind 4 that was ignored above
    // shows up as "HD2".
    video.codec = 6;
    video.conversionState = 7;
    video.reencode = 3;
    video.scanCode = 3;
    const std::vector<LString> ts = EstimateTimeSession::VideoFormatText(video);
    EXPECT_EQ(ts[0], u"MPEG2 TS");
    EXPECT_EQ(ts[1], u"HD2");
    // Indexes 6, 8 and 9 are the interlace mode, modify mode and encode engine. Unlike codecs,
    // their unnamed values read as plain "Unknown" without the number.
    EXPECT_EQ(ts[6], u"Unknown");
    EXPECT_EQ(ts[8], u"Unknown");
    EXPECT_EQ(ts[9], u"Unknown");
    LAudioFormat audio(LAudioFormat::AC_MP3, 9, 1, 44100, 1000, 16, 128000);
    const std::vector<LString> sound = EstimateTimeSession::AudioFormatText(audio);
    EXPECT_EQ(sound[0], u"MPEG1-L3");
    EXPECT_EQ(sound[1], u"Unknown(9)");
    EXPECT_EQ(sound[3], u"128000");
    audio.codec = 2;
    EXPECT_EQ(EstimateTimeSession::AudioFormatText(audio)[0], u"Unknown(2)");
    EXPECT_EQ(EstimateTimeSession::RatioText(3600, 1200), u"3.000");
    EXPECT_EQ(EstimateTimeSession::RatioText(1, 3), u"0.333");
}

TEST_F(EstimateTimeLogTest, TenSessionsAreKept) {
    WriteFile(FileOfSessions(10));
    RunWithRecord();
    std::vector<std::string> dates = SessionDates();
    // Ten stored sessions plus the new one make eleven, so day 1 drops out.
    ASSERT_EQ(dates.size(), 10u);
    const std::string runDate = dates[0];
    // The run's date comes from the time of the run, so its length is checked and its value is
    // kept for the comparison further down.
    EXPECT_EQ(runDate.size(), DateOfDay(1).size());
    EXPECT_EQ(dates[1], DateOfDay(10)) << "the new session first, then the newest of the old";
    EXPECT_EQ(dates[9], DateOfDay(2)) << "the oldest is gone";

    // A run that records nothing is not written but still pushes the oldest out.
    {
        EstimateTimeLog log(Path());
        EXPECT_EQ(log.GetSessionCount(), 10u);
        log.BeginSession();
    }
    dates = SessionDates();
    // The file held the run and days 10 to 2. Beginning a session drops day 2, and the empty
    // session isn't written, which leaves the run and days 10 to 3: nine.
    ASSERT_EQ(dates.size(), 9u);
    EXPECT_EQ(dates[0], runDate);
    EXPECT_EQ(dates[1], DateOfDay(10));
    EXPECT_EQ(dates[8], DateOfDay(3));
}

TEST_F(EstimateTimeLogTest, ARunWithoutRecordsWritesOnlyTheRoot) {
    { EstimateTimeLog log(Path()); log.BeginSession(); }
    // With neither old sessions nor records the root is still written, as a self-closing element.
    EXPECT_NE(FileText().find("<EstimateTimeLog Version=\"1.00\"/>"), std::string::npos) << FileText();
}

TEST_F(EstimateTimeLogTest, DamagedFilesAreReadAsFarAsTheyGo) {
    // A session without "Clock" ends reading there: the sessions after it are lost at the next write.
    WriteFile(FileOfSessions(5, 3));
    {
        // No session is begun here, yet the check after this block finds the file rewritten:
        // opening and closing a log is enough to cut it down to what could be read.
        EstimateTimeLog log(Path());
        ASSERT_EQ(log.GetSessionCount(), 2u);
        EXPECT_EQ(log.GetSession(0).GetClock(), 3000u);
        EXPECT_EQ(log.GetSession(1).GetProcessorCount(), 2u);
    }
    EXPECT_EQ(SessionDates(), (std::vector<std::string>{DateOfDay(5), DateOfDay(4)}));

    // Not XML at all: an empty history, and the file is replaced.
    WriteFile("this is no log");
    RunWithRecord();
    EXPECT_EQ(SessionDates().size(), 1u);

    // Numbers that are no numbers read as 0; a family of -1 is written with all 32 bits set.
    WriteFile("<EstimateTimeLog Version=\"1.00\"><Session Date=\"2026/01/01 10:00:00\"><RuntimeEnviroment>"
              "<Processor Family=\"-1\" Count=\"many\" Clock=\"3000\"/></RuntimeEnviroment><Video><Convert Duration=\"5\" "
              "ConvertTime=\"1\"><Source Codec=\"MPEG2 PS\"/></Convert></Video><Audio/></Session></EstimateTimeLog>");
    {
        EstimateTimeLog log(Path());
        ASSERT_EQ(log.GetSessionCount(), 1u);
        // -1 taken as an unsigned 32-bit number is 4294967295, and that form goes back into the
        // file.
        EXPECT_EQ(log.GetSession(0).GetProcessorFamily(), 4294967295u);
        EXPECT_EQ(log.GetSession(0).GetProcessorCount(), 0u);
        const std::vector<EstimateTimeRecord> video = log.GetSession(0).GetVideoRecords();
        ASSERT_EQ(video.size(), 1u);
        EXPECT_EQ(video[0].source[0], u"MPEG2 PS");
        EXPECT_EQ(video[0].source[1], u"") << "a missing attribute reads as empty";
        // The record has no Destination element at all, yet its texts can be indexed and are
        // empty.
        EXPECT_EQ(video[0].destination[0], u"");
    }
    const std::string text = FileText();
    EXPECT_NE(text.find("Family=\"4294967295\" Count=\"0\" Clock=\"3000\""), std::string::npos) << text;
    // The input carries no Ratio attribute; the written one follows from the times, 5 / 1.
    EXPECT_NE(text.find("Ratio=\"5.000\""), std::string::npos) << text;
}

TEST_F(EstimateTimeLogTest, TheDefaultFileLiesInTheWorkAndCaptureBase) {
    // The one log here that doesn't use the scratch path. What it finds there depends on the
    // machine, so nothing but the path is checked.
    EstimateTimeLog log;
    LString expected(LUnique::GetInstance()->GetWorkAndCaptureBasePath());
    expected.Append(u"/EstimateTime.xml");
    EXPECT_EQ(log.GetFilePath(), expected);
}
