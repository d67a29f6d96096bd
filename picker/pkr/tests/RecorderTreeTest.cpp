// The recorder binding and tree over the real database library and a database the test writes.
#include "PickerTool.h"
#include "PkrDrives.h"
#include "RecorderDbFixture/RecorderDb.h"
#include "recorder/HBIFImportDll.h"
#include "recorder/HBIFObjects.h"
#include "sources/PKRContentsManager.h"
#include "sources/PKRPath.h"

#include "TBaseU/TImage.h"
#include "TBaseU/TImageBMP.h"
#include "TBaseU/TImagePNG.h"
#include "TestSupport/ScratchFolder.h"
#include "UiRuntime/Messages.h"
#include "os/ChildProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Velmora {
namespace {

using Testing::RecorderDb;
using Testing::RecorderHive;
using Testing::TapeRow;

class RecorderTreeTest : public PkrDrivesTest {
protected:
    void SetUp() override {
        PkrDrivesTest::SetUp();
        hive_ = std::make_unique<RecorderHive>(cRoot);
        db_ = std::make_unique<RecorderDb>(cRoot + "/recorder.db");
        hive_->Install(u"5.0.00.00000", db_->File(), PKR_TEST_HBADB_PATH);
        PKRContentsManager::ReleaseInstance();
    }
    void TearDown() override {
        if (root_ != nullptr) {
            root_->RequestStop();
            root_->Close();
            delete root_;
        }
        window_.reset();
        PKRContentsManager::ReleaseInstance();
        PkrDrivesTest::TearDown();
    }

    // Binds the window and opens the tree.
    void OpenTree() {
        window_ = std::make_unique<HBIFImportDll>();
        ASSERT_TRUE(window_->Bind());
        root_ = new HBIFRootObject(1);
        root_->SetDatabase(window_->Window(), window_->Binder());
        ASSERT_TRUE(root_->OpenTree());
    }

    std::vector<std::u16string> LoadAll() {
        std::vector<std::u16string> urls;
        EXPECT_TRUE(root_->LoadChildren(nullptr));
        urls.push_back(root_->Url());
        auto* local = static_cast<PKRDBContainer*>(root_->ResolveUrl(u"hb:///"));
        EXPECT_NE(local, nullptr);
        if (local == nullptr) {
            return urls;
        }
        urls.push_back(local->Url());
        for (PKRDBObject* library : local->Children()) {
            urls.push_back(library->Url());
            auto* container = static_cast<PKRDBContainer*>(library);
            container->LoadChildren(nullptr);
            for (PKRDBObject* tape : container->Children()) {
                urls.push_back(tape->Url());
            }
        }
        return urls;
    }

    static std::u16string Text(PKRDBObject* object, int32_t id) {
        std::u16string text;
        return object != nullptr && object->GetText(id, text) ? text : u"<none>";
    }

    TapeRow Tape(uint32_t id, uint32_t tapelib) {
        TapeRow tape;
        tape.id = id;
        tape.tapelib = tapelib;
        tape.title = "Tape " + std::to_string(id);
        tape.date28 = "2024-05-06 07:08:09";
        tape.date44 = "2024-05-07 10:11:12";
        tape.size = 300;
        tape.durationMs = 3725000;
        tape.index = Testing::MakeIndexStream(2, 0xF0, 0x0F);
        return tape;
    }

    std::unique_ptr<RecorderHive> hive_;
    std::unique_ptr<RecorderDb> db_;
    std::unique_ptr<HBIFImportDll> window_;
    HBIFRootObject* root_ = nullptr;
};

TEST_F(RecorderTreeTest, TheConnectionNeedsAVersionAndKeepsTheLibraryWhileGroupsAreBound) {
    hive_->Install(u"", db_->File(), PKR_TEST_HBADB_PATH); // no version key yet
    {
        std::filesystem::remove_all(cRoot + "/registry");
        RecorderHive old(cRoot);
        old.Install(u"4.9.99.99999", db_->File(), PKR_TEST_HBADB_PATH);
        HBIFImportDll window;
        EXPECT_FALSE(window.Bind()) << "no version of at least 5.0.00.00000";
        EXPECT_FALSE(window.Window());
    }
    hive_->Install(u"5.0.00.00000", db_->File(), PKR_TEST_HBADB_PATH); // the value names the file itself
    HBADBBinder binder;
    ASSERT_TRUE(binder.Load(HbadbGroup::All));
    EXPECT_TRUE(binder.IsAvailable(0x400)) << "never tested";
    EXPECT_TRUE(binder.IsAvailable(0x1 | 0x100 | 0x2000));
    EXPECT_FALSE(binder.IsAvailable(0));
    EXPECT_TRUE(binder.Unload(0x400));
    EXPECT_EQ(HbadbSlot::RKDBFirstExtTape, nullptr);
    EXPECT_TRUE(binder.IsAvailable(0x400)) << "true without the extended-tape calls";
    EXPECT_TRUE(binder.Unload(0x100));
    EXPECT_TRUE(binder.IsLoaded()) << "other groups stay bound";
    EXPECT_FALSE(binder.IsAvailable(0x100));
    EXPECT_EQ(HbadbSlot::RKDBFirstTape, nullptr);
    EXPECT_NE(HbadbSlot::RKDBFirstTapelib, nullptr);
    EXPECT_TRUE(binder.Unload(HbadbGroup::All));
    EXPECT_FALSE(binder.IsLoaded());

    // A relative value never loads anything from the working folder.
    hive_->Install(u"5.0.00.00000", db_->File(), "libHBADB.so");
    HBADBBinder relative;
    EXPECT_FALSE(relative.Load(HbadbGroup::All));
}

TEST_F(RecorderTreeTest, EveryUrlOfTheTreeFindsItsOwnObject) {
    db_->AddTapelib(12, "Films", "2024-01-02 03:04:05");
    db_->AddTape(Tape(345, 12));
    db_->AddGenre(345, 1, 2, "Drama", "Crime");
    OpenTree();
    const std::vector<std::u16string> urls = LoadAll();
    EXPECT_EQ(urls, (std::vector<std::u16string>{u"hb://", u"hb:///", u"hb:///12/", u"hb:///12/345"}));
    for (const std::u16string& url : urls) {
        PKRDBObject* object = root_->ResolveUrl(url.c_str());
        ASSERT_NE(object, nullptr) << Os::Utf16ToUtf8(url);
        EXPECT_EQ(object->Url(), url);
    }
    struct Case {
        const char16_t* url;
        PKRObjectKind kind;
    };
    const Case older[] = {{u"hb:///0", PKRKind::LocalServer},
                          {u"hb:///0/12/", PKRKind::TapeLibrary},
                          {u"hb:///0/12/345", PKRKind::Tape},
                          {u"hb:///9/99/345", PKRKind::Tape}, // whatever the first two segments say
                          {u"hb:///0/", PKRKind::LocalServer},
                          {u"hb:///0/1/2/3", 0}};
    for (const Case& c : older) {
        PKRDBObject* object = root_->ResolveUrl(c.url);
        EXPECT_EQ(object != nullptr ? object->Kind() : 0, c.kind) << Os::Utf16ToUtf8(c.url);
    }
    EXPECT_EQ(root_->ResolveUrl(u"qs://12/"), nullptr);
    EXPECT_EQ(root_->ResolveUrl(u"hb:///12/345/1"), nullptr);

    PKRDBObject* tape = root_->ResolveUrl(u"hb:///12/345");
    EXPECT_EQ(Text(tape, -2), u"300");
    EXPECT_EQ(Text(tape, 201), u"12");
    EXPECT_EQ(Text(tape, 401), u"3725000");
    EXPECT_EQ(Text(tape, PKRPropertyId::DetailText), u"01:02:05");
    EXPECT_EQ(Text(tape, 104), u"1");
    EXPECT_EQ(Text(tape, 205), u"<none>");
    EXPECT_EQ(Text(tape, 212), u"Drama");
    EXPECT_EQ(Text(tape, 213), u"Crime");
    EXPECT_EQ(Text(tape, 400), u"300");
    EXPECT_EQ(Text(tape, PKRPropertyId::SizeBytes), u"300") << "a 64-bit size in decimal";
    PKRDBObject* library = root_->ResolveUrl(u"hb:///12/");
    EXPECT_EQ(Text(library, -3), u"Films");
    EXPECT_EQ(Text(library, 103), u"1");
    EXPECT_NE(Text(library, 301).find(u"2024"), std::u16string::npos) << Os::Utf16ToUtf8(Text(library, 301));
}

TEST_F(RecorderTreeTest, StatesKindsAndPasswordsDecideWhatIsListed) {
    db_->AddTapelib(1, "All");
    TapeRow wide = Tape(10, 1);
    wide.kind = "W";
    db_->AddTape(wide);
    TapeRow timed = Tape(11, 1);
    timed.state = 3;
    db_->AddTape(timed);
    TapeRow locked = Tape(12, 1);
    locked.password = "pin";
    db_->AddTape(locked);
    TapeRow hidden = Tape(13, 1);
    hidden.notOffered = 1;
    db_->AddTape(hidden);

    struct Case {
        int passwordPolicy;
        uint32_t timedPolicy;
        std::vector<std::u16string> tapes;
    };
    const Case cases[] = {
        {0, 0, {u"hb:///1/10", u"hb:///1/12"}},
        {1, 0, {u"hb:///1/10"}},
        {0, 2, {u"hb:///1/10", u"hb:///1/11", u"hb:///1/12"}},
    };
    for (const Case& c : cases) {
        PKRContentsManager::GetInstance()->SetPasswordPolicy(c.passwordPolicy);
        PKRContentsManager::GetInstance()->SetTimedTaskPolicy(c.timedPolicy);
        OpenTree();
        std::vector<std::u16string> urls = LoadAll();
        urls.erase(urls.begin(), urls.begin() + 3);
        EXPECT_EQ(urls, c.tapes) << c.passwordPolicy << "/" << c.timedPolicy;
        EXPECT_EQ(Text(root_->ResolveUrl(u"hb:///1/10"), 104), u"2");
        if (c.timedPolicy == 2) {
            EXPECT_EQ(Text(root_->ResolveUrl(u"hb:///1/11"), -2), u"503");
        }
        PKRDBObject* pin = root_->ResolveUrl(u"hb:///1/12");
        if (c.passwordPolicy == 0) {
            ASSERT_NE(pin, nullptr);
            bool isLocked = false;
            EXPECT_TRUE(pin->GetBool(PKRPropertyId::Locked, isLocked));
            EXPECT_TRUE(isLocked);
            EXPECT_EQ(Text(pin, 205), u"<none>") << "passwords stay out of property sets";
            EXPECT_FALSE(pin->SetAccess(u"", u"wrong"));
            EXPECT_TRUE(pin->SetAccess(u"", u"pin"));
            EXPECT_TRUE(pin->GetBool(PKRPropertyId::Locked, isLocked));
            EXPECT_FALSE(isLocked);
            EXPECT_EQ(Text(pin, 205), u"<none>");
        }
        root_->Close();
        delete root_;
        root_ = nullptr;
        window_.reset();
    }
}

TEST_F(RecorderTreeTest, ATapeShowsItsIndexPictureAndItsMoviesCompanions) {
    const std::string movie = cRoot + "/Rec/movie.mpg";
    std::filesystem::create_directories(cRoot + "/Rec");
    std::ofstream(movie) << "m";
    std::ofstream(cRoot + "/Rec/movie.SPB") << "s";
    db_->AddTapelib(2, "Pictures");
    TapeRow tape = Tape(20, 2);
    tape.movie = movie;
    tape.indexRecord = 1;
    // Record 1 is the one shown: its top row from 0xF0 bytes, the rest from 0x0F.
    tape.index = Testing::MakeIndexStream(3, 0x00, 0x0F);
    std::fill_n(tape.index.begin() + 328 + 7220 + 20, 120, uint8_t{0xF0});
    db_->AddTape(tape);
    OpenTree();
    LoadAll();
    PKRDBObject* object = root_->ResolveUrl(u"hb:///2/20");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(Text(object, 500), u"C:\\Rec\\movie.mpg");
    EXPECT_EQ(Text(object, 515), u"<none>");
    EXPECT_EQ(Text(object, 516), u"C:\\Rec\\movie.SPB");

    const std::u16string picture = Text(object, PKRPropertyId::ThumbnailFile);
    std::string native;
    ASSERT_TRUE(PKRToNativePath(picture, native)) << Os::Utf16ToUtf8(picture);
    TImageBMP image;
    ASSERT_GE(image.Open(picture.c_str(), 1), 0);
    ASSERT_GE(image.GetImage(0), 0);
    EXPECT_EQ(image.GetWidth(), 80);
    EXPECT_EQ(image.GetHeight(), 60);
    EXPECT_EQ(image.GetLine(0)[0], 0xFF);
    EXPECT_EQ(image.GetLine(0)[1], 0x00);
    EXPECT_EQ(image.GetLine(59)[0], 0x00) << "the first row of the record is the top row";
    EXPECT_EQ(image.GetLine(59)[1], 0xFF);
    if (const char* keep = std::getenv("PKR_KEEP_THUMBNAIL")) {
        std::filesystem::copy_file(native, keep, std::filesystem::copy_options::overwrite_existing);
    }

    // The picture belongs to the tape: it goes with it.
    root_->Close();
    EXPECT_FALSE(std::filesystem::exists(native));
}

// A tape's picture as the list shows it: red rising to the right, green rising downwards and blue
// falling along the diagonal, drawn four times its size and compared exactly with
// tests/snapshots/pkr_tape_picture.png (VELMORA_UPDATE_SNAPSHOTS=1 writes it afresh; look at it
// before committing).
TEST_F(RecorderTreeTest, ATapesPictureLooksAsCommitted) {
    db_->AddTapelib(2, "Pictures");
    TapeRow tape = Tape(21, 2);
    tape.index = Testing::MakeIndexStream(1, 0x00, 0x00);
    uint8_t* samples = tape.index.data() + 328 + 20;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 80; ++x) {
            // Blue, green and red, in the order of the picture's bytes.
            const int values[3] = {15 - (x + y) * 15 / 138, y * 15 / 59, x * 15 / 79};
            for (int c = 0; c < 3; ++c) {
                const size_t k = static_cast<size_t>(3 * (y * 80 + x) + c);
                samples[k / 2] |= static_cast<uint8_t>(k % 2 == 0 ? values[c] << 4 : values[c]);
            }
        }
    }
    db_->AddTape(tape);
    OpenTree();
    LoadAll();
    PKRDBObject* object = root_->ResolveUrl(u"hb:///2/21");
    ASSERT_NE(object, nullptr);
    TImageBMP picture;
    ASSERT_GE(picture.Open(Text(object, PKRPropertyId::ThumbnailFile).c_str(), 1), 0);
    ASSERT_GE(picture.GetImage(0), 0);
    ASSERT_EQ(picture.GetBitCount(), 24);

    TImage canvas;
    ASSERT_TRUE(canvas.Create(320, 240, 24));
    for (int y = 0; y < 240; ++y) {
        const uint8_t* from = picture.GetLine(y / 4);
        uint8_t* to = canvas.GetLine(y);
        for (int x = 0; x < 320; ++x) {
            std::copy_n(from + 3 * (x / 4), 3, to + 3 * x);
        }
    }
    const std::string taken = cRoot + "/pkr_tape_picture.png";
    ASSERT_EQ(canvas.SetImage(TImagePNG(), Os::Utf8ToUtf16(taken).c_str(), 1), 0);
    const std::string reference = std::string(VELMORA_PKR_SNAPSHOTS) + "/pkr_tape_picture.png";
    const std::vector<uint8_t> now = TestSupport::ReadFileData(taken);
    ASSERT_FALSE(now.empty());
    if (std::getenv("VELMORA_UPDATE_SNAPSHOTS")) {
        TestSupport::WriteFileBytes(reference, std::string(now.begin(), now.end()));
    } else {
        const std::vector<uint8_t> kept = TestSupport::ReadFileData(reference);
        ASSERT_FALSE(kept.empty()) << "no committed picture " << reference;
        EXPECT_TRUE(now == kept) << "the picture differs from " << reference << "; it is kept as " << taken;
    }
}

TEST_F(RecorderTreeTest, ADuplicateIdMergesIntoThePresentChild) {
    OpenTree();
    auto* local = static_cast<PKRDBContainer*>(root_->ResolveUrl(u"hb:///"));
    ASSERT_NE(local, nullptr);
    auto* first = new HBIFTapeLibrary(local, 7);
    first->SetString(-3, u"old");
    ASSERT_TRUE(local->AddChild(first));
    auto* second = new HBIFTapeLibrary(local, 7);
    second->AddRef();
    second->SetString(-3, u"new");
    EXPECT_FALSE(local->AddChild(second));
    second->Release();
    ASSERT_EQ(local->Children().size(), 1u);
    EXPECT_EQ(Text(local->Children().front(), -3), u"new");
    EXPECT_EQ(root_->FindTapeLibrary(7), first);
}

TEST_F(RecorderTreeTest, ABroadcastReachesTheOwnerAndAReleaseOfNobodysObjectIsRefused) {
    struct Owner : HBIFEventOwner {
        bool PostDatabaseEvent(const RKDBBroadcastEvent& event) override {
            events.push_back(event);
            return false;
        }
        std::vector<RKDBBroadcastEvent> events;
    } owner;
    OpenTree();
    const HBADBBinder* binder = window_->Binder();
    EXPECT_TRUE(window_->Bind()) << "a second Bind keeps what the first made";
    EXPECT_EQ(window_->Binder(), binder);
    window_->SetOwner(&owner);
    db_->AddEvent(1, 2, 345);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    MSG message{};
    while (owner.events.empty() && std::chrono::steady_clock::now() < until) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 200, QS_ALLINPUT);
        while (PeekMessageW(&message, HWND(), 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
    }
    ASSERT_EQ(owner.events.size(), 1u);
    EXPECT_EQ(owner.events[0].type, 2u);
    EXPECT_EQ(owner.events[0].item, 345u);
    EXPECT_EQ(SendMessageW(window_->Window(), HBIFImportDll::kIgnored, 0, 0), 1);
    EXPECT_EQ(SendMessageW(window_->Window(), HBIFImportDll::kDatabaseEvent, 0, 1), 0)
        << "not a database event";

#ifdef NDEBUG
    auto* tape = new HBIFTape(nullptr, 1);
    EXPECT_EQ(tape->Release(), 0) << "refused, not destroyed";
    EXPECT_EQ(tape->AddRef(), 1);
    EXPECT_EQ(tape->Release(), 0);
#endif
}

TEST_F(RecorderTreeTest, LoadsReportTheirChildrenAndServersTheirOwnUrls) {
    db_->AddTapelib(12, "Films");
    db_->AddTape(Tape(345, 12));
    db_->AddTape(Tape(346, 12));
    db_->AddServer(3, "Den");
    OpenTree();
    std::vector<PKRNotification> heard;
    const PKRListener listener = [&heard](const PKRNotification& note) { heard.push_back(note); };
    ASSERT_TRUE(root_->EnumerateServers(&listener));
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[1].code, PKRNotifyChildrenFound);
    EXPECT_EQ(heard[1].urls, (std::list<std::u16string>{u"hb://3/"}));
    PKRDBObject* server = root_->ResolveUrl(u"hb://3/");
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->Kind(), PKRKind::RemoteServer);
    EXPECT_EQ(root_->ResolveUrl(u"hb:///")->Kind(), PKRKind::LocalServer);

    heard.clear();
    ASSERT_TRUE(root_->LoadChildren(&listener));
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].code, PKRNotifyListingStarted);
    EXPECT_EQ(heard[0].url, u"hb:///");
    EXPECT_EQ(heard[1].code, PKRNotifyListingEnded);
    EXPECT_EQ(heard[1].urls, (std::list<std::u16string>{u"hb:///12/"}));

    auto* library = static_cast<PKRDBContainer*>(root_->ResolveUrl(u"hb:///12/"));
    ASSERT_NE(library, nullptr);
    for (int pass = 0; pass < 2; ++pass) { // read, then answered from the children it holds
        heard.clear();
        ASSERT_TRUE(library->LoadChildren(&listener));
        ASSERT_EQ(heard.size(), 2u) << pass;
        EXPECT_EQ(heard[1].urls, (std::list<std::u16string>{u"hb:///12/345", u"hb:///12/346"}));
    }

    // A stopped root lists nothing more.
    root_->RequestStop();
    EXPECT_FALSE(root_->LoadChildren(&listener));
}

#ifdef PKR_TEST_DUMP_PATH
TEST_F(RecorderTreeTest, TheDumpToolPrintsTheTreeAndFailsWithoutAConnection) {
    db_->AddTapelib(12, "Films");
    TapeRow tape = Tape(345, 12);
    tape.kind = "W";
    db_->AddTape(tape);
    TapeRow pin = Tape(346, 12);
    pin.password = "pin";
    db_->AddTape(pin);
    const auto run = [](const std::vector<std::u16string>& arguments, std::string& output) {
        return RunPickerTool(PKR_TEST_DUMP_PATH, arguments, output);
    };
    std::string output;
    ASSERT_EQ(run({u"--props", u"-2,104,0x8F0003EC,0x8F000032", u"--password", u"hb:///12/346=pin"}, output),
              0)
        << output;
    EXPECT_EQ(output, "available 0x7FF3\n"
                      "object hb://\t-2=303\n"
                      "object hb:///\t-2=303\n"
                      "object hb:///12/\t-2=303\n"
                      "object hb:///12/345\t-2=300\t104=2\t0x8F0003EC=01:02:05\t0x8F000032=0\n"
                      "object hb:///12/346\t-2=300\t104=1\t0x8F0003EC=01:02:05\t0x8F000032=0\n");
    // A FILETIME as its count of 100 ns, as the tree holds it.
    ASSERT_EQ(run({u"--props", u"0x8F0003E8"}, output), 0);
    OpenTree();
    LoadAll();
    PKRDBObject* recorded = root_->ResolveUrl(u"hb:///12/345");
    ASSERT_TRUE(recorded != nullptr && recorded->Properties() != nullptr);
    const Os::FileTime* time = recorded->Properties()->GetFileTime(PKRPropertyId::CreationTime);
    ASSERT_NE(time, nullptr);
    const uint64_t units = (static_cast<uint64_t>(time->dwHighDateTime) << 32) | time->dwLowDateTime;
    EXPECT_NE(output.find("object hb:///12/345\t0x8F0003E8=" + std::to_string(units) + "\n"), std::string::npos)
        << output;
    ASSERT_EQ(run({u"--policy", u"password=1", u"--props", u"-2"}, output), 0);
    EXPECT_EQ(output.find("hb:///12/346"), std::string::npos) << output;

    std::filesystem::remove(db_->File());
    EXPECT_EQ(run({}, output), 3);
}

TEST_F(RecorderTreeTest, TheExtendedListsHoldTheLibrarysExtendedTapesAndTheRecordingReservations) {
    db_->AddTapelib(12, "Films");
    db_->AddTape(Tape(345, 12));
    TapeRow recording = Tape(346, 12);
    recording.state = 3;
    recording.durationMs = 1000;
    db_->AddTape(recording);
    TapeRow unrecorded = Tape(347, 12);
    db_->AddTape(unrecorded);
    db_->Exec("INSERT INTO ext_tape(tapelib, tape) VALUES (12, 345)");
    db_->Exec("INSERT INTO reserve(id, tape) VALUES (1, 346), (2, 347)");
    const auto run = [](const std::vector<std::u16string>& arguments) {
        std::string output;
        EXPECT_EQ(RunPickerTool(PKR_TEST_DUMP_PATH, arguments, output), 0);
        std::string extended; // the extended lines alone
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("extended ", 0) == 0) {
                extended += line + "\n";
            }
        }
        return extended;
    };
    // Reservation 2's tape is recorded (state 0), so it is never listed; reservation 1's records
    // (state 3) and is listed only with the timed-task bit 0x2.
    EXPECT_EQ(run({u"--extended", u"--props", u"-2,103,201,401", u"--policy", u"timed=2"}),
              "extended 0x80050202 hb:///12/\t-2=303\t103=1\n"
              "extended 0x00060202 hb:///12/345\t-2=300\t103=0\t201=12\t401=3725000\n"
              "extended 0x80050303 hb:///0/\t-2=303\t103=0\n"
              "extended 0x00060303 hb:///0/1\t-2=503\t103=0\t201=0\t401=1000\n");
    EXPECT_EQ(run({u"--extended", u"--props", u"-2"}), "extended 0x80050202 hb:///12/\t-2=303\n"
                                                       "extended 0x00060202 hb:///12/345\t-2=300\n"
                                                       "extended 0x80050303 hb:///0/\t-2=303\n");
}
#endif

TEST_F(RecorderTreeTest, UnregisteringRemovesTheNumberOnlyForTheObjectRegisteredUnderIt) {
    db_->AddTapelib(12, "Films");
    db_->AddTape(Tape(345, 12));
    OpenTree();
    LoadAll();
    PKRDBObject* tape = root_->FindTape(345);
    ASSERT_NE(tape, nullptr);
    auto* library = static_cast<PKRDBContainer*>(root_->FindTapeLibrary(12));
    ASSERT_NE(library, nullptr);
    auto* extended = new HBIFExtTape(library, 345);
    auto* reservation = new HBIFReservation(library, 345);
    extended->AddRef();
    reservation->AddRef();
    EXPECT_EQ(extended->Release(), 0);
    EXPECT_EQ(root_->FindTape(345), tape) << "the tape keeps its number";
    EXPECT_EQ(reservation->Release(), 0);
    EXPECT_EQ(root_->FindTape(345), tape);
    EXPECT_FALSE(root_->UnregisterObject(345, library)) << "a number is removed only for its own object";
    EXPECT_EQ(root_->FindTape(345), tape);

    // The other way round: the tape goes, the extended tape under the same number stays.
    auto* late = new HBIFExtTape(library, 345);
    late->AddRef();
    library->ClearChildren();
    EXPECT_EQ(root_->FindTape(345), late);
    late->Release();
    EXPECT_EQ(root_->FindTape(345), nullptr);
}

TEST(PKRTimerPeriodGuardTest, GivesUpAfterTheRefused5120ms) {
    std::vector<uint32_t> asked;
    int ended = 0;
    {
        PKRTimerPeriodGuard guard(
            10,
            [&](uint32_t period) {
                asked.push_back(period);
                return 97u;
            },
            [&](uint32_t) {
                ++ended;
                return 0u;
            });
        EXPECT_EQ(guard.Period(), 0u);
    }
    EXPECT_EQ(asked.back(), 5120u);
    EXPECT_EQ(asked.size(), 10u);
    EXPECT_EQ(ended, 0);
}

} // namespace
} // namespace Velmora
