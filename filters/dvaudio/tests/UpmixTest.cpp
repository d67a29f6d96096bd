// The up-mixer and its processors.
#include "dvaudio/Upmix.h"

#include <gtest/gtest.h>

#include <vector>

namespace Velmora {
namespace {

// Runs the up-mixer on blocks small or steady enough to work out by hand, then its processors one
// at a time. Each test makes its own UpmixContext, because gains and filter history last as long
// as the context does. With these two orders the front pair keeps places 0 and 1, the centre is at
// 2, the low frequency at 3 and the back pair moves to 4 and 5.
constexpr int kInput[4] = {kChannelFrontLeft, kChannelFrontRight, kChannelBackLeft, kChannelBackRight};
constexpr int kOutput[6] = {kChannelFrontLeft,    kChannelFrontRight, kChannelFrontCentre,
                            kChannelLowFrequency, kChannelBackLeft,   kChannelBackRight};

TEST(Upmix, TheCentreIsTheLimitedSumAtItsGain) {
    UpmixContext context;
    context.SetGain(kChannelFrontCentre, 0.05f);
    // 0.75 on the float scale: 32767 - 0.125 × 65535.
    const int16_t three = 24575;
    // Two frames of four channels: one with a front sum beyond full scale, one with the two ends
    // of the 16-bit range.
    std::vector<int16_t> input = {three, three, 0, 0, 32767, -32768, 0, 0};
    const int16_t* output = nullptr;
    size_t count = 0;
    ASSERT_TRUE(context.Upmix4To6(32000, input.data(), input.size(), kInput, -32768, 32767, kOutput, &output,
                                  &count));
    ASSERT_EQ(count, 12u);
    // 0.75 + 0.75 is limited to 1.0, which is 32767 in 16 bits; times 0.05 that is 1638.35, and
    // the fraction is cut off.
    EXPECT_EQ(output[2], 1638);
    EXPECT_EQ(output[0], three);
    EXPECT_EQ(output[1], three);
    // 32767 and -32768 keep their values.
    EXPECT_EQ(output[6], 32767);
    // The ends of the range map to 1 and -1, so neither the limit nor the conversion moves them.
    EXPECT_EQ(output[7], -32768);
}

TEST(Upmix, RefusalsLeaveTheSound) {
    UpmixContext context;
    std::vector<int16_t> input(6, 100);
    const int16_t* output = nullptr;
    size_t count = 0;
    // Six samples are not whole frames of four channels, and zero samples are no sound at all.
    EXPECT_FALSE(context.Upmix4To6(32000, input.data(), 6, kInput, -32768, 32767, kOutput, &output, &count));
    EXPECT_FALSE(context.Upmix4To6(32000, input.data(), 0, kInput, -32768, 32767, kOutput, &output, &count));
    // An empty range would make the scale divide by zero.
    EXPECT_FALSE(context.Upmix4To6(32000, input.data(), 4, kInput, 5, 5, kOutput, &output, &count));
    const int twice[4] = {1, 1, 16, 32};
    EXPECT_FALSE(context.Upmix4To6(32000, input.data(), 4, twice, -32768, 32767, kOutput, &output, &count));
    // The third id is none of the front or back channels that may come in.
    const int centreIn[4] = {1, 2, 256, 32};
    EXPECT_FALSE(
        context.Upmix4To6(32000, input.data(), 4, centreIn, -32768, 32767, kOutput, &output, &count));
    // The pointer is set as the last step of a successful call, so none of the refusals has
    // touched it.
    EXPECT_EQ(output, nullptr);
}

TEST(Upmix, AConstantSettlesInTheLowFrequencyChannel) {
    UpmixContext context;
    // Back pair silent (0 maps to about 0), front pair at a constant: the low-pass of the front sum.
    const size_t frames = 32000;
    std::vector<int16_t> input(frames * 4, 0);
    for (size_t l = 0; l < frames; ++l) {
        input[4 * l] = 4000;
        input[4 * l + 1] = 4000;
    }
    const int16_t* output = nullptr;
    size_t count = 0;
    ASSERT_TRUE(context.Upmix4To6(32000, input.data(), input.size(), kInput, -32768, 32767, kOutput, &output,
                                  &count));
    // Centre: 8000 plus the half units of the conversion; the low frequency settles to it.
    const int centre = output[(frames - 1) * 6 + 2];
    // Each 4000 counts as 4000.5 on the float scale, so the sum comes back as 8000.5 and is cut to
    // 8000.
    EXPECT_NEAR(centre, 8000, 2);
    // The low-pass lets a steady level through unchanged, and the silent back pair adds just one
    // unit to its input.
    EXPECT_NEAR(output[(frames - 1) * 6 + 3], centre, 2);
    // After one sample the filter has let through only about 0.00014 of its input.
    EXPECT_LT(output[3], centre / 2) << "it starts from rest";
}

TEST(Upmix, ProcessorStatuses) {
    Mixer mixer;
    std::vector<float> a = {0.5f, -0.75f};
    std::vector<float> b = {0.75f, -0.5f};
    std::vector<float> out(2);
    const float* both[2] = {a.data(), b.data()};
    float* outs[1] = {out.data()};
    EXPECT_TRUE(mixer.Process(both, outs, 2));
    EXPECT_EQ(mixer.Status(), "");
    // The sums are 1.25 and -1.25, so both sides of the limit are tried.
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], -1.0f);
    const float* first[2] = {a.data(), nullptr};
    EXPECT_TRUE(mixer.Process(first, outs, 2));
    EXPECT_EQ(mixer.Status(), "[Mixer::process] No input 1");
    EXPECT_EQ(out[0], 0.5f);
    const float* second[2] = {nullptr, b.data()};
    mixer.Process(second, outs, 2);
    EXPECT_EQ(mixer.Status(), "[Mixer::process] No input 0");
    const float* none[2] = {nullptr, nullptr};
    mixer.Process(none, outs, 2);
    EXPECT_EQ(mixer.Status(), "[Mixer::process] No input");
    // Without inputs the mixer writes silence, so the 0.5 or other sound left from the calls
    // before is gone.
    EXPECT_EQ(out[0], 0.0f);
    float* noOut[1] = {nullptr};
    // With no output the status depends on the inputs: one that is present gives this text, none
    // at all the longer one below.
    mixer.Process(both, noOut, 2);
    EXPECT_EQ(mixer.Status(), "[Mixer::process] No output");
    mixer.Process(none, noOut, 2);
    EXPECT_EQ(mixer.Status(), "[Mixer::process] No input and output");

    LowPassFilter filter;
    ASSERT_EQ(filter.ParameterCount(), 1u);
    EXPECT_EQ(filter.ParameterName(0), "Cutoff cutoff frequency[Hz]");
    float cutoff = 0;
    EXPECT_TRUE(filter.GetParameter(0, cutoff));
    EXPECT_EQ(cutoff, 120.0f);
    EXPECT_FALSE(filter.SetParameter(1, 5.0f));
    const float* in[1] = {nullptr};
    // A missing input counts as success with a status, unlike the lost filter state at the end.
    EXPECT_TRUE(filter.Process(in, outs, 2));
    EXPECT_EQ(filter.Status(), "[Mixer::process] No input");
    std::unique_ptr<AudioProcessor> copy = filter.Clone();
    EXPECT_EQ(copy->ParameterCount(), 1u);
    // The clone is taken before this, as a copy made afterwards would have no filter state either.
    filter.DropState();
    const float* input[1] = {a.data()};
    // Buffers are present this time, so the false comes from the missing state, and the reason is
    // in Error, not in Status.
    EXPECT_FALSE(filter.Process(input, outs, 2));
    EXPECT_EQ(filter.Error(), "[Mixer::process] No LPF");
}

} // namespace
} // namespace Velmora
