// The recorder thread, its dispatcher and change notifications, and the hb source through the
// manager, over the real database library and a database the test writes.
#include "ManagerFixture.h"
#include "RecorderDbFixture/RecorderDb.h"
#include "recorder/HBIFThread.h"
#include "sources/PKRContentsManager.h"
#include "sources/PKRPath.h"
#include "sources/PKRRecorderSource.h"

#include "os/Text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace Velmora {
namespace {

using Testing::RecorderDb;
using Testing::RecorderHive;
using Testing::TapeRow;

// Keeps what a thread reports, as "code url: item item".
class Heard {
public:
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
        return std::exchange(lines_, {});
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
};

class RecorderWorkerTest : public PkrDrivesTest {
protected:
    void SetUp() override {
        PkrDrivesTest::SetUp();
        hive_ = std::make_unique<RecorderHive>(cRoot);
        db_ = std::make_unique<RecorderDb>(cRoot + "/recorder.db");
        hive_->Install(u"5.0.00.00000", db_->File(), PKR_TEST_HBADB_PATH);
        PKRContentsManager::ReleaseInstance();
        db_->AddTapelib(12, "Films");
        db_->AddTapelib(20, "Series");
        db_->AddTape(Tape(345, 12));
        db_->AddTape(Tape(346, 12));
    }
    void TearDown() override {
        if (link_ != nullptr) {
            link_->Stop(true);
        }
        HBIFThread::SetResourceModuleName(nullptr);
        PKRContentsManager::ReleaseInstance();
        PkrDrivesTest::TearDown();
    }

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

    void Launch() {
        link_ = HBIFThread::Launch(heard_.Listener(), 4);
        ASSERT_NE(link_, nullptr);
        ASSERT_TRUE(link_->WaitForStart());
        ASSERT_TRUE(heard_.WaitFor("7 hb:///:"));
    }

    std::unique_ptr<RecorderHive> hive_;
    std::unique_ptr<RecorderDb> db_;
    Heard heard_;
    std::shared_ptr<HBIFThreadLink> link_;
};

TEST_F(RecorderWorkerTest, TheThreadListsItsTopLevelFirstAndRunsRequestsByCode) {
    EXPECT_EQ(HBIFThread::Launch(PKRListener(), 4), nullptr);
    Launch();
    EXPECT_EQ(heard_.Take(), (std::vector<std::string>{"4 hb:///:", "7 hb:///: hb:///12/ hb:///20/"}));

    std::list<std::u16string> urls;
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
    EXPECT_EQ(reserved.result, 1);
    HBIFRequest unknown(14);
    EXPECT_EQ(link_->CallHandler(&unknown), E_FAIL);
    HBIFPropertiesListRequest list;
    list.urls = {u"hb:///12/345", u"hb:///12/999", u"file:///C:/a.mpg"};
    EXPECT_EQ(link_->CallHandler(&list), PKR_E_NOOBJECT);
    EXPECT_EQ(list.result, PKR_E_NOOBJECT);
    ASSERT_EQ(list.results.size(), 2u);
    EXPECT_EQ(std::u16string(list.results.front().GetValueAsText(-3)), u"Tape 345");
    HBIFPropertiesListRequest files;
    files.urls = {u"file:///C:/a.mpg"};
    EXPECT_EQ(link_->CallHandler(&files), PKR_E_NOREADER);

    EXPECT_TRUE(link_->Stop(true));
    EXPECT_FALSE(link_->Stop(true)) << "ended: nothing freed is touched";
    HBIFPropertiesRequest late;
    late.url = u"hb:///12/345";
    EXPECT_EQ(link_->CallHandler(&late), E_FAIL);
    EXPECT_EQ(late.result, 1);
    link_.reset();
}

TEST_F(RecorderWorkerTest, WithoutThePickersResourcesTheStartFailsAndQueuedRequestsGoAtExit) {
    HBIFThread::SetResourceModuleName(u"pkrResMissing");
    auto failed = HBIFThread::Launch(heard_.Listener(), 4);
    ASSERT_NE(failed, nullptr);
    EXPECT_FALSE(failed->WaitForStart());
    HBIFThread::SetResourceModuleName(nullptr);

    Launch();
    // Requests posted after the stop are deleted without running (the sanitizer sees any left).
    ASSERT_TRUE(link_->Stop(false));
    for (uint32_t number = 1; number <= 20; ++number) {
        link_->PostChange(11, number, 4);
    }
    EXPECT_FALSE(link_->PostChange(7, 1, 4));
    ASSERT_TRUE(link_->Stop(true) || !link_->IsAlive());
    EXPECT_FALSE(link_->IsAlive());
    link_.reset();
}

} // namespace
} // namespace Velmora
