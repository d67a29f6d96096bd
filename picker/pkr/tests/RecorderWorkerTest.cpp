// The recorder thread, its dispatcher and change notifications, and the hb source through the
// manager, over the real database library and a database the test writes.
#include "ManagerFixture.h"
#include "PickerTool.h"
#include "RecorderDbFixture/RecorderDb.h"
#include "RecorderDbFixture/SlowTapeLibrary.h"
#include "recorder/HBIFThread.h"
#include "sources/PKRContentsManager.h"
#include "sources/PKRPath.h"
#include "sources/PKRRecorderSource.h"

#include "os/ChildProgram.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>

namespace Velmora {
namespace {

using Testing::RecorderDb;
using Testing::RecorderHive;
using Testing::TapeRow;

// Keeps what a thread reports, as "code url: item item".
class Heard {
public:
    // The returned closure keeps a bare pointer to this object, so a Heard must outlive every
    // thread that was given its listener. It may be called from another thread while the test
    // waits in WaitFor.
    PKRListener Listener() {
        return [this](const PKRNotification& note) {
            std::string line = std::to_string(note.code) + " " + Os::Utf16ToUtf8(note.url) + ":";
            for (const std::u16string& item : note.urls) {
                line += " " + Os::Utf16ToUtf8(item);
            }
            std::lock_guard<std::mutex> hold(lock_);
            lines_.push_back(line);
            changed_.notify_all();
        };
    }
    // Waits (up to 20 s) for a line that starts with `prefix`.
    bool WaitFor(const std::string& prefix) {
        // Lines stay in the list after a match, so a line heard earlier satisfies the wait at
        // once. Call Take() before triggering something whose prefix may already have been heard.
        std::unique_lock<std::mutex> hold(lock_);
        return changed_.wait_for(hold, std::chrono::seconds(20), [&] {
            for (const std::string& line : lines_) {
                if (line.rfind(prefix, 0) == 0) {
                    return true;
                }
            }
            return false;
        });
    }
    std::vector<std::string> Take() {
        std::lock_guard<std::mutex> hold(lock_);
        // The exchange hands out the lines and leaves an empty list under one lock, so a line that
        // arrives meanwhile is neither lost nor returned twice.
        return std::exchange(lines_, {});
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
};

// Each test starts with two libraries: 12 with the tapes 345 and 346, and 20 without tapes. The
// worker is not running yet; a test starts it with Launch() once it has made its own changes to
// the database.
class RecorderWorkerTest : public PkrDrivesTest {
protected:
    void SetUp() override {
        PkrDrivesTest::SetUp();
        hive_ = std::make_unique<RecorderHive>(cRoot);
        db_ = std::make_unique<RecorderDb>(cRoot + "/recorder.db");
        // The hive entry names the database file, so the database object has to exist before this
        // call.
        hive_->Install(u"5.0.00.00000", db_->File(), PKR_TEST_HBADB_PATH);
        PKRContentsManager::ReleaseInstance();
        db_->AddTapelib(12, "Films");
        db_->AddTapelib(20, "Series");
        db_->AddTape(Tape(345, 12));
        db_->AddTape(Tape(346, 12));
    }
    void TearDown() override {
        // The link is null when a test never launched a worker or has already reset it. A worker
        // left running by a failed assertion is stopped here, while heard_, which its listener
        // writes to, still exists.
        if (link_ != nullptr) {
            link_->Stop(true);
        }
        // The module name is set through a static function and would otherwise carry over from a
        // test that changed it to the next one.
        HBIFThread::SetResourceModuleName(nullptr);
        PKRContentsManager::ReleaseInstance();
        PkrDrivesTest::TearDown();
    }

    // Builds a row with neither password nor movie; tests that need a locked or copyable tape set
    // those themselves. The title follows the id, so tape 345 is "Tape 345", which the property
    // checks compare against.
    TapeRow Tape(uint32_t id, uint32_t tapelib) {
        TapeRow tape;
        tape.id = id;
        tape.tapelib = tapelib;
        tape.title = "Tape " + std::to_string(id);
        tape.date28 = "2024-05-06 07:08:09";
        tape.size = 300;
        tape.durationMs = 1000;
        tape.index = Testing::MakeIndexStream(2, 0xF0, 0x0F);
        return tape;
    }

    // Returns once the top level has been listed, so both its start line (code 4) and its end line
    // (code 7) are in heard_ and a following Take() gives a predictable list. A failed ASSERT
    // leaves only this helper, not the test that called it.
    void Launch() {
        link_ = HBIFThread::Launch(heard_.Listener(), 4);
        ASSERT_NE(link_, nullptr);
        ASSERT_TRUE(link_->WaitForStart());
        ASSERT_TRUE(heard_.WaitFor("7 hb:///:"));
    }

    std::unique_ptr<RecorderHive> hive_;
    std::unique_ptr<RecorderDb> db_;
    Heard heard_;
    // Declared after heard_ and therefore destroyed before it, so the link goes before the object
    // its listener points to.
    std::shared_ptr<HBIFThreadLink> link_;
};

TEST_F(RecorderWorkerTest, TheThreadListsItsTopLevelFirstAndRunsRequestsByCode) {
    // An empty listener is refused at launch: there is no link at all, rather than one whose start
    // fails.
    EXPECT_EQ(HBIFThread::Launch(PKRListener(), 4), nullptr);
    Launch();
    EXPECT_EQ(heard_.Take(), (std::vector<std::string>{"4 hb:///:", "7 hb:///: hb:///12/ hb:///20/"}));

    std::list<std::u16string> urls;
    // The first request for an unlisted library only queues the listing, so S_OK comes with an
    // empty list. After the code 7 line for that library, the same call answers directly with both
    // tapes.
    EXPECT_EQ(link_->GetChildUrls(&urls, u"hb:///12/"), S_OK);
    EXPECT_TRUE(urls.empty()) << "queued: the children come as notifications";
    ASSERT_TRUE(heard_.WaitFor("7 hb:///12/:"));
    EXPECT_EQ(heard_.Take(),
              (std::vector<std::string>{"4 hb:///12/:", "7 hb:///12/: hb:///12/345 hb:///12/346"}));
    EXPECT_EQ(link_->GetChildUrls(&urls, u"hb:///12/"), S_OK);
    EXPECT_EQ(urls, (std::list<std::u16string>{u"hb:///12/345", u"hb:///12/346"}));
    EXPECT_EQ(link_->GetChildUrls(&urls, u"hb:///12/345"), E_FAIL) << "a tape has no children";

    HBIFRequest reserved(7);
    EXPECT_EQ(link_->CallHandler(&reserved), E_NOTIMPL);
    // The return value and the request's own result field are separate: a reserved code returns
    // E_NOTIMPL yet leaves 1 in result.
    EXPECT_EQ(reserved.result, 1);
    HBIFRequest unknown(14);
    EXPECT_EQ(link_->CallHandler(&unknown), E_FAIL);
    HBIFPropertiesListRequest list;
    // One existing tape, one missing tape and one URL of another scheme. Two sets come back, the
    // first for tape 345, and the missing 999 still makes the whole request return PKR_E_NOOBJECT.
    // With only the file URL in the list, the answer is PKR_E_NOREADER instead.
    list.urls = {u"hb:///12/345", u"hb:///12/999", u"file:///C:/a.mpg"};
    EXPECT_EQ(link_->CallHandler(&list), PKR_E_NOOBJECT);
    EXPECT_EQ(list.result, PKR_E_NOOBJECT);
    ASSERT_EQ(list.results.size(), 2u);
    EXPECT_EQ(std::u16string(list.results.front().GetValueAsText(-3)), u"Tape 345");
    HBIFPropertiesListRequest files;
    files.urls = {u"file:///C:/a.mpg"};
    EXPECT_EQ(link_->CallHandler(&files), PKR_E_NOREADER);

    EXPECT_TRUE(link_->Stop(true));
    // The link stays usable after its thread has ended: a second stop reports false, and a request
    // is turned down with E_FAIL and result 1 instead of waiting for a thread that is gone.
    EXPECT_FALSE(link_->Stop(true)) << "ended: nothing freed is touched";
    HBIFPropertiesRequest late;
    late.url = u"hb:///12/345";
    EXPECT_EQ(link_->CallHandler(&late), E_FAIL);
    EXPECT_EQ(late.result, 1);
    link_.reset();
}

TEST_F(RecorderWorkerTest, WithoutThePickersResourcesTheStartFailsAndQueuedRequestsGoAtExit) {
    HBIFThread::SetResourceModuleName(u"pkrResMissing");
    // A start that fails still yields a link; the failure shows only in WaitForStart(). The module
    // name must be put back before the next launch, or that one would fail the same way.
    auto failed = HBIFThread::Launch(heard_.Listener(), 4);
    ASSERT_NE(failed, nullptr);
    EXPECT_FALSE(failed->WaitForStart());
    HBIFThread::SetResourceModuleName(nullptr);

    Launch();
    // Requests posted after the stop are deleted without running (the sanitizer sees any left).
    ASSERT_TRUE(link_->Stop(false));
    for (uint32_t number = 1; number <= 20; ++number) {
        // The results are not checked, because the thread may end at any moment during the loop.
        link_->PostChange(11, number, 4);
    }
    EXPECT_FALSE(link_->PostChange(7, 1, 4));
    // The thread may already have ended by itself after Stop(false), in which case Stop(true)
    // returns false. The second operand accepts that case, and the next line requires the thread
    // to be gone either way.
    ASSERT_TRUE(link_->Stop(true) || !link_->IsAlive());
    EXPECT_FALSE(link_->IsAlive());
    link_.reset();
}

// The lines of codes 1 to 3 alone.
std::vector<std::string> Changes(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        if (!line.empty() && line[0] >= '1' && line[0] <= '3' && line[1] == ' ') {
            out.push_back(line);
        }
    }
    return out;
}

TEST_F(RecorderWorkerTest, ChangesArriveMergedPerItemAfterAQuietPeriod) {
    struct Case {
        const char* what;
        bool loadLibrary; // hb:///12/ listed before the events
        std::function<void(RecorderDb&)> change;
        // The item is a tape id for types 1, 2 and 4, and a library id for types 15 and 17.
        std::vector<std::pair<uint32_t, uint32_t>> events; // type, item
        std::vector<std::string> expected;
    };
    // Events for one item collapse into one line: add then remove gives code 2, remove then add
    // gives code 3. Type 4 gives no line, so a new tape follows it to show that the worker got
    // past it. A change of a library not yet known (type 17) is reported as an addition, code 1.
    const Case cases[] = {
        {"a new tape",
         false,
         [this](RecorderDb& db) { db.AddTape(Tape(347, 12)); },
         {{1, 347}},
         {"1 hb:///12/: hb:///12/347"}},
        {"add and remove of a listed tape",
         true,
         [](RecorderDb& db) { db.Exec("DELETE FROM tape WHERE id = 345"); },
         {{1, 345}, {2, 345}},
         {"2 hb:///12/: hb:///12/345"}},
        {"remove and add of a new tape",
         false,
         [this](RecorderDb& db) { db.AddTape(Tape(348, 12)); },
         {{2, 348}, {1, 348}},
         {"3 hb:///12/: hb:///12/348"}},
        {"type 4, then a new tape to show the end",
         false,
         [this](RecorderDb& db) { db.AddTape(Tape(347, 12)); },
         {{4, 345}, {1, 347}},
         {"1 hb:///12/: hb:///12/347"}},
        {"a new tape and library at once",
         false,
         [this](RecorderDb& db) {
             db.AddTapelib(30, "News");
             // The tape goes into library 12, not into the new library 30, so the two additions
             // have different parents and arrive as two lines. The tape's line comes first
             // although its event was written second.
             db.AddTape(Tape(349, 12));
         },
         {{15, 30}, {1, 349}},
         {"1 hb:///12/: hb:///12/349", "1 hb:///: hb:///30/"}},
        {"an unknown library changed",
         false,
         [](RecorderDb& db) { db.AddTapelib(31, "Sport"); },
         {{17, 31}},
         {"1 hb:///: hb:///31/"}},
    };
    // Counts on through all cases. As every case writes at least one event, it also gives each
    // database its own file name: 0, 1, 3, 5, 7 and 9.
    uint32_t sequence = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PKRContentsManager::ReleaseInstance();
        // The new database is created before the old object is destroyed, so the two exist side by
        // side for a moment and need different files.
        db_ = std::make_unique<RecorderDb>(cRoot + "/recorder-" + std::to_string(sequence) + ".db");
        hive_->Install(u"5.0.00.00000", db_->File(), PKR_TEST_HBADB_PATH);
        db_->AddTapelib(12, "Films");
        db_->AddTapelib(20, "Series");
        db_->AddTape(Tape(345, 12));
        db_->AddTape(Tape(346, 12));
        Launch();
        if (c.loadLibrary) {
            std::list<std::u16string> urls;
            ASSERT_EQ(link_->GetChildUrls(&urls, u"hb:///12/"), S_OK);
            ASSERT_TRUE(heard_.WaitFor("7 hb:///12/:"));
        }
        // Drops the lines of the listings, so that only what the events cause is compared below.
        heard_.Take();
        // The rows are changed before the events are written, so a worker that picks up an event
        // finds the database already in its new state.
        c.change(*db_);
        // Taken before the first event is written, so the measured time can only be longer than
        // the real delay; a slow machine does not fail the lower bound of 250 ms.
        const auto written = std::chrono::steady_clock::now();
        for (const auto& [type, item] : c.events) {
            db_->AddEvent(++sequence, type, item);
        }
        // Waiting for the last expected line is enough: the full comparison below then also shows
        // missing, extra or reordered lines that came before it.
        ASSERT_TRUE(heard_.WaitFor(c.expected.back()));
        EXPECT_GE(std::chrono::steady_clock::now() - written, std::chrono::milliseconds(250));
        EXPECT_EQ(Changes(heard_.Take()), c.expected);
        EXPECT_TRUE(link_->Stop(true));
        link_.reset();
    }
}

// A file that cannot be opened gives an empty string, not an error. Binary mode keeps line ends as
// they are.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class RecorderManagerTest : public RecorderWorkerTest {
protected:
    PKRContentsManager* StartManager() {
        PKRContentsManager* manager = PKRContentsManager::GetInstance();
        manager->SetContentsType(7);
        // The observer is added before Start() and BuildTree(), so it also hears what these two
        // cause.
        manager->AddObserver(&observer_);
        manager->Start();
        manager->BuildTree();
        return manager;
    }
    // Reads a folder through the manager: its children once the listing ended.
    std::list<std::u16string> List(PKRContentsManager* manager, const std::u16string& url) {
        return ListThroughManager(manager, observer_, url);
    }
    void TearDown() override {
        // observer_ ends with the fixture, so it is taken off the manager before the base class
        // releases that.
        PKRContentsManager::GetInstance()->RemoveObserver(&observer_);
        RecorderWorkerTest::TearDown();
    }
    ManagerObserver observer_;
};

TEST_F(RecorderManagerTest, TheHbSourceIsThereOnceTheHiveNamesTheLibraryAndListsThroughItsThread) {
    {
        // SetUp() has already written a complete hive. It is removed so that the bare one below is
        // all the manager finds.
        std::filesystem::remove_all(cRoot + "/registry");
        RecorderHive bare(cRoot);
        bare.Install(u"", db_->File(), ""); // no recorder of a known version
        PKRContentsManager* manager = StartManager();
        const auto schemes = manager->GetSourceMap()->Schemes();
        EXPECT_EQ(std::count(schemes.begin(), schemes.end(), u"hb"), 0);
        manager->RemoveObserver(&observer_);
        // The sources are looked up again only by a new manager, so this one is released before
        // the full hive is installed.
        PKRContentsManager::ReleaseInstance();
    }
    hive_->Install(u"5.0.00.00000", db_->File(), PKR_TEST_HBADB_PATH);
    PKRContentsManager* manager = StartManager();
    const auto schemes = manager->GetSourceMap()->Schemes();
    EXPECT_EQ(std::count(schemes.begin(), schemes.end(), u"hb"), 1);
    EXPECT_EQ(List(manager, u"hb:///"), (std::list<std::u16string>{u"hb:///12/", u"hb:///20/"}));
    // Forgets the top level's records; what remains shows a single listing, begun with no items
    // ("4 0") and ended with both tapes at once ("7 2").
    observer_.Clear();
    EXPECT_EQ(List(manager, u"hb:///12/"), (std::list<std::u16string>{u"hb:///12/345", u"hb:///12/346"}));
    std::vector<std::string> lines;
    for (const PKRNotification& n : observer_.Received()) {
        if (n.url == u"hb:///12/") {
            lines.push_back(std::to_string(n.code) + " " + std::to_string(n.urls.size()));
        }
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"4 0", "7 2"}));

    // The source's own thread answers requests by code.
    auto* proxy = dynamic_cast<PKRLazySource*>(manager->GetSourceMap()->GetSource(u"hb:///"));
    ASSERT_NE(proxy, nullptr);
    auto* source = dynamic_cast<PKRRecorderSource*>(proxy->GetInner());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetContentsType(), 4u);
    const std::shared_ptr<HBIFThreadLink> worker = source->Worker();
    ASSERT_NE(worker, nullptr);
    EXPECT_EQ(source->Worker(), worker) << "launched once";
    HBIFRequest reserved(7);
    EXPECT_EQ(worker->CallHandler(&reserved), E_NOTIMPL);
    EXPECT_EQ(reserved.result, 1);
    HBIFRequest unknown(14);
    EXPECT_EQ(worker->CallHandler(&unknown), E_FAIL);
    HBIFPropertiesListRequest list;
    list.urls = {u"hb:///12/345", u"hb:///12/999"};
    EXPECT_EQ(worker->CallHandler(&list), PKR_E_NOOBJECT);
    EXPECT_EQ(list.results.size(), 2u);
    std::list<PKRPropertySet> sets;
    // The same URLs sent straight to the worker left two sets in the request. The source passes on
    // the error code but keeps those partial results back.
    EXPECT_EQ(source->GetPropertiesOfUrls(&sets, &list.urls), PKR_E_NOOBJECT);
    EXPECT_TRUE(sets.empty()) << "a failed request hands nothing out";
    const std::list<std::u16string> none;
    EXPECT_EQ(source->CopyMany(&none, &none), 0);
    EXPECT_EQ(source->Copy(u"C:\\x.mpg", u"file:///C:/a.mpg", 5), PKR_E_NO_RECORDER_DATABASE);
}

TEST_F(RecorderManagerTest, CopiesGiveTheMovieUnlockingNeedsTheRightPasswordAndThePictureStaysOne) {
    std::string movie(200 * 1024, '\0');
    for (size_t i = 0; i < movie.size(); ++i) {
        // i * 7 alone would repeat every 256 bytes. Mixing in the block number changes that from
        // block to block (byte 1 is 7, byte 257 is 6), so a lost or swapped neighbouring block
        // shows in the comparison.
        movie[i] = static_cast<char>((i * 7) ^ (i >> 8));
    }
    std::ofstream(cRoot + "/movie345.mpg", std::ios::binary) << movie;
    std::ofstream(cRoot + "/movie346.mpg", std::ios::binary) << "locked movie";
    db_->Exec("UPDATE tape SET movie = '" + cRoot + "/movie345.mpg' WHERE id = 345");
    TapeRow locked = Tape(347, 12);
    locked.password = "pin";
    locked.movie = cRoot + "/movie346.mpg";
    db_->AddTape(locked);
    PKRContentsManager* manager = StartManager();
    List(manager, u"hb:///");
    ASSERT_EQ(List(manager, u"hb:///12/").size(), 3u);

    // The picture: a BMP that no copy overwrites.
    std::u16string picture;
    ASSERT_TRUE(manager->GetProperty(&picture, PKRPropertyId::ThumbnailFile, u"hb:///12/345"));
    std::string native;
    ASSERT_TRUE(PKRToNativePath(picture, native));
    const std::string bitmap = FileBytes(native);
    EXPECT_EQ(bitmap.substr(0, 2), "BM");
    // 54 bytes of BMP headers plus 80 by 60 pixels of 3 bytes make 14454. A row has 240 bytes, a
    // multiple of 4, so no padding is added.
    EXPECT_EQ(bitmap.size(), 54u + 80u * 60u * 3u);

    const auto copy = [&](const char16_t* url, const std::string& to) {
        // Held on the heap because its address is the callback's context: the address stays the
        // same when the pointer is returned to the caller. Wait() comes first, so the codes are
        // looked at after the copy has ended.
        auto heard = std::make_unique<CopyHeard>();
        manager->CopyContents(Os::Utf8ToUtf16(to).c_str(), url, 0, &CopyHeard::OnReport, heard.get());
        EXPECT_TRUE(heard->Wait());
        return heard;
    };
    auto done = copy(u"hb:///12/345", cRoot + "/copy.mpg");
    ASSERT_FALSE(done->codes.empty());
    EXPECT_EQ(done->codes.front(), PKRNotifyCopyStarted);
    EXPECT_EQ(done->codes.back(), PKRNotifyCopyFinished);
    EXPECT_NE(std::find(done->codes.begin(), done->codes.end(), PKRNotifyCopyProgress), done->codes.end());
    EXPECT_EQ(FileBytes(cRoot + "/copy.mpg"), movie);
    EXPECT_EQ(FileBytes(native), bitmap) << "the picture is still the picture";

    std::ofstream(cRoot + "/kept.mpg") << "mine";
    auto refused = copy(u"hb:///12/345", cRoot + "/kept.mpg");
    // An existing destination is not overwritten: the copy ends with the failed code and the file
    // keeps its content.
    EXPECT_EQ(refused->codes.back(), PKRNotifyCopyFailed);
    EXPECT_EQ(refused->last, 8);
    EXPECT_EQ(FileBytes(cRoot + "/kept.mpg"), "mine");

    // A locked recording: not copied until its password was given, and never kept in 205.
    const auto lockedFlag = [&] {
        std::u16string text;
        PKRPropertySet set;
        // False means either unlocked or that the properties could not be read.
        return manager->GetPropertySet(&set, u"hb:///12/347") && set.GetBool(PKRPropertyId::Locked);
    };
    EXPECT_TRUE(lockedFlag());
    auto early = copy(u"hb:///12/347", cRoot + "/early.mpg");
    EXPECT_EQ(early->codes.back(), PKRNotifyCopyFailed);
    EXPECT_FALSE(std::filesystem::exists(cRoot + "/early.mpg"));
    EXPECT_LT(manager->Unlock(u"hb:///12/347", u"nope", 0), 0);
    EXPECT_TRUE(lockedFlag());
    EXPECT_EQ(manager->Unlock(u"hb:///12/347", u"pin", 0), S_OK);
    EXPECT_FALSE(lockedFlag());
    std::u16string local;
    manager->GetProperty(&local, PKRPropertyId::LocalFile, u"hb:///12/347");
    EXPECT_EQ(local.find(u"pin"), std::u16string::npos);
    auto late = copy(u"hb:///12/347", cRoot + "/late.mpg");
    EXPECT_EQ(late->codes.back(), PKRNotifyCopyFinished);
    EXPECT_EQ(FileBytes(cRoot + "/late.mpg"), "locked movie");
}

#ifdef PKR_TEST_PICKER_LIST_PATH
TEST_F(RecorderWorkerTest, TheListingToolUnlocksCopiesAndPrintsTheRecordersProperties) {
    std::ofstream(cRoot + "/movie345.mpg", std::ios::binary) << std::string(100000, 'm');
    db_->Exec("UPDATE tape SET movie = '" + cRoot + "/movie345.mpg' WHERE id = 345");
    TapeRow locked = Tape(347, 12);
    locked.password = "pin";
    db_->AddTape(locked);
    const auto run = [&](std::vector<std::u16string> arguments) {
        // Every run maps drive C: to the test's directory, so the tool works with the hive and
        // database written there. The exit code is expected to be 0 even when an unlock is
        // refused; only the printed line tells the difference.
        arguments.insert(arguments.begin(), {u"--drive", u"C:=" + Os::Utf8ToUtf16(cRoot)});
        std::string output;
        EXPECT_EQ(RunPickerTool(PKR_TEST_PICKER_LIST_PATH, arguments, output), 0);
        std::vector<std::string> picked; // the unlock, text and copy lines
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("unlock ", 0) == 0 || line.rfind("text ", 0) == 0 ||
                line.rfind("notify 10", 0) == 0) {
                picked.push_back(line);
            }
        }
        return picked;
    };
    // Each text line has the URL and then one tab-separated "id=value" for each property found.
    // 0x8F000032 is 1 only for the tape that is still locked, and 205 was asked for but has no
    // value here, so it does not appear.
    EXPECT_EQ(run({u"--unlock", u"hb:///12/347=nope", u"--text", u"0x8F000032,-3,205", u"hb:///12/"}),
              (std::vector<std::string>{"unlock 0x80004005", "text hb:///12/345\t0x8F000032=0\t-3=Tape 345",
                                        "text hb:///12/346\t0x8F000032=0\t-3=Tape 346",
                                        "text hb:///12/347\t0x8F000032=1\t-3=Tape 347"}));
    EXPECT_EQ(
        run({u"--unlock", u"hb:///12/347=pin", u"--text", u"0x8F000032", u"hb:///12/"}),
        (std::vector<std::string>{"unlock 0x00000000", "text hb:///12/345\t0x8F000032=0",
                                  "text hb:///12/346\t0x8F000032=0", "text hb:///12/347\t0x8F000032=0"}));
    const std::vector<std::string> copied =
        run({u"--copy", Os::Utf8ToUtf16(cRoot + "/copy.mpg"), u"hb:///12/345"});
    // Start (100), at least one progress line (101) and the end (103). The number of progress
    // lines is left open.
    ASSERT_GE(copied.size(), 3u);
    EXPECT_EQ(copied.front(), "notify 100 0 0 hb:///12/345");
    EXPECT_EQ(copied.back(), "notify 103 0 0 hb:///12/345");
    EXPECT_EQ(copied[1].rfind("notify 101 ", 0), 0u);
    EXPECT_EQ(FileBytes(cRoot + "/copy.mpg"), std::string(100000, 'm'));
}
#endif

TEST_F(RecorderManagerTest, ASlowLibrarySendsItsChildrenInBatchesByTheTimeSinceTheLast) {
    // Each tape takes 610 ms of the test's clock: the first batch goes after the first tape (past
    // 600 ms), the later ones after three (past 1600 ms since the last).
    db_->AddTapelib(40, "Archive");
    for (uint32_t id = 401; id <= 408; ++id) {
        db_->AddTape(Tape(id, 40));
    }
    PKRContentsManager* manager = StartManager();
    List(manager, u"hb:///");
    Os::SteppedTestClock clock;
    {
        struct ClockInstalled {
            // The destructor takes the clock out again however the block is left. As it is
            // declared before the slow library, it runs after that one is gone, and the clock
            // itself outlives both.
            explicit ClockInstalled(Os::TestClock& installed) { Os::SetTestClock(&installed); }
            ~ClockInstalled() { Os::SetTestClock(nullptr); }
        } installed(clock);
        Testing::SlowTapeLibrary slow(PKR_TEST_HBADB_PATH, 40, 610, clock);
        EXPECT_EQ(List(manager, u"hb:///40/").size(), 8u);
    }
    std::vector<std::string> batches;
    for (const PKRNotification& n : observer_.Received()) {
        if (n.url == u"hb:///40/") {
            batches.push_back(std::to_string(n.code) + " " + std::to_string(n.urls.size()));
        }
    }
    // After the first tape 610 ms have passed, more than 600, so one goes out. Two more tapes make
    // 1220 ms, still under 1600; the third makes 1830, so three go out, and again three. The
    // eighth tape is left over and travels with the end: 1 + 3 + 3 + 1 = 8.
    EXPECT_EQ(batches, (std::vector<std::string>{"4 0", "5 1", "5 3", "5 3", "7 1"}));
}

// A dispatcher whose reserved operations throw, as an operation failing inside the framework would.
class ThrowingDispatcher : public HBIFRequestDispatcher {
public:
    ThrowingDispatcher() : HBIFRequestDispatcher(PKRListener(), 4) {}

protected:
    HRESULT Reserved(HBIFRequest* request) override {
        if (request->code == 6) {
            // MFC throws a pointer to a CUserException, which a handler for std::exception does
            // not catch. Code 6 takes this path and other reserved codes the standard one, so both
            // kinds are covered.
            AfxThrowUserException();
        }
        throw std::runtime_error("failed");
    }
};

TEST(RecorderDispatcherTest, AThrownExceptionBecomesUnexpectedAndAStoppingTreeRefusesWork) {
    ThrowingDispatcher dispatcher;
    HBIFRequest thrown(6);
    EXPECT_EQ(dispatcher.CallHandler(&thrown), E_FAIL) << "no tree yet";
    HBIFRootObject root(4);
    dispatcher.SetRoot(&root);
    EXPECT_EQ(dispatcher.CallHandler(&thrown), E_UNEXPECTED);
    EXPECT_EQ(thrown.result, 1);
    HBIFRequest other(8);
    EXPECT_EQ(dispatcher.CallHandler(&other), E_UNEXPECTED);
    // Code -2 is answered without reaching the overridden Reserved(), which would have thrown and
    // given E_UNEXPECTED.
    HBIFRequest reserved(-2);
    EXPECT_EQ(dispatcher.CallHandler(&reserved), E_NOTIMPL);
    EXPECT_EQ(dispatcher.GetDatabaseForUrl(u"file:///C:/a.mpg"), nullptr);
    EXPECT_NE(dispatcher.GetDatabaseForUrl(u"hb:///12/"), nullptr);
    root.RequestStop();
    // The same request returned E_NOTIMPL a moment ago; once the tree has been asked to stop, it
    // is refused before its code matters.
    EXPECT_EQ(dispatcher.CallHandler(&reserved), E_FAIL);
    // root was declared after the dispatcher and is destroyed first, so the pointer to it is
    // cleared while it is still valid.
    dispatcher.SetRoot(nullptr);
}

} // namespace
} // namespace Velmora
