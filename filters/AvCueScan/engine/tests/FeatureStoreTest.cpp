// The feature store: its dump files and result file byte by byte, the merge with an older result
// file, silence marking, damaged files, the cut taker over a real stream, and the result queue.
#include "AvCueScanEngine/AvCueScanEngine.h"
#include "FeatureStore.h"
#include "MediaFixtures/FixturePath.h"
#include "StreamFixtures.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using TestSupport::MakeScratchFolder;
using TestSupport::ReadFileData;

struct StoreFree {
    void operator()(FeatureStore* s) const { FeatureStoreDestroy(&s); }
};
using Store = std::unique_ptr<FeatureStore, StoreFree>;

Store MakeStore(int32_t capacity, int32_t mask) {
    FeatureStore* s = nullptr;
    EXPECT_EQ(FeatureStoreCreate(&s), 0);
    EXPECT_EQ(FeatureStoreInit(s, capacity, mask), 0);
    return Store(s);
}

std::vector<uint8_t> BigEndian(std::initializer_list<int32_t> values) {
    std::vector<uint8_t> out;
    for (int32_t v : values) {
        const auto u = static_cast<uint32_t>(v);
        out.insert(out.end(), {static_cast<uint8_t>(u >> 24), static_cast<uint8_t>(u >> 16),
                               static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u)});
    }
    return out;
}

std::vector<uint8_t> Magic(const char* magic, std::initializer_list<int32_t> values) {
    std::vector<uint8_t> out(magic, magic + 4);
    const std::vector<uint8_t> rest = BigEndian(values);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// Appends one record of `bit`'s section, every byte `value`.
void Produce(FeatureStore* store, int32_t bit, uint8_t value) {
    AvCue::RecordSection& s = AvCue::RecordSectionOf(store, bit);
    uint8_t* record = AvCue::NextRecord(s);
    ASSERT_NE(record, nullptr);
    std::fill(record, record + s.recordLength, value);
    ++s.produced;
}

void ProduceCut(FeatureStore* store, int32_t time) {
    AvCue::CutSection& c = store->cuts;
    c.ring[c.produced % c.capacity] = {time, 1};
    ++c.produced;
}

// A recording's dumps as the filter leaves them: two audio steps, one picture step, one cut.
std::string RecordDumps(const std::string& folder) {
    const std::string base = folder + "/rec";
    Store store = MakeStore(1, 0x1F);
    EXPECT_EQ(FeatureStoreOpenDumps(base.c_str(), store.get(), 0x1F), 0);
    for (uint8_t step : {10, 20}) {
        Produce(store.get(), 0x01, step);
        Produce(store.get(), 0x02, static_cast<uint8_t>(step + 1));
        EXPECT_EQ(FeatureStoreFlush(store.get(), 0x03), 0);
    }
    Produce(store.get(), 0x04, 7);
    Produce(store.get(), 0x08, 8);
    EXPECT_EQ(FeatureStoreFlush(store.get(), 0x0C), 0);
    ProduceCut(store.get(), 20000000);
    EXPECT_EQ(FeatureStoreFlush(store.get(), 0x10), 0);
    EXPECT_EQ(FeatureStoreCloseDumps(store.get(), 0x1F), 0);
    return base;
}

TEST(FeatureStoreTest, DumpHeadersAsOpened) {
    const std::string base = MakeScratchFolder("dumps") + "/rec";
    Store store = MakeStore(1, 0x1F);
    ASSERT_EQ(FeatureStoreOpenDumps(base.c_str(), store.get(), 0x1F), 0);
    struct Case {
        const char* extension;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {{"zqa", Magic("ZQXA", {3, 0, 32, 256, 0})},
                          {"zqp", Magic("ZQXP", {3, 0, 4, 256, 0})},
                          {"zqv", Magic("ZQXV", {130, 0, 64, 500, 0})},
                          {"zqq", Magic("ZQXQ", {130, 0, 4, 500, 0})},
                          {"zqc", Magic("ZQXC", {0, 0})}};
    for (const Case& c : cases) {
        EXPECT_EQ(ReadFileData(base + "." + c.extension), c.bytes) << c.extension;
    }
    // An open dump is not opened twice.
    EXPECT_EQ(FeatureStoreOpenDumps(base.c_str(), store.get(), 0x01), AVCUE_FILE);
    EXPECT_EQ(FeatureStoreFlush(store.get(), 0x40), AVCUE_FILE); // no event dump open
}

// Records reach the dumps at each flush; closing writes the counts; a cut beyond 24 bits keeps its low
// 24 bits (20,000,000 ms: 0x10 then 3,222,784).
TEST(FeatureStoreTest, FlushedRecordsAndCountsInTheDumps) {
    const std::string base = RecordDumps(MakeScratchFolder("flush"));
    std::vector<uint8_t> audio = Magic("ZQXA", {3, 2, 32, 256, 0});
    audio.insert(audio.end(), 32, 10);
    audio.insert(audio.end(), 32, 20);
    EXPECT_EQ(ReadFileData(base + ".zqa"), audio);
    std::vector<uint8_t> cuts = Magic("ZQXC", {0, 1});
    cuts.insert(cuts.end(), {0x10, 0x31, 0x2D, 0x00});
    EXPECT_EQ(ReadFileData(base + ".zqc"), cuts);
    EXPECT_EQ(3222784, 0x312D00);
    EXPECT_EQ(ReadFileData(base + ".zqq").size(), 24u + 4u);
}

// The result file: "ZQXF", 0, format 0, version 19, the seven lengths, twelve zero bytes, then each
// section exactly as its dump, in mask order; a second finalize gives the same bytes.
TEST(FeatureStoreTest, FinalizeWritesTheSectionsInMaskOrder) {
    const std::string folder = MakeScratchFolder("finalize");
    const std::string base = RecordDumps(folder);
    const std::string result = folder + "/result";
    EXPECT_EQ(FeatureStoreFinalize(result.c_str(), base.c_str()), 0x1F);
    const std::vector<uint8_t> bytes = ReadFileData(result + ".zqf");
    std::vector<uint8_t> expected = {'Z', 'Q', 'X', 'F', 0, 0, 0, 19};
    const std::vector<uint8_t> lengths = BigEndian({24 + 64, 24 + 8, 24 + 64, 24 + 4, 12 + 4, 0, 0, 0, 0, 0});
    expected.insert(expected.end(), lengths.begin(), lengths.end());
    for (const char* extension : {"zqa", "zqp", "zqv", "zqq", "zqc"}) {
        const std::vector<uint8_t> dump = ReadFileData(base + "." + extension);
        expected.insert(expected.end(), dump.begin(), dump.end());
    }
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(FeatureStoreFinalize(result.c_str(), base.c_str()), 0x1F);
    EXPECT_EQ(ReadFileData(result + ".zqf"), bytes);
    EXPECT_EQ(FeatureStoreRemoveDumps(base.c_str(), 0x1F), 0);
    // Without dumps the old file stays as it was.
    EXPECT_EQ(FeatureStoreFinalize(result.c_str(), base.c_str()), 0x1F);
    EXPECT_EQ(ReadFileData(result + ".zqf"), bytes);
}

// Sections the dumps lack keep the old result file's content; with the old file's format byte 1 it
// counts as absent.
TEST(FeatureStoreTest, MergeKeepsOldSectionsUnlessTheFormatByteRefusesTheFile) {
    const std::string folder = MakeScratchFolder("merge");
    const std::string base = RecordDumps(folder);
    const std::string result = folder + "/result";
    {
        // An old file with a text section only.
        Store old = MakeStore(1, 0x20);
        old->text.values[1] = 77;
        ASSERT_EQ(FeatureStoreWriteResultFile(result.c_str(), old.get(), 0x20), 0);
    }
    std::vector<uint8_t> oldFile = ReadFileData(result + ".zqf");
    ASSERT_EQ(oldFile.size(), 48u + 12u + 27u);
    EXPECT_EQ(FeatureStoreFinalize(result.c_str(), base.c_str()), 0x3F);
    Store merged = MakeStore(1, 0);
    EXPECT_EQ(FeatureStoreReadResultFile(result.c_str(), merged.get(), 0xFF), 0x3F);
    EXPECT_EQ(merged->text.values[1], 77);
    EXPECT_EQ(merged->records[0].produced, 2);

    oldFile[6] = 1;
    TestSupport::WriteFileBytes(result + ".zqf", std::string(oldFile.begin(), oldFile.end()));
    Store refused = MakeStore(1, 0);
    EXPECT_EQ(FeatureStoreReadResultFile(result.c_str(), refused.get(), 0xFF), AVCUE_WRONG_FORMAT);
    EXPECT_EQ(FeatureStoreFinalize(result.c_str(), base.c_str()), 0x1F);
    Store fresh = MakeStore(1, 0);
    EXPECT_EQ(FeatureStoreReadResultFile(result.c_str(), fresh.get(), 0xFF), 0x1F);
    EXPECT_FALSE(fresh->text.present);
}

TEST(FeatureStoreTest, SilenceRunsWithACutBecomeEvents) {
    struct Case {
        int quiet;          // quiet steps after two loud ones
        bool loudAfter;     // the run ends
        int32_t cut;        // ms, -1 for none
        int32_t kind2Start; // an existing kind-2 event from here for 3000 ms, -1 for none
        size_t events;
    };
    const Case cases[] = {
        {10, true, 1000, -1, 1}, // {512, 2560, 1}
        {9, true, 1000, -1, 0},  // too short
        {10, true, -1, -1, 0},   // no cut inside
        {10, true, 3072, -1, 0}, // the cut at the run's end is outside it
        {12, false, 1000, -1, 0}, // the run never ends
        {10, true, 1000, -1000, 0}, // a kind-2 event holds start - 1000
    };
    for (const Case& c : cases) {
        const int steps = 2 + c.quiet + (c.loudAfter ? 2 : 0);
        Store store = MakeStore(steps, 0x52);
        for (int i = 0; i < steps; ++i) {
            const bool quiet = i >= 2 && i < 2 + c.quiet;
            Produce(store.get(), 0x02, quiet ? 2 : 3);
        }
        if (c.cut >= 0) {
            ProduceCut(store.get(), c.cut);
        }
        AvCue::EventSection& events = store->events;
        events.produced = 0;
        if (c.kind2Start != -1) {
            events.ring[0] = {{c.kind2Start, 3000, 2, 0, 0, 0, 0, 0}};
            events.produced = 1;
        }
        const int32_t before = events.produced;
        ASSERT_EQ(FeatureStoreMarkSilences(store.get()), 0);
        ASSERT_EQ(static_cast<size_t>(events.produced - before), c.events) << c.quiet << " " << c.cut;
        if (c.events == 1) {
            const int32_t* v = events.ring[(events.produced - 1) % events.capacity].values;
            EXPECT_EQ(std::vector<int32_t>(v, v + 8), (std::vector<int32_t>{512, 2560, 1, 0, 0, 0, 0, 0}));
        }
    }
}

TEST(FeatureStoreTest, LevelCoding) {
    struct Case {
        int32_t v;
        uint8_t c;
        int32_t decoded;
    };
    const Case cases[] = {{-5, 0, 0},     {0, 0, 0},        {63, 63, 63},     {64, 64, 66},
                          {319, 127, 318}, {320, 128, 328}, {1343, 191, 1336}, {1344, 192, 1376},
                          {5375, 254, 5344}, {100000, 254, 5344}};
    for (const Case& c : cases) {
        EXPECT_EQ(AvCue::EncodeLevel(c.v), c.c) << c.v;
        EXPECT_EQ(AvCue::DecodeLevel(c.c), c.decoded) << c.v;
    }
}

// Damaged dumps and result files give negative codes and no reads past what the files hold; the
// merge refuses them, and a later merge of sound files works.
TEST(FeatureStoreTest, DamagedFilesGiveNegativeCodes) {
    const std::string folder = MakeScratchFolder("damaged");
    const std::string base = RecordDumps(folder);
    const std::string result = folder + "/result";
    const std::vector<uint8_t> audio = ReadFileData(base + ".zqa");
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t finalize;
    };
    std::vector<uint8_t> truncated(audio.begin(), audio.end() - 10);
    std::vector<uint8_t> huge = audio;
    huge[8] = 0x7F; // count 0x7F000002
    std::vector<uint8_t> badKind = audio;
    badKind[7] = 9;
    const Case cases[] = {{"truncated", truncated, AVCUE_FILE},
                          {"huge count", huge, AVCUE_FILE},
                          {"bad kind", badKind, 0x1E}, // not taken as a dump: the rest is merged
                          {"header only half", std::vector<uint8_t>(audio.begin(), audio.begin() + 10), 0x1E}};
    for (const Case& c : cases) {
        TestSupport::WriteFileBytes(base + ".zqa", std::string(c.bytes.begin(), c.bytes.end()));
        std::remove((result + ".zqf").c_str());
        EXPECT_EQ(FeatureStoreFinalize(result.c_str(), base.c_str()), c.finalize) << c.what;
    }
    TestSupport::WriteFileBytes(base + ".zqa", std::string(audio.begin(), audio.end()));
    ASSERT_EQ(FeatureStoreFinalize(result.c_str(), base.c_str()), 0x1F);
    const std::vector<uint8_t> good = ReadFileData(result + ".zqf");

    // Result files whose lengths or sections do not hold.
    std::vector<std::vector<uint8_t>> results;
    results.emplace_back(good.begin(), good.begin() + 40);
    {
        std::vector<uint8_t> b = good;
        b[8] = 0x40; // section 0x01 longer than the file
        results.push_back(b);
    }
    {
        std::vector<uint8_t> b = good;
        b[11] = static_cast<uint8_t>(b[11] - 32); // section 0x01 one record shorter than its count
        results.push_back(b);
    }
    {
        std::vector<uint8_t> b = good;
        b[0] = 'X';
        results.push_back(b);
    }
    for (size_t i = 0; i < results.size(); ++i) {
        TestSupport::WriteFileBytes(result + ".zqf", std::string(results[i].begin(), results[i].end()));
        Store store = MakeStore(1, 0);
        EXPECT_LT(FeatureStoreReadResultFile(result.c_str(), store.get(), 0xFF), 0) << i;
        // The merge takes such a file for none.
        EXPECT_EQ(FeatureStoreFinalize(result.c_str(), base.c_str()), 0x1F) << i;
        EXPECT_EQ(ReadFileData(result + ".zqf"), good) << i;
    }
    EXPECT_EQ(FeatureStoreFinalize(nullptr, base.c_str()), AVCUE_MISSING);
}

// Over the NTSC scenes stream: the one cut moves into the cut section once, at 1035 ms.
TEST(FeatureStoreTest, TakeCutsMovesTheScannersCuts) {
    VideoScanner* scanner = nullptr;
    ASSERT_EQ(VideoScannerCreate(&scanner), 0);
    ASSERT_EQ(VideoScannerInit(scanner, 1, 5), 0);
    Store unsized = MakeStore(1, 0x01);
    EXPECT_EQ(FeatureStoreTakeCuts(unsized.get(), scanner), AVCUE_MISSING);
    Store store = MakeStore(4, 0x10);
    const std::vector<uint8_t> bytes = AvCueTest::ReadBytes(MediaFixtures::FixturePath("cue_scenes_ntsc.m2v"));
    int moves = 0;
    for (size_t at = 0; at < bytes.size(); at += 2048) {
        const int32_t r = VideoScannerFeed(scanner, bytes.data() + at, 0, 0,
                                           static_cast<int32_t>(std::min<size_t>(2048, bytes.size() - at)));
        if (r & 1) {
            const int32_t taken = FeatureStoreTakeCuts(store.get(), scanner);
            EXPECT_EQ(taken, r == 3 ? 2 : 0);
            moves += taken == 2;
        }
    }
    EXPECT_EQ(moves, 1);
    ASSERT_EQ(store->cuts.produced, 1);
    EXPECT_EQ(store->cuts.ring[0].time, 1035);
    EXPECT_EQ(store->cuts.ring[0].kind, 1);
    VideoScannerDestroy(&scanner);
}

// The modules driven as the marker filter drives them (rings of one record, each written to its dump
// as soon as it exists), over the NTSC scenes stream and two seconds of a tone: the result file holds
// five picture record pairs, six audio record pairs and the one cut.
TEST(FeatureStoreTest, TheFiltersCallOrderGivesTheResultFile) {
    const std::string folder = MakeScratchFolder("pipeline");
    const std::string base = folder + "/rec";
    Store store = MakeStore(1, 0x1F);
    AudioLevels* levels = nullptr;
    FrameSignature* signature = nullptr;
    VideoScanner* scanner = nullptr;
    AudioFormat* format = nullptr;
    ASSERT_EQ(AudioLevelsCreate(&levels), 0);
    ASSERT_EQ(AudioLevelsInit(levels), 0);
    ASSERT_EQ(FrameSignatureCreate(&signature), 0);
    ASSERT_EQ(FrameSignatureInit(signature), 0);
    ASSERT_EQ(VideoScannerCreate(&scanner), 0);
    ASSERT_EQ(VideoScannerInit(scanner, 1, 5), 0);
    ASSERT_EQ(AudioFormatCreate(&format), 0);
    EXPECT_EQ(format->bitsPerSample, 16);
    ASSERT_EQ(FeatureStoreOpenDumps(base.c_str(), store.get(), 0x1F), 0);

    const std::vector<uint8_t> video = AvCueTest::ReadBytes(MediaFixtures::FixturePath("cue_scenes_ntsc.m2v"));
    for (size_t at = 0; at < video.size(); at += 2048) {
        const int32_t r = VideoScannerFeed(scanner, video.data() + at, 0, 0,
                                           static_cast<int32_t>(std::min<size_t>(2048, video.size() - at)));
        ASSERT_GE(r, 0);
        if ((r & 1) == 0) {
            continue;
        }
        if (FeatureStoreTakeCuts(store.get(), scanner) == 2) {
            EXPECT_EQ(FeatureStoreFlush(store.get(), 0x10), 0);
        }
        if (FrameSignatureSample(store.get(), signature, scanner) == 1) {
            EXPECT_EQ(FeatureStoreFlush(store.get(), 0x0C), 0);
        }
    }
    std::vector<int16_t> pcm(2 * 1152);
    for (int block = 0; block * 1152 < 96000; ++block) {
        for (int i = 0; i < 1152; ++i) {
            pcm[static_cast<size_t>(2 * i)] = pcm[static_cast<size_t>(2 * i + 1)] =
                static_cast<int16_t>(6000 * std::sin(2 * M_PI * 1000 * (block * 1152 + i) / 48000.0));
        }
        format->sampleRate = 48000;
        format->channels = 2;
        format->data = pcm.data();
        format->samples = std::min(1152, 96000 - block * 1152);
        if (AudioLevelsFeed(store.get(), format, levels) == 1) {
            EXPECT_EQ(FeatureStoreFlush(store.get(), 0x03), 0);
        }
    }
    ASSERT_EQ(FeatureStoreCloseDumps(store.get(), 0x1F), 0);
    ASSERT_EQ(FeatureStoreFinalize(base.c_str(), base.c_str()), 0x1F);
    ASSERT_EQ(FeatureStoreRemoveDumps(base.c_str(), 0x1F), 0);
    EXPECT_TRUE(ReadFileData(base + ".zqa").empty());

    Store result = MakeStore(1, 0);
    ASSERT_EQ(FeatureStoreReadResultFile(base.c_str(), result.get(), 0xFF), 0x1F);
    EXPECT_EQ(result->records[0].produced, 6);
    EXPECT_EQ(result->records[1].produced, 6);
    EXPECT_EQ(result->records[2].produced, 5);
    EXPECT_EQ(result->records[3].produced, 5);
    ASSERT_EQ(result->cuts.produced, 1);
    EXPECT_EQ(result->cuts.ring[0].time, 1035);
    EXPECT_EQ(result->version, 19);
    // The first picture is black: its brightness bytes are those of RGB 16.
    EXPECT_EQ(result->records[3].ring[0], 16);
    EXPECT_EQ(result->records[3].ring[1], 16);

    AudioFormatDestroy(&format);
    VideoScannerDestroy(&scanner);
    FrameSignatureDestroy(&signature);
    AudioLevelsDestroy(&levels);
    EXPECT_EQ(format, nullptr);
}

TEST(ResultQueueTest, RingOfRecordsOldestFirst) {
    ResultQueue* queue = nullptr;
    ASSERT_EQ(ResultQueueCreate(&queue), 0);
    ASSERT_EQ(ResultQueueInit(queue, 3), 0); // capacity 4
    int32_t record[9] = {5, 5, 5, 5, 5, 5, 5, 5, 5};
    EXPECT_EQ(ResultQueuePop(queue, record), AVCUE_QUEUE_EMPTY);
    EXPECT_EQ(std::count(record, record + 9, 0), 9);
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t r[9] = {1000 * i, 15, 0, 0, 0, 0, 0, 0, i};
        EXPECT_EQ(ResultQueuePush(queue, r), 0);
    }
    const int32_t extra[9] = {};
    EXPECT_EQ(ResultQueuePush(queue, extra), AVCUE_NOTHING_MORE);
    for (int32_t i = 0; i < 4; ++i) {
        ASSERT_EQ(ResultQueuePop(queue, record), 0);
        EXPECT_EQ(record[0], 1000 * i);
        EXPECT_EQ(record[8], i);
    }
    EXPECT_EQ(ResultQueuePop(queue, record), AVCUE_QUEUE_EMPTY);
    ASSERT_EQ(ResultQueueInit(queue, 0), 0); // 128
    for (int32_t i = 0; i < 128; ++i) {
        EXPECT_EQ(ResultQueuePush(queue, extra), 0);
    }
    EXPECT_EQ(ResultQueuePush(queue, extra), AVCUE_NOTHING_MORE);
    EXPECT_EQ(ResultQueueDestroy(&queue), 0);
    EXPECT_EQ(queue, nullptr);
}

} // namespace
