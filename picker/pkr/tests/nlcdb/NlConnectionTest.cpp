// The connection to the integrated media database over the stand-in (platform/NlCdb) and a database
// the test writes: opening through busy answers, paging, conditions with bound values, rows into
// properties, object information, the password check and the content reader against a
// FakeMediaServer child, and NlCdbQuery.
#include "PickerTool.h"
#include "PkrDrives.h"
#include "databases/PKRQueryTerm.h"
#include "nlcdb/NlCdbConnection.h"
#include "nlcdb/NlContentReader.h"
#include "nlcdb/NlObjectProperties.h"

#include "FakeMediaServer/FakeServerProcess.h"
#include "NlCdbFixture/MediaDb.h"
#include "os/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Velmora {
namespace {

using Testing::MediaDb;

std::string ReadFileBytes(const std::string& path) {
    // A file that cannot be opened reads as empty, so a byte comparison fails instead of throwing.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The shifted index changes the sequence every 512 bytes: byte 0 is 0 and byte 512 is 1, though 31
// times either index ends in a zero byte. Swapped or repeated blocks therefore do not compare
// equal.
std::string Bytes(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 31) ^ (i >> 9));
    }
    return bytes;
}

// A clock that moves a quarter of a second each time it is read.
class RacingClock : public Os::ClockSource {
public:
    // Returns the value after the step, so the first reading is 1250. Waits measured by this clock
    // pass after a few readings instead of in real time.
    uint64_t NowMilliseconds() override { return now_ += 250; }

private:
    // Atomic, so readings from several threads do not lose a step.
    std::atomic<uint64_t> now_{1000};
};

// Writes a small database with one server, "srv", below "root". Tests add their objects to it and
// then call Connect(), or open a connection of their own that they also release.
class NlConnectionTest : public PkrDrivesTest {
protected:
    void SetUp() override {
        PkrDrivesTest::SetUp();
        db_ = std::make_unique<MediaDb>(cRoot, cRoot + "/media.db");
        db_->AddObject("root", "", 0);
        db_->AddObject("srv", "root", 303);
        // The numbers are stored as hexadecimal text and read back as integers: "0x1" as 1 and
        // "0x12" as 18.
        db_->SetInfo("srv", "Den", "Living room", "text2", "0x1", "uuid:den", "0x12");
        db_->AddProtocolInfo("srv", "http-get:*:video/mpeg:*");
    }
    void TearDown() override {
        // Set by Connect() alone, so a test that manages its own connection is not released a
        // second time here.
        if (connection_ != nullptr) {
            connection_->Close();
            connection_->Release();
        }
        // The busy test's clock is a local of its body, so the pointer to it must not stay
        // installed for later tests.
        Os::SetClockSource(nullptr);
        PkrDrivesTest::TearDown();
    }
    NlCdbConnection& Connect() {
        connection_ = NlCdbConnection::GetInstance();
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_NE(connection_, nullptr);
        EXPECT_TRUE(connection_->Open(nullptr, 0x3));
        return *connection_;
    }
    std::unique_ptr<MediaDb> db_;
    NlCdbConnection* connection_ = nullptr;
};

TEST_F(NlConnectionTest, OpenWaitsOutBusyAnswersUpToItsThirtiethTry) {
    RacingClock clock;
    Os::SetClockSource(&clock);
    struct Case {
        int busy;
        bool connects;
    };
    // Thirty tries are made. After 29 busy answers the thirtieth succeeds, while 30 busy answers
    // use up every try.
    for (const Case c : {Case{29, true}, Case{30, false}}) {
        db_->SetBusy(c.busy);
        NlCdbConnection* connection = NlCdbConnection::GetInstance();
        ASSERT_NE(connection, nullptr);
        const uint64_t start = Os::MonotonicMilliseconds();
        EXPECT_EQ(connection->Open(nullptr, 0), c.connects) << c.busy;
        // Thirty tries have 29 pauses of 1000 ms between them, hence 29000 in both cases.
        EXPECT_GE(Os::MonotonicMilliseconds() - start, 29000u) << "a second between two tries";
        if (c.connects) {
            db_->SetBusy(5);
            EXPECT_TRUE(connection->Open(nullptr, 0)) << "connected already: the database is not asked";
            EXPECT_TRUE(connection->Close());
            EXPECT_FALSE(connection->IsConnected());
        }
        connection->Release();
    }
}

TEST_F(NlConnectionTest, ChildrenPageAndConditionsMatchTheirValuesOnly) {
    for (int i = 0; i < 120; ++i) {
        db_->AddObject("i" + std::to_string(i), "srv", 300);
    }
    NlCdbConnection& connection = Connect();
    std::u16string root;
    ASSERT_TRUE(connection.GetRootId(root));
    EXPECT_EQ(root, u"root");
    std::list<std::u16string> servers;
    ASSERT_TRUE(connection.GetRootList(servers));
    EXPECT_EQ(servers, (std::list<std::u16string>{u"srv"}));
    // The total counts all matches whatever the page: 120 each time, while the page starting at
    // 100 has just 20 rows left.
    for (const auto& [first, returned] : {std::pair{0u, 50u}, std::pair{50u, 50u}, std::pair{100u, 20u}}) {
        uint32_t total = 0, got = 0;
        ASSERT_TRUE(connection.SearchChildren(u"srv", first, 50, &total, &got));
        EXPECT_EQ(total, 120u);
        EXPECT_EQ(got, returned);
        ASSERT_TRUE(connection.MoveFirst());
        PKRPropertySet row;
        connection.ReadRow(&row);
        // The first row of a page is the object with that page's offset in its id, which also
        // shows that rows come in the order they were added.
        EXPECT_EQ(std::u16string(row.GetValueAsText(-1)), u"i" + Os::Utf8ToUtf16(std::to_string(first)));
    }

    // A value holding a quote matches itself only: it reaches the database as one value.
    const char* titles[] = {"a\" ) and ( -2 = \"300", "a", "a\\", "b"};
    for (int i = 0; i < 4; ++i) {
        db_->AddObject("t" + std::to_string(i), "root", 300);
        db_->AddAttr("t" + std::to_string(i), -3, 0, titles[i]);
    }
    // Lies one level deeper and has no title, so it is among the descendants of root but must
    // match no title condition.
    db_->AddObject("d0", "t0", 300);
    // Runs one title condition and returns the ids of its rows. The limit of 10 is above the four
    // titled objects, so the total and the rows read must agree.
    const auto titled = [&](const char16_t* op, const char16_t* title, bool descendants) {
        const PKRQueryTerm term(-3, op, title);
        uint32_t total = 0;
        const bool found =
            descendants ? connection.SearchDescendants(u"root", term.Text().c_str(), 0, 10, &total, nullptr)
                        : connection.SearchChildren(u"root", term.Text().c_str(), 0, 10, &total, nullptr);
        std::vector<std::u16string> ids;
        // A failed search skips the loop, since the cursor is not moved when found is false.
        for (bool more = found && connection.MoveFirst(); more; more = connection.MoveNext()) {
            PKRPropertySet row;
            connection.ReadRow(&row);
            ids.emplace_back(row.GetValueAsText(-1));
        }
        EXPECT_EQ(total, ids.size());
        return ids;
    };
    EXPECT_EQ(titled(u"=", u"a\" ) and ( -2 = \"300", false), (std::vector<std::u16string>{u"t0"}));
    EXPECT_EQ(titled(u"=", u"a", false), (std::vector<std::u16string>{u"t1"}));
    // The value is the letter a and one backslash. Had the backslash been lost, t0 and t1 would
    // match too.
    EXPECT_EQ(titled(u"contains", u"a\\", false), (std::vector<std::u16string>{u"t2"}));
    const PKRQueryTerm video(-2, u"=", 300);
    const PKRQueryTerm withA(-3, u"contains", u"a");
    // The list of terms ends with a null pointer, and both conditions must hold. The titles of t0,
    // t1 and t2 contain an "a" and that of t3 does not, so three objects are found.
    const PKRQueryTerm both({&video, &withA, nullptr});
    uint32_t total = 0;
    ASSERT_TRUE(connection.SearchDescendants(u"root", both.Text().c_str(), 0, 10, &total, nullptr));
    EXPECT_EQ(total, 3u);
    // A value without quotes is not accepted as a condition, so the search fails instead of
    // returning no rows.
    EXPECT_FALSE(connection.SearchChildren(u"root", u"( -3 = unquoted )", 0, 10, &total, nullptr));
}

TEST_F(NlConnectionTest, RowsStoreSingleValuesAndListsWithAFirstValue) {
    db_->AddObject("item", "srv", 300);
    // The value at index 0 is empty although index 1 has one, and the row then gets no property
    // 106 at all.
    db_->AddAttr("item", 106, 0, "");
    db_->AddAttr("item", 106, 1, "5");
    db_->AddAttr("item", 212, 0, "a");
    db_->AddAttr("item", 212, 1, "b");
    // Milliseconds: 3723000 is 3723 seconds, that is 1 hour, 2 minutes and 3 seconds, which the
    // normalising step below turns into 01:02:03.
    db_->AddAttr("item", 401, 0, "3723000");
    db_->AddAttr("item", 4242, 0, "not asked");
    NlCdbConnection& connection = Connect();
    uint32_t count = 0;
    ASSERT_TRUE(connection.SearchByContentID(u"item", count));
    EXPECT_EQ(count, 1u);
    ASSERT_TRUE(connection.MoveFirst());
    PKRPropertySet row;
    ASSERT_TRUE(connection.ReadRow(&row));
    EXPECT_FALSE(row.Exists(106)) << "a list whose first value is empty";
    std::vector<std::u16string> genres;
    row.GetValueAsStrings(&genres, 212);
    EXPECT_EQ(genres, (std::vector<std::u16string>{u"a", u"b"}));
    EXPECT_EQ(std::u16string(row.GetValueAsText(-2)), u"300") << "the class stands in for -2";
    EXPECT_FALSE(row.Exists(4242));
    ASSERT_TRUE(NlNormalizeRowProperties(&row));
    EXPECT_EQ(std::u16string(row.GetValueAsText(PKRPropertyId::DetailText)), u"01:02:03");
    // A null row is refused with false.
    EXPECT_FALSE(connection.ReadRow(nullptr));

    NlObjectInfo info;
    ASSERT_TRUE(connection.GetObjectInfo(u"srv", info));
    // Six low bits are set, as many as the values SetInfo stored for this object.
    EXPECT_EQ(info.mask, 0x3Fu);
    EXPECT_EQ(info.name, u"Den");
    EXPECT_EQ(info.number3, 1);
    EXPECT_EQ(info.number5, 0x12);
    EXPECT_FALSE(connection.GetObjectInfo(u"item", info)) << "no information";
    std::list<std::u16string> infos;
    ASSERT_TRUE(connection.GetSourceProtocolInfos(u"srv", infos));
    EXPECT_EQ(infos, (std::list<std::u16string>{u"http-get:*:video/mpeg:*"}));
}

// Adds a fake server whose files the reader downloads. The path /secret.mpg serves the same bytes
// as /small.mpg but asks for a password, and the database holds the same secret for the object.
class NlReaderTest : public NlConnectionTest {
protected:
    void SetUp() override {
        NlConnectionTest::SetUp();
        std::ofstream(cRoot + "/small.mpg", std::ios::binary) << Bytes(25000);
        std::ofstream(cRoot + "/large.mpg", std::ios::binary) << Bytes(3000000);
        server_ = std::make_unique<FakeMedia::FakeServerProcess>(
            cRoot, "den",
            "[server]\nid = uuid:den\nname = Den\n[item]\npath = /small.mpg\nstream = " + cRoot +
                "/small.mpg\n[item]\npath = /large.mpg\nstream = " + cRoot +
                "/large.mpg\n[item]\npath = /secret.mpg\nstream = " + cRoot +
                "/small.mpg\nobject = secret\npassword = pin\n");
        // Added before any object of a test, so it comes first among the children of "srv".
        db_->AddObject("secret", "srv", 300);
        db_->AddSecret("secret", "pin");
    }
    std::u16string Url(const std::string& path) const { return Os::Utf8ToUtf16(server_->BaseUrl() + path); }
    std::unique_ptr<FakeMedia::FakeServerProcess> server_;
};

TEST_F(NlReaderTest, DownloadsReportAndStreamLargeContentsAndAStopEndsOnlyItsOwn) {
    std::vector<std::string> heard;
    NlContentReader reader;
    const PKRListener listener = [&](const PKRNotification& n) {
        heard.push_back(std::to_string(n.code) + " " + std::to_string(n.param));
        // Meets one download only. With a size of 2621440, the first block of 524288 bytes is
        // exactly 20 %. The full download of 3000000 bytes starts at 17 %, and a size of 0 reports
        // 0 %.
        if (n.code == PKRNotifyCopyProgress && heard.size() == 2 && n.param == 20) {
            reader.RequestStop(); // the first progress of the copy the test stops
        }
    };
    const std::string small = cRoot + "/a.mpg";
    ASSERT_TRUE(reader.Download(&listener, u"A", Url("/small.mpg").c_str(), Os::Utf8ToUtf16(small).c_str(),
                                u"item", 0, nullptr, false));
    EXPECT_EQ(heard, (std::vector<std::string>{"100 0", "101 0", "103 0"}))
        << "one short block of 25000 bytes, reported (size 0: 0 %)";
    EXPECT_TRUE(ReadFileBytes(small) == Bytes(25000));

    // Whole in memory: three megabytes are more than one block may hold, so they stream.
    heard.clear();
    const std::string large = cRoot + "/b.mpg";
    ASSERT_TRUE(reader.Download(&listener, u"B", Url("/large.mpg").c_str(), Os::Utf8ToUtf16(large).c_str(),
                                u"item", 3000000, nullptr, true));
    ASSERT_EQ(heard.size(), 2u + 6u) << "100, a report per block of 524288 bytes and the short last one, 103";
    // Index 0 is the start, so index 5 is the fifth block: 2621440 of 3000000 bytes, 87 % rounded
    // down.
    EXPECT_EQ(heard[5], "101 87");
    EXPECT_EQ(heard[6], "101 100") << "the last block's report comes before the end";
    EXPECT_TRUE(ReadFileBytes(large) == Bytes(3000000));

    // Without an object id: nothing, not even a report.
    heard.clear();
    // The null argument is the object id. The call fails before the start report, so the listener
    // hears nothing.
    EXPECT_FALSE(reader.Download(&listener, u"C", Url("/small.mpg").c_str(), u"C:\\c.mpg", nullptr, 0,
                                 nullptr, false));
    EXPECT_TRUE(heard.empty());

    // A stop at the first report ends that download; the next one runs whole.
    heard.clear();
    const std::string stopped = cRoot + "/d.mpg";
    // The size given is five whole blocks and less than the file holds, which makes the first
    // progress report 20 and triggers the stop in the listener.
    EXPECT_FALSE(reader.Download(&listener, u"D", Url("/large.mpg").c_str(), Os::Utf8ToUtf16(stopped).c_str(),
                                 u"item", 2621440, nullptr, false));
    ASSERT_GE(heard.size(), 3u);
    EXPECT_EQ(heard.back(), "102 7");
    EXPECT_FALSE(std::filesystem::exists(stopped));
    heard.clear();
    // Uses the same reader, so a stop request that stayed set would end this download too. Its
    // target exists from the first download and is written again.
    EXPECT_TRUE(reader.Download(&listener, u"E", Url("/small.mpg").c_str(), Os::Utf8ToUtf16(small).c_str(),
                                u"item", 0, nullptr, false));
    EXPECT_EQ(heard.back(), "103 0");
}

TEST_F(NlReaderTest, TheRightPasswordOpensAProtectedItem) {
    NlCdbConnection& connection = Connect();
    EXPECT_TRUE(connection.CheckObject(u"secret", Url("/secret.mpg").c_str(), u"pin"));
    EXPECT_FALSE(connection.CheckObject(u"secret", Url("/secret.mpg").c_str(), u"nope"));
    // Without a password the check fails even for an address the server hands out freely.
    EXPECT_FALSE(connection.CheckObject(u"secret", Url("/small.mpg").c_str(), nullptr));
    // The database knows this secret, but the server ties the path to the object "secret". Both
    // have to agree for the check to pass.
    db_->AddSecret("other", "pin");
    EXPECT_FALSE(connection.CheckObject(u"other", Url("/secret.mpg").c_str(), u"pin"))
        << "the item refuses it";

    NlContentReader reader;
    const std::string copied = cRoot + "/secret.mpg";
    // A null listener is allowed, and the outcome is then known from the return value.
    EXPECT_FALSE(reader.Download(nullptr, u"S", Url("/secret.mpg").c_str(), Os::Utf8ToUtf16(copied).c_str(),
                                 u"secret", 0, u"nope", false));
    EXPECT_TRUE(reader.Download(nullptr, u"S", Url("/secret.mpg").c_str(), Os::Utf8ToUtf16(copied).c_str(),
                                u"secret", 0, u"pin", false));
    EXPECT_TRUE(ReadFileBytes(copied) == Bytes(25000));
}

#ifdef PKR_TEST_NLCDB_QUERY_PATH
TEST_F(NlReaderTest, TheQueryToolRunsItsStepsOnOneConnection) {
    db_->AddObject("a", "srv", 300);
    db_->AddAttr("a", 401, 0, "62000");
    db_->AddAttr("a", -3, 0, "Movie");
    db_->AddObject("b", "srv", 303);
    // Found again by the second children step, whose condition asks for class 303.
    db_->AddAttr("b", 301, 0, "133000000000000000"); // its creation time, a FILETIME
    std::string output;
    // The steps run in the order given: open, object information, a page of one child, a page
    // filtered by a condition, the password check and a download.
    ASSERT_EQ(RunPickerTool(PKR_TEST_NLCDB_QUERY_PATH,
                            {u"open",
                             u"3",
                             u"info",
                             u"srv",
                             u"children",
                             u"srv",
                             u"0",
                             u"1",
                             u"children",
                             u"srv",
                             u"0",
                             u"5",
                             u"( -2 = \"303\" )",
                             u"check",
                             u"secret",
                             Url("/secret.mpg"),
                             u"pin",
                             u"fetch",
                             Url("/large.mpg"),
                             Os::Utf8ToUtf16(cRoot + "/tool.mpg"),
                             u"a",
                             u"3000000"},
                            output),
              0);
    std::istringstream lines(output);
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) {
        // The "open" line is cut to its result digit, so whatever follows the digit does not enter
        // the comparison.
        got.push_back(line.rfind("open ", 0) == 0 ? line.substr(0, 6) : line);
    }
    const std::string url = server_->BaseUrl() + "/large.mpg";
    // "search 3 1" means three children in total and one row returned, the object "secret" from
    // SetUp. With the condition, "b" is the one match. The progress figures are blocks of 524288
    // bytes out of 3000000, rounded down: 17, 34, 52, 69, 87, and 100 for the short last block.
    const std::vector<std::string> expected = {
        "open 1",
        "info\t-1895824402=Recording\t-1895821408=uuid:den\t-1895821406=1\t-1895821403=1\t-1895820408=Den"
        "\t-1895820407=Living room\t-1895820406=text2\t-1895820405=1\t-1895820404=uuid:den\t-1895820403=18",
        "search 3 1",
        "row\t-2=300\t-1=secret",
        "search 1 1",
        "row\t-1895824408=133000000000000000\t-2=303\t-1=b\t301=133000000000000000", // a FILETIME's count
        "check 1",
        "notify 100 0 0 " + url,
        "notify 101 17 0 " + url,
        "notify 101 34 0 " + url,
        "notify 101 52 0 " + url,
        "notify 101 69 0 " + url,
        "notify 101 87 0 " + url,
        "notify 101 100 0 " + url,
        "notify 103 0 0 " + url,
        "fetch 1"};
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(ReadFileBytes(cRoot + "/tool.mpg") == Bytes(3000000));
}
#endif

} // namespace
} // namespace Velmora
