// Live downloads of a tuner's stream from a fake live server: the file, the events, the stop at the
// time, the live server's end notices, the probe, cancel, a search that ends a download, and the
// rules of the read buffer, the file's size in advance and the notices.
#include "HomeNetTestSupport.h"

#include "DownloadLiveDataTransaction.h"
#include "TransactionLink.h"

#include "HomeNetSource/ILOrbelTuner.h"

#include "LineInGraphDoubles/RecordingLineInGraph.h"

#include "CoreKit/LFile.h"
#include "CoreKit/LRegistry.h"
#include "CoreKit/LString.h"
#include "Utility/LUnique.h"
#include "OsDoubles/TestDriveTable.h"
#include "os/DriveMap.h"
#include "os/Text.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

namespace {

using namespace HomeNetTest;
using Velmora::ILOrbelTuner;
namespace fs = std::filesystem;

constexpr uint32_t kSixtySeconds = 60;

class DownloadTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        work_ = folder_ + "/work";
        fs::create_directories(work_);
        drives_ = {Velmora::Os::DriveEntry{u'C', Velmora::Os::Utf8ToUtf16(TestSupport::ScratchRoot()),
                                           Velmora::Os::DriveEntry::Kind::Fixed}};
        Velmora::Os::SetTestDriveTable(&drives_);
        Velmora::LRegistry(Velmora::LString(u"Kovo Corporation\\Reelcraft 2\\2.4"))
            .Save(Velmora::LString(u"WorkAndCaptureFolder"),
                  Velmora::LString(Velmora::Os::Utf8ToUtf16(work_).c_str()));
        body_.resize(1000000);
        for (size_t i = 0; i < body_.size(); ++i) {
            body_[i] = static_cast<char>((i * 13 + i / 509) & 0xFF);
        }
        stream_ = folder_ + "/stream.bin";
        std::ofstream(stream_, std::ios::binary)
            .write(body_.data(), static_cast<std::streamsize>(body_.size()));
    }
    void TearDown() override {
        ClientTest::TearDown();
        Velmora::Os::SetTestDriveTable(nullptr);
    }

    // A live server with one tuner that plays the stream file with `lines` (FakeMediaServer's stream
    // keys); its first resource is 8000000 bit/s, its second 40. The tuner, its first channel and the
    // setting of `bitRate` chosen.
    ILOrbelTuner* Tuner(const std::string& lines, uint32_t bitRate = 8000000) {
        ReleaseManager();
        servers_.clear();
        recorder_ = std::make_unique<Recorder>();
        StartServers({{"live", LiveServer("uuid:live",
                                          "[child]\ntype = 7\ntitle = Tuner A\ninputs = Video 1, S-Video\n"
                                          "res = 1000000, MPEG2V, 29.97, 720x480\n"
                                          "res = 5, MPEG2V, 29.97, 720x480\n"
                                          "stream = " +
                                              stream_ + "\n" + lines)}});
        manager_ = Velmora::CreateOrbelClientManager();
        EXPECT_NE(manager_, nullptr);
        if (manager_ == nullptr) {
            return nullptr;
        }
        manager_->AddObserver(recorder_.get());
        EXPECT_EQ(manager_->GetLocalExternalInputs(60000), 0);
        EXPECT_TRUE(recorder_->WaitForEvent(Velmora::ORBEL_SEARCH_COMPLETED));
        if (manager_->GetExternalInputTunerCount() != 1) {
            ADD_FAILURE() << "no tuner";
            return nullptr;
        }
        ILOrbelTuner* tuner = manager_->GetExternalInputTuner(0);
        EXPECT_TRUE(tuner->SelectChannel(0));
        EXPECT_TRUE(tuner->SelectSetting(bitRate, true));
        return tuner;
    }

    // The events of the download (50-55, 210-215) in order.
    std::vector<Seen> DownloadRecords() {
        std::vector<Seen> records;
        for (const Seen& seen : recorder_->Records()) {
            if ((seen.event >= 50 && seen.event <= 55) || (seen.event >= 210 && seen.event <= 215)) {
                records.push_back(seen);
            }
        }
        return records;
    }
    std::string FilePath(int32_t fileEvent = Velmora::ORBEL_DOWNLOAD_FILE) {
        EXPECT_TRUE(recorder_->WaitForEvent(fileEvent));
        return Velmora::Os::Utf16ToUtf8(recorder_->First(fileEvent).text);
    }
    static uintmax_t SizeOf(const std::string& path) {
        std::error_code error;
        const uintmax_t size = fs::file_size(path, error);
        return error ? 0 : size;
    }
    static std::string Contents(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }
    // Nothing of `event` within a short real pause.
    void ExpectNoneFor(int32_t event) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(recorder_->Count(event), 0u) << event;
    }
    // True when the file is the stream file's bytes, repeated as the endless stream repeats them.
    bool IsStreamPrefix(const std::string& bytes) const {
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] != body_[i % body_.size()]) {
                return false;
            }
        }
        return true;
    }

    std::string work_;
    std::string stream_;
    std::string body_;
    std::vector<Velmora::Os::DriveEntry> drives_;
    std::unique_ptr<Recorder> recorder_ = std::make_unique<Recorder>();
};

TEST_F(DownloadTest, SixtySecondsAreSizedInAdvanceStoppedAtSixtyFiveAndCutToWhatCame) {
    ILOrbelTuner* tuner = Tuner("loop = 1\nrate = 1000000\nnotice = 200\n");
    ASSERT_NE(tuner, nullptr);
    EXPECT_EQ(tuner->GetFile()->GetPathName().Text(), u"") << "no download yet";
    ASSERT_EQ(tuner->StartDownload(kSixtySeconds), 0);
    const std::string path = FilePath();
    EXPECT_EQ(
        fs::path(path).parent_path().string(),
        Velmora::Os::Utf16ToUtf8(Velmora::LUnique::GetInstance()->GetWorkAndCaptureFolder().GetPath().Text()))
        << "the work-and-capture folder";
    EXPECT_TRUE(std::regex_match(fs::path(path).filename().string(), std::regex("VC[0-9A-Fa-f]{6}\\.mpg")))
        << path;
    ASSERT_TRUE(recorder_->WaitForEvent(Velmora::ORBEL_DOWNLOAD_PROGRESS));
    EXPECT_EQ(SizeOf(path), 60000000u) << "sized in advance while it runs";
    ASSERT_TRUE(recorder_->WaitFor(
        [](const Seen& s) { return s.event == Velmora::ORBEL_DOWNLOAD_PROGRESS && s.value >= 2; }));

    clock_.Advance(64999);
    ExpectNoneFor(Velmora::ORBEL_DOWNLOAD_COMPLETED);
    clock_.Advance(1);
    ASSERT_TRUE(recorder_->WaitForEvent(Velmora::ORBEL_DOWNLOAD_COMPLETED))
        << "stopped at 65 s, then the server's 200";

    const std::vector<Seen> records = DownloadRecords();
    ASSERT_GE(records.size(), 5u);
    EXPECT_EQ(records[0].event, Velmora::ORBEL_DOWNLOAD_STARTED);
    EXPECT_EQ(records[1].event, Velmora::ORBEL_DOWNLOAD_FILE);
    EXPECT_EQ(records[2].event, Velmora::ORBEL_DOWNLOAD_PROGRESS);
    EXPECT_EQ(records[2].value, 0) << "0 first";
    int32_t last = 0;
    for (size_t i = 3; i + 1 < records.size(); ++i) {
        EXPECT_EQ(records[i].event, Velmora::ORBEL_DOWNLOAD_PROGRESS);
        EXPECT_GT(records[i].value, last) << "only changed percentages";
        EXPECT_LE(records[i].value, 100);
        last = records[i].value;
    }
    EXPECT_EQ(records.back().event, Velmora::ORBEL_DOWNLOAD_COMPLETED);
    EXPECT_EQ(records.back().value, 100);
    EXPECT_EQ(records.back().error, 0);
    EXPECT_NE(records.back().subject, nullptr);
    EXPECT_EQ(records.back().subjectTitle, u"Living room") << "the live server";
    EXPECT_EQ(records.back().object, tuner);

    const std::string bytes = Contents(path);
    EXPECT_GT(bytes.size(), 600000u);
    EXPECT_LT(bytes.size(), 60000000u) << "cut to the bytes that came";
    EXPECT_TRUE(IsStreamPrefix(bytes));
    EXPECT_EQ(Velmora::Os::Utf16ToUtf8(tuner->GetFile()->GetPathName().Text()), path);
    EXPECT_EQ(tuner->GetSelectedBitRate(), 8000000u);

    tuner->ReleaseFile();
    EXPECT_EQ(tuner->GetFile()->GetPathName().Text(), u"") << "a null handle";
    EXPECT_FALSE(fs::exists(path)) << "the file goes with its last handle";
}

TEST_F(DownloadTest, TheLiveServersEndAndThePlaybacksStartDecideTheEnd) {
    const struct {
        std::string lines;
        int32_t event;
        int32_t error;
        bool read; // the file holds the whole body, else nothing
    } cases[] = {
        {"notice = 500\n", Velmora::ORBEL_DOWNLOAD_FAILED, Velmora::ORBEL_ERROR_SERVER_BUSY, true},
        {"notice = 502\n", Velmora::ORBEL_DOWNLOAD_FAILED, Velmora::ORBEL_ERROR_SERVER_BUSY, true},
        {"notice = 404\n", Velmora::ORBEL_DOWNLOAD_FAILED, Velmora::ORBEL_ERROR_GENERAL, true},
        {"notice = 503, 200\n", Velmora::ORBEL_DOWNLOAD_COMPLETED, 0, true},
        {"play = 503\nnotice = 200\n", Velmora::ORBEL_DOWNLOAD_FAILED, Velmora::ORBEL_ERROR_PLAYBACK, false},
        {"play = 404\n", Velmora::ORBEL_DOWNLOAD_FAILED, Velmora::ORBEL_ERROR_GENERAL, false},
        {"url = file://" + stream_ + "\nnotice = 200\n", Velmora::ORBEL_DOWNLOAD_FAILED,
         Velmora::ORBEL_ERROR_GENERAL, false},
    };
    for (const auto& c : cases) {
        ILOrbelTuner* tuner = Tuner(c.lines);
        ASSERT_NE(tuner, nullptr) << c.lines;
        ASSERT_EQ(tuner->StartDownload(kSixtySeconds), 0) << c.lines;
        const std::string path = FilePath();
        ASSERT_TRUE(recorder_->WaitForEvent(c.event)) << c.lines;
        const Seen end = DownloadRecords().back();
        EXPECT_EQ(end.event, c.event) << c.lines;
        EXPECT_EQ(end.error, c.error) << c.lines;
        const std::string bytes = Contents(path);
        if (c.read) {
            EXPECT_TRUE(bytes == body_) << c.lines << ": " << bytes.size() << " bytes";
        } else {
            EXPECT_TRUE(bytes.empty()) << c.lines << ": nothing read";
        }
    }
}

TEST_F(DownloadTest, WithoutTheServersLastWordTheDownloadFailsTenSecondsAfterTheStreamEnded) {
    ILOrbelTuner* tuner = Tuner("");
    ASSERT_NE(tuner, nullptr);
    ASSERT_EQ(tuner->StartDownload(kSixtySeconds), 0);
    const std::string path = FilePath();
    // The stream has ended once the file is cut to it; then the wait for the notice begins.
    ASSERT_TRUE(WaitUntil([&] { return SizeOf(path) == body_.size(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    clock_.Advance(9999);
    ExpectNoneFor(Velmora::ORBEL_DOWNLOAD_FAILED);
    clock_.Advance(1);
    ASSERT_TRUE(recorder_->WaitForEvent(Velmora::ORBEL_DOWNLOAD_FAILED));
    EXPECT_EQ(recorder_->First(Velmora::ORBEL_DOWNLOAD_FAILED).error, Velmora::ORBEL_ERROR_GENERAL);
    EXPECT_TRUE(Contents(path) == body_) << "a failure leaves what was written";
}

TEST_F(DownloadTest, TheProbeHasNoPercentagesStopsAfterFiveSecondsAndKeepsTheBitRate) {
    ILOrbelTuner* tuner = Tuner("loop = 1\nrate = 1000000\nnotice = 200\n");
    ASSERT_NE(tuner, nullptr);
    ASSERT_EQ(tuner->StartProbeDownload(), 0);
    EXPECT_EQ(tuner->GetSelectedBitRate(), 8000000u) << "as before";
    const std::string path = FilePath(Velmora::ORBEL_PROBE_FILE);
    ASSERT_TRUE(recorder_->WaitForEvent(Velmora::ORBEL_PROBE_PROGRESS));
    ASSERT_TRUE(WaitUntil([&] { return SizeOf(path) > 500000; })) << "reading, not sized in advance";
    clock_.Advance(4999);
    ExpectNoneFor(Velmora::ORBEL_PROBE_COMPLETED);
    clock_.Advance(1);
    ASSERT_TRUE(recorder_->WaitForEvent(Velmora::ORBEL_PROBE_COMPLETED));
    const std::vector<Seen> records = DownloadRecords();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].event, Velmora::ORBEL_PROBE_STARTED);
    EXPECT_EQ(records[1].event, Velmora::ORBEL_PROBE_FILE);
    EXPECT_EQ(records[2].event, Velmora::ORBEL_PROBE_PROGRESS);
    EXPECT_EQ(records[2].value, 0) << "0 only";
    EXPECT_EQ(records[3].event, Velmora::ORBEL_PROBE_COMPLETED);
    EXPECT_TRUE(IsStreamPrefix(Contents(path)));
}

TEST_F(DownloadTest, ATinyBitRateStillReadsTheWholeBody) {
    ILOrbelTuner* tuner = Tuner("notice = 200\n", 40);
    ASSERT_NE(tuner, nullptr);
    EXPECT_EQ(tuner->GetSelectedBitRate(), 40u) << "\"res@bitrate\" 5";
    ASSERT_EQ(tuner->StartDownload(kSixtySeconds), 0);
    const std::string path = FilePath();
    ASSERT_TRUE(recorder_->WaitForEvent(Velmora::ORBEL_DOWNLOAD_COMPLETED));
    EXPECT_TRUE(Contents(path) == body_);
    for (const Seen& seen : DownloadRecords()) {
        if (seen.event == Velmora::ORBEL_DOWNLOAD_PROGRESS) {
            EXPECT_LE(seen.value, 100);
        }
    }
}

TEST_F(DownloadTest, ACancelWhileReadingEndsLikeTheTimeThenTheServersWord) {
    ILOrbelTuner* tuner = Tuner("loop = 1\nrate = 1000000\nnotice = 200\n");
    ASSERT_NE(tuner, nullptr);
    EXPECT_EQ(tuner->CancelDownload(), -1) << "nothing runs";
    ASSERT_EQ(tuner->StartDownload(kSixtySeconds), 0);
    ASSERT_TRUE(recorder_->WaitForEvent(Velmora::ORBEL_DOWNLOAD_PROGRESS));
    EXPECT_EQ(tuner->CancelDownload(), 0);
    ASSERT_TRUE(recorder_->WaitForEvent(Velmora::ORBEL_DOWNLOAD_COMPLETED));
    EXPECT_EQ(recorder_->Count(Velmora::ORBEL_DOWNLOAD_FAILED), 0u);
    EXPECT_EQ(tuner->CancelDownload(), -1) << "it has ended";
    EXPECT_EQ(tuner->StopDownload(), -1);
    EXPECT_TRUE(IsStreamPrefix(Contents(Velmora::Os::Utf16ToUtf8(tuner->GetFile()->GetPathName().Text()))));
}

TEST_F(DownloadTest, ASearchDuringADownloadEndsItWithoutAnotherOfItsEvents) {
    ILOrbelTuner* tuner = Tuner("loop = 1\nrate = 1000000\nnotice = 200\n");
    ASSERT_NE(tuner, nullptr);
    ASSERT_EQ(tuner->StartDownload(kSixtySeconds), 0);
    ASSERT_TRUE(recorder_->WaitForEvent(Velmora::ORBEL_DOWNLOAD_PROGRESS));
    ASSERT_EQ(manager_->GetLocalExternalInputs(60000), 0);
    ASSERT_TRUE(recorder_->WaitForEvent(Velmora::ORBEL_SEARCH_COMPLETED, 2));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::vector<int32_t> events = recorder_->Events();
    const auto second = std::find(std::find(events.begin(), events.end(), Velmora::ORBEL_SEARCH_STARTED) + 1,
                                  events.end(), Velmora::ORBEL_SEARCH_STARTED);
    ASSERT_NE(second, events.end());
    EXPECT_TRUE(std::none_of(second, events.end(), [](int32_t e) { return e >= 50 && e <= 55; }))
        << "no more of the download's events";
    EXPECT_FALSE(Velmora::DownloadLiveDataTransaction::IsMarked());
}

TEST_F(DownloadTest, WithAPreviewWindowTheStreamAlsoGoesToAPreviewGraph) {
    Velmora::RecordingLineInGraphSource graphs;
    ILOrbelTuner* tuner = Tuner("loop = 1\nrate = 2000000\nnotice = 200\n");
    ASSERT_NE(tuner, nullptr);
    tuner->SetPreviewWindow(Velmora::HWND(7));
    ASSERT_EQ(tuner->StartDownload(kSixtySeconds), 0);
    const std::string path = FilePath();
    ASSERT_TRUE(WaitUntil([&] { return graphs.BytesPutBeforeRun() > 0; }));
    EXPECT_EQ(tuner->CancelDownload(), 0);
    ASSERT_TRUE(recorder_->WaitForEvent(Velmora::ORBEL_DOWNLOAD_COMPLETED));
    EXPECT_EQ(graphs.GraphsMade(), 1);
    EXPECT_EQ(graphs.BytesPut(), SizeOf(path)) << "every byte of the file";
    EXPECT_GT(graphs.BytesPutBeforeRun(), 0x7FFFFu - 1) << "runs once half a MiB is in it";
    const std::vector<std::string> calls = graphs.Calls();
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 5),
              (std::vector<std::string>{"Create", "SetVideoWindow", "Open 720x480 4:3 system 1", "PutData",
                                        "Run"}));
    EXPECT_EQ(calls.back(), "Release") << "dropped when the stream closed";
    EXPECT_EQ(DownloadRecords()[2].event, Velmora::ORBEL_DOWNLOAD_PROGRESS);
    EXPECT_EQ(DownloadRecords()[2].value, 0);
}

TEST(DownloadRules, TheReadBufferIsASixthOfASecondWithinBounds) {
    const struct {
        uint32_t bitRate;
        uint32_t bytes;
    } cases[] = {{0, 4096},         {40, 4096},           {196608, 4096},       {8000000, 166666},
                 {9000000, 187500}, {201326592, 4194304}, {UINT32_MAX, 4194304}};
    for (const auto& c : cases) {
        EXPECT_EQ(Velmora::ReadBufferBytes(c.bitRate), c.bytes) << c.bitRate;
    }
}

TEST(DownloadRules, TheSizeInAdvanceCountsAtMostTwiceAHundredMegabitsASecond) {
    const struct {
        uint32_t durationMs;
        uint32_t bitRate;
        uint64_t bytes;
    } cases[] = {{0, 8000000, 0},
                 {60000, 0, 0},
                 {60000, 8000000, 60000000},
                 {60000, 40, 300},
                 {60000, 200000000, 1500000000},
                 {60000, UINT32_MAX, 1500000000},
                 {UINT32_MAX, UINT32_MAX, uint64_t{UINT32_MAX} * 25000}};
    for (const auto& c : cases) {
        EXPECT_EQ(Velmora::ExpectedDownloadBytes(c.durationMs, c.bitRate), c.bytes)
            << c.durationMs << " " << c.bitRate;
    }
}

TEST(DownloadRules, TheServersStatusNoticesGiveTheLiveResult) {
    const struct {
        int32_t code;
        std::u16string text;
        bool given;
        int32_t result;
    } cases[] = {{512, u"200", true, 0},      {512, u" 200", true, 0},
                 {512, u"500", true, 412005}, {512, u"501", true, 412005},
                 {512, u"502", true, 412005}, {512, u"503", false, -1},
                 {512, u"404", true, 412000}, {512, u"", true, 412000},
                 {512, u"abc", true, 412000}, {512, u"99999999999", true, 412000},
                 {511, u"200", false, -1}};
    for (const auto& c : cases) {
        int32_t result = -1;
        EXPECT_EQ(Velmora::LiveResultOfNotice(c.code, c.text, result), c.given) << c.code;
        EXPECT_EQ(result, c.result) << c.code;
    }
}

} // namespace
