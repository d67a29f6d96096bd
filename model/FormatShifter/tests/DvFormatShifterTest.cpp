// The DV format shifter: its configuration rules, the pipeline each input selects, the AC-3 rate codes,
// and conversions read back with libavformat.
#include "DvConvertFilterGraph.h"
#include "DvFormatShifter.h"
#include "StreamProbe.h"

#include "CoreKit/LFile.h"
#include "FormatShifter/LDvFormatShifterResult.h"
#include "MediaFixtures/FixturePath.h"
#include "QelThread/QelObserver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace Velmora;
using FormatShifterTesting::ProbeStream;

namespace {

// Drives DvFormatShifter from its setters to its final report. The fixture gives each test a
// scratch folder, and RunToEnd attaches a Recorder, starts the shifter, waits for it and returns
// the records copied during the run. Tests check the last record's code and error and, for real
// conversions, measure the written file or open it with ProbeStream. An input has to be set before
// an output, and both before Start. FileAt widens a path byte by byte, so it is meant for ASCII
// paths.
LFile FileAt(const std::string& path) { return LFile(LString(std::u16string(path.begin(), path.end())), 0); }

// Keeps each reported record by value, so the list does not depend on how long the reported object
// lives. The lock is there because a report can arrive on the shifter's thread while the test
// thread reads.
class Recorder : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        std::lock_guard<std::mutex> lock(m_lock);
        // The record comes untyped, so the cast holds only for an observable that reports
        // LDvFormatShifterResult.
        m_records.push_back(*static_cast<LDvFormatShifterResult*>(record));
    }
    // The copy is made under the lock, so the caller can walk it while further records arrive.
    std::vector<LDvFormatShifterResult> Records() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_records;
    }

private:
    std::mutex m_lock;
    std::vector<LDvFormatShifterResult> m_records;
};

class DvFormatShifterTest : public testing::Test {
protected:
    void SetUp() override {
        // The running test's name is part of the path, so tests run side by side in separate
        // processes do not share files.
        m_folder = std::filesystem::temp_directory_path() /
                   ("dvshifter_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run may have left, since TearDown did not get to run
        // then.
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }
    std::string Out(const std::string& name) const { return (m_folder / name).string(); }

    // Runs `shifter` to its end and answers the notify codes reported.
    std::vector<LDvFormatShifterResult> RunToEnd(DvFormatShifter& shifter) {
        Recorder recorder;
        shifter.AddObserver(&recorder);
        // These are EXPECT checks because gtest's ASSERT macros return without a value and do not
        // compile in a function that returns a list.
        EXPECT_TRUE(shifter.Start());
        EXPECT_TRUE(shifter.Wait(-1));
        // The recorder is a local, so it has to be detached before this function returns; the wait
        // above comes first so that the final record is in the list.
        shifter.RemoveObserver(&recorder);
        return recorder.Records();
    }

    std::filesystem::path m_folder;
};

TEST_F(DvFormatShifterTest, ConfigurationIsRefusedByTheRules) {
    const LFile in = FileAt("/tmp/in.avi");
    const LFile out = FileAt("/tmp/out.ac3");
    DvFormatShifter shifter;
    EXPECT_FALSE(shifter.SetOutputAudioFile(out, 2, 0)) << "no input yet";
    // Together with the accepted rows of the next test this covers codes 0 to 9: 1, 2, 3, 5, 8 and
    // 9 are taken, the others are not.
    for (int32_t code : {0, 4, 6, 7}) EXPECT_FALSE(shifter.SetInputFile(in, code)) << code;
    for (int32_t code : {0, 2}) EXPECT_FALSE(shifter.SetInputAudioFile(in, code)) << code;
    ASSERT_TRUE(shifter.SetInputFile(in, 2));

    struct AudioCase {
        int32_t code;
        uint32_t bitRate;
        bool accepted;
    };
    // For output code 2 the tested rates put the lower limit at 80000: 79999 is refused and 80000
    // accepted, with 0 let through as an exception.
    const AudioCase audio[] = {{2, 64000, false}, {2, 79999, false}, {2, 1, false}, {2, 0, true},
                               {2, 80000, true},  {1, 0, true},      {3, 0, true}};
    for (const AudioCase& c : audio) EXPECT_EQ(shifter.SetOutputAudioFile(out, c.code, c.bitRate), c.accepted) << c.code << " " << c.bitRate;
    for (int32_t code = 4; code <= 9; ++code) EXPECT_FALSE(shifter.SetOutputAudioFile(out, code, 0)) << code;
    // Code 3 is not in this list: the setter takes it, and with a DV input it fails only when the
    // pipeline is built, as a later test shows.
    for (int32_t code : {1, 2, 6}) EXPECT_FALSE(shifter.SetOutputVideoFile(out, code, 0)) << code;
    EXPECT_TRUE(shifter.SetOutputVideoFile(out, 5, 0));

    // With a sound input no video output is accepted, nor an audio output of the input's own code.
    DvFormatShifter sound;
    ASSERT_TRUE(sound.SetInputAudioFile(in, 3));
    EXPECT_FALSE(sound.SetOutputVideoFile(out, 5, 0));
    EXPECT_FALSE(sound.SetOutputAudioFile(out, 3, 0));

    DvFormatShifter empty;
    // A refused Start leaves the object usable: the same shifter then takes an input and is
    // refused again for want of an output.
    EXPECT_FALSE(empty.Start()) << "no input";
    ASSERT_TRUE(empty.SetInputAudioFile(in, 3));
    EXPECT_FALSE(empty.Start()) << "no output";
}

TEST_F(DvFormatShifterTest, EachInputCodePicksItsPipelineKind) {
    struct Case {
        int32_t videoCode;
        int32_t audioCode;
        int32_t kind;
    };
    // Each row has exactly one non-zero input code. The two setters number their inputs
    // separately: code 5 gives kind 4 as a movie input but kind 1 as a sound input.
    const Case cases[] = {{0, 1, 6}, {0, 3, 5}, {0, 4, 7}, {0, 5, 1}, {0, 6, 2}, {0, 7, 3}, {0, 8, 4},
                          {0, 9, 0}, {1, 0, 1}, {2, 0, 2}, {3, 0, 3}, {5, 0, 4}, {8, 0, 0}, {9, 0, 0}};
    const LFile in = FileAt("/tmp/in");
    for (const Case& c : cases) {
        DvFormatShifter shifter;
        ASSERT_TRUE(c.audioCode ? shifter.SetInputAudioFile(in, c.audioCode) : shifter.SetInputFile(in, c.videoCode));
        EXPECT_EQ(shifter.GetGraphKind(), c.kind) << c.videoCode << "/" << c.audioCode;
    }
    // The last input set wins and clears the other code.
    DvFormatShifter shifter;
    ASSERT_TRUE(shifter.SetInputFile(in, 2));
    ASSERT_TRUE(shifter.SetInputAudioFile(in, 4));
    // Kind 7 is the row for sound code 4. Had the earlier movie code 2 survived, the answer would
    // be 2.
    EXPECT_EQ(shifter.GetGraphKind(), 7);
}

TEST(Ac3BitRateCodeTest, RatesMapToTheHighestCodeNotAbove) {
    // The pairs sit on both sides of a step: 95999 still gives 5 and 96000 gives 6. Both ends are
    // clamped, so 0 gives 5 and 640000 gives no more than 15.
    const std::pair<uint32_t, int32_t> cases[] = {{0, 5},       {80000, 5},  {95999, 5},  {96000, 6},
                                                  {100000, 6},  {191999, 9}, {192000, 10}, {447999, 14},
                                                  {448000, 15}, {640000, 15}};
    for (const auto& [rate, code] : cases) EXPECT_EQ(Ac3BitRateCode(rate), code) << rate;
    // The way back for an exact step: 192000 maps to code 10 above, and code 10 to 192000.
    EXPECT_EQ(Ac3BitRateOfCode(10), 192000u);
}

TEST_F(DvFormatShifterTest, SoundInputsBecomeWaveAc3AndPcm) {
    struct Case {
        const char* fixture;
        int32_t inputCode;
        int32_t outputCode;
        uint32_t bitRate;
        const char* format;
        const char* codec;
        int channels;
        // Zero means that the rate of the output is not checked.
        int64_t audioBitRate;
    };
    // In the row with output code 1 the format and codec columns go unread: raw PCM has no header
    // to probe, so its size is measured instead.
    const Case cases[] = {
        {"tone.mp3", 4, 3, 0, "wav", "pcm_s16le", 2, 0},
        {"tone.wav", 3, 2, 192000, "ac3", "ac3", 2, 192000},
        {"tone.pcm", 1, 3, 0, "wav", "pcm_s16le", 2, 0},
        {"dv_ntsc.avi", 6, 3, 0, "wav", "pcm_s16le", 2, 0},
        {"tone.mp3", 4, 1, 0, "s16le", "pcm_s16le", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture + std::string(" to ") + std::to_string(c.outputCode));
        const std::string out = Out("out" + std::to_string(c.outputCode));
        // Three rows write output code 3 under the same name, so the earlier result is removed to
        // keep it from passing for the new one.
        std::filesystem::remove(out);
        DvFormatShifter shifter;
        ASSERT_TRUE(shifter.SetInputAudioFile(FileAt(MediaFixtures::FixturePath(c.fixture)), c.inputCode));
        ASSERT_TRUE(shifter.SetOutputAudioFile(FileAt(out), c.outputCode, c.bitRate));
        const auto records = RunToEnd(shifter);
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records.back().GetResult(), LDvFormatShifterResult::NOTIFY_COMPLETED);
        EXPECT_EQ(records.back().GetProgress(), 100u);
        if (c.outputCode == 1) {
            // Raw PCM: 48000 Hz 16-bit stereo, about 1.5 s.
            const auto size = std::filesystem::file_size(out);
            // A frame is 4 bytes, so one second takes 48000 * 4 = 192000 bytes and 1.5 s about
            // 288000.
            EXPECT_NEAR(static_cast<double>(size) / 192000.0, 1.5, 0.1);
            continue;
        }
        const auto probed = ProbeStream(out);
        ASSERT_TRUE(probed.opened);
        EXPECT_EQ(probed.format, c.format);
        EXPECT_EQ(probed.audioCodec, c.codec);
        EXPECT_EQ(probed.sampleRate, 48000);
        EXPECT_EQ(probed.channels, c.channels);
        EXPECT_NEAR(static_cast<double>(probed.samples) / 48000.0, 1.5, 0.1);
        if (c.audioBitRate) {
            EXPECT_EQ(probed.bitRate, c.audioBitRate);
        }
        // Codec, rate and length would also be right for a track of pure silence, so the content
        // is checked too.
        EXPECT_FALSE(probed.silent);
    }
}

TEST_F(DvFormatShifterTest, MovieInputsSplitIntoAVideoStreamAndTheirSound) {
    struct Case {
        const char* fixture;
        int32_t inputCode;
        int32_t videoCode;
        int32_t audioCode; // 0: no sound output
        const char* videoCodec;
        int width;
        int height;
        int64_t pictures;
        // Null where there is no sound output or where it is raw PCM, which is measured by size.
        const char* audioFormat;
    };
    // 45 pictures at 29.97 per second and 38 at 25 per second both last about 1.5 s, which is the
    // sound length expected below.
    const Case cases[] = {
        // DV-to-MPEG writer, mode 2; the AC-3 encoder keeps its default rate.
        {"dv_ntsc.avi", 2, 5, 2, "mpeg2video", 720, 480, 45, "ac3"},
        {"dv_ntsc.dv", 1, 5, 1, "mpeg2video", 720, 480, 45, nullptr},
        // The media engine's elementary stream.
        {"dv_ntsc.dv", 1, 4, 0, "mpeg2video", 720, 480, 45, nullptr},
        {"dv_pal_wide.avi", 2, 7, 0, "mpeg2video", 720, 576, 38, nullptr},
        // The video dump: the stream copied.
        {"mpeg1.mpg", 3, 5, 3, "mpeg1video", 352, 288, 38, "wav"},
        {"dvd.vob", 5, 3, 0, "mpeg2video", 720, 480, 45, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture + std::string(" video ") + std::to_string(c.videoCode));
        // Three rows share the name video5.m2v, so each run has to replace the earlier stream; a
        // leftover MPEG-2 file would fail the MPEG-1 row by its codec and picture count.
        const std::string video = Out("video" + std::to_string(c.videoCode) + ".m2v");
        const std::string audio = Out("audio" + std::to_string(c.audioCode));
        DvFormatShifter shifter;
        ASSERT_TRUE(shifter.SetInputFile(FileAt(MediaFixtures::FixturePath(c.fixture)), c.inputCode));
        ASSERT_TRUE(shifter.SetOutputVideoFile(FileAt(video), c.videoCode, 6000000));
        // An AC-3 rate is asked for, but with a DV input's video the encoder keeps its default.
        const uint32_t audioRate = c.audioCode == 2 ? 448000 : 0;
        if (c.audioCode) {
            ASSERT_TRUE(shifter.SetOutputAudioFile(FileAt(audio), c.audioCode, audioRate));
        }
        const auto records = RunToEnd(shifter);
        ASSERT_FALSE(records.empty());
        // A graph that has already finished by the first look at its state reports no start, only
        // its completion; one still running reports its start first.
        if (records.size() > 1) {
            EXPECT_EQ(records.front().GetResult(), LDvFormatShifterResult::NOTIFY_STARTED);
        }
        // Fatal on purpose: after a failed run the probes below would only add misleading errors
        // about the file.
        ASSERT_EQ(records.back().GetResult(), LDvFormatShifterResult::NOTIFY_COMPLETED);
        EXPECT_EQ(records.back().GetOutputVideoFile().GetPathName().Text(), FileAt(video).GetPathName().Text());
        const auto probed = ProbeStream(video);
        ASSERT_TRUE(probed.opened);
        EXPECT_EQ(probed.videoCodec, c.videoCodec);
        EXPECT_EQ(probed.width, c.width);
        EXPECT_EQ(probed.height, c.height);
        EXPECT_EQ(probed.pictures, c.pictures);
        if (c.audioFormat) {
            const auto sound = ProbeStream(audio);
            EXPECT_EQ(sound.format, c.audioFormat);
            EXPECT_EQ(sound.sampleRate, 48000);
            EXPECT_NEAR(static_cast<double>(sound.samples) / 48000.0, 1.5, 0.1);
            if (audioRate != 0) {
                // The setter was given 448000, so a different rate in the file shows that the
                // request did not reach the encoder.
                EXPECT_NE(sound.bitRate, audioRate);
            }
        } else if (c.audioCode == 1) {
            EXPECT_NEAR(static_cast<double>(std::filesystem::file_size(audio)) / 192000.0, 1.5, 0.1);
        }
    }
}

TEST_F(DvFormatShifterTest, AVideoCodeTheWriterDoesNotKnowFailsTheBuild) {
    // DV input with output video code 3: not a writer mode, so the whole pipeline fails.
    DvFormatShifter shifter;
    ASSERT_TRUE(shifter.SetInputFile(FileAt(MediaFixtures::FixturePath("dv_ntsc.avi")), 2));
    ASSERT_TRUE(shifter.SetOutputVideoFile(FileAt(Out("bad.m2v")), 3, 0));
    ASSERT_TRUE(shifter.SetOutputAudioFile(FileAt(Out("bad.ac3")), 2, 0));
    const auto records = RunToEnd(shifter);
    // Start itself succeeds, as RunToEnd expects. The failed build then shows up as a single
    // failed record, with no started record before it.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].GetResult(), LDvFormatShifterResult::NOTIFY_FAILED);
    EXPECT_EQ(records[0].GetError(), LDvFormatShifterResult::ERROR_FAILED);

    // The media engine's path with an input it cannot open: error 4.
    { std::ofstream(Out("junk.dv"), std::ios::binary).write("junk", 4); }
    DvFormatShifter engine;
    // The setter goes by the code and not by the content, so four junk bytes are accepted here and
    // rejected only during the run.
    ASSERT_TRUE(engine.SetInputFile(FileAt(Out("junk.dv")), 1));
    ASSERT_TRUE(engine.SetOutputVideoFile(FileAt(Out("junk.m2v")), 4, 0));
    const auto failed = RunToEnd(engine);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].GetResult(), LDvFormatShifterResult::NOTIFY_FAILED);
    // The error differs from the ERROR_FAILED of the first half, so a client can tell the two
    // failures apart.
    EXPECT_EQ(failed[0].GetError(), LDvFormatShifterResult::ERROR_RENDER_INCOMPLETE);
}

TEST_F(DvFormatShifterTest, MovieWithoutSoundToPcmIsPaddedToItsLength) {
    const std::string movie = MediaFixtures::FixturePath("dv_pal_wide.avi");
    const int64_t length = MediaDurationMs(movie);
    ASSERT_GT(length, 0);

    // The file gets three bytes before the run, so the size check below can tell appending from
    // overwriting.
    const std::string pcm = Out("silence.pcm");
    { std::ofstream(pcm, std::ios::binary).write("\1\2\3", 3); }
    DvFormatShifter shifter;
    ASSERT_TRUE(shifter.SetInputFile(FileAt(movie), 2));
    ASSERT_TRUE(shifter.SetOutputAudioFile(FileAt(pcm), 1, 0));
    const auto records = RunToEnd(shifter);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().GetResult(), LDvFormatShifterResult::NOTIFY_COMPLETED);
    // One millisecond of 48000 Hz 16-bit stereo is 48 frames of 4 bytes, or 192 bytes. The padding
    // covers one millisecond more than the movie: a length of 1520 would give 3 + 1521 * 192 =
    // 292035 bytes.
    EXPECT_EQ(std::filesystem::file_size(pcm), 3 + static_cast<std::uintmax_t>(length + 1) * 192);
    // All records before the last are progress reports, so this path sends no started record.
    // Writing the bound as i + 1 keeps the unsigned arithmetic from wrapping if the list were
    // empty.
    for (size_t i = 0; i + 1 < records.size(); ++i) EXPECT_EQ(records[i].GetResult(), LDvFormatShifterResult::NOTIFY_PROGRESS);

    // An output removed before the run stays missing (an LFile makes an empty file at its path).
    const std::string missing = Out("missing.pcm");
    DvFormatShifter other;
    ASSERT_TRUE(other.SetInputFile(FileAt(movie), 2));
    ASSERT_TRUE(other.SetOutputAudioFile(FileAt(missing), 1, 0));
    // Has to follow SetOutputAudioFile: building the LFile would put the file back if the removal
    // came first.
    std::filesystem::remove(missing);
    const auto second = RunToEnd(other);
    // With no file to pad, the run goes straight to its completed record and sends no progress.
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second.back().GetResult(), LDvFormatShifterResult::NOTIFY_COMPLETED);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(DvFormatShifterTest, FailuresAbortAndASecondStart) {
    // A sound file that cannot be read.
    DvFormatShifter broken;
    // No sound was written to this path. The setter accepts it all the same, and the failure comes
    // out only in the run.
    ASSERT_TRUE(broken.SetInputAudioFile(FileAt(Out("nothing.wav")), 3));
    ASSERT_TRUE(broken.SetOutputAudioFile(FileAt(Out("out.ac3")), 2, 0));
    const auto failed = RunToEnd(broken);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].GetResult(), LDvFormatShifterResult::NOTIFY_FAILED);
    EXPECT_EQ(failed[0].GetError(), LDvFormatShifterResult::ERROR_FAILED);
    // A shifter runs once: Start is refused after a failed end here, and after an aborted one at
    // the bottom of this test.
    EXPECT_FALSE(broken.Start());

    // Five minutes of sound, aborted at once: one started record, then the aborted one.
    const std::string wav = Out("long.wav");
    {
        // 48000 frames of 4 bytes for 300 seconds make 57600000 bytes, which fits in 32 bits and
        // gives Abort a long run to interrupt.
        const uint32_t bytes = 48000u * 4u * 300u;
        std::ofstream out(wav, std::ios::binary);
        // Bytes go out in memory order, so the header relies on a little-endian host, the byte
        // order RIFF uses.
        auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        // The RIFF size counts everything after its own first 8 bytes: 36 more header bytes plus
        // the samples. The 16-byte format chunk that follows says PCM, 2 channels, 48000 Hz,
        // 192000 bytes per second, 4 bytes per frame and 16 bits.
        out.write("RIFF", 4); u32(36 + bytes); out.write("WAVEfmt ", 8); u32(16); u16(1); u16(2);
        u32(48000); u32(192000); u16(4); u16(16); out.write("data", 4); u32(bytes);
        // One second of non-zero samples; 300 of these blocks add up to exactly the data size
        // given in the header.
        std::vector<char> block(192000, 1);
        for (int i = 0; i < 300; ++i) out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    // RunToEnd does not fit here, because Abort has to come between Start and Wait.
    Recorder recorder;
    DvFormatShifter shifter;
    shifter.AddObserver(&recorder);
    ASSERT_TRUE(shifter.SetInputAudioFile(FileAt(wav), 3));
    ASSERT_TRUE(shifter.SetOutputAudioFile(FileAt(Out("long.ac3")), 2, 0));
    ASSERT_TRUE(shifter.Start());
    shifter.Abort();
    // The records are read only after this returns; read earlier, the list could still lack the
    // aborted one.
    ASSERT_TRUE(shifter.Wait(-1));
    const auto records = recorder.Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].GetResult(), LDvFormatShifterResult::NOTIFY_STARTED);
    EXPECT_EQ(records[1].GetResult(), LDvFormatShifterResult::NOTIFY_ABORTED);
    EXPECT_FALSE(shifter.Start());
}

TEST_F(DvFormatShifterTest, DestroyingARunningShifterEndsItsThread) {
    const std::string out = Out("gone.wav");
    // The factory's raw pointer is taken over at once, and the object is later destroyed through
    // its interface.
    auto shifter = std::unique_ptr<ILDvFormatShifter>(CreateDvFormatShifter());
    ASSERT_NE(shifter, nullptr);
    ASSERT_TRUE(shifter->SetInputAudioFile(FileAt(MediaFixtures::FixturePath("tone.mp3")), 4));
    ASSERT_TRUE(shifter->SetOutputAudioFile(FileAt(out), 3, 0));
    // There is no Wait after this, so the destructor can meet a thread that is still converting.
    ASSERT_TRUE(shifter->Start());
    shifter.reset(); // sets the abort signal and joins; the sanitizers catch a thread left on freed members
}

} // namespace
