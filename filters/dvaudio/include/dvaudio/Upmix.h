// The four-to-six channel up-mixer: small processors over blocks of float samples in [-1, 1] (a
// two-input adder, a second-order low-pass), the surround up-mixer that derives a front centre and a
// low-frequency channel from two stereo pairs, and the context that converts interleaved 16-bit sound
// to float channels and back with a gain per output channel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora {

// Channel identifiers (WAVE_FORMAT_EXTENSIBLE bits).
constexpr int kChannelFrontLeft = 1;
constexpr int kChannelFrontRight = 2;
constexpr int kChannelFrontCentre = 256;
constexpr int kChannelLowFrequency = 4096;
constexpr int kChannelBackLeft = 16;
constexpr int kChannelBackRight = 32;

struct AudioParameter {
    float value;
    std::string name;
};

class AudioProcessor {
public:
    AudioProcessor(int inputs, int outputs) : m_inputs(inputs), m_outputs(outputs) {}
    virtual ~AudioProcessor() = default;
    AudioProcessor(const AudioProcessor&) = default;
    AudioProcessor& operator=(const AudioProcessor&) = default;

    // `inputs` and `outputs` hold InputCount() and OutputCount() arrays (entries may be null).
    virtual bool Process(const float* const* inputs, float* const* outputs, size_t count) = 0;
    virtual std::unique_ptr<AudioProcessor> Clone() const = 0;

    float SampleRate() const { return m_sampleRate; }
    void SetSampleRate(float rate) { m_sampleRate = rate; }
    size_t ParameterCount() const { return m_parameters.size(); }
    // False for an index outside the list.
    bool SetParameter(size_t index, float value);
    bool GetParameter(size_t index, float& value) const;
    const std::string& ParameterName(size_t index) const;
    int InputCount() const { return m_inputs; }
    int OutputCount() const { return m_outputs; }
    const std::string& Status() const { return m_status; }
    const std::string& Error() const { return m_error; }

protected:
    float m_sampleRate = 44100.0f;
    std::vector<AudioParameter> m_parameters;
    int m_inputs;
    int m_outputs;
    std::string m_status;
    std::string m_error;
};

// out = in0 + in1, limited to [-1, 1].
class Mixer final : public AudioProcessor {
public:
    Mixer() : AudioProcessor(2, 1) {}
    bool Process(const float* const* inputs, float* const* outputs, size_t count) override;
    std::unique_ptr<AudioProcessor> Clone() const override { return std::make_unique<Mixer>(*this); }
};

// The state of a second-order Butterworth low-pass (the Audio EQ Cookbook's).
struct BiquadLowPass {
    float sampleRate = 44100.0f;
    float gain = 1.0f;
    float cosOmega = 0.0f;
    float beta = 0.0f;
    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
};

class LowPassFilter final : public AudioProcessor {
public:
    LowPassFilter();
    LowPassFilter(const LowPassFilter& other);
    LowPassFilter& operator=(const LowPassFilter&) = delete;
    bool Process(const float* const* inputs, float* const* outputs, size_t count) override;
    std::unique_ptr<AudioProcessor> Clone() const override { return std::make_unique<LowPassFilter>(*this); }
    // Drops the filter state (a processor without it answers false).
    void DropState() { m_state.reset(); }

private:
    std::unique_ptr<BiquadLowPass> m_state;
};

class SurroundUpmixer {
public:
    void SetSampleRate(float rate) { m_sampleRate = rate; }
    float SampleRate() const { return m_sampleRate; }
    // `channels` are six arrays of `count` samples in the order of `ids` (each one of the six channel
    // identifiers, once). Front centre = front left + front right; low frequency = the 120 Hz low-pass
    // of front centre + (back left + back right); the other four pass unchanged.
    bool Process(float* const* channels, size_t count, const int* ids);

private:
    float m_sampleRate = 44100.0f;
    Mixer m_front;
    Mixer m_back;
    Mixer m_sum;
    LowPassFilter m_lowPass;
};

class UpmixContext {
public:
    UpmixContext();
    // Ids other than the six are ignored.
    void SetGain(int id, float gain);
    // Interleaved 16-bit four-channel sound (`count` values, a multiple of 4, in the order of
    // `inputIds`, each of 1, 2, 16, 32) to six channels in the order of `outputIds`, the samples taken
    // as the range [minimum, maximum]. `*output` points into the context (valid until the next call).
    bool Upmix4To6(float rate, const int16_t* input, size_t count, const int* inputIds, int minimum,
                   int maximum, const int* outputIds, const int16_t** output, size_t* outputCount);

private:
    static int Slot(int id);

    std::unique_ptr<SurroundUpmixer> m_upmixer;
    std::vector<int16_t> m_output;
    std::vector<float> m_channels[6];
    float m_gains[6];
};

// The channel mask of a channel count, as WAV and AVI sound formats and the splitter's PCM carry it:
// 1 0x1, 2 0x3, 3 0x7, 4 0x33, 5 0x37, 6 0x3F; 0 for other counts.
uint32_t ChannelMaskOf(int channels);

} // namespace Velmora
