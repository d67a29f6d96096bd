// The live-recorder manager against a scripted recorder on loopback ports: the opening sequences,
// input selection and recording formats, reservations, a recording into a file that ffprobe
// reads, and the refusals and losses that must leave no file behind.
#include "HbExLive/HbExLiveManager.h"

#include "CoreKit/LFolder.h"
#include "CoreKit/LRegistry.h"
#include "CoreKit/LString.h"
#include "LineInGraphDoubles/RecordingLineInGraph.h"
#include "LiveRecorderPeer/LiveRecorderPeer.h"
#include "MediaFixtures/FixturePath.h"
#include "MediaProbe/Ffprobe.h"
#include "OsDoubles/TestDriveTable.h"
#include "QelThread/QelObservable.h"
#include "QelThread/QelObserver.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LUnique.h"
#include "os/DriveMap.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

namespace Velmora {
namespace {

// A copy of one ExLiveResult with the file name as its own string, because the core reuses the
// record and the name it points at.
struct Note {
    int code = 0;
    int result = 0;
    std::string file; // empty: none
    int progress = 0;
};

// Every notification the manager's observers got, and waits for them.
class NoteLog : public QelObserver {
public:
    // Runs on the manager's result thread while the test's thread reads the log, hence the lock in
    // every method.
    void update(QelObservable&, void* record) override {
        const auto* result = static_cast<const ExLiveResult*>(record);
        std::lock_guard guard(m_lock);
        m_notes.push_back({result->code, result->result,
                           result->recordingFile ? Os::Utf16ToUtf8(result->recordingFile->GetString()) : "",
                           result->progress});
        m_changed.notify_all();
    }

    void Clear() {
        std::lock_guard guard(m_lock);
        m_notes.clear();
    }
    std::vector<Note> Notes() const {
        std::lock_guard guard(m_lock);
        return m_notes;
    }
    int Count(int code) const {
        std::lock_guard guard(m_lock);
        return static_cast<int>(
            std::count_if(m_notes.begin(), m_notes.end(), [&](const Note& n) { return n.code == code; }));
    }
    // The `count`th notification of `code` (1 = the first); fails the test after 20 s.
    Note WaitFor(int code, int count = 1) {
        std::unique_lock guard(m_lock);
        Note found;
        // The whole log is searched on each wake, so a notification that came before the call
        // counts too, and none is used up. With codes 1, 13, 1 in the log, asking for the second 1
        // gives the third entry. After a timeout the Note is a default one with result 0, so it is
        // the EXPECT_TRUE below that fails the test, not a caller's comparison with 0.
        const bool seen = m_changed.wait_for(guard, std::chrono::seconds(20), [&] {
            int seenCount = 0;
            for (const Note& note : m_notes) {
                if (note.code == code && ++seenCount == count) {
                    found = note;
                    return true;
                }
            }
            return false;
        });
        EXPECT_TRUE(seen) << "no notification " << code << " (#" << count << ")";
        return found;
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Note> m_notes;
};

// "yyyy/mm/dd,hh:mm" of a local time.
std::string LocalStamp(time_t when) {
    // The stamp has no seconds, so a time is cut to its minute: 10:00:59 becomes 10:00.
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y/%m/%d,%H:%M", &local);
    return text;
}

std::vector<uint8_t> ReadAll(const std::string& path) {
    return TestSupport::ReadFileData(path);
}

// Runs a real manager against a scripted peer. The settings lead the client to the peer's port,
// the peer answers its commands, and the notifications that result end up in m_log, where the
// tests wait for them.
class HbExLiveManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_base = TestSupport::MakeScratchFolder("work");
        m_drives = {
            Os::DriveEntry{u'C', Os::Utf8ToUtf16(TestSupport::ScratchRoot()), Os::DriveEntry::Kind::Fixed}};
        // The table is handed over by address, so m_drives must stay alive until TearDown takes it
        // out again.
        Os::SetTestDriveTable(&m_drives);
        LRegistry(LString(u"Kovo Corporation\\Reelcraft 2\\2.4"))
            .Save(LString(u"WorkAndCaptureFolder"), LString(Os::Utf8ToUtf16(m_base).c_str()));
        // Written before a manager exists, so the client can only find this test's peer.
        SetSetting(u"Port", m_peer.Port());
        SetSetting(u"OpenTimeout", 20000);
    }
    void TearDown() override {
        if (m_manager) {
            // The manager, and with it the result thread, goes while m_log still exists; an update
            // after that would reach a dead observer.
            m_manager->RemoveObservers();
            m_manager.reset();
        }
        Os::SetTestDriveTable(nullptr);
    }

    static void SetSetting(const char16_t* name, unsigned long value) {
        LRegistry(LString(u"Velmora\\HbExLive")).Save(LString(name), value);
    }

    HbExLiveManager& Manager() {
        // Made on first use, so a test can script the peer beforehand. A test that resets
        // m_manager gets a fresh one, with m_log attached, from the next call.
        if (!m_manager) {
            m_manager = std::make_unique<HbExLiveManager>();
            m_manager->AddObserver(&m_log);
        }
        return *m_manager;
    }

    // Opens and waits for the opening's outcome.
    Note Open() {
        EXPECT_EQ(Manager().OpenServer(), 0);
        // Gives the first code 1 in the log, so a test that opens again has to clear the log
        // first.
        return m_log.WaitFor(1);
    }

    // A live start answered with `reply` (before its "."), and the code 14 it gives.
    Note StartAnswered(const std::string& reply) {
        // The reply is in place before the opening, and the "." closes it as it does the peer's
        // other replies.
        m_peer.SetReply(LiveRecorderPeer::kAnyConnection, "ExLive", {reply, "."});
        EXPECT_EQ(Open().result, 0);
        EXPECT_EQ(Manager().Start(HbExLiveManager::REC_QUALITY_LONG, 2), 0);
        return m_log.WaitFor(14);
    }

    std::string m_base;
    std::vector<Os::DriveEntry> m_drives;
    LiveRecorderPeer m_peer;
    NoteLog m_log;
    std::unique_ptr<HbExLiveManager> m_manager;
};

TEST_F(HbExLiveManagerTest, BothChannelsRunTheOpeningSequenceAndOneSuccessIsReported) {
    // Single bytes and two-character line ends make the client put its lines together over many
    // reads.
    m_peer.SetByteAtATime(true);
    m_peer.SetLineEnding("\r\n");
    const Note opened = Open();
    EXPECT_EQ(opened.result, 0);
    // A round trip on channel 0 after the opening: every notification of the opening is in by then.
    ASSERT_EQ(Manager().SelectInput(HbExLiveManager::INPUT_BIT_4), 0);
    m_log.WaitFor(13);
    // Both channels succeed, but the core holds back the first success and reports the second.
    EXPECT_EQ(m_log.Count(1), 1);

    for (int connection : {0, 1}) {
        const std::vector<std::string> commands = m_peer.Commands(connection);
        // At least five, because channel 0 has also had the SelectInput by now; channel 1 is
        // checked for exactly five below.
        ASSERT_GE(commands.size(), 5u) << "connection " << connection;
        // Sixteen digits are the two %08x halves of the 64-bit token.
        EXPECT_TRUE(std::regex_match(commands[0], std::regex("Initialize P=[0-9a-f]{16}"))) << commands[0];
        EXPECT_EQ(std::vector<std::string>(commands.begin() + 1, commands.begin() + 5),
                  (std::vector<std::string>{"GetFunction", "QueryInput", "QueryRecSpec", "GetReserveList"}));
    }
    EXPECT_EQ(m_peer.Commands(1).size(), 5u);
    EXPECT_EQ(m_peer.Commands(0).back(), "SelectInput 4");
    EXPECT_EQ(m_log.WaitFor(13).result, 0);
    EXPECT_EQ(Manager().QueryInputResult(), 22);
}

TEST_F(HbExLiveManagerTest, AFailedOpeningIsReportedOncePerFailingChannel) {
    // `failures` is 2 only where both channels fail. Where one fails, the other's success is held
    // back by the core whichever comes first, so a single code 1 arrives.
    struct Case {
        const char* name;
        std::function<void(LiveRecorderPeer&)> script;
        int result;
        int failures; // code-1 notifications
    };
    const Case cases[] = {
        {"channel 1 answers the initialize with a full stop alone",
         [](LiveRecorderPeer& peer) { peer.SetReply(1, "Initialize", {"."}); }, -1, 1},
        {"no live function", [](LiveRecorderPeer& peer) { peer.SetFunctionWord(1); }, -10, 2},
        {"channel 0 never answers the initialize",
         [](LiveRecorderPeer& peer) {
             peer.SetSilent(0, "Initialize");
             SetSetting(u"OpenTimeout", 300);
         },
         -1, 1},
        {"channel 1's recorder hangs up in the middle",
         [](LiveRecorderPeer& peer) { peer.SetHangUp(1, "QueryRecSpec"); }, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveRecorderPeer peer;
        SetSetting(u"Port", peer.Port());
        // Set anew for each case, before its script, because a script may shorten it to 300 ms.
        SetSetting(u"OpenTimeout", 20000);
        c.script(peer);
        // Declared after the peer and before the manager: the manager is destroyed first, while
        // both still exist.
        NoteLog log;
        HbExLiveManager manager;
        manager.AddObserver(&log);
        ASSERT_EQ(manager.OpenServer(), 0);
        // Waiting for the last expected failure, not the first, keeps the count below from being
        // taken too early.
        EXPECT_EQ(log.WaitFor(1, c.failures).result, c.result);
        // Channel 0 answers a selection only after its own opening has ended.
        ASSERT_EQ(manager.SelectInput(HbExLiveManager::INPUT_BIT_1), 0);
        log.WaitFor(13);
        const std::vector<Note> notes = log.Notes();
        EXPECT_EQ(std::count_if(notes.begin(), notes.end(), [](const Note& n) { return n.code == 1; }),
                  c.failures);
        for (const Note& note : notes) {
            EXPECT_TRUE(note.code != 1 || note.result == c.result);
        }
        // Without the live function the sequence ends at GetFunction, so neither connection gets
        // as far as QueryInput.
        if (c.result == -10) {
            EXPECT_EQ(peer.CountCommands(LiveRecorderPeer::kAnyConnection, "QueryInput"), 0);
        }
        manager.RemoveObservers();
    }
}

TEST_F(HbExLiveManagerTest, RepliesThatAreEditedCutOrMissingDoNotStopTheOpening) {
    // `missingCode` is the notification that reports the absent data, and `inputMask` is what
    // QueryInputResult must give afterwards.
    struct Case {
        const char* name;
        const char* command;
        std::vector<std::string> reply;
        int missingCode; // 0: none
        int inputMask;
    };
    // In the first case the backspace removes the 1, which leaves "Input:6". In the second the
    // overlong line is dropped and the next one still read, giving 8. In the last the L entry has
    // three parts where H and S have four; the input reply is not scripted there, so the mask
    // stays at the peer's own 22.
    const Case cases[] = {
        {"a backspace edits the line", "QueryInput", {"Input:1\b6", "."}, 0, 6},
        {"a 9000-character line is cut and ignored",
         "QueryInput",
         {std::string(9000, '7'), "Input:8", "."},
         0,
         8},
        {"no input line", "QueryInput", {"."}, 12, -1},
        {"a recording format of nine fields",
         "QueryRecSpec",
         {"RecSpec NTSC H:2:8000000:D1 S:2:4000000:D1 L:2:160000", "."},
         11,
         22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveRecorderPeer peer;
        SetSetting(u"Port", peer.Port());
        peer.SetReply(LiveRecorderPeer::kAnyConnection, c.command, c.reply);
        NoteLog log;
        HbExLiveManager manager;
        manager.AddObserver(&log);
        ASSERT_EQ(manager.OpenServer(), 0);
        EXPECT_EQ(log.WaitFor(1).result, 0);
        if (c.missingCode != 0) {
            // The core merges only the successes of code 1; these codes pass straight through, so
            // both channels' reports arrive.
            EXPECT_EQ(log.WaitFor(c.missingCode, 2).result, -1) << "one from each channel";
        }
        EXPECT_EQ(manager.QueryInputResult(), c.inputMask);
        manager.RemoveObservers();
    }
}

TEST_F(HbExLiveManagerTest, RecordingFormatsAndQualityLetters) {
    ASSERT_EQ(Open().result, 0);
    int bitRate = 0;
    HbExLiveManager::FLAMESIZE frameSize = HbExLiveManager::FLAMESIZE_OTHER;
    bool isNtsc = false;
    EXPECT_EQ(Manager().GetRecSpecResult(HbExLiveManager::REC_QUALITY_HIGH, bitRate, frameSize, isNtsc), 2);
    EXPECT_EQ(bitRate, 8000000);
    EXPECT_EQ(frameSize, HbExLiveManager::FLAMESIZE_D1);
    EXPECT_TRUE(isNtsc);
    EXPECT_EQ(Manager().GetRecSpecResult(HbExLiveManager::REC_QUALITY_LONG, bitRate, frameSize, isNtsc), 2);
    EXPECT_EQ(bitRate, 160000);
    EXPECT_EQ(frameSize, HbExLiveManager::FLAMESIZE_SIF);

    // 3 has two bits set and so names no single input; it is refused with -2.
    EXPECT_EQ(Manager().SelectInput(static_cast<HbExLiveManager::INPUT_BITS>(3)), -2);
    // Counts the finished rounds. The log keeps earlier rounds, so round two has to wait for the
    // second code 14; asking for the first would return at once with the old one.
    int stops = 0;
    for (auto [quality, letter] : {std::pair{HbExLiveManager::REC_QUALITY_HIGH, "H"},
                                   std::pair{HbExLiveManager::REC_QUALITY_STANDARD, "S"},
                                   std::pair{HbExLiveManager::REC_QUALITY_LONG, "L"}}) {
        ASSERT_EQ(Manager().StartMonitor(quality), 0);
        EXPECT_EQ(m_log.WaitFor(14, stops + 1).result, 0);
        // Looked at before Stop, which adds a command of its own to this connection.
        EXPECT_EQ(m_peer.Commands(1).back(), std::string("ExLive ") + letter);
        ASSERT_EQ(Manager().Stop(), 0);
        ++stops;
        // A monitor has no recording file, so the core's rule for code 16 finds no name, repairs
        // nothing and leaves the result at 0.
        EXPECT_EQ(m_log.WaitFor(16, stops).result, 0);
    }
    EXPECT_EQ(m_peer.CountCommands(1, "ExLiveStop"), 3);
}

TEST_F(HbExLiveManagerTest, ReservationsAndLimitsOfTheMinutes) {
    // A reservation from 30 to 90 minutes from now (to the minute), as 10:00 to 11:00 at 09:30.
    const time_t now = std::time(nullptr);
    // The seconds are cut off before the half hour is added: at 09:30:40 the start is 10:00:00,
    // and a stamp without seconds can hold it exactly.
    const time_t start = now - now % 60 + 30 * 60;
    m_peer.SetReservations(
        {LiveRecorderPeer::ReservationLine(5, LocalStamp(start), LocalStamp(start + 3600))});
    ASSERT_EQ(Open().result, 0);
    // 20 minutes end before the reservation starts. 31 minutes reach into it, even when the cut
    // seconds are counted, and give its number, 5.
    EXPECT_EQ(Manager().CheckReserve(HbExLiveManager::REC_QUALITY_LONG, 20), 0);
    EXPECT_EQ(Manager().CheckReserve(HbExLiveManager::REC_QUALITY_LONG, 31), 5);
    EXPECT_EQ(Manager().CheckReserve(HbExLiveManager::REC_QUALITY_LONG, 367), 5);
    // 368 minutes would run into the reservation as well, so -2 instead of 5 shows that the limit
    // is decided first.
    EXPECT_EQ(Manager().CheckReserve(HbExLiveManager::REC_QUALITY_LONG, 368), -2);
    // Start has a lower limit than CheckReserve, which still took 367 minutes above. The refusal
    // is made locally: the recorder gets no ExLive command.
    EXPECT_EQ(Manager().Start(HbExLiveManager::REC_QUALITY_LONG, 361), -2);
    EXPECT_EQ(m_peer.CountCommands(1, "ExLive"), 0);
}

TEST_F(HbExLiveManagerTest, AReservationNumberedZeroStillConflicts) {
    const time_t now = std::time(nullptr);
    m_peer.SetReservations(
        {LiveRecorderPeer::ReservationLine(0, LocalStamp(now + 600), LocalStamp(now + 1200))});
    ASSERT_EQ(Open().result, 0);
    // CheckReserve returns 0 for a free period, so a conflict with number 0 has to come back as
    // something else, here 1.
    EXPECT_EQ(Manager().CheckReserve(HbExLiveManager::REC_QUALITY_LONG, 60), 1);
}

TEST_F(HbExLiveManagerTest, ARecordingFillsItsFileUntilTheTargetAndGetsAProperEnd) {
    // Three copies of a DVD program stream: 2.7 MB, more than two minutes at 160,000 bit/s.
    const std::vector<uint8_t> movie = ReadAll(MediaFixtures::FixturePath("dvd.vob"));
    std::vector<uint8_t> stream;
    for (int copy = 0; copy < 3; ++copy) {
        stream.insert(stream.end(), movie.begin(), movie.end());
    }
    m_peer.SetStream(stream, 100000);
    RecordingLineInGraphSource graphs;
    ASSERT_EQ(Open().result, 0);
    // The recording graphs never draw: any window handle will do.
    Manager().SetVideoWnd(HWND(0x1234u));

    ASSERT_EQ(Manager().Start(HbExLiveManager::REC_QUALITY_LONG, 2), 0);
    const Note started = m_log.WaitFor(14);
    EXPECT_EQ(started.result, 0);
    const std::filesystem::path file = started.file;
    EXPECT_EQ(file.parent_path(), Os::Utf16ToUtf8(Manager().GetOutputFolder().GetPath().GetString()));
    EXPECT_TRUE(std::regex_match(file.filename().string(), std::regex("ExLive[0-9a-f]{6}\\.mpg")))
        << file.filename();
    EXPECT_EQ(m_log.WaitFor(15).result, 0);
    const Note ended = m_log.WaitFor(16);
    EXPECT_EQ(ended.result, 0);
    // The core has given up the name by now, but the note carries the copy taken before its rule
    // ran.
    EXPECT_EQ(ended.file, started.file);
    EXPECT_TRUE(Manager().GetRecFileName().IsEmpty()) << "the file is the caller's now";

    EXPECT_EQ(m_peer.Commands(1).back(), "ExLiveStop 7");
    // The target of the recording: 160,000 bit/s for 120 seconds is 19,200,000 bits, or 2,400,000
    // bytes. The stop may not go out before that many have been sent.
    EXPECT_GE(m_peer.StreamBytesAtStop(), 2400000u);
    std::vector<int> progress;
    for (const Note& note : m_log.Notes()) {
        if (note.code == 17) {
            progress.push_back(note.progress);
        }
    }
    ASSERT_FALSE(progress.empty());
    // Sorted still allows equal neighbours, and the next check rules them out; together they ask
    // for strictly rising values.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(std::adjacent_find(progress.begin(), progress.end()), progress.end())
        << "only changes are posted";
    EXPECT_EQ(progress.back(), 100);

    // The file is the stream as it was sent, up to the pack in which its end was repaired.
    const std::vector<uint8_t> written = ReadAll(file.string());
    const std::vector<uint8_t> sent = m_peer.StreamSent();
    // The iterators four bytes before the end are valid only with at least this much data.
    ASSERT_GE(written.size(), 4u);
    const uint8_t endCode[] = {0x00, 0x00, 0x01, 0xB9};
    EXPECT_TRUE(std::equal(written.end() - 4, written.end(), endCode));
    // The search leaves out the last four bytes and returns the end of its range when it finds
    // nothing, so equality means that the only end code is the final one.
    EXPECT_EQ(std::search(written.begin(), written.end() - 4, endCode, endCode + 4), written.end() - 4)
        << "one program end code";
    const uint8_t pack[] = {0x00, 0x00, 0x01, 0xBA};
    // From the last pack on, the repair may have changed the file, so only the bytes before it are
    // compared with the stream.
    const auto lastPack = std::find_end(written.begin(), written.end(), pack, pack + 4);
    const size_t kept = static_cast<size_t>(lastPack - written.begin());
    // Has to hold before the comparison, which would otherwise read beyond the end of `sent`.
    ASSERT_LE(kept, sent.size());
    EXPECT_TRUE(std::equal(written.begin(), lastPack, sent.begin()));
    EXPECT_GT(kept + 400000, sent.size()) << "no more than a group of pictures was cut";

    // The preview was opened for MPEG-2 NTSC, fed the stream, run once 512 KiB had come, and closed at the
    // end.
    EXPECT_EQ(graphs.GraphsMade(), 1);
    const std::vector<std::string> calls = graphs.Calls();
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 3),
              (std::vector<std::string>{"Create", "SetVideoWindow", "Open 720x480 4:3 system 1"}));
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Run"), calls.end());
    EXPECT_GT(graphs.BytesPutBeforeRun(), 524288u);
    // The preview gets every byte that was sent, also those that the repair cut from the file.
    EXPECT_EQ(graphs.BytesPut(), sent.size());
    EXPECT_EQ(calls.back(), "Release");

    EXPECT_EQ(MediaProbe::FirstVideo(file.string()), "mpeg mpeg2video 720x480");
}

TEST_F(HbExLiveManagerTest, ARefusedStartDeletesTheFile) {
    // The first three codes have results of their own; E777 stands for a refusal that has none and
    // gives -1.
    const std::pair<const char*, int> cases[] = {
        {"NG E001", -2}, {"NG E002", -3}, {"NG E003", -9999}, {"NG E777", -1}};
    for (const auto& [reply, result] : cases) {
        SCOPED_TRACE(reply);
        // StartAnswered waits for the first code 1 and the first code 14 in the log, which would
        // otherwise be those of the previous case.
        m_log.Clear();
        const Note refused = StartAnswered(reply);
        EXPECT_EQ(refused.result, result);
        // The note still names the file although it is deleted, which is what makes the next check
        // possible.
        EXPECT_FALSE(refused.file.empty());
        EXPECT_FALSE(std::filesystem::exists(refused.file));
        EXPECT_TRUE(Manager().GetRecFileName().IsEmpty());
        m_manager->RemoveObservers();
        // The next round's Manager() then builds a new manager, which opens its own connections.
        m_manager.reset();
    }
}

TEST_F(HbExLiveManagerTest, AStartWithoutAStreamToReceiveFailsAndLeavesNoFile) {
    struct Case {
        const char* name;
        std::function<void(LiveRecorderPeer&)> script;
        bool stopSent; // the recorder named a live stream, which is stopped again
    };
    // In the last two cases the reply names a stream but a port outside 1 to 65535. Nothing can be
    // received, yet the recorder has started something, so an ExLiveStop must follow. In the first
    // two there is no stream to stop.
    const Case cases[] = {
        {"never answered",
         [](LiveRecorderPeer& peer) { peer.SetSilent(LiveRecorderPeer::kAnyConnection, "ExLive"); }, false},
        {"no port",
         [](LiveRecorderPeer& peer) { peer.SetReply(LiveRecorderPeer::kAnyConnection, "ExLive", {"."}); },
         false},
        {"port 0",
         [](LiveRecorderPeer& peer) {
             peer.SetReply(LiveRecorderPeer::kAnyConnection, "ExLive", {"ExLive:LIVE {id} 0", "."});
         },
         true},
        {"port 70000",
         [](LiveRecorderPeer& peer) {
             peer.SetReply(LiveRecorderPeer::kAnyConnection, "ExLive", {"ExLive:LIVE {id} 70000", "."});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveRecorderPeer peer;
        SetSetting(u"Port", peer.Port());
        // Well below the 20 s of WaitFor, so that a timeout can be reported before the wait gives
        // up.
        SetSetting(u"OpenTimeout", 1000);
        c.script(peer);
        NoteLog log;
        HbExLiveManager manager;
        manager.AddObserver(&log);
        ASSERT_EQ(manager.OpenServer(), 0);
        ASSERT_EQ(log.WaitFor(1).result, 0);
        ASSERT_EQ(manager.Start(HbExLiveManager::REC_QUALITY_LONG, 1), 0);
        const Note failed = log.WaitFor(14);
        EXPECT_EQ(failed.result, -1);
        EXPECT_FALSE(std::filesystem::exists(failed.file));
        EXPECT_TRUE(manager.GetRecFileName().IsEmpty());
        if (c.stopSent) {
            EXPECT_TRUE(peer.WaitForCommand(1, "ExLiveStop"));
            // Code 14 has already deleted the file and its name, so the core has nothing to repair
            // and the 0 stays; with a name left, the missing data could have turned it into -200.
            EXPECT_EQ(log.WaitFor(16).result, 0);
        }
        EXPECT_EQ(peer.StreamSent().size(), 0u);
        manager.RemoveObservers();
    }
}

TEST_F(HbExLiveManagerTest, AReservationAboutToStartStopsTheRecordingAndAnEndedOneDoesNot) {
    // One minute at 160,000 bit/s is 1,200,000 bytes: the reservations are looked at after that.
    const time_t now = std::time(nullptr);
    const std::string ended =
        LiveRecorderPeer::ReservationLine(3, LocalStamp(now - 7200), LocalStamp(now - 3600));
    const std::string soon =
        LiveRecorderPeer::ReservationLine(4, LocalStamp(now + 300), LocalStamp(now + 3900));
    // 3,000,000 bytes are more than the 2,400,000 of a two-minute recording, so this one can end
    // by its size.
    m_peer.SetStream(std::vector<uint8_t>(3000000, 0), 100000);
    ASSERT_EQ(Open().result, 0);

    m_peer.SetReservations({ended});
    ASSERT_EQ(Manager().Start(HbExLiveManager::REC_QUALITY_LONG, 2), 0);
    EXPECT_EQ(m_log.WaitFor(16).result, -200) << "zeros are no program stream: the end cannot be repaired";
    // One request belongs to the opening; a second shows that the list was fetched again during
    // the recording.
    EXPECT_GE(m_peer.CountCommands(0, "GetReserveList"), 2);
    EXPECT_EQ(m_log.Count(6), 0);
    EXPECT_GE(m_peer.StreamBytesAtStop(), 2400000u);

    // A stream that never reaches the recording's size: only the check can stop it.
    m_peer.SetStream(std::vector<uint8_t>(1500000, 0), 100000);
    // The ended reservation stays first, so the check has to pass over it. The other begins in
    // about five minutes, later than a two-minute recording would end, and still stops it with -6.
    m_peer.SetReservations({ended, soon});
    ASSERT_EQ(Manager().Start(HbExLiveManager::REC_QUALITY_LONG, 2), 0);
    EXPECT_EQ(m_log.WaitFor(6).result, -6);
    // The first code 16 in the log is that of the first recording.
    m_log.WaitFor(16, 2);
    EXPECT_EQ(m_peer.CountCommands(1, "ExLiveStop"), 2);
}

TEST_F(HbExLiveManagerTest, ALostStreamDeletesTheFileAndAStopWithoutStreamFails) {
    // 200,000 bytes are far from the two-minute target, so the recording is still running when the
    // loss is announced.
    m_peer.SetStream(std::vector<uint8_t>(200000, 0x55), 50000);
    const Note started = StartAnswered("ExLive:LIVE {id} {port}");
    ASSERT_EQ(started.result, 0);
    ASSERT_TRUE(m_peer.Send(1, "LiveLost:3"));
    const Note lost = m_log.WaitFor(15);
    EXPECT_EQ(lost.result, -3);
    // The failed code 15 makes the core delete the file before the observers are told, so it is
    // gone once the note is here.
    EXPECT_FALSE(std::filesystem::exists(started.file));
    m_peer.EndStream();
    ASSERT_TRUE(m_peer.Send(1, "ExLive:EncodeEnd"));
    // The name went with the lost stream, so this end has no file to repair and keeps its 0.
    EXPECT_EQ(m_log.WaitFor(16).result, 0);

    // The lost stream is not held any more: a stop fails and the new recording file goes.
    EXPECT_EQ(Manager().CheckReserve(HbExLiveManager::REC_QUALITY_LONG, 1), 0);
    const std::string name = Os::Utf16ToUtf8(Manager().GetRecFileName().GetString());
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(Manager().Stop(), -1);
    EXPECT_TRUE(Manager().GetRecFileName().IsEmpty());
}

TEST_F(HbExLiveManagerTest, TwoManagersGetTheirOwnNotifications) {
    NoteLog otherLog;
    // Both managers talk to the same peer, but each has its own result window and thread; the two
    // windows share one registered class.
    HbExLiveManager other;
    other.AddObserver(&otherLog);
    ASSERT_EQ(Open().result, 0);
    ASSERT_EQ(other.OpenServer(), 0);
    EXPECT_EQ(otherLog.WaitFor(1).result, 0);
    ASSERT_EQ(other.SelectInput(HbExLiveManager::INPUT_BIT_2), 0);
    otherLog.WaitFor(13);
    EXPECT_EQ(m_log.Count(1), 1);
    // The selection was made through the other manager, so a code 13 here would mean that it had
    // been posted to the wrong window.
    EXPECT_EQ(m_log.Count(13), 0);
    EXPECT_EQ(otherLog.Count(1), 1);
    other.RemoveObservers();
}

} // namespace
} // namespace Velmora
