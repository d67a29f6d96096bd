// The detector's parts on their own: the silence list over given levels, the level tracker, the
// signature library and its file, and insertion into the result queue.
#include "AvCueScanEngine/AvCueScanEngine.h"
#include "BigEndian.h"
#include "Detector.h"
#include "DetectorPcm.h"
#include "ResultQueue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Runs the silence step over records of the given levels (10 ms each).
AvCue::SilenceList SilencesOf(const std::vector<int32_t>& levels, AvCue::LoudnessRing& ring) {
    AvCue::SilenceList list;
    AvCue::SilenceListInit(list, 100);
    ring = AvCue::LoudnessRing{};
    for (const int32_t level : levels) {
        AvCue::LoudnessAppend(ring, AvCue::Loudness{level, 0, 0, 0, 0});
        AvCue::SilenceListStep(list, ring);
    }
    return list;
}

// Thresholds at unit 100: 140 and 70. A cliff from 2000 to 10 sets start and inner start together; a
// slope through 140 and then 70 sets them apart; a silence that only dips below 140 is no silence.
TEST(SilenceListTest, StartsEndsAndMinima) {
    AvCue::LoudnessRing ring;
    std::vector<int32_t> cliff(20, 2000);
    cliff.insert(cliff.end(), 8, 10);
    cliff.insert(cliff.end(), 10, 2000);
    AvCue::SilenceList list = SilencesOf(cliff, ring);
    ASSERT_EQ(list.write, 1);
    EXPECT_EQ(list.entries[0].start, 200);
    EXPECT_EQ(list.entries[0].innerStart, 200);
    EXPECT_EQ(list.entries[0].end, 280);
    EXPECT_EQ(list.entries[0].minLevel, 10);
    EXPECT_EQ(list.entries[0].minMeanLevel, 10);

    std::vector<int32_t> slope(20, 2000);
    for (int32_t v : {100, 100, 50, 50, 50, 40, 100, 2000, 2000, 2000, 2000}) {
        slope.push_back(v);
    }
    list = SilencesOf(slope, ring);
    ASSERT_EQ(list.write, 1);
    EXPECT_EQ(list.entries[0].start, 200);
    EXPECT_EQ(list.entries[0].innerStart, 220);
    EXPECT_EQ(list.entries[0].innerEnd, 260);
    EXPECT_EQ(list.entries[0].end, 270);
    EXPECT_EQ(list.entries[0].minLevel, 40);
    EXPECT_EQ(list.entries[0].minMeanLevel, (50 + 50 + 50 + 40) >> 2);

    std::vector<int32_t> shallow(20, 2000);
    shallow.insert(shallow.end(), 20, 120);
    shallow.insert(shallow.end(), 10, 2000);
    EXPECT_EQ(SilencesOf(shallow, ring).write, 0);

    // A new unit moves the thresholds: at 50, 60 is no silence.
    AvCue::SilenceListSetUnit(list, 50);
    EXPECT_EQ(list.high, 70);
    EXPECT_EQ(list.low, 35);
}

// The decision windows follow the largest enabled length; the boundary silences wait that long and
// the length's own extra time, at least 24.55 s; mode bit 0x20 adds 100 to the threshold offset.
TEST(CandidateManagerTest, WindowsByTheLargestLength) {
    struct Case {
        int32_t mode, limit1, limit2, limit3, delay, outputDelay;
    };
    for (const Case& c :
         {Case{0x0F, 23550, 38550, 68550, 71800, 137800}, Case{0x06, 23550, 38550, 38550, 41800, 77800},
          Case{0x13, 23550, 23550, 23550, 26800, 47800}, Case{0x01, 18550, 18550, 18550, 21800, 37800},
          Case{0x50, 8550, 8550, 8550, 11800, 24550}}) {
        AvCue::CandidateManager m;
        AvCue::CandidateManagerInit(m);
        AvCue::CandidateManagerSetMode(m, c.mode);
        EXPECT_EQ(m.gapLimits[0], c.limit1) << c.mode;
        EXPECT_EQ(m.gapLimits[1], c.limit2) << c.mode;
        EXPECT_EQ(m.gapLimits[2], c.limit3) << c.mode;
        EXPECT_EQ(m.decisionDelay, c.delay) << c.mode;
        AvCue::BoundarySilences b;
        AvCue::BoundarySilencesInit(b, c.mode, m.decisionDelay);
        EXPECT_EQ(b.outputDelay, c.outputDelay) << c.mode;
    }
    AvCue::CandidateManager m;
    AvCue::CandidateManagerInit(m);
    AvCue::CandidateManagerSetMode(m, 0x24);
    AvCue::CandidateManagerSetOffset(m, 7);
    EXPECT_EQ(m.offset, 107);
    AvCue::CandidateManagerSetMode(m, 0x04);
    AvCue::CandidateManagerSetOffset(m, 7);
    EXPECT_EQ(m.offset, 7);
}

AvCue::CandidateManager Detected(int32_t total, int32_t rearLevel) {
    AvCue::CandidateManager m;
    AvCue::CandidateManagerInit(m);
    m.lastTotal = total;
    m.lastRearLevel = rearLevel;
    return m;
}

// Candidates of 200 from unit 100 climb by at most 12 % a step; without the adaptive flag every
// update answers the starting unit.
TEST(LevelTrackerTest, RateLimitAndTheAdaptiveFlag) {
    for (const int32_t adaptive : {1, 0}) {
        AvCue::LevelTracker t;
        AvCue::LevelTrackerInit(t, 100, adaptive);
        int32_t now = 1000;
        for (int i = 0; i < 3; ++i) {
            AvCue::LevelTrackerNoteDetection(t, Detected(250, 50), now);
            EXPECT_EQ(AvCue::LevelTrackerUpdate(t, now), 0); // three levels are not enough
        }
        AvCue::LevelTrackerNoteDetection(t, Detected(199, 50), now); // too weak: not noted
        EXPECT_EQ(AvCue::LevelTrackerUpdate(t, now), 0);
        std::vector<int32_t> units;
        for (int i = 0; i < 3; ++i) {
            AvCue::LevelTrackerNoteDetection(t, Detected(200, 50), ++now);
            EXPECT_EQ(AvCue::LevelTrackerUpdate(t, now), 1);
            units.push_back(t.outputUnit);
        }
        EXPECT_EQ(units, adaptive == 1 ? (std::vector<int32_t>{112, 125, 140})
                                       : (std::vector<int32_t>{100, 100, 100}));
        EXPECT_EQ(t.lastUnit, 140);
    }
    // Down from 100 by at most 12 %, and never below 40.
    AvCue::LevelTracker t;
    AvCue::LevelTrackerInit(t, 45, 1);
    for (int i = 0; i < 4; ++i) {
        AvCue::LevelTrackerNoteDetection(t, Detected(300, 1), 10);
    }
    EXPECT_EQ(AvCue::LevelTrackerUpdate(t, 10), 1);
    EXPECT_EQ(t.outputUnit, 40);
}

// Periodic estimates every 5 s in the first minute, then every 180 s; without silences or loud
// seconds the estimate is the starting unit.
TEST(LevelTrackerTest, UpdateTimes) {
    AvCue::LevelTracker t;
    AvCue::LevelTrackerInit(t, 90, 1);
    std::vector<int32_t> times;
    for (int32_t now = 0; now <= 600000; now += 1000) {
        if (AvCue::LevelTrackerUpdate(t, now) == 1) {
            times.push_back(now);
            EXPECT_EQ(t.outputUnit, 90);
        }
    }
    std::vector<int32_t> expected;
    for (int32_t now = 5000; now <= 60000; now += 5000) {
        expected.push_back(now);
    }
    expected.push_back(240000);
    expected.push_back(420000);
    expected.push_back(600000);
    EXPECT_EQ(times, expected);
}

// Loud seconds: a peak of l = 6200 gives 6200 / 62 + 40 = 140 within the first minute, reached in
// steps of 12 %; quiet silences of level 20 then give (3800 x 20 + 14000) / 1000 = 90.
TEST(LevelTrackerTest, EstimatesFromPeaksAndQuietSilences) {
    AvCue::LevelTracker t;
    AvCue::LevelTrackerInit(t, 100, 1);
    AvCue::StereoRing stereo{};
    for (int s = 0; s < 5; ++s) {
        AvCue::StereoAppend(stereo, AvCue::StereoRecord{0, 6200 * 6200, 6200 * 6200});
        AvCue::LevelTrackerNoteSecond(t, stereo);
    }
    EXPECT_EQ(t.peaksPushed, 5);
    EXPECT_EQ(AvCue::LevelTrackerUpdate(t, 5000), 1);
    EXPECT_EQ(t.outputUnit, 112);
    AvCue::LoudnessRing ring;
    AvCue::SilenceList silences;
    AvCue::SilenceListInit(silences, 100);
    for (int i = 0; i < 6; ++i) {
        AvCue::Silence& s = silences.entries[silences.write & 127];
        s = AvCue::Silence{1000 * i, 1000 * i + 400, 1000 * i, 1000 * i + 400, 20, 20, {}};
        ++silences.write;
        AvCue::LevelTrackerNoteSilence(t, silences, 60000);
    }
    EXPECT_EQ(t.quietInserted, 6);
    (void)ring;
    EXPECT_EQ(AvCue::LevelTrackerUpdate(t, 60000), 1);
    EXPECT_EQ(t.outputUnit, 100); // 90 from 112, limited to 112 x 1000 / 1120
}

// ---- Signature library.

struct TempDir {
    std::filesystem::path dir;
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              (std::string("cue-pcal-") + info->name() + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    ~TempDir() { std::filesystem::remove_all(dir); }
    std::string File(const char* name) const { return (dir / name).string(); }
};

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A library file of `entries` entries (signature byte 0 = the entry's number), the count field
// `count`, level unit `unit`.
std::vector<uint8_t> LibraryFile(int32_t count, int32_t entries, int32_t unit, const char* magic = "PCAL") {
    std::vector<uint8_t> b(16 + 32 * static_cast<size_t>(entries), 0);
    std::memcpy(b.data(), magic, 4);
    AvCue::Put32(&b[4], count);
    AvCue::Put32(&b[8], 7000);
    AvCue::Put32(&b[12], unit);
    for (int32_t i = 0; i < entries; ++i) {
        uint8_t* e = &b[16 + 32 * static_cast<size_t>(i)];
        AvCue::Put32(e, i);
        AvCue::Put16(e + 4, 3);
        e[12] = static_cast<uint8_t>(i);
        e[13] = static_cast<uint8_t>(i >> 8);
    }
    return b;
}

TEST(SignatureLibraryTest, MatchesAndNewEntries) {
    SignatureLibrary* library = nullptr;
    ASSERT_EQ(SignatureLibraryCreate(&library), 0);
    ASSERT_EQ(SignatureLibraryInit(library, nullptr), 0);
    const uint8_t zero[20] = {};
    int32_t index = 0;
    int32_t distance = 0;
    EXPECT_EQ(SignatureLibraryNearest(library, zero, 0, &index, &distance), 0);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(distance, INT32_MAX);
    EXPECT_EQ(SignatureLibraryRegister(library, zero, 5, 0, 0), 0);
    EXPECT_EQ(SignatureLibraryRegister(library, zero, 9, 0, 0), 0); // the same signature again
    EXPECT_EQ(library->count, 1);
    EXPECT_EQ(library->entries[0].uses, 1);
    EXPECT_EQ(library->entries[0].position, 5);
    const uint8_t near654[20] = {25, 5, 2};  // 625 + 25 + 4
    const uint8_t at655[20] = {25, 5, 2, 1}; // 625 + 25 + 4 + 1
    EXPECT_EQ(SignatureLibraryNearest(library, near654, 0, &index, &distance), 1);
    EXPECT_EQ(distance, 654);
    EXPECT_EQ(SignatureLibraryNearest(library, at655, 0, &index, &distance), 0);
    EXPECT_EQ(distance, 655);
    EXPECT_EQ(SignatureLibraryRegister(library, at655, 11, 0, 0), 1);
    EXPECT_EQ(library->count, 2);
    EXPECT_EQ(library->entries[1].identifier, 1);
    EXPECT_EQ(library->entries[1].rank, 0);
    EXPECT_EQ(library->entries[0].rank, 1);
    EXPECT_EQ(SignatureLibraryRegister(library, zero, 12, 0, 0), 0); // touched again: most recent
    EXPECT_EQ(library->entries[0].rank, 0);
    EXPECT_EQ(library->entries[1].rank, 1);
    EXPECT_EQ(SignatureLibraryDestroy(&library), 0); // no path: nothing written
    EXPECT_EQ(library, nullptr);
}

// 5000 entries on file load 4096 and are written back most recent first; a new signature then
// replaces the least recently used entry (the last on file).
TEST(SignatureLibraryTest, FileOfMoreThanTheCapacity) {
    TempDir tmp;
    const std::string path = tmp.File("lib.pcal");
    WriteAll(path, LibraryFile(5000, 5000, 300));
    SignatureLibrary* library = nullptr;
    ASSERT_EQ(SignatureLibraryCreate(&library), 0);
    ASSERT_EQ(SignatureLibraryInit(library, path.c_str()), 0);
    EXPECT_EQ(library->count, 4096);
    EXPECT_EQ(library->unit, 200);
    EXPECT_EQ(library->entries[4095].rank, 4095);
    EXPECT_EQ(library->entries[4095].position, -1);
    const uint8_t fresh[20] = {255, 255, 255, 255, 255, 255, 255, 255};
    EXPECT_EQ(SignatureLibraryRegister(library, fresh, 3, 0, 0), 4095);
    EXPECT_EQ(SignatureLibraryDestroy(&library), 0);
    const std::vector<uint8_t> written = ReadAll(path);
    ASSERT_EQ(written.size(), 16u + 4096u * 32u);
    EXPECT_EQ(std::memcmp(written.data(), "PCAL", 4), 0);
    EXPECT_EQ(AvCue::Get32(&written[4]), 4096);
    EXPECT_EQ(AvCue::Get32(&written[8]), 7001);
    EXPECT_EQ(AvCue::Get32(&written[12]), 200);
    EXPECT_EQ(AvCue::Get32(&written[16]), 7000); // the new entry first, with the next identifier
    EXPECT_EQ(AvCue::Get16(&written[20]), 0);
    EXPECT_EQ(written[28], 255);
    for (int32_t i = 1; i < 4096; ++i) { // then the loaded ones in their order
        ASSERT_EQ(AvCue::Get32(&written[16 + 32 * static_cast<size_t>(i)]), i - 1);
    }
    EXPECT_EQ(AvCue::Get16(&written[16 + 32 + 4]), 3);
}

// Damaged files give an empty library; the unit on file is limited on reading.
TEST(SignatureLibraryTest, DamagedFilesAndUnits) {
    TempDir tmp;
    struct Case {
        std::vector<uint8_t> bytes;
        int32_t count;
        int32_t unit; // written back
    };
    std::vector<uint8_t> shortHeader = LibraryFile(2, 2, 80);
    shortHeader.resize(15);
    std::vector<uint8_t> shortEntry = LibraryFile(3, 3, 80);
    shortEntry.resize(shortEntry.size() - 1);
    const Case cases[] = {
        {LibraryFile(static_cast<int32_t>(0x80000002u), 2, 80), 0, 80},
        {LibraryFile(2, 2, 80, "PCAX"), 0, 0},
        {shortHeader, 0, 0},
        {LibraryFile(10, 3, 80), 3, 80}, // never more than the file holds
        {shortEntry, 2, 80},
        {LibraryFile(1, 1, 201), 1, 200},
        {LibraryFile(1, 1, static_cast<int32_t>(0x80000064u)), 1, 40},
        {LibraryFile(1, 1, 150), 1, 150},
    };
    for (const Case& c : cases) {
        const std::string path = tmp.File("lib.pcal");
        WriteAll(path, c.bytes);
        SignatureLibrary* library = nullptr;
        ASSERT_EQ(SignatureLibraryCreate(&library), 0);
        ASSERT_EQ(SignatureLibraryInit(library, path.c_str()), 0);
        EXPECT_EQ(library->count, c.count) << c.bytes.size();
        ASSERT_EQ(SignatureLibraryDestroy(&library), 0);
        const std::vector<uint8_t> written = ReadAll(path);
        ASSERT_EQ(written.size(), 16u + 32u * static_cast<size_t>(c.count));
        EXPECT_EQ(AvCue::Get32(&written[12]), c.unit) << c.bytes.size();
    }
    // A negative next identifier on file restarts at 0.
    {
        const std::string path = tmp.File("ids.pcal");
        std::vector<uint8_t> bytes = LibraryFile(1, 1, 80);
        AvCue::Put32(&bytes[8], -3);
        WriteAll(path, bytes);
        SignatureLibrary* library = nullptr;
        ASSERT_EQ(SignatureLibraryCreate(&library), 0);
        ASSERT_EQ(SignatureLibraryInit(library, path.c_str()), 0);
        const uint8_t far[20] = {200, 200, 200};
        ASSERT_EQ(SignatureLibraryRegister(library, far, 0, 0, 0), 1);
        EXPECT_EQ(library->entries[1].identifier, 0);
        ASSERT_EQ(SignatureLibraryDestroy(&library), 0);
        EXPECT_EQ(AvCue::Get32(&ReadAll(path)[8]), 1);
    }
    // A path over 127 characters means no file: none is read or written.
    const std::string longPath = tmp.File(std::string(130, 'x').c_str());
    SignatureLibrary* library = nullptr;
    ASSERT_EQ(SignatureLibraryCreate(&library), 0);
    ASSERT_EQ(SignatureLibraryInit(library, longPath.c_str()), 0);
    ASSERT_EQ(SignatureLibraryDestroy(&library), 0);
    EXPECT_FALSE(std::filesystem::exists(longPath));
    // The detector takes the unit on file as its starting unit and writes the library back.
    const std::string path = tmp.File("unit.pcal");
    WriteAll(path, LibraryFile(1, 1, 150));
    {
        CueTest::Detector det(14, 1, path.c_str());
        EXPECT_EQ(det.d->unit, 150);
        EXPECT_EQ(det.d->silences.high, 210);
        std::filesystem::remove(path);
    }
    EXPECT_EQ(ReadAll(path).size(), 16u + 32u);
}

// Insertion moves the later records up; it never goes before a record already handed out.
TEST(ResultQueueTest, InsertionBetweenRecords) {
    ResultQueue* queue = nullptr;
    ASSERT_EQ(ResultQueueCreate(&queue), 0);
    ASSERT_EQ(ResultQueueInit(queue, 4), 0);
    const int32_t a[9] = {1}, b[9] = {2}, c[9] = {3}, x[9] = {9};
    ASSERT_EQ(ResultQueuePush(queue, a), 0);
    ASSERT_EQ(ResultQueuePush(queue, b), 0);
    ASSERT_EQ(AvCue::ResultQueueInsert(queue, 1, c), 0);
    int32_t out[9];
    ASSERT_EQ(ResultQueuePop(queue, out), 0);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(AvCue::ResultQueueAt(queue, 0)[0], 1);     // handed out, still compared with
    ASSERT_EQ(AvCue::ResultQueueInsert(queue, 0, x), 0); // lands at the read count
    ASSERT_EQ(AvCue::ResultQueueInsert(queue, 4, a), 0);
    EXPECT_EQ(AvCue::ResultQueueInsert(queue, 4, a), AVCUE_NOTHING_MORE); // full
    std::vector<int32_t> order;
    while (ResultQueuePop(queue, out) == 0) {
        order.push_back(out[0]);
    }
    EXPECT_EQ(order, (std::vector<int32_t>{9, 3, 2, 1}));
    EXPECT_EQ(AvCue::ResultQueueAt(queue, 5), nullptr);
    ResultQueueDestroy(&queue);
}

} // namespace
