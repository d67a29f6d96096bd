// Imports of video capsules from the capsule store module over a scratch store folder: refusals and
// their order, the file each capsule's movie comes from, the side index's bilingual verdict, copies
// and their failures, the queue's order, CancelAll and a store that fails.
#include "CapsuleIntake/CreateCapsuleIntake.h"
#include "CapsuleIntake/LCapsuleIntakeCommandResult.h"

#include "COM/ClassRegistry.h"
#include "COM/ModuleLoader.h"
#include "CapsuleStore/CapsuleStore.h"
#include "CapsuleStoreDoubles/TestCapsuleMedium.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LRegistry.h"
#include "CoreKit/Log.h"
#include "ImportReportDoubles/ReportRecorder.h"
#include "OsDoubles/TestDriveTable.h"
#include "QelThread/QelObserver.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoIndexInfo.h"
#include "Utility/LVideoTime.h"
#include "os/DriveMap.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Velmora;
namespace fs = std::filesystem;

namespace {

using Report = ImportReportDoubles::Report;
using Recorder = ImportReportDoubles::ReportRecorder<LCapsuleIntakeCommandResult>;

// "status code" per report of the capsule titled `title` ("0", "1", "2:480005", "4"), up to its end
// (a failure of an id that did not open carries the name of the capsule before it).
std::string Trail(const std::vector<Report>& reports, const std::string& title) {
    std::string text;
    for (const Report& report : reports) {
        if (report.name != title) {
            continue;
        }
        text += (text.empty() ? "" : " ") + std::to_string(report.status) +
                (report.status == 2 ? ":" + std::to_string(report.error) : "");
        // Statuses 2, 3 and 4 end an import, so a later import under the same title does not run
        // into this trail.
        if (report.status >= 2) {
            break;
        }
    }
    return text;
}

// The result points into the caller's vector and is valid only while that vector lives unchanged.
// Null when no import of that title reached status 4.
const Report* Completed(const std::vector<Report>& reports, const std::string& title) {
    for (const Report& report : reports) {
        if (report.name == title && report.status == 4) {
            return &report;
        }
    }
    return nullptr;
}

bool LogHolds(const std::string& text) {
    // The log is searched as UTF-16LE bytes: each character is followed by a zero byte, which is
    // right for ASCII text only.
    std::string wide;
    for (char unit : text) {
        wide += unit;
        wide += '\0';
    }
    return TestSupport::ReadFileBytes(Os::Utf16ToUtf8(GetLogFilePath().Text())).find(wide) !=
           std::string::npos;
}

// A side index: "SSix" (or `mark`), the record count `count`, and one record per change.
std::string SideIndex(uint32_t count, const std::vector<std::pair<uint64_t, int16_t>>& changes,
                      const char* mark = "SSix", size_t shortTail = 0) {
    // The header takes 328 bytes and each record 7220, so three changes without a tail make 328 +
    // 3 * 7220 = 21988 bytes. The count is written as given and need not match the number of
    // records, which lets a test make the two disagree.
    std::string index(328, '\0');
    std::memcpy(index.data(), mark, 4);
    // Little-endian at offset 16: a count of 2 becomes the bytes 2, 0, 0, 0.
    for (int i = 0; i < 4; ++i) {
        index[16 + i] = static_cast<char>((count >> (8 * i)) & 0xFF);
    }
    for (const auto& [position, mode] : changes) {
        std::string record(7220, '\0');
        // The mode lies at offset 6 in two bytes and the position at offset 8 in eight, both
        // little-endian. Position 500 is 0x1F4 and is stored as F4 01 followed by six zeros.
        record[6] = static_cast<char>(mode & 0xFF);
        record[7] = static_cast<char>((mode >> 8) & 0xFF);
        for (int i = 0; i < 8; ++i) {
            record[8 + i] = static_cast<char>((position >> (8 * i)) & 0xFF);
        }
        index += record;
    }
    // A tail shorter than 7220 bytes stands for a last record that was cut off.
    return index + std::string(shortTail, '\2');
}

// The store and work folders are made once for the suite, while each test has its own recorder and
// makes its importer with Start. Capsule folders therefore stay from test to test: writing an id
// again replaces its "capsule.txt" and the files named, but leaves its other files there.
class CapsuleIntakeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The drive table is handed over by address, so it has to outlive this function.
        static std::vector<Os::DriveEntry> drives{
            Os::DriveEntry{u'C', Os::Utf8ToUtf16(TestSupport::ScratchRoot()), Os::DriveEntry::Kind::Fixed}};
        Os::SetTestDriveTable(&drives);
        const std::string work = TestSupport::MakeScratchFolder("capsuleintake-work");
        LRegistry(LString(u"Kovo Corporation\\Reelcraft 2\\2.4"))
            .Save(LString(u"WorkAndCaptureFolder"), LString(Os::Utf8ToUtf16(work).c_str()));
        // Asked back from LUnique instead of taken from `work`, so the later path comparisons use
        // the folder in the form LUnique reports it.
        s_work = Os::Utf16ToUtf8(LUnique::GetInstance()->GetWorkAndCaptureFolder().GetPath().Text());
        LVideoTime::SetVideoSystem(VS_NTSC);
        s_store = TestSupport::MakeScratchFolder("capsule-store");
        ASSERT_EQ(RegisterServerFromPath(CAPSULE_STORE_MODULE, true), S_OK);
    }
    // Set again before each test, because one test removes the variable.
    void SetUp() override { setenv("VELMORA_CAPSULE_STORE", s_store.c_str(), 1); }
    void TearDown() override {
        // The order matters: the importer goes first, then the recorder drops the reports whose
        // movies hold the copied files, and only then must the work folder be empty. Reports a
        // test copied into locals are gone by now, as its body has ended.
        if (m_intake != nullptr) {
            m_intake->Release();
        }
        m_recorder.Clear();
        EXPECT_TRUE(WorkFiles().empty()) << "a copy outlived every movie that held it";
    }

    // A capsule of `id` with its "capsule.txt" and the files it names.
    void Capsule(uint32_t id, const std::string& settings,
                 const std::map<std::string, std::string>& files = {}) {
        const std::string folder = s_store + "/" + std::to_string(id);
        fs::create_directories(folder);
        TestSupport::WriteFileBytes(folder + "/capsule.txt", settings);
        for (const auto& [name, bytes] : files) {
            TestSupport::WriteFileBytes(folder + "/" + name, bytes);
        }
    }
    // Overwrites m_intake, so a test that calls this twice must release the first importer itself.
    // The recorder is a member of the fixture and so outlives the importer that notifies it.
    void Start() {
        m_intake = CreateCapsuleIntake();
        ASSERT_NE(m_intake, nullptr);
        m_intake->AddObserver(&m_recorder);
    }
    static std::vector<std::string> WorkFiles() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(s_work)) {
            if (entry.is_regular_file()) {
                names.push_back(entry.path().string());
            }
        }
        return names;
    }
    // The product alone repeats every 256 bytes, which would make all blocks of a copy alike. The
    // quotient breaks that: byte 0 is 0, but byte 1048576 is 12 (2060 & 0xFF), so swapped or
    // repeated blocks show up in a comparison.
    static std::string Data(size_t size) {
        std::string data(size, '\0');
        for (size_t i = 0; i < size; ++i) {
            data[i] = static_cast<char>((i * 13 + i / 509) & 0xFF);
        }
        return data;
    }

    static inline std::string s_work;
    static inline std::string s_store;
    Recorder m_recorder;
    ILCapsuleIntake* m_intake = nullptr;
};

TEST_F(CapsuleIntakeTest, RefusalsComeInTheirOrderBeforeOrAfterStarted) {
    // Each flag capsule also carries the flags tested after its own, so its code proves the order:
    // 101 has all five and must fail for 35. In the same way 106 fails both catalogue checks and
    // must report the first.
    const struct {
        uint32_t id;
        std::string settings;
    } capsules[] = {
        {101, "[store]\ntitle = Flag35\nflags = 35, 26, 21, 16, 19\n"},
        {102, "[store]\ntitle = Flag26\nflags = 26, 21, 16, 19\n"},
        {103, "[store]\ntitle = Flag21\nflags = 21, 16, 19\n"},
        {104, "[store]\ntitle = Flag16\nflags = 16, 19\n"},
        {105, "[store]\ntitle = Flag19\nflags = 19\n"},
        {106, "[store]\ntitle = Check1\n[catalogue]\ncheck1 = 1\ncheck2 = 1\n"},
        {107, "[store]\ntitle = Check2\n[catalogue]\ncheck2 = 1\n"},
        {108, "[store]\ntitle = Closed\nopen = 0\n"},
    };
    for (const auto& capsule : capsules) {
        Capsule(capsule.id, capsule.settings);
    }
    Start();
    // Id 109 has no capsule folder at all. Each of the ten ids ends exactly once, which is what
    // the wait below counts.
    for (const uint32_t id : {0u, 101u, 102u, 103u, 104u, 105u, 106u, 107u, 108u, 109u}) {
        m_intake->AddImport(id);
    }
    ASSERT_TRUE(m_recorder.WaitForEnded(10));
    const std::vector<Report> reports = m_recorder.Reports();
    EXPECT_EQ(Trail(reports, "Flag35"), "0 2:480004");
    EXPECT_EQ(Trail(reports, "Flag26"), "0 2:480005");
    EXPECT_EQ(Trail(reports, "Flag21"), "0 2:480006");
    EXPECT_EQ(Trail(reports, "Flag16"), "0 2:480007");
    // The same code as the catalogue's first check gives, but here status 0 comes before it, since
    // the flags are looked at after the opening.
    EXPECT_EQ(Trail(reports, "Flag19"), "0 2:480002");
    // Refused on opening: no Started (the failures carry no name of their own).
    std::vector<int> unopened;
    // A failure whose preceding report is neither 0 nor 1 had no start of its own. This works
    // because imports run one after another and their reports do not mix. The -1 lets the very
    // first report count: id 0 is refused at once.
    int previous = -1;
    for (const Report& report : reports) {
        if (report.status == 2 && previous != 0 && previous != 1) {
            unopened.push_back(report.error);
        }
        previous = report.status;
    }
    EXPECT_EQ(unopened, (std::vector<int>{480001, 480002, 480003, 480001, 480001}))
        << "id 0, the catalogue's two checks, a store that will not open it, no capsule";
    EXPECT_EQ(reports.front().status, 2) << "id 0 fails without Started";
    EXPECT_TRUE(LogHolds("Video capsule ID of 0 couldn't open."));
    EXPECT_TRUE(LogHolds("Video capsule ID of 109 couldn't open."));
}

TEST_F(CapsuleIntakeTest, TheMovieComesFromTheCataloguesFileOrACopyAndTheIndexDecidesBilingual) {
    const std::string own = TestSupport::MakeScratchFolder("capsule-own") + "/own.mpg";
    TestSupport::WriteFileBytes(own, Data(1000));
    // Two and a half MiB make two full blocks and a half one when copied by the MiB, hence the
    // progress of 40, 80 and 100 expected below.
    const std::string data = Data(2 * 1024 * 1024 + 512 * 1024);
    // With a duration of 1000, the two counted records give mode 2 from 0 to 100, which is 10 %.
    // Reading the third as well would add 150 to 1000 and make it 95 %, turning the verdict round.
    const std::string twoOfThree =
        SideIndex(2, {{0, 2}, {100, 0}, {150, 2}}); // a third record the count leaves out
    Capsule(
        201, "[store]\ntitle = Own\nduration = 1000\nindex = six\n[catalogue]\nfile = " + own + "\n",
        {{"six", SideIndex(3, {{0, 0}, {500, 2}}, "SSix", 100)}}); // 50 %; the short third record is not read
    Capsule(202, "[store]\ntitle = Copied\ndata = data.mpg\nduration = 1000\nindex = six\n",
            {{"data.mpg", data}, {"six", twoOfThree}}); // 10 %
    // Apart from the last letter of its mark this index is good, and its one record would make the
    // whole capsule bilingual. A reader that skipped the mark would thus be noticed.
    Capsule(203, "[store]\ntitle = WrongMark\ndata = data.mpg\nduration = 1000\nindex = six\n",
            {{"data.mpg", "x"}, {"six", SideIndex(1, {{0, 2}}, "SSiy")}});
    Capsule(204, "[store]\ntitle = NoIndex\ndata = data.mpg\nduration = 1000\n", {{"data.mpg", "y"}});
    Capsule(205, "[store]\ntitle = ReadFails\ndata = data.mpg\n", {{"data.mpg", data}});
    CapsuleStoreDoubles::TestCapsuleMedium medium(CAPSULE_STORE_MODULE);
    // The first MiB can still be read, so the copy has begun and left a partial file when the
    // failure comes.
    medium.FailReadsFrom(205, 1048576);
    // A thousand letters repeated 100 times are 100000 bytes, well over the 65536 at which the
    // reader cuts a title.
    Capsule(206, "[store]\ntitle = " + std::string(1000, 'T') + "\ntitlerepeat = 100\ndata = data.mpg\n",
            {{"data.mpg", "z"}});
    // A catalogue path that fills its buffer unterminated is no path: the data is copied.
    Capsule(207,
            "[store]\ntitle = LongPath\ndata = data.mpg\n[catalogue]\nfile = /" + std::string(300, 'p') +
                "\n",
            {{"data.mpg", "l"}});
    Start();
    for (const uint32_t id : {201u, 202u, 203u, 204u, 205u, 206u, 207u}) {
        m_intake->AddImport(id);
    }
    ASSERT_TRUE(m_recorder.WaitForEnded(7));
    ASSERT_TRUE(m_intake->WaitForIdle(10000));
    // This copy of the reports keeps the movies, and with them the copied files, alive while the
    // paths below are opened and compared.
    std::vector<Report> reports = m_recorder.Reports();

    const Report* fromCatalogue = Completed(reports, "Own");
    ASSERT_NE(fromCatalogue, nullptr);
    const LVideoSource& ownSource = fromCatalogue->sources.GetVideoSource(0);
    EXPECT_EQ(Os::Utf16ToUtf8(ownSource.GetSourceFile().GetPathName().Text()), own) << "no copy";
    EXPECT_TRUE(ownSource.IsBilingual());
    EXPECT_TRUE(ownSource.IsCreateNewFolder());
    EXPECT_EQ(Os::Utf16ToUtf8(ownSource.GetName().Text()), "Own");
    EXPECT_EQ(ownSource.GetConversionState().GetState(), 0);

    EXPECT_EQ(Trail(reports, "Copied"), "0 1 1 1 4") << "a progress per MiB copied";
    std::vector<int> progress;
    for (const Report& report : reports) {
        if (report.name == "Copied" && report.status == 1) {
            progress.push_back(report.progress);
            EXPECT_EQ(report.sourcesThrew,
                      "?GetSources@ImportObservable@@UBEABVLVideoSourceList@Velmora@@XZ");
        }
    }
    EXPECT_EQ(progress, (std::vector<int>{40, 80, 100}));
    const Report* copied = Completed(reports, "Copied");
    ASSERT_NE(copied, nullptr);
    const std::string copy =
        Os::Utf16ToUtf8(copied->sources.GetVideoSource(0).GetSourceFile().GetPathName().Text());
    EXPECT_EQ(fs::path(copy).parent_path(), fs::path(s_work));
    EXPECT_EQ(fs::path(copy).filename().string().substr(0, 3), "Rlq");
    EXPECT_EQ(fs::path(copy).extension(), ".mpg");
    // Compared inside EXPECT_TRUE, since EXPECT_EQ would print megabytes of binary data on a
    // mismatch.
    EXPECT_TRUE(TestSupport::ReadFileBytes(copy) == data)
        << "the copy holds the capsule's data byte for byte";
    EXPECT_FALSE(copied->sources.GetVideoSource(0).IsBilingual()) << "the record count is obeyed";

    // An unusable or absent side index does not fail the import: the movie is completed and just
    // not bilingual.
    for (const char* title : {"WrongMark", "NoIndex"}) {
        const Report* report = Completed(reports, title);
        ASSERT_NE(report, nullptr) << title;
        EXPECT_FALSE(report->sources.GetVideoSource(0).IsBilingual()) << title;
    }
    // One progress for the MiB that could be read, then the read failure.
    EXPECT_EQ(Trail(reports, "ReadFails"), "0 1 2:480008");
    // Completed with a file in the work folder, so the unusable catalogue path led to a copy and
    // not to a refusal.
    const Report* longPath = Completed(reports, "LongPath");
    ASSERT_NE(longPath, nullptr);
    EXPECT_EQ(
        fs::path(Os::Utf16ToUtf8(longPath->sources.GetVideoSource(0).GetSourceFile().GetPathName().Text()))
            .parent_path(),
        fs::path(s_work));
    // Found by its length, as the exact text left after the cut is not spelled out here. Without
    // the flag the test would pass even if no such report came.
    bool longTitle = false;
    for (const Report& report : reports) {
        if (report.status == 4 && report.name.size() > 1000) {
            longTitle = true;
            EXPECT_LE(report.name.size(), 64u * 1024) << "the title is cut at 64 KiB";
        }
    }
    EXPECT_TRUE(longTitle);
    // TearDown finds no file left of the failed copy.
}

TEST_F(CapsuleIntakeTest, TheQueueRunsInOrderAndCancelAllAbortsTheCopy) {
    const std::string data = Data(4 * 1024 * 1024);
    for (const uint32_t id : {301u, 302u, 303u}) {
        Capsule(id, "[store]\ntitle = Q" + std::to_string(id) + "\ndata = data.mpg\n", {{"data.mpg", "q"}});
    }
    Capsule(304, "[store]\ntitle = Slow\ndata = data.mpg\n", {{"data.mpg", data}});
    CapsuleStoreDoubles::TestCapsuleMedium medium(CAPSULE_STORE_MODULE);
    // 4 MiB at 2 MiB a second take about two seconds, so the copy is still running when CancelAll
    // is called after the first progress.
    medium.ReadBytesPerSecond(304, 2097152);
    Start();
    EXPECT_TRUE(m_intake->WaitForIdle(0)) << "an idle importer";
    for (const uint32_t id : {301u, 302u, 303u}) {
        m_intake->AddImport(id);
    }
    ASSERT_TRUE(m_recorder.WaitForEnded(3));
    std::vector<int> remains;
    for (const Report& report : m_recorder.Reports()) {
        if (report.status == 0) {
            remains.push_back(report.remain);
        }
    }
    // The value counts the imports still waiting behind the one that starts: two behind 301, one
    // behind 302 and none behind 303.
    EXPECT_EQ(remains, (std::vector<int>{2, 1, 0}));
    // Q301 completed above and is queued again below; without this its old reports would spoil the
    // check for an empty trail.
    m_recorder.Clear();

    m_intake->AddImport(304);
    m_intake->AddImport(301);
    // Waits for a progress report, not just for the start, so that the cancel comes in the middle
    // of the copy.
    ASSERT_TRUE(m_recorder.WaitFor(1));
    EXPECT_FALSE(m_intake->WaitForIdle(0)) << "while it copies";
    m_intake->CancelAll();
    // Read without waiting: once CancelAll has returned, the cancelled import has already sent its
    // last report, and the importer is idle.
    std::vector<Report> reports = m_recorder.Reports();
    EXPECT_EQ(reports.back().status, 3);
    EXPECT_EQ(Trail(reports, "Q301"), "") << "the queue was emptied";
    EXPECT_TRUE(m_intake->WaitForIdle(0));
    // A cancel empties the queue but does not end the worker, so the same importer takes a new id.
    m_intake->AddImport(302);
    ASSERT_TRUE(m_recorder.WaitFor(4));
    EXPECT_EQ(Trail(m_recorder.Reports(), "Q302"), "0 1 4") << "AddImport works again";
}

TEST_F(CapsuleIntakeTest, AFailingStoreEndsTheWorkerAndNoStoreRefusesEveryId) {
    Capsule(401, "[store]\ntitle = Broken\ndata = data.mpg\n", {{"data.mpg", "b"}});
    CapsuleStoreDoubles::TestCapsuleMedium medium(CAPSULE_STORE_MODULE);
    // The slot fails only once the import has started, as the trail below begins with 0. The
    // thrown COM error is reported as 480000, a code that none of the reader's own refusals uses.
    medium.FailSlot(401, 13);
    Capsule(402, "[store]\ntitle = Stranded\ndata = data.mpg\n", {{"data.mpg", "s"}});
    Start();
    m_intake->AddImport(401);
    ASSERT_TRUE(m_recorder.WaitForEnded(1));
    EXPECT_EQ(Trail(m_recorder.Reports(), "Broken"), "0 2:480000");
    EXPECT_TRUE(LogHolds("An exception was caught in ImportThread::processQueue."));
    // The worker has ended by now. The id must stay unprocessed, and CancelAll and Release must
    // still return with no worker to answer them.
    m_intake->AddImport(402);
    m_intake->CancelAll();
    m_intake->Release();
    // Cleared so that TearDown does not release the importer a second time if the next Start
    // fails.
    m_intake = nullptr;
    EXPECT_EQ(Trail(m_recorder.Reports(), "Stranded"), "") << "nothing runs once the worker ended";
    // The checks below look at the first report, which must be one of the new importer.
    m_recorder.Clear();

    // Capsule 402 is a good one, so its refusal can come only from the missing store. SetUp puts
    // the variable back for the next test.
    unsetenv("VELMORA_CAPSULE_STORE");
    Start();
    m_intake->AddImport(402);
    ASSERT_TRUE(m_recorder.WaitForEnded(1));
    EXPECT_EQ(m_recorder.Reports().front().error, 480001) << "without a store";
    EXPECT_EQ(m_recorder.Reports().front().status, 2);
}

TEST_F(CapsuleIntakeTest, TheMediaObjectGivesTheFileTheVerdictAndTheChapters) {
    const std::string movie = TestSupport::MakeScratchFolder("capsule-media") + "/movie.mpg";
    TestSupport::WriteFileBytes(movie, Data(500));
    // The scan gives mode 2 from frame 0 and mode 1 from frame 900, so 900 of 3000 frames are
    // bilingual, which is 30 %.
    const std::string media =
        "[media]\nfile = " + movie +
        "\nframes = 3000\nscan = 0 2, 900 1\nscenes = 0 One, 300 Two, 900 Three, 1500 Four, 2999 Five\n";
    // The capsule has data of its own as well, so the test shows that the media object's file is
    // preferred to a copy.
    Capsule(501, "[store]\ntitle = Media\ndata = data.mpg\n" + media, {{"data.mpg", "m"}});
    // A media object that is not an MPEG one is not used: the data is copied and the index decides.
    Capsule(502, "[store]\ntitle = Other\ndata = data.mpg\nduration = 10\nindex = six\n[media]\nmpeg = 0\n",
            {{"data.mpg", "o"}, {"six", SideIndex(1, {{0, 2}})}});
    LRegistry settings(LString(u"Kovo Corporation\\Reelcraft 2\\2.4\\VideoCapsule"));
    Start();
    // One threshold equals the share of 30 % and one lies just above it. The movie is bilingual at
    // 30 and not at 31, so reaching the threshold is enough.
    for (const unsigned long threshold : {30ul, 31ul}) {
        // Saved after the importer was made and changed between two imports of the same importer,
        // so a value read once and kept would fail the second round.
        ASSERT_TRUE(settings.Save(LString(u"\\BilingualThreshold"), threshold));
        // Both rounds use the same titles, and Completed would otherwise return the first round's
        // movie.
        m_recorder.Clear();
        m_intake->AddImport(501);
        m_intake->AddImport(502);
        ASSERT_TRUE(m_recorder.WaitForEnded(2));
        const std::vector<Report> reports = m_recorder.Reports();
        const Report* made = Completed(reports, "Media");
        ASSERT_NE(made, nullptr) << Trail(reports, "Media");
        const LVideoSource& source = made->sources.GetVideoSource(0);
        EXPECT_EQ(Os::Utf16ToUtf8(source.GetSourceFile().GetPathName().Text()), movie)
            << "the media object's file, no copy";
        // No status 1 in between, as nothing is copied.
        EXPECT_EQ(Trail(reports, "Media"), "0 4");
        EXPECT_EQ(source.IsBilingual(), threshold == 30) << "900 of 3000 frames: 30 %, at " << threshold;
        // An assertion and not an expectation, because the loop below indexes five points.
        ASSERT_EQ(source.GetInPointCount(), 5u);
        const std::vector<std::pair<long long, std::string>> scenes{
            {0, "One"}, {300, "Two"}, {900, "Three"}, {1500, "Four"}, {2999, "Five"}};
        for (unsigned i = 0; i < 5; ++i) {
            const LVideoIndexInfo& point = source.GetInPointInfo(i);
            EXPECT_EQ(point.GetInPoint().GetFrameIndex(), scenes[i].first);
            EXPECT_EQ(Os::Utf16ToUtf8(point.GetTitle().Text()), scenes[i].second);
            EXPECT_TRUE(point.IsSuperChapter());
            EXPECT_EQ(point.GetAudioMode(), LAudioFormat::AM_STEREO);
        }
        const Report* other = Completed(reports, "Other");
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(
            fs::path(Os::Utf16ToUtf8(other->sources.GetVideoSource(0).GetSourceFile().GetPathName().Text()))
                .parent_path(),
            fs::path(s_work));
        // The index's one record covers the capsule from 0, which is 100 % and so bilingual at
        // both thresholds.
        EXPECT_TRUE(other->sources.GetVideoSource(0).IsBilingual()) << "the side index decided";
        // Capsule 502 has a title and a side index but no scenes, so its movie gets no chapters.
        EXPECT_EQ(other->sources.GetVideoSource(0).GetInPointCount(), 0u);
    }
    // The setting outlasts this test, so the changed threshold must not be left to the tests that
    // follow.
    ASSERT_TRUE(settings.Save(LString(u"\\BilingualThreshold"), 20ul));
}

// The catalogue's path answer fills the caller's 260 bytes with a terminated path or refuses it, and
// never writes past them.
TEST_F(CapsuleIntakeTest, TheCataloguesPathFitsItsBufferOrIsRefused) {
    const std::string folder = s_store + "/501";
    const struct {
        size_t length; // of the whole path
        // The terminator counts too: 259 characters and a zero fill the 260 bytes exactly, while
        // 260 characters would need 261.
        bool fits;
    } cases[] = {{200, true}, {259, true}, {260, false}, {300, false}};
    IVideoCapsuleCatalogue* catalogue = nullptr;
    // The catalogue is asked directly, without an importer, so m_intake stays null and TearDown
    // has nothing to release.
    ASSERT_EQ(CoCreateInstance(CLSID_VideoCapsuleCatalogue, nullptr, CLSCTX_INPROC_SERVER,
                               IID_IVideoCapsuleCatalogue, reinterpret_cast<void**>(&catalogue)),
              S_OK);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        // The leading slash is part of the length, hence one letter fewer.
        const std::string path = "/" + std::string(c.length - 1, 'p');
        Capsule(501, "[catalogue]\nfile = " + path + "\n");
        // Larger than the 260 bytes the catalogue may use and filled with a known byte, so that a
        // write past them is seen: the last 400 - 260 = 140 bytes must keep it.
        std::vector<char> buffer(400, '\x55');
        // Neither of the two expected answers, so a call that leaves ok unwritten fails the check.
        int32_t ok = -1;
        ASSERT_EQ(catalogue->GetFilePath(501, buffer.data(), &ok), S_OK);
        EXPECT_EQ(ok, c.fits ? 1 : 0);
        // A refused path leaves an empty string, not the first part of the path.
        EXPECT_EQ(std::string(buffer.data()), c.fits ? path : std::string());
        EXPECT_EQ(std::count(buffer.begin() + 260, buffer.end(), '\x55'), 140) << "nothing past 260 bytes";
    }
    catalogue->Release();
}

// The module enters its own path into the class table, also when another library that exports the
// same entry names was loaded before it (a copy of the module here, under another path).
TEST_F(CapsuleIntakeTest, TheStoreRegistersItsOwnModule) {
    // RTLD_NOLOAD gives a handle only if the module is already loaded. RTLD_GLOBAL makes its
    // symbols visible to libraries loaded later, so a name looked up by the copy could resolve to
    // this first module.
    void* first = dlopen(CAPSULE_STORE_MODULE, RTLD_NOW | RTLD_NOLOAD | RTLD_GLOBAL);
    ASSERT_NE(first, nullptr) << "the suite loaded the module";
    const std::string copy = TestSupport::MakeScratchFolder("capsule-module-copy") + "/libCapsuleStore.so";
    // A real copy is needed: the loader recognises the same file under a link and would not load
    // it a second time.
    fs::copy_file(CAPSULE_STORE_MODULE, copy, fs::copy_options::overwrite_existing);
    EXPECT_EQ(RegisterServerFromPath(copy, true), S_OK);
    std::string registered;
    EXPECT_TRUE(FindServerModule(CLSID_VideoCapsuleStore, registered));
    EXPECT_EQ(registered, copy);
    EXPECT_TRUE(FindServerModule(CLSID_VideoCapsuleCatalogue, registered));
    EXPECT_EQ(registered, copy);
    // The class table serves the whole process, so the usual module is entered again; later tests
    // would otherwise get their objects from the copy.
    ASSERT_EQ(RegisterServerFromPath(CAPSULE_STORE_MODULE, true), S_OK);
    // Gives back the reference that dlopen took above, even though it loaded nothing.
    dlclose(first);
}

} // namespace

// An observer held in its update by the worker's notification: its removal on another thread waits
// for the update to end, so that the observer may be freed once RemoveObserver returns.
class HeldObserver final : public QelObserver {
public:
    // Runs on the worker's thread. It tells the test that it was entered and then waits on the
    // condition, which frees the mutex so that the test can look at the state and set `released`.
    void update(QelObservable&, void*) override {
        std::unique_lock lock(mutex);
        if (entered) {
            return; // only the first notification is held
        }
        entered = true;
        changed.notify_all();
        // The limit keeps a failing test from hanging the worker for good.
        changed.wait_for(lock, std::chrono::seconds(10), [this] { return released; });
        events.push_back("update ended");
    }
    // Guards the two flags and the events, which the worker, the removing thread and the test all
    // use.
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool released = false;
    std::vector<std::string> events;
};

TEST_F(CapsuleIntakeTest, ARemovedObserverIsOutOfItsUpdateBeforeTheRemovalReturns) {
    Start();
    auto observer = std::make_unique<HeldObserver>();
    m_intake->AddObserver(observer.get());
    m_intake->AddImport(0); // refused on opening: one notification
    {
        std::unique_lock lock(observer->mutex);
        // Only once the update is known to be running does the removal below test anything.
        ASSERT_TRUE(
            observer->changed.wait_for(lock, std::chrono::seconds(10), [&] { return observer->entered; }));
    }
    std::thread remover([&] {
        // Called without the mutex: the held update needs it to wake up, so a removal that waits
        // for the update while holding it would never end.
        m_intake->RemoveObserver(observer.get());
        std::lock_guard lock(observer->mutex);
        observer->events.push_back("removed");
    });
    {
        // The removal has its chance to return too early while the update is held.
        std::unique_lock lock(observer->mutex);
        // The predicate is expected to stay false, so this normally lasts the full 100
        // milliseconds. A removal that returned early would record "removed" in that time, ahead
        // of the update's own event.
        observer->changed.wait_for(lock, std::chrono::milliseconds(100),
                                   [&] { return !observer->events.empty(); });
        observer->released = true;
        observer->changed.notify_all();
    }
    // After the join no other thread writes the events, so they are read without the lock.
    remover.join();
    EXPECT_EQ(observer->events, (std::vector<std::string>{"update ended", "removed"}));
    observer.reset(); // freed once removed: no update may follow
    // The recorder is still registered and gets its report of the refused id, although the other
    // observer was removed during that notification.
    ASSERT_TRUE(m_recorder.WaitForEnded(1));
}
