// Downloads of picked items from a fake media server: the reports of each item, the work file it
// becomes, restricted items, broken bodies, the queue's order and CancelAll.
#include "ItemFetcher/CreateItemFetcher.h"
#include "ItemFetcher/LContentsDownloadCommandResult.h"

#include "FetchAnalyzerOutput.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LDateTime.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LRegistry.h"
#include "CoreKit/Log.h"
#include "FakeMediaServer/FakeServerProcess.h"
#include "ImportReportDoubles/ReportRecorder.h"
#include "MediaProbe/Ffprobe.h"
#include "OsDoubles/TestClock.h"
#include "OsDoubles/TestDriveTable.h"
#include "QelThread/QelObserver.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LContentsDownloadContext.h"
#include "Utility/LUnique.h"
#include "os/ChildProgram.h"
#include "os/DriveMap.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <stdexcept>
#include <tuple>
#include <string>
#include <vector>

using namespace Velmora;
namespace fs = std::filesystem;

namespace {

using Report = ImportReportDoubles::Report;
using Recorder = ImportReportDoubles::ReportRecorder<LContentsDownloadCommandResult>;

// The statuses of the reports of one title, in order ("0 1 1 4").
std::string Statuses(const std::vector<Report>& reports, const std::string& title) {
    // A title without any report yields an empty string, which the tests use to show that a queued
    // item never began.
    std::string text;
    for (const Report& report : reports) {
        if (report.name == title) {
            // The space goes in front of a status when the text already holds one, so statuses 0
            // and 4 give "0 4" with no space at either end, and the tests can compare whole
            // strings.
            text += (text.empty() ? "" : " ") + std::to_string(report.status);
        }
    }
    return text;
}

// A file that can't be opened yields an empty string, not an error; callers that need content
// check for that. Binary mode keeps the bytes as they are on disk.
std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The work folder of the whole process (the singleton reads it once).
const std::string& WorkFolder() {
    // The static's initializer runs once, at the first call. Its order matters: drive table and
    // registry value have to be in place before LUnique::GetInstance is first asked, because a
    // folder saved later would go unnoticed.
    static const std::string folder = [] {
        // Static, because the table is handed over by address and has to stay valid after the
        // lambda has returned.
        static std::vector<Os::DriveEntry> drives{
            Os::DriveEntry{u'C', Os::Utf8ToUtf16(TestSupport::ScratchRoot()), Os::DriveEntry::Kind::Fixed}};
        Os::SetTestDriveTable(&drives);
        const std::string work = TestSupport::MakeScratchFolder("itemfetcher-work");
        LRegistry(LString(u"Kovo Corporation\\Reelcraft 2\\2.4"))
            .Save(LString(u"WorkAndCaptureFolder"), LString(Os::Utf8ToUtf16(work).c_str()));
        // Returns the folder as the singleton spells it, not `work`, so that the tests compare
        // work file paths with the form the product code uses.
        return Os::Utf16ToUtf8(LUnique::GetInstance()->GetWorkAndCaptureFolder().GetPath().Text());
    }();
    return folder;
}

// The files directly in the work folder (the singleton keeps folders of its own there).
std::vector<std::string> WorkFiles() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(WorkFolder())) {
        // Subfolders are passed over, so an empty result means that no work file is left, even
        // while the singleton's own folders exist.
        if (entry.is_regular_file()) {
            names.push_back(entry.path().filename().string());
        }
    }
    return names;
}

// An MPEG-2 video and MP2 transport stream of `seconds` at `size`, made by FFmpeg, its clock starting
// at `offsetSeconds`.
std::string MakeTransportStream(const std::string& path, const std::string& size, int seconds,
                                int offsetSeconds) {
    Os::ChildProgramSetup setup;
    setup.program = u"ffmpeg";
    // 30000/1001 is the NTSC rate of about 29.97 frames a second.
    const std::string video = "testsrc=size=" + size + ":rate=30000/1001:duration=" + std::to_string(seconds);
    const std::string audio = "sine=frequency=440:sample_rate=48000:duration=" + std::to_string(seconds);
    for (const std::string& argument : std::vector<std::string>{"-v",
                                                                "error",
                                                                "-y",
                                                                "-f",
                                                                "lavfi",
                                                                "-i",
                                                                video,
                                                                "-f",
                                                                "lavfi",
                                                                "-i",
                                                                audio,
                                                                "-ac",
                                                                "2",
                                                                "-c:v",
                                                                "mpeg2video",
                                                                "-c:a",
                                                                "mp2",
                                                                "-output_ts_offset",
                                                                std::to_string(offsetSeconds),
                                                                "-f",
                                                                "mpegts",
                                                                path}) {
        setup.arguments.push_back(Os::Utf8ToUtf16(argument));
    }
    Os::ChildProgram ffmpeg;
    EXPECT_EQ(ffmpeg.Start(setup), 0);
    // Waits up to a minute. A failure here marks the test as failed but does not stop it, so the
    // caller still has to check the returned bytes for being empty.
    EXPECT_TRUE(ffmpeg.Wait(60000) && ffmpeg.Succeeded());
    return ReadAll(path);
}

// Marks the MPEG audio frame at the start of every audio PES (PID 0x101) of `stream` as dual-channel.
void MarkAllDualChannel(std::string& stream) {
    // A transport stream packet has 188 bytes. The condition keeps the whole packet inside the
    // string, so an incomplete packet at the end is left alone.
    for (size_t at = 0; at + 188 <= stream.size(); at += 188) {
        auto* p = reinterpret_cast<uint8_t*>(&stream[at]);
        // The PID is 13 bits long: the low five bits of byte 1, then byte 2. Bytes 0x41 0x01 give
        // 0x101, and the 0x40 bit in the first of them is the mark of a payload start tested next.
        const int pid = ((p[1] & 0x1F) << 8) | p[2];
        if (p[0] != 0x47 || pid != 0x101 || (p[1] & 0x40) == 0) {
            continue;
        }
        // The payload follows the 4-byte header. When the control bits are 3, an adaptation field
        // lies in between: one length byte plus that many bytes. With p[4] = 7 the payload begins
        // at 4 + 1 + 7 = 12.
        uint8_t* pes = p + 4 + (((p[3] >> 4) & 3) == 3 ? 1 + p[4] : 0);
        // Goes on only with a PES start code (00 00 01) whose header carries a presentation time;
        // other payloads stay unchanged.
        if (pes[0] != 0 || pes[1] != 0 || pes[2] != 1 || (pes[7] & 0x80) == 0) {
            continue;
        }
        // The fixed PES header is 9 bytes, and its last byte gives the length of the optional
        // part. A lone 5-byte time stamp puts the audio frame at offset 14.
        uint8_t* frame = pes + 9 + pes[8];
        if (frame[0] == 0xFF) {
            // The top two bits of the fourth frame header byte are the channel mode, and binary 10
            // means dual channel. The low six bits are kept: 0x04 becomes 0x84.
            frame[3] = static_cast<uint8_t>((frame[3] & 0x3F) | 0x80);
        }
    }
}

// Whether the suite's log (UTF-16LE) holds `text` (ASCII).
bool LogHolds(const std::string& text) {
    // The log is searched as raw bytes, so the text is widened first: "A" becomes 41 00.
    std::string wide;
    for (char unit : text) {
        wide += unit;
        wide += '\0';
    }
    return TestSupport::ReadFileBytes(Os::Utf16ToUtf8(GetLogFilePath().Text())).find(wide) !=
           std::string::npos;
}

// Gives each test its own fetcher, recorder and body file, while the work folder is shared by the
// whole process. A test calls Serve first, then builds its contexts with Item and hands them to
// the fetcher, whose reports collect in the recorder.
class ItemFetcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to run before CreateItemFetcher, so that drive table and work folder setting are in
        // place when the fetcher needs them.
        WorkFolder();
        folder_ = TestSupport::MakeScratchFolder("itemfetcher");
        body_.resize(600000);
        for (size_t i = 0; i < body_.size(); ++i) {
            // The i / 251 term shifts the pattern as it goes, so a block written twice or at the
            // wrong place shows up. Without it, bytes 65536 apart would be equal; with it they
            // differ by 5 or 6, modulo 256.
            body_[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
        }
        stream_ = folder_ + "/body.bin";
        TestSupport::WriteFileBytes(stream_, body_);
        fetcher_ = CreateItemFetcher();
        // If this fails, GoogleTest skips the test body but still runs TearDown, which is one
        // reason for the null check there.
        ASSERT_NE(fetcher_, nullptr);
        fetcher_->AddObserver(&recorder_);
    }
    void TearDown() override {
        if (fetcher_ != nullptr) {
            fetcher_->Release();
        }
        // The recorded reports hold movies, and the movies hold their work files. The recorder has
        // to be emptied before the folder is checked, or files still in use would count as left
        // over.
        recorder_.Clear();
        EXPECT_TRUE(WorkFiles().empty()) << "a work file outlived every movie that held it";
    }

    // A server offering `items` ("[item]" sections without their header, one per entry) and `rolls`
    // (whole sections).
    void Serve(const std::vector<std::string>& items, const std::string& rolls = "") {
        std::string scenario = "[server]\nid = uuid:media\nname = Media\n";
        for (const std::string& item : items) {
            // The default stream line comes before the item's own text, so that an item can bring
            // a stream line of its own, as the analysis test does.
            scenario += "[item]\nstream = " + stream_ + "\n" + item + "\n";
        }
        scenario += rolls;
        server_ = std::make_unique<FakeMedia::FakeServerProcess>(folder_, "media", scenario);
    }
    // Needs a running server, so Serve has to come first. The default size of 0 stands for an
    // unknown size, which yields no progress reports.
    LContentsDownloadContext Item(const std::string& path, const char16_t* title, uint64_t size = 0) {
        const std::u16string url = Os::Utf8ToUtf16(server_->BaseUrl() + path);
        LContentsDownloadContext context(url.c_str(), title);
        context.SetApproximateSize(size);
        return context;
    }
    // Whether the completed item `title` came out bilingual ("none" when it did not complete).
    std::string Bilingual(const std::string& title) {
        for (const Report& report : recorder_.Reports()) {
            // Asks for exactly one movie, so a download split into several parts also answers
            // "none". The first matching report decides; a title used twice needs a Clear in
            // between.
            if (report.name == title && report.status == 4 && report.sources.GetCount() == 1) {
                return report.sources.GetVideoSource(0).IsBilingual() ? "yes" : "no";
            }
        }
        return "none";
    }
    bool WaitForEnded(size_t count) { return recorder_.WaitForEnded(count); }

    std::string folder_;
    // The bytes expected in a work file; stream_ is the path of the same bytes on disk, which the
    // server sends.
    std::string body_;
    std::string stream_;
    std::unique_ptr<FakeMedia::FakeServerProcess> server_;
    Recorder recorder_;
    // Ended through Release and not by delete, hence a raw pointer. A test that releases the
    // fetcher itself sets this to null so that TearDown does not do it again.
    ILItemFetcher* fetcher_ = nullptr;
};

TEST_F(ItemFetcherTest, AnItemBecomesAWorkFileByteForByteWithItsProgress) {
    Serve({"path = /items/a", "path = /items/b"});
    LContentsDownloadContext unsized = Item("/items/a", u"Unsized");
    // Claims 300000 bytes for a body of 600000, so that progress has to run past 100.
    LContentsDownloadContext half = Item("/items/b", u"Half", body_.size() / 2);
    half.SetRecordingDate(LDateTime(2026, 5, 4, 3, 2, 1));
    ASSERT_TRUE(fetcher_->AddDownload(unsized));
    ASSERT_TRUE(fetcher_->AddDownload(half));
    ASSERT_TRUE(WaitForEnded(2));
    fetcher_->WaitForIdle(10000);
    const std::vector<Report> reports = recorder_.Reports();

    EXPECT_EQ(Statuses(reports, "Unsized"), "0 4") << "a size of 0 gives no progress";
    const std::string halfStatuses = Statuses(reports, "Half");
    // One start, at least one progress report, one end. The number of progress reports depends on
    // how the body arrives, so it is left open.
    EXPECT_TRUE(std::regex_match(halfStatuses, std::regex("0( 1)+ 4"))) << halfStatuses;
    int lastProgress = 0;
    for (const Report& report : reports) {
        if (report.name == "Half" && report.status == 1) {
            // Movies are not to be had while the download runs: asking a progress report for them
            // throws, and the text of the exception is compared in full.
            EXPECT_EQ(report.sourcesThrew,
                      "?GetSources@DownloadObservable@@UBEABVLVideoSourceList@Velmora@@XZ");
            lastProgress = report.progress;
        }
    }
    // 600000 received bytes against an announced 300000 make 200 percent; the value is not capped.
    EXPECT_EQ(lastProgress, 200) << "the size was half the body: progress passes 100";

    for (const Report& report : reports) {
        if (report.status != 4) {
            continue;
        }
        ASSERT_EQ(report.sources.GetCount(), 1u);
        const LVideoSource& source = report.sources.GetVideoSource(0);
        const std::string path = Os::Utf16ToUtf8(source.GetSourceFile().GetPathName().Text());
        EXPECT_TRUE(
            std::regex_match(fs::path(path).filename().string(), std::regex("Rlq[0-9A-Fa-f]{6}\\.mpg")))
            << path;
        EXPECT_EQ(fs::path(path).parent_path(), fs::path(WorkFolder()));
        // Compared inside EXPECT_TRUE, so that a mismatch does not print two strings of 600000
        // bytes.
        EXPECT_TRUE(ReadAll(path) == body_) << "the file holds the body byte for byte";
        EXPECT_EQ(Os::Utf16ToUtf8(source.GetName().Text()), report.name);
        // A download that was not analyzed carries state 1; the parts of an analyzed one carry 0,
        // as the analysis test checks.
        EXPECT_EQ(source.GetConversionState().GetState(), 1);
        EXPECT_TRUE(source.IsCreateNewFolder());
        EXPECT_FALSE(source.IsBilingual());
        // The final report says 100 for both items, although one had no progress at all and the
        // other had already reached 200.
        EXPECT_EQ(report.progress, 100);
        if (report.name == "Half") {
            // The two comparisons pin the date to the second: not later than 03:02:01, yet later
            // than 03:02:00.
            EXPECT_FALSE(source.GetRecordingDate() > LDateTime(2026, 5, 4, 3, 2, 1));
            EXPECT_TRUE(source.GetRecordingDate() > LDateTime(2026, 5, 4, 3, 2, 0));
        }
    }
}

TEST_F(ItemFetcherTest, FailuresEndOnlyTheirItemAndLeaveNoFile) {
    // The locked item asks for both an object ID and a password. The cut item breaks off after
    // 300000 of its 600000 bytes.
    Serve({"path = /items/locked\nobject = obj7\npassword = open sesame", "path = /items/cut\ncut = 300000",
           "path = /items/a"});
    LContentsDownloadContext wrong = Item("/items/locked", u"Wrong");
    wrong.SetObjectID(u"obj7");
    wrong.SetPassword(u"guess");
    LContentsDownloadContext right = Item("/items/locked", u"Right");
    right.SetObjectID(u"obj7");
    right.SetPassword(u"open sesame");
    LContentsDownloadContext bad = Item("/items/locked", u"Unsafe");
    bad.SetObjectID(u"obj7");
    // The line break would end the header that carries the password and start another one, so the
    // item has to fail before such a request goes out.
    bad.SetPassword(u"open\r\nX-Other: 1");
    LContentsDownloadContext ftp(u"ftp://127.0.0.1/items/a", u"Ftp");
    // The correct password is queued right behind the wrong one, which shows that a failed item
    // does not stop the worker.
    for (const LContentsDownloadContext* item : {&wrong, &right, &bad, &ftp}) {
        ASSERT_TRUE(fetcher_->AddDownload(*item));
    }
    ASSERT_TRUE(fetcher_->AddDownload(Item("/items/cut", u"Cut")));
    ASSERT_TRUE(WaitForEnded(5));
    fetcher_->WaitForIdle(10000);
    {
        // The inner block matters: this copy of the reports also holds the movie of "Right". It
        // has to be gone, along with the recorder's own copy, before the work folder can be empty.
        const std::vector<Report> reports = recorder_.Reports();
        EXPECT_EQ(Statuses(reports, "Wrong"), "0 2");
        EXPECT_EQ(Statuses(reports, "Right"), "0 4") << "the next item runs";
        EXPECT_EQ(Statuses(reports, "Unsafe"), "0 2") << "a password that would add a header is refused";
        EXPECT_EQ(Statuses(reports, "Ftp"), "0 2");
        EXPECT_EQ(Statuses(reports, "Cut"), "0 2");
        for (const Report& report : reports) {
            if (report.status == 2) {
                // A body that breaks off has a code of its own, 470002. The wrong password, the
                // refused password and the ftp address share 470001.
                EXPECT_EQ(report.error, report.name == "Cut" ? 470002 : 470001) << report.name;
                EXPECT_EQ(report.sources.GetCount(), 0u);
            }
        }
    }
    EXPECT_FALSE(LogHolds("open sesame")) << "a password is never logged";
    recorder_.Clear();
    EXPECT_TRUE(WorkFiles().empty()) << "the cut item left its file";
}

TEST_F(ItemFetcherTest, ItemsQueuedBehindAnotherRunInOrderAndCancelAllEmptiesTheQueue) {
    // The slow item keeps the worker busy while the next three are queued. Without it, the first
    // of them could start before the others were added, and the counts checked below would vary.
    Serve({"path = /items/slow\nrate = 1000000", "path = /items/a",
           "path = /items/endless\nloop = 1\nrate = 2000000"});
    ASSERT_TRUE(fetcher_->AddDownload(Item("/items/slow", u"Slow")));
    for (const char16_t* title : {u"One", u"Two", u"Three"}) {
        ASSERT_TRUE(fetcher_->AddDownload(Item("/items/a", title)));
    }
    ASSERT_TRUE(WaitForEnded(4));
    fetcher_->WaitForIdle(10000);
    std::vector<int> remains;
    for (const Report& report : recorder_.Reports()) {
        // "Slow" is left out because its own count depends on how many items were queued by the
        // time it started.
        if (report.status == 0 && report.name != "Slow") {
            remains.push_back(report.remain);
        }
    }
    // The count names the items still waiting behind the one that starts: two behind "One", none
    // behind "Three".
    EXPECT_EQ(remains, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(Statuses(recorder_.Reports(), "Three"), "0 4");
    recorder_.Clear();

    // This item loops and would not finish by itself, so the one queued behind it can't start
    // before CancelAll is called.
    ASSERT_TRUE(fetcher_->AddDownload(Item("/items/endless", u"Endless", 1000)));
    ASSERT_TRUE(fetcher_->AddDownload(Item("/items/a", u"Queued")));
    // Makes sure that CancelAll meets a running download and not one still waiting in the queue.
    ASSERT_TRUE(recorder_.WaitFor(1));
    fetcher_->CancelAll();
    // Read straight after CancelAll without waiting: the abort has to be reported by the time that
    // call returns.
    std::vector<Report> reports = recorder_.Reports();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().status, 3) << "the running item is aborted";
    EXPECT_EQ(reports.back().sources.GetCount(), 0u);
    EXPECT_EQ(Statuses(reports, "Queued"), "") << "the queue was emptied";

    ASSERT_TRUE(fetcher_->AddDownload(Item("/items/a", u"After")));
    ASSERT_TRUE(recorder_.WaitFor(4));
    EXPECT_EQ(Statuses(recorder_.Reports(), "After"), "0 4") << "AddDownload works again";
    // Checked again after a later item has run, since a queue that was merely paused would have
    // run "Queued" before "After".
    EXPECT_EQ(Statuses(recorder_.Reports(), "Queued"), "");
}

// An observer whose first hearing of the item "Boom" throws.
class Thrower final : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        // The record arrives as an untyped pointer. It is first taken as the base type
        // LCommandResult, and the run-time type test then picks out the download results; a direct
        // cast to the derived type would check nothing.
        const auto* result =
            dynamic_cast<const LContentsDownloadCommandResult*>(static_cast<LCommandResult*>(record));
        // Status 0 is the start report, so the exception is thrown before the item has delivered
        // anything.
        if (result != nullptr && result->GetInformation().GetStatus() == 0 &&
            result->GetInformation().GetContentName() == LString(u"Boom")) {
            throw std::runtime_error("observer");
        }
    }
};

TEST_F(ItemFetcherTest, AfterTheWorkerDiedCancelAllAndReleaseStillReturn) {
    Serve({"path = /items/a"});
    Thrower thrower;
    // Joins after the fixture's recorder, which stays attached and still receives the report of
    // the end.
    fetcher_->AddObserver(&thrower);
    ASSERT_TRUE(fetcher_->AddDownload(Item("/items/a", u"Boom")));
    // Even with the worker brought down by the exception, the item gets a closing report, here
    // with code 470000.
    ASSERT_TRUE(WaitForEnded(1));
    EXPECT_EQ(recorder_.Reports().back().error, 470000);
    // AddDownload still accepts an item at this point. It stays in the queue, and CancelAll must
    // not wait for it to run.
    ASSERT_TRUE(fetcher_->AddDownload(Item("/items/a", u"Stranded")));
    fetcher_->CancelAll();
    // The thrower is a local object, so it is detached before it goes out of scope.
    fetcher_->RemoveObserver(&thrower);
    fetcher_->Release();
    // Keeps TearDown from releasing the fetcher a second time.
    fetcher_ = nullptr;
    EXPECT_EQ(Statuses(recorder_.Reports(), "Stranded"), "") << "nothing runs once the worker ended";
}

TEST_F(ItemFetcherTest, AFilmRollDecidesWhetherTheDownloadIsBilingual) {
    // (0 s, 0), (60 s, 2), (90 s, 0) over 100 s: 30 % bilingual.
    const std::string thirty = "00:00:00.000 0, 00:01:00.000 2, 00:01:30.000 0";
    struct Case {
        const char* title;
        std::string roll; // the "[roll]" lines beyond path and entries
        std::string entries;
        // The length that the shares are measured against; the last entry of a roll lasts until
        // this point.
        uint32_t durationMs;
        // The answer expected from Bilingual while the threshold is 30.
        const char* atThirty;
    };
    // An entry lasts until the next one, and value 2 marks a bilingual stretch. "Busy4" and
    // "Busy5" mark the limit of patience with a busy server: after four such answers the roll
    // still counts, after five it does not. Without a usable roll or a duration, the download
    // completes as not bilingual.
    const std::vector<Case> cases = {
        {"Thirty", "", thirty, 100000, "yes"},
        {"Repeated", "", "00:00:00.000 2, 00:00:05.000 2", 10000, "yes"}, // the second is passed over: 100
        {"Busy4", "busy = 4", thirty, 100000, "yes"},
        {"Busy5", "busy = 5", thirty, 100000, "no"},
        {"Unreadable", "", "soon 2, 00:00:50.000 0", 100000, "yes"}, // from 0 to 50 s
        {"Incomplete", "complete = 0", thirty, 100000, "no"},
        {"NoDuration", "", thirty, 0, "no"},
        {"Hanging", "complete = 0\nhang = 1", thirty, 100000, "no"},
    };
    std::string rolls;
    for (const Case& c : cases) {
        rolls += std::string("[roll]\npath = /rolls/") + c.title + "\nentries = " + c.entries + "\n" +
                 c.roll + "\n";
    }
    Serve({"path = /items/a"}, rolls);
    LRegistry settings(LString(u"Kovo Corporation\\Reelcraft 2\\2.4\\VideoCapsule"));
    // Set to exactly the share of the example roll, so "yes" proves that reaching the threshold is
    // enough. The 31 saved further down tests the other side.
    ASSERT_TRUE(settings.Save(LString(u"\\BilingualThreshold"), 30ul));
    Os::SteppedTestClock clock;
    // Installed before the first item is queued, so that the wait for the hanging roll runs on
    // this clock and takes no real half minute.
    Os::SetTestClock(&clock);
    const auto rollItem = [&](const std::string& title, const std::string& url, uint32_t duration) {
        LContentsDownloadContext item = Item("/items/a", Os::Utf8ToUtf16(title).c_str());
        item.SetFilmRoll(Os::Utf8ToUtf16(url).c_str());
        item.SetDuration(duration);
        return item;
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(
            fetcher_->AddDownload(rollItem(c.title, server_->BaseUrl() + "/rolls/" + c.title, c.durationMs)));
    }
    ASSERT_TRUE(fetcher_->AddDownload(rollItem("FtpRoll", "ftp://127.0.0.1/rolls/Thirty", 100000)));
    // All but the hanging roll end on their own; that one waits out 30 s of the clock.
    ASSERT_TRUE(WaitForEnded(cases.size() - 1));
    EXPECT_EQ(Bilingual("Hanging"), "none") << "the hanging roll ended before its time";
    // Moves the clock on in steps of one second until all nine items have ended, giving up after
    // 20 seconds. The second look at "Hanging" below then finds it completed.
    ASSERT_TRUE(FakeMedia::WaitUntil(20000, [&] {
        clock.Advance(1000);
        return recorder_.Ended() >= cases.size() + 1;
    }));
    fetcher_->WaitForIdle(10000);
    // The clock is a local object, so it is taken out of use once the fetcher is idle and before
    // the test returns.
    Os::SetTestClock(nullptr);
    for (const Case& c : cases) {
        EXPECT_EQ(Bilingual(c.title), c.atThirty) << c.title;
    }
    EXPECT_EQ(Bilingual("FtpRoll"), "no") << "a roll address is http or https only";

    // One more than the share: not bilingual.
    recorder_.Clear();
    ASSERT_TRUE(settings.Save(LString(u"\\BilingualThreshold"), 31ul));
    ASSERT_TRUE(fetcher_->AddDownload(rollItem("Thirty", server_->BaseUrl() + "/rolls/Thirty", 100000)));
    ASSERT_TRUE(WaitForEnded(1));
    EXPECT_EQ(Bilingual("Thirty"), "no");
    fetcher_->WaitForIdle(10000);
    recorder_.Clear();
    // The registry value outlives this test, so it is not left at 31 for those that follow.
    settings.Save(LString(u"\\BilingualThreshold"), 20ul);
}

TEST_F(ItemFetcherTest, AnAnalyzedDownloadBecomesOneMoviePerPart) {
    // Two picture size changes: three parts; the middle one all dual-channel.
    std::string stream = MakeTransportStream(folder_ + "/a.ts", "720x480", 3, 1);
    std::string middle = MakeTransportStream(folder_ + "/b.ts", "352x240", 3, 5);
    MarkAllDualChannel(middle);
    const std::string last = MakeTransportStream(folder_ + "/c.ts", "720x480", 2, 9);
    // An empty clip means that FFmpeg failed or its output could not be read; the expected three
    // parts would then make no sense.
    ASSERT_FALSE(stream.empty() || middle.empty() || last.empty());
    stream += middle + last;
    TestSupport::WriteFileBytes(folder_ + "/parts.ts", stream);
    Serve({"path = /items/parts\nstream = " + folder_ + "/parts.ts"});
    LContentsDownloadContext item = Item("/items/parts", u"Parts", stream.size());
    item.SetAnalysisNeeded(true);
    ASSERT_TRUE(fetcher_->AddDownload(item));
    // One download ends once, however many movies come out of it, so this waits for one end and
    // not three.
    ASSERT_TRUE(WaitForEnded(1));
    fetcher_->WaitForIdle(10000);
    const std::vector<Report> reports = recorder_.Reports();
    ASSERT_EQ(reports.back().status, 4) << reports.back().error;
    const LVideoSourceList& sources = reports.back().sources;
    ASSERT_EQ(sources.GetCount(), 3u);
    const std::vector<bool> bilingual{false, true, false};
    const char* const sizes[] = {"720x480", "352x240", "720x480"};
    for (unsigned i = 0; i < sources.GetCount(); ++i) {
        const LVideoSource& source = sources.GetVideoSource(i);
        const std::string path = Os::Utf16ToUtf8(source.GetSourceFile().GetPathName().Text());
        EXPECT_EQ(fs::path(path).parent_path(), fs::path(WorkFolder()));
        EXPECT_TRUE(
            std::regex_match(fs::path(path).filename().string(), std::regex("Rlq[0-9A-Fa-f]{6}\\.mpg")));
        EXPECT_EQ(MediaProbe::FirstVideo(path), std::string("mpegts mpeg2video ") + sizes[i]) << i;
        EXPECT_EQ(source.IsCreateNewFolder(), i == 0) << "only the first part opens a folder";
        EXPECT_EQ(source.IsBilingual(), bilingual[i]) << i;
        EXPECT_EQ(Os::Utf16ToUtf8(source.GetName().Text()), "Parts");
        // Analyzed parts carry state 0, unlike the 1 of a download taken over as it is.
        EXPECT_EQ(source.GetConversionState().GetState(), 0);
    }
}

TEST_F(ItemFetcherTest, TheAnalyzersVerdictsAndErrors) {
    // 20 % or more is bilingual; a part of no length is not.
    for (const auto& [bilingualMs, durationMs, expected] : std::vector<std::tuple<uint32_t, uint32_t, bool>>{
             {1800, 10000, false}, {2000, 10000, true}, {0, 0, false}, {5, 0, false}, {10000, 10000, true}}) {
        EXPECT_EQ(FetchAnalyzerBilingual(bilingualMs, durationMs), expected)
            << bilingualMs << "/" << durationMs;
    }
    // An analyzer's error fails the item with its code, and the log names it.
    FetchControl control;
    FetchObservable observable(control);
    FetchRing ring(control);
    observable.addObserver(&recorder_);
    FetchAnalyzerOutput output(ring, observable, control);
    // Codes 0, 2, 5 and 6 reach the item unchanged, while 3 and the unknown 99 both become 470003.
    // Code 0 fails the item too, although its name says there was no error.
    for (const auto& [code, failure, name] :
         std::vector<std::tuple<uint32_t, int, std::string>>{{6, 6, "QIV_TSANALYZER_DISKFULL"},
                                                             {0, 0, "QIV_TSANALYZER_NO_ERROR"},
                                                             {2, 2, "QIV_TSANALYZER_CREATEFILE_FAILED"},
                                                             {5, 5, "QIV_TSANALYZER_WRITE_FAILED"},
                                                             {3, 470003, "QIV_TSANALYZER_ANALYZE_FAILED"},
                                                             {99, 470003, "Unknown error"}}) {
        // Prepares a new item in each round, so that the failure checked below belongs to this
        // code and not to the one before it.
        control.skip = false;
        observable.Started(LString(u"Full"));
        output.OnError(code);
        EXPECT_EQ(observable.GetStatus(), 2);
        EXPECT_EQ(observable.GetErrorCode(), failure) << code;
        EXPECT_TRUE(LogHolds("IQivMpeg2TsAnalyzer reported an error(" + name + ")")) << name;
    }
    observable.removeObserver(&recorder_);
}

} // namespace
