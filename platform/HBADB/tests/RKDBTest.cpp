// The recorder database calls over a database file the test writes.
#include "HBADB/RKDB.h"

#include "RecorderDbFixture/RecorderDb.h"
#include "TestSupport/ScratchFolder.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace Velmora {
namespace {

using Testing::RecorderDb;
using Testing::RecorderHive;
using Testing::TapeRow;

// The class is registered once per process through the static initializer, because every test
// builds a window and a second RegisterClassW under the same name would fail. HWND_MESSAGE makes
// it a message-only window: never shown, yet with a queue that posted messages can reach.
HWND MakeClientWindow() {
    static const ATOM atom = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = u"RKDBTestClient";
        return RegisterClassW(&windowClass);
    }();
    (void)atom;
    return CreateWindowExW(0, u"RKDBTestClient", u"", 0, 0, 0, 1, 1, HWND_MESSAGE, HMENU(), HINSTANCE(),
                           nullptr);
}

// Each test gets its own folder, database file, hive and window. SetUp doesn't connect: a test
// first adds its rows, then calls RKDBDBInitialize itself, so it decides what the file holds when
// the connection opens.
class RKDBTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = TestSupport::MakeScratchFolder("rkdb");
        hive_ = std::make_unique<RecorderHive>(folder_);
        db_ = std::make_unique<RecorderDb>(folder_ + "/recorder.db");
        // The hive entry takes the path from db_, so the database object has to exist before this
        // call.
        hive_->Install(u"5.0.00.00000", db_->File(), "");
        window_ = MakeClientWindow();
        ASSERT_TRUE(window_);
    }
    // The connection is closed through the window, so that comes first, while the handle is still
    // valid. This also runs after a test whose connection failed, so the result isn't checked.
    void TearDown() override {
        RKDBDBClose(window_);
        DestroyWindow(window_);
    }

    std::vector<uint32_t> Tapes(uint32_t tapelib) {
        std::vector<uint32_t> ids;
        uint32_t id = 0;
        // A library without tapes still has to return 0 here and leave id at 0, which skips the
        // loop; Tapes(99) relies on that.
        EXPECT_EQ(RKDBFirstTape(window_, &id, tapelib), 0u);
        while (id != 0) {
            ids.push_back(id);
            // At the end of the list the status is nonzero, and leaving at once keeps a stale id
            // from being pushed again. For library 12 the loop pushes 17, 345 and 900, then
            // breaks.
            if (RKDBNextTape(window_, &id, id, tapelib) != 0) {
                break;
            }
        }
        return ids;
    }

    std::string folder_;
    std::unique_ptr<RecorderHive> hive_;
    std::unique_ptr<RecorderDb> db_;
    HWND window_;
};

TEST_F(RKDBTest, WithoutItsFileNoConnectionOpens) {
    // Installing again replaces the path from SetUp with one where no file was created.
    hive_->Install(u"5.0.00.00000", folder_ + "/missing.db", "");
    EXPECT_NE(RKDBDBInitialize(window_, 10), 0u);
    uint32_t id = 7;
    EXPECT_NE(RKDBFirstTapelib(window_, &id), 0u);
}

TEST_F(RKDBTest, ListsRunInIdOrderAndRecordsCarryTheRows) {
    db_->AddTapelib(12, "Films", "2024-03-05 06:07:08", "", 0);
    db_->AddTapelib(3, "News");
    TapeRow tape;
    tape.tapelib = 12;
    // The ids go in neither rising nor falling, so a list returned in insertion order would fail
    // the check below.
    for (uint32_t id : {345u, 17u, 900u}) {
        tape.id = id;
        tape.title = "T" + std::to_string(id);
        db_->AddTape(tape);
    }
    // The same row object is reused, so fields not set again carry over: tape 18 keeps the title
    // "T900".
    tape.id = 18;
    tape.tapelib = 3;
    tape.kind = "W";
    tape.password = "secret";
    tape.durationMs = 3725000;
    tape.date44 = "2023-12-31 23:59:58";
    db_->AddTape(tape);
    ASSERT_EQ(RKDBDBInitialize(window_, 10), 0u);

    uint32_t lib = 0;
    ASSERT_EQ(RKDBFirstTapelib(window_, &lib), 0u);
    EXPECT_EQ(lib, 3u);
    ASSERT_EQ(RKDBNextTapelib(window_, &lib, lib), 0u);
    EXPECT_EQ(lib, 12u);
    EXPECT_NE(RKDBNextTapelib(window_, &lib, lib), 0u);

    EXPECT_EQ(Tapes(12), (std::vector<uint32_t>{17, 345, 900}));
    EXPECT_EQ(Tapes(3), (std::vector<uint32_t>{18}));
    EXPECT_TRUE(Tapes(99).empty());

    RKDBTapelibInfo* info = nullptr;
    ASSERT_EQ(RKDBGetTapelibInfo(window_, 12, &info), 0u);
    EXPECT_STREQ(info->name, "Films");
    EXPECT_EQ(info->created.year, 2024);
    EXPECT_EQ(info->created.second, 8);
    // Library 12 was added with an empty string after its created time; such a date reads back as
    // year 0.
    EXPECT_EQ(info->modified.year, 0);
    EXPECT_EQ(RKDBFreeTapelib(window_, info), 0u);

    RKDBTapeInfo* record = nullptr;
    ASSERT_EQ(RKDBGetTapeInfo(window_, 18, &record), 0u);
    EXPECT_EQ(record->kind, 'W');
    EXPECT_STREQ(record->password, "secret");
    EXPECT_EQ(record->durationMs, 3725000u);
    EXPECT_EQ(record->date44.day, 31);
    EXPECT_EQ(RKDBFreeTape(window_, record), 0u);
    // record still holds the address of the record just freed, so a missing tape must both fail
    // and reset the pointer to null.
    EXPECT_NE(RKDBGetTapeInfo(window_, 19, &record), 0u);
    EXPECT_EQ(record, nullptr);
}

TEST_F(RKDBTest, TheIndexStreamKeepsItsBytesAndProtectedTapesNeedTheirPassword) {
    TapeRow tape;
    tape.id = 5;
    tape.tapelib = 1;
    tape.index = Testing::MakeIndexStream(3, 0xF0, 0x12);
    tape.indexRecord = 2;
    db_->AddTape(tape);
    // Only the id and password change, so tape 6 has the same index stream as tape 5.
    tape.id = 6;
    tape.password = "pin";
    db_->AddTape(tape);
    ASSERT_EQ(RKDBDBInitialize(window_, 10), 0u);

    RKDBOpenedTape* opened = nullptr;
    ASSERT_EQ(RKDBOpenTape(window_, &opened, 5, 0), 0u);
    EXPECT_EQ(opened->indexRecord, 2u);
    std::vector<uint8_t> header(328);
    uint64_t read = 0;
    ASSERT_EQ(RKDBReadIndexInfoData(window_, header.data(), 328, 0, &read, opened), 0u);
    EXPECT_EQ(read, 328u);
    EXPECT_EQ(std::memcmp(header.data(), "SSix", 4), 0);
    // Skipping two records of 7220 bytes after the header reaches the third, which is indexRecord
    // 2 counted from zero. It is also the last, so the second read after this seek must fail.
    ASSERT_EQ(RKDBSeekTapeIndexInfo(window_, 2 * 7220, 0, 1, opened), 0u);
    std::vector<uint8_t> record(7220);
    ASSERT_EQ(RKDBReadIndexInfoData(window_, record.data(), 7220, 0, &read, opened), 0u);
    EXPECT_EQ(record[20], 0x12);
    EXPECT_NE(RKDBReadIndexInfoData(window_, record.data(), 7220, 0, &read, opened), 0u) << "past the end";
    EXPECT_NE(RKDBSeekTapeIndexInfo(window_, 7220, 0, 1, opened), 0u);
    EXPECT_EQ(RKDBCloseTape(window_, opened), 0u);
    EXPECT_NE(RKDBCloseTape(window_, opened), 0u) << "a handle closes once";

    EXPECT_NE(RKDBOpenTape(window_, &opened, 6, 0), 0u);
    // The different case shows that the password is compared exactly.
    EXPECT_NE(RKDBOpenAccessRestrictedTape(window_, &opened, 6, 0, "PIN"), 0u);
    ASSERT_EQ(RKDBOpenAccessRestrictedTape(window_, &opened, 6, 0, "pin"), 0u);
    EXPECT_EQ(RKDBCloseTape(window_, opened), 0u);
}

TEST_F(RKDBTest, ANewEventRowReachesTheHoldersOfTheProperty) {
    db_->AddEvent(1, 9, 9); // present before the connection: not news
    ASSERT_EQ(RKDBDBInitialize(window_, 10), 0u);
    // The property is set before the new row is added, so the window already counts as a holder
    // when the event is noticed. The value is non-null because GetPropW returns null for a missing
    // property.
    ASSERT_TRUE(SetPropW(window_, kRKDBWindowProperty, reinterpret_cast<HANDLE>(1)));
    db_->AddEvent(2, 3, 345);

    MSG message{};
    bool got = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!got && std::chrono::steady_clock::now() < until) {
        // Sleeps until a message arrives or 200 ms pass, so the deadline is tested regularly even
        // when nothing comes.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 200, QS_ALLINPUT);
        // Testing got first stops the peeking at the match, so message still holds its wParam and
        // lParam for the decoding below. Other messages to the window are dropped.
        while (!got && PeekMessageW(&message, window_, 0, 0, PM_REMOVE)) {
            got = message.message == kRKDBBroadcastMessage;
        }
    }
    ASSERT_TRUE(got);
    RKDBBroadcastEvent event{};
    ASSERT_EQ(RKDBEvalBroadcastMessage2(message.wParam, message.lParam, &event), 0u);
    EXPECT_EQ(event.sequence, 2u);
    EXPECT_EQ(event.type, 3u);
    EXPECT_EQ(event.item, 345u);
    EXPECT_NE(RKDBEvalBroadcastMessage2(0, message.lParam, &event), 0u) << "not one of ours";
    RemovePropW(window_, kRKDBWindowProperty);
}

} // namespace
} // namespace Velmora
