// The MPEG encoder: its render request by target, whole encodes of frames made by a callback read
// back with libavformat, the reports its observers see, and the ways an encode ends early.
#include "MpegEncoder.h"
#include "StreamProbe.h"

#include "FormatShifter/FormatShifterCommandId.h"
#include "FormatShifter/ILMpegEncoder.h"
#include "FormatShifter/LEncodeCommandResult.h"
#include "QelThread/QelObservable.h"
#include "QelThread/QelObserver.h"
#include "TestSupport/ScratchFolder.h"

#include "CoreKit/LString.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoTime.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Velmora {
namespace {

using FormatShifterTesting::ProbeStream;

// The frame rate is given in hundredths of a frame per second, so 2500 is 25 and 2997 is 29.97.
// The average and highest bit rates differ on purpose of the checks: with 6000000 and 8000000 a
// test can tell which of the two reached the request.
LVideoFormat EncodeTarget(int codec, uint32_t width, uint32_t height, uint32_t frameRate) {
    LVideoFormat target(codec, 2);
    target.width = width;
    target.height = height;
    target.aspectX = 4;
    target.aspectY = 3;
    target.bitRate = 6000000;
    target.maxBitRate = 8000000;
    target.frameRate = frameRate;
    return target;
}

// Grey frames at the frame's own level; answers `stopAnswer` from frame `stopAt` on.
struct FrameMaker {
    // With the default stop frame of UINT32_MAX no encode in these tests gets far enough to stop,
    // so the answer matters only when a test passes a lower frame.
    FrameMaker(uint32_t frameWidth, uint32_t frameHeight, uint32_t stopFrame = UINT32_MAX, int answer = 2)
        : width(frameWidth), height(frameHeight), stopAt(stopFrame), stopAnswer(answer) {}

    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t stopAt = UINT32_MAX;
    int stopAnswer = 2;
    // Holds the number of each frame asked for, in call order, including the one that was answered
    // with the stop value.
    std::vector<uint64_t> frames;

    static int Fill(uint32_t low, uint32_t high, void* buffer, void* user) {
        auto& maker = *static_cast<FrameMaker*>(user);
        // The high half is widened to 64 bits before the shift, because shifting a 32-bit value by
        // 32 is undefined. The number is recorded before the stop check, so a refused frame still
        // shows up in the list.
        maker.frames.push_back(low | (uint64_t{high} << 32));
        if (low >= maker.stopAt) {
            return maker.stopAnswer;
        }
        // Rows are padded to a multiple of four bytes: a width of 353 gives 1059 bytes, rounded up
        // to 1060, while 352 and 720 need no padding. The level starts at 16 and rises by 3 a
        // frame, so frame 59 is 193; memset keeps only the low byte, so frame 80 would wrap from
        // 256 to 0.
        std::memset(buffer, static_cast<int>(16 + low * 3), (maker.width * 3 + 3) / 4 * 4 * maker.height);
        return low % 2; // 0 and 1 both say the frame is there
    }
};

// Keeps four parallel lists in which one index describes one report. The lock covers only the
// appending, so a test reads the lists after it has removed the observer or released the encoder.
// The log is declared before the encoder and therefore outlives it.
class EncoderReportLog : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        // The record arrives untyped, so this cast relies on the encoder sending
        // LEncodeCommandResult. The values are taken out during the call and the pointer is not
        // kept.
        const auto* result = static_cast<const LEncodeCommandResult*>(record);
        std::lock_guard lock(m_mutex);
        ids.push_back(result->GetCommandId());
        results.push_back(result->GetResult());
        progress.push_back(result->GetProgress());
        errors.push_back(result->GetError());
    }
    std::vector<LCommandId> ids;
    std::vector<LCommandResultId> results;
    std::vector<uint32_t> progress;
    std::vector<ERROR_CODE> errors;

private:
    std::mutex m_mutex;
};

class MpegEncoderTest : public ::testing::Test {
protected:
    // The video system is set through a static call, so it is set anew before each test rather
    // than left to whatever ran earlier.
    void SetUp() override { LVideoTime::SetVideoSystem(VS_PAL); }
};

using EncoderPointer = std::unique_ptr<ILMpegEncoder, void (*)(ILMpegEncoder*)>;

EncoderPointer NewEncoder() {
    // The deleter calls Release instead of delete, so resetting the pointer or leaving its scope
    // is what gives the encoder up. A unique_ptr skips its deleter when it holds null, so a failed
    // creation can still be tested with ASSERT_TRUE.
    return EncoderPointer(CreateMpegEncoder(), [](ILMpegEncoder* encoder) { encoder->Release(); });
}

std::string Output(const std::string& name) {
    return TestSupport::MakeScratchFolder("encode") + "/" + name;
}

// No encoder runs here: the request is built from the target alone and its fields are read
// directly.
TEST_F(MpegEncoderTest, TheRequestFollowsTheTargetsCodecRateAndScan) {
    struct Case {
        int codec;
        int transportKind;
        int streamType;
        int version;
    };
    // Codec 6 is the one whose stream type depends on the transport kind: kind 4 gives 6, while
    // kinds 1 and 2 give 0. Codecs 3 and 4 are the ones that expect MPEG version 1.
    const Case cases[] = {{1, 0, 1, 2}, {3, 0, 5, 1}, {4, 0, 5, 1}, {5, 0, 1, 2},
                          {6, 1, 0, 2}, {6, 4, 6, 2}, {6, 2, 0, 2}, {7, 0, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "codec " << c.codec << " kind " << c.transportKind);
        LVideoFormat target = EncodeTarget(c.codec, 720, 576, 2500);
        target.transportStreamKind = c.transportKind;
        QivRenderRequest request;
        BuildEncoderRenderRequest(target, request);
        EXPECT_EQ(request.mode, QIV_RENDER_MODE_MPEG);
        EXPECT_EQ(request.streamType, c.streamType);
        const QivMpegRenderSettings& mpeg = request.mpeg;
        EXPECT_EQ(mpeg.mpegVideo.version, c.version);
        EXPECT_FALSE(mpeg.mpegVideo.variableBitRate);
        // Version 1 ignores the target's 6000000 and uses a fixed rate; version 2 passes the
        // target's rate through.
        EXPECT_EQ(mpeg.mpegVideo.bitRate, c.version == 1 ? 1151929u : 6000000u);
        // For version 2 the ceiling equals the bit rate, not the target's 8000000, in keeping with
        // the constant rate checked above.
        EXPECT_EQ(mpeg.mpegVideo.maxBitRate, c.version == 1 ? 9000000u : 6000000u);
        EXPECT_EQ(mpeg.mpegVideo.nonIntraMatrix, MovieNonIntraMatrix());
        EXPECT_EQ(mpeg.video.rateNumerator, 25000u);
        EXPECT_EQ(mpeg.video.rateDenominator, 1000u);
        EXPECT_EQ(mpeg.audio.kind, QIV_RENDER_AUDIO_MPEG);
        EXPECT_EQ(mpeg.audio.mpeg.bitRate, 256000u);
    }
    // A rate of 2997 must become the exact fraction 30000/1001, about 29.97003, and not
    // 29970/1000.
    LVideoFormat target = EncodeTarget(5, 720, 480, 2997);
    target.scanCode = 3;
    QivRenderRequest request;
    BuildEncoderRenderRequest(target, request);
    EXPECT_EQ(request.mpeg.video.rateNumerator, 30000u);
    EXPECT_EQ(request.mpeg.video.rateDenominator, 1001u);
    EXPECT_TRUE(request.mpeg.mpegVideo.progressive);
    EXPECT_TRUE(request.mpeg.mpegVideo.topFieldFirst);
    target.scanCode = 2;
    // The same request is filled a second time, so the builder has to clear the two flags that
    // scan code 3 set; one that only ever switched them on would fail here.
    BuildEncoderRenderRequest(target, request);
    EXPECT_FALSE(request.mpeg.mpegVideo.progressive);
    EXPECT_FALSE(request.mpeg.mpegVideo.topFieldFirst);
}

TEST_F(MpegEncoderTest, FramesOfTheCallbackBecomeAProgramStreamWithSilentSound) {
    struct Case {
        int codec;
        uint32_t width;
        uint32_t height;
        uint32_t frameRate;
        int frames;
        const char* videoCodec;
        int rateCode;
    };
    // The last number is the frame rate code of the MPEG sequence header, where 3 stands for 25
    // frames a second and 4 for 30000/1001.
    const Case cases[] = {{5, 720, 576, 2500, 60, "mpeg2video", 3},
                          {5, 720, 480, 2997, 30, "mpeg2video", 4},
                          {3, 352, 240, 2997, 30, "mpeg1video", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "codec " << c.codec << " " << c.height);
        const std::string output = Output("frames.mpg");
        FrameMaker maker(c.width, c.height);
        EncoderReportLog log;
        EncoderPointer encoder = NewEncoder();
        ASSERT_TRUE(encoder);
        // The observer is added before the encode starts, otherwise the STARTED report could be
        // missed.
        encoder->AddObserver(&log);
        ASSERT_TRUE(encoder->EncodeAndWait(LString(Os::Utf8ToUtf16(output).c_str()),
                                           EncodeTarget(c.codec, c.width, c.height, c.frameRate), c.frames,
                                           &FrameMaker::Fill, &maker));
        // The callback runs exactly once a frame, although it answers 0 for even frames and 1 for
        // odd ones; an answer of 1 must not lead to a repeat.
        EXPECT_EQ(maker.frames.size(), static_cast<size_t>(c.frames));
        const FormatShifterTesting::ProbedStream probed = ProbeStream(output);
        EXPECT_EQ(probed.format, "mpeg");
        EXPECT_EQ(probed.videoCodec, c.videoCodec);
        EXPECT_EQ(probed.width, static_cast<int>(c.width));
        EXPECT_EQ(probed.height, static_cast<int>(c.height));
        EXPECT_EQ(probed.frameRateCode, c.rateCode);
        EXPECT_EQ(probed.audioCodec, "mp2");
        // Without this check a sound track with no samples at all could pass as silent.
        EXPECT_GT(probed.samples, 0);
        EXPECT_TRUE(probed.silent);

        // Observers: STARTED, whole per cents rising, COMPLETED last; all with id 12000.
        encoder->RemoveObserver(&log);
        // Three reports are the least that hold a start, one progress and an end. Stopping here on
        // fewer also keeps percents from being empty when its last element is read below.
        ASSERT_GE(log.results.size(), 3u);
        EXPECT_EQ(log.results.front(), COMMAND_RESULT_STARTED);
        EXPECT_EQ(log.results.back(), COMMAND_RESULT_COMPLETED);
        std::vector<uint32_t> percents;
        for (size_t i = 1; i + 1 < log.results.size(); ++i) {
            EXPECT_EQ(log.results[i], COMMAND_RESULT_PROGRESS);
            percents.push_back(log.progress[i]);
        }
        // The search looks for a neighbouring pair whose left value is greater than or equal to
        // the right one. Finding none means the values rise strictly: 10, 20, 30 passes and 10,
        // 10, 20 fails.
        EXPECT_TRUE(std::adjacent_find(percents.begin(), percents.end(), std::greater_equal<>()) ==
                    percents.end());
        EXPECT_LE(percents.back(), 100u);
        for (LCommandId id : log.ids) {
            EXPECT_EQ(id, FORMAT_SHIFTER_COMMAND_ID);
        }
        // Each encoder encodes once.
        EXPECT_FALSE(encoder->Encode(LString(Os::Utf8ToUtf16(Output("again.mpg")).c_str()),
                                     EncodeTarget(5, 720, 576, 2500), 10, &FrameMaker::Fill, &maker));
    }
}

// An encoder of one thread makes the same stream whatever the processors: here on all this process
// may use and on one alone.
TEST_F(MpegEncoderTest, OneThreadMakesTheSameBytesOnAnyNumberOfProcessors) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    std::vector<std::string> bytes;
    for (const bool pinned : {false, true}) {
        if (pinned) {
            cpu_set_t one;
            CPU_ZERO(&one);
            // Takes the first processor in the mask this thread already has. Processor 0 may lie
            // outside that mask, for example in a container, and asking for it alone would then
            // fail.
            for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
                if (CPU_ISSET(cpu, &all)) {
                    CPU_SET(cpu, &one);
                    break;
                }
            }
            // The thread is pinned before the encoder is created, because on Linux new threads
            // inherit the affinity of the thread that starts them.
            ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
        }
        const std::string output = Output(pinned ? "one.mpg" : "all.mpg");
        EncoderPointer encoder = NewEncoder();
        ASSERT_TRUE(encoder);
        encoder->SetThreadCount(1);
        // Detail that moves: the motion search has work to do in every slice.
        const auto moving = [](uint32_t low, uint32_t, void* buffer, void*) {
            auto* pixel = static_cast<uint8_t*>(buffer);
            for (uint32_t y = 0; y < 480; ++y) {
                for (uint32_t x = 0; x < 720 * 3; ++x) {
                    // The unsigned product wraps modulo 2^32, and its top three bits add noise of
                    // 0 to 7 to each byte. The gradient under it moves by five bytes a frame and
                    // steepens every 16 rows, from a factor of 1 at the top to 30 at the bottom.
                    const uint32_t hash = (x * 7919u + y * 104729u + low * 31u) * 2654435761u;
                    *pixel++ = static_cast<uint8_t>((x + 5 * low) * (y / 16 + 1) / 8 + (hash >> 29));
                }
            }
            return 0;
        };
        // The result is kept and asserted only after the old affinity is back. An assertion that
        // left the test here would keep the thread pinned for the tests that follow.
        const bool encoded = encoder->EncodeAndWait(LString(Os::Utf8ToUtf16(output).c_str()),
                                                    EncodeTarget(5, 720, 480, 2997), 45, moving, nullptr);
        sched_setaffinity(0, sizeof all, &all);
        ASSERT_TRUE(encoded);
        bytes.push_back(TestSupport::ReadFileBytes(output));
    }
    // Two empty reads would compare equal, so the first stream must hold something.
    EXPECT_FALSE(bytes[0].empty());
    EXPECT_TRUE(bytes[0] == bytes[1]);
}

// Frames lent by the caller make the stream that the same frames filled into the engine's buffer
// make, and every lent frame comes back once.
TEST_F(MpegEncoderTest, LentFramesMakeTheBytesOfFilledOnesAndAllComeBack) {
    struct Frames {
        // Both ways of supplying frames paint through this function, so any difference between the
        // streams comes from the path and not from the pixels.
        static void Paint(uint32_t low, uint8_t* pixel) {
            for (uint32_t y = 0; y < 240; ++y) {
                for (uint32_t x = 0; x < 352 * 3; ++x) {
                    *pixel++ = static_cast<uint8_t>((x + 7 * low) * (y / 8 + 1) / 8);
                }
            }
        }
        static int Fill(uint32_t low, uint32_t, void* buffer, void*) {
            Paint(low, static_cast<uint8_t*>(buffer));
            return 0;
        }
        static int Lend(uint32_t low, uint32_t, const uint8_t** bytes, void* user) {
            auto& self = *static_cast<Frames*>(user);
            auto picture = std::make_unique<std::vector<uint8_t>>(size_t{352} * 3 * 240);
            // Each picture has its own heap block, so the address handed out stays valid while the
            // list grows or other pictures are erased from it.
            Paint(low, picture->data());
            *bytes = picture->data();
            self.out.push_back(std::move(picture));
            ++self.lent;
            return 0;
        }
        // A picture is recognised by its address and freed on return. A pointer that is not on
        // loan is neither counted nor erased.
        static void GiveBack(const uint8_t* bytes, void* user) {
            auto& self = *static_cast<Frames*>(user);
            const auto found = std::find_if(self.out.begin(), self.out.end(),
                                            [&](const auto& picture) { return picture->data() == bytes; });
            if (found != self.out.end()) {
                self.out.erase(found);
                ++self.returned;
            }
        }
        std::vector<std::unique_ptr<std::vector<uint8_t>>> out;
        int lent = 0;
        int returned = 0;
    };
    std::vector<std::string> bytes;
    Frames frames;
    for (const bool lend : {false, true}) {
        const std::string output = Output(lend ? "lent.mpg" : "filled.mpg");
        EncoderPointer encoder = NewEncoder();
        ASSERT_TRUE(encoder);
        encoder->SetThreadCount(1);
        if (lend) {
            // Fill is still passed to the encode below, but the lender takes its place. Lend
            // receives the same user pointer as the callback would.
            encoder->SetFrameLender(&Frames::Lend, &Frames::GiveBack);
        }
        ASSERT_TRUE(encoder->EncodeAndWait(LString(Os::Utf8ToUtf16(output).c_str()),
                                           EncodeTarget(5, 352, 240, 2997), 20, &Frames::Fill, &frames));
        bytes.push_back(TestSupport::ReadFileBytes(output));
    }
    EXPECT_FALSE(bytes[0].empty());
    EXPECT_TRUE(bytes[0] == bytes[1]);
    // Fill touches no counter, so these numbers belong to the lending pass alone. They are read
    // after the loop has released both encoders.
    EXPECT_EQ(frames.lent, 20);
    EXPECT_EQ(frames.returned, 20);
    EXPECT_TRUE(frames.out.empty());
}

TEST_F(MpegEncoderTest, AnEncodeThatCannotGoOnReturnsFalseAndLeavesNoFile) {
    // A callback that stops on the first frame.
    {
        const std::string output = Output("stopped.mpg");
        // Stopping at frame 0 makes the very first call answer 2, before anything is written to
        // the buffer.
        FrameMaker maker(352, 240, 0, 2);
        EncoderReportLog log;
        EncoderPointer encoder = NewEncoder();
        encoder->AddObserver(&log);
        EXPECT_FALSE(encoder->EncodeAndWait(LString(Os::Utf8ToUtf16(output).c_str()),
                                            EncodeTarget(5, 352, 240, 2997), 30, &FrameMaker::Fill, &maker));
        encoder.reset(); // waits for the render's end
        // One entry shows that frame 0 was asked for and that no other frame was requested after
        // the stop.
        EXPECT_EQ(maker.frames, std::vector<uint64_t>{0});
        EXPECT_FALSE(std::filesystem::exists(output));
        ASSERT_FALSE(log.results.empty());
        EXPECT_EQ(log.results.back(), COMMAND_RESULT_FAILED);
        EXPECT_EQ(log.errors.back(), static_cast<ERROR_CODE>(7)); // the engine's source error, mapped
    }
    // An abort from the callback's thread half-way.
    {
        const std::string output = Output("aborted.mpg");
        struct Aborter {
            ILMpegEncoder* encoder = nullptr;
            FrameMaker maker{352, 240};
            static int Fill(uint32_t low, uint32_t high, void* buffer, void* user) {
                auto& self = *static_cast<Aborter*>(user);
                if (low == 10) {
                    // Abort is called from inside the callback, so it has to return while the
                    // callback is still running. Frame 10 is then filled as usual and answered
                    // with 0, which means the abort ends the encode and not the answer.
                    self.encoder->Abort();
                }
                return FrameMaker::Fill(low, high, buffer, &self.maker);
            }
        } aborter;
        EncoderPointer encoder = NewEncoder();
        aborter.encoder = encoder.get();
        EXPECT_FALSE(encoder->EncodeAndWait(LString(Os::Utf8ToUtf16(output).c_str()),
                                            EncodeTarget(5, 352, 240, 2997), 60, &Aborter::Fill, &aborter));
        encoder.reset();
        // Only an upper bound is checked, which leaves room for frames requested after the abort
        // but before the encode ends.
        EXPECT_LT(aborter.maker.frames.size(), 60u);
        EXPECT_FALSE(std::filesystem::exists(output));
    }
    // No callback, or a target the engine refuses.
    EncoderPointer encoder = NewEncoder();
    EXPECT_FALSE(encoder->EncodeAndWait(LString(Os::Utf8ToUtf16(Output("none.mpg")).c_str()),
                                        EncodeTarget(5, 720, 576, 2500), 10, nullptr, nullptr));
    FrameMaker maker(0, 0);
    EXPECT_FALSE(encoder->EncodeAndWait(LString(Os::Utf8ToUtf16(Output("empty.mpg")).c_str()),
                                        EncodeTarget(5, 0, 0, 2500), 10, &FrameMaker::Fill, &maker));
    // A frame size of zero is refused before the callback is asked for its first frame.
    EXPECT_TRUE(maker.frames.empty());
}

} // namespace
} // namespace Velmora
