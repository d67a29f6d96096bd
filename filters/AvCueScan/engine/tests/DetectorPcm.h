// Synthetic 48 kHz stereo PCM for the boundary detector's tests: band-limited noise with L = a + b and
// R = a + c from our seeded generator, digital silences and tones, and a detector that takes it.
#pragma once

#include "AvCueScanEngine/AvCueScanEngine.h"
#include "Detector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace CueTest {

class Pcm {
public:
    static constexpr int32_t kRate = 48000;

    explicit Pcm(int32_t rate = kRate) : rate_(rate) {}

    enum class Image { Stereo, Mono, AntiPhase };

    // `ms` of noise whose shared part a and own parts b, c have the given amplitudes.
    Pcm& Noise(int32_t ms, int32_t shared = 3000, int32_t own = 1000, Image image = Image::Stereo) {
        for (int32_t i = 0; i < Frames(ms); ++i) {
            const int32_t a = Smooth(0, shared);
            const int32_t b = Smooth(1, own);
            const int32_t c = Smooth(2, own);
            int32_t left = a + b;
            int32_t right = a + c;
            if (image == Image::Mono) {
                right = left;
            } else if (image == Image::AntiPhase) {
                right = -left;
            }
            Push(left, right);
        }
        return *this;
    }
    Pcm& Silence(int32_t ms) {
        for (int32_t i = 0; i < Frames(ms); ++i) {
            Push(0, 0);
        }
        return *this;
    }
    // A tone on both channels, started 0.1 rad into its phase so that no picked sample is exactly zero.
    Pcm& Tone(int32_t ms, double hz, double amplitude) {
        for (int32_t i = 0; i < Frames(ms); ++i) {
            const double phase = 2 * M_PI * hz * (static_cast<double>(tone_++) / rate_) + 0.1;
            const auto v = static_cast<int32_t>(amplitude * std::sin(phase));
            Push(v, v);
        }
        return *this;
    }
    int32_t Milliseconds() const { return static_cast<int32_t>(samples.size() / 2 * 1000 / rate_); }
    int32_t Rate() const { return rate_; }

    std::vector<int16_t> samples; // interleaved left, right

private:
    int32_t Frames(int32_t ms) const { return ms * (rate_ / 1000); }
    int32_t Next() {
        seed_ = seed_ * 214013u + 2531011u;
        return static_cast<int32_t>((seed_ >> 16) & 0x7FFF) - 16384;
    }
    // Uniform noise through a two-tap average: band-limited below the picked rate's upper bands.
    int32_t Smooth(int source, int32_t amplitude) {
        const int32_t v = Next();
        const int32_t out = (v + last_[source]) / 2;
        last_[source] = v;
        return static_cast<int32_t>(int64_t{out} * amplitude / 16384);
    }
    void Push(int32_t left, int32_t right) {
        samples.push_back(static_cast<int16_t>(std::clamp(left, -32768, 32767)));
        samples.push_back(static_cast<int16_t>(std::clamp(right, -32768, 32767)));
    }
    int32_t rate_;
    uint32_t seed_ = 12345;
    int32_t last_[3] = {0, 0, 0};
    int64_t tone_ = 0;
};

// A detector with its queue; Feed hands PCM over in blocks of 1152 frames and pops every result.
struct Detector {
    BoundaryDetector* d = nullptr;
    ResultQueue* queue = nullptr;
    std::vector<std::vector<int32_t>> results;
    explicit Detector(int32_t mode = 14, int32_t adaptive = 1, const char* library = nullptr) {
        DetectorSettings settings{mode, 100, adaptive, 0, library};
        EXPECT_EQ(BoundaryDetectorCreate(&d), 0);
        EXPECT_EQ(BoundaryDetectorInit(d, &settings), 0);
        EXPECT_EQ(ResultQueueCreate(&queue), 0);
        EXPECT_EQ(ResultQueueInit(queue, 64), 0);
    }
    ~Detector() {
        BoundaryDetectorDestroy(&d);
        ResultQueueDestroy(&queue);
    }
    Detector(const Detector&) = delete;
    Detector& operator=(const Detector&) = delete;

    int32_t Feed(const std::vector<int16_t>& pcm, int32_t channels = 2, int32_t rate = Pcm::kRate,
                 int32_t block = 1152) {
        const size_t frames = pcm.size() / static_cast<size_t>(channels);
        for (size_t at = 0; at < frames; at += static_cast<size_t>(block)) {
            const auto n = static_cast<int32_t>(std::min(frames - at, static_cast<size_t>(block)));
            AudioFormat format{
                16, channels, rate, n, const_cast<int16_t*>(pcm.data()) + at * static_cast<size_t>(channels),
                -1, 0};
            const int32_t r = BoundaryDetectorFeed(queue, &format, d);
            if (r < 0) {
                return r;
            }
            Pop(r);
        }
        return 0;
    }
    int32_t Finish() {
        const int32_t r = BoundaryDetectorFinish(queue, d);
        if (r > 0) {
            Pop(r);
        }
        return r;
    }
    void Pop(int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            std::vector<int32_t> record(9);
            EXPECT_EQ(ResultQueuePop(queue, record.data()), 0);
            results.push_back(record);
        }
    }
};

} // namespace CueTest
