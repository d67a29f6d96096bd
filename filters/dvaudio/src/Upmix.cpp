// The up-mixer.
#include "dvaudio/Upmix.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Velmora {

namespace {

// Turns interleaved four-channel 16-bit sound into six channels. Upmix4To6 checks its arguments,
// spreads the samples over float planes on a -1..1 scale, has SurroundUpmixer fill the centre and
// low-frequency planes, then applies the gains and interleaves the result. The order of this table
// is the slot order shared by the planes, the gains and SurroundUpmixer's byId array, so all of
// them change together. The low-pass keeps its history between calls, so successive blocks of one
// sound belong to one UpmixContext, in order.
constexpr int kChannelIds[6] = {kChannelFrontLeft,    kChannelFrontRight, kChannelFrontCentre,
                                kChannelLowFrequency, kChannelBackLeft,   kChannelBackRight};

float Limit(float value) {
    return std::clamp(value, -1.0f, 1.0f);
}

bool Unique(const int* ids, int count) {
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            if (ids[i] == ids[j]) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

// The value is stored as it comes. LowPassFilter works out its coefficients anew in each Process
// call, so a change takes effect with the next block.
bool AudioProcessor::SetParameter(size_t index, float value) {
    if (index >= m_parameters.size()) {
        return false;
    }
    m_parameters[index].value = value;
    return true;
}

bool AudioProcessor::GetParameter(size_t index, float& value) const {
    if (index >= m_parameters.size()) {
        return false;
    }
    value = m_parameters[index].value;
    return true;
}

const std::string& AudioProcessor::ParameterName(size_t index) const {
    // Being static, the empty name outlives the call, so the reference returned for an index past
    // the end stays valid.
    static const std::string none;
    return index < m_parameters.size() ? m_parameters[index].name : none;
}

// A missing buffer is not a failure here: the call returns true and m_status tells what was
// absent. A non-null inputs must hold two entries, either of which may be null. With both present,
// the output may be one of the inputs, since both samples are read before the sum is written.
bool Mixer::Process(const float* const* inputs, float* const* outputs, size_t count) {
    const float* in0 = inputs != nullptr ? inputs[0] : nullptr;
    const float* in1 = inputs != nullptr ? inputs[1] : nullptr;
    float* out = outputs != nullptr ? outputs[0] : nullptr;
    m_status.clear();
    if (out == nullptr) {
        m_status = in0 != nullptr || in1 != nullptr ? "[Mixer::process] No output"
                                                    : "[Mixer::process] No input and output";
        return true;
    }
    if (in0 != nullptr && in1 != nullptr) {
        for (size_t i = 0; i < count; ++i) {
            // The limit comes after the addition: 0.5 + 0.75 gives 1.0, not 1.25. A lone input is
            // copied below without any limit.
            out[i] = Limit(in0[i] + in1[i]);
        }
    } else if (in0 != nullptr) {
        std::copy(in0, in0 + count, out);
        m_status = "[Mixer::process] No input 1";
    } else if (in1 != nullptr) {
        std::copy(in1, in1 + count, out);
        m_status = "[Mixer::process] No input 0";
    } else {
        std::fill(out, out + count, 0.0f);
        m_status = "[Mixer::process] No input";
    }
    return true;
}

LowPassFilter::LowPassFilter() : AudioProcessor(1, 1), m_state(std::make_unique<BiquadLowPass>()) {
    // Process reads the cutoff as m_parameters[0], so it has to stay the first parameter.
    m_parameters.push_back(AudioParameter{120.0f, "Cutoff cutoff frequency[Hz]"});
}

// Copies the filter history itself, not the pointer, so the copy goes on from the same point
// without disturbing the original. A dropped state stays dropped in the copy.
LowPassFilter::LowPassFilter(const LowPassFilter& other)
    : AudioProcessor(other),
      m_state(other.m_state != nullptr ? std::make_unique<BiquadLowPass>(*other.m_state) : nullptr) {}

bool LowPassFilter::Process(const float* const* inputs, float* const* outputs, size_t count) {
    const float* in = inputs != nullptr ? inputs[0] : nullptr;
    float* out = outputs != nullptr ? outputs[0] : nullptr;
    m_status.clear();
    m_error.clear();
    // A filter without its state is a real failure, reported through m_error and false. Missing
    // buffers below are a status with true, and a missing input leaves the output as it was, where
    // Mixer would write zeros.
    if (m_state == nullptr) {
        m_error = "[Mixer::process] No LPF";
        return false;
    }
    if (in == nullptr) {
        m_status = out == nullptr ? "[Mixer::process] No input and output" : "[Mixer::process] No input";
        return true;
    }
    if (out == nullptr) {
        m_status = "[Mixer::process] No output";
        return true;
    }
    BiquadLowPass& s = *m_state;
    s.sampleRate = m_sampleRate;
    constexpr double q = 0.7071;
    // At 120 Hz and 32000 samples a second omega is about 0.02356, alpha about 0.01666 and beta
    // about 0.967. The sample rate divides here, so it has to be set, and not zero, before Process
    // runs.
    const double omega = 2.0 * std::numbers::pi * m_parameters[0].value / s.sampleRate;
    const double alpha = std::sin(omega) * 0.5 / q;
    s.cosOmega = static_cast<float>(std::cos(omega));
    s.beta = static_cast<float>((1.0 - alpha) / (1.0 + alpha));
    for (size_t i = 0; i < count; ++i) {
        const float x = in[i];
        // A second-order low-pass with the usual coefficients folded into cosOmega and beta: 1 +
        // beta equals 2 / (1 + alpha). For a constant input the terms balance at y = x, so a
        // steady level passes at full height before the gain.
        const float y =
            ((x + 2.0f * s.x1 + s.x2) * (1.0f - s.cosOmega) * 0.25f + s.cosOmega * s.y1) * (1.0f + s.beta) -
            s.beta * s.y2;
        // The older value moves on before the newer one replaces it; the other order would lose a
        // sample of history. y is kept without the gain, so the gain does not feed back into the
        // filter.
        s.x2 = s.x1;
        s.x1 = x;
        s.y2 = s.y1;
        s.y1 = y;
        out[i] = y * s.gain;
    }
    return true;
}

// Takes the planes in the caller's order and uses ids to find each one's role. The six ids must
// differ, as a repeated one would leave another role without a plane; Upmix4To6 makes sure of that
// beforehand.
bool SurroundUpmixer::Process(float* const* channels, size_t count, const int* ids) {
    float* byId[6] = {};
    for (int i = 0; i < 6; ++i) {
        const int* known = std::find(std::begin(kChannelIds), std::end(kChannelIds), ids[i]);
        if (known == std::end(kChannelIds)) {
            return false;
        }
        byId[known - std::begin(kChannelIds)] = channels[i];
    }
    float* frontLeft = byId[0];
    float* frontRight = byId[1];
    float* centre = byId[2];
    float* low = byId[3];
    float* backLeft = byId[4];
    float* backRight = byId[5];

    const float* front[2] = {frontLeft, frontRight};
    // The front mix runs first because the centre plane it fills is also an input of the
    // low-frequency sum below.
    if (!m_front.Process(front, &centre, count)) {
        return false;
    }
    std::vector<float> temporary(count);
    float* sum = temporary.data();
    const float* back[2] = {backLeft, backRight};
    if (!m_back.Process(back, &sum, count)) {
        return false;
    }
    const float* both[2] = {centre, sum};
    // Writes the total over the back sum, which Mixer allows. The centre is already limited, so
    // limits add up: fronts of 0.8 and 0.8 with a back sum of -0.5 give 1.0 - 0.5 = 0.5.
    if (!m_sum.Process(both, &sum, count)) {
        return false;
    }
    m_lowPass.SetSampleRate(m_sampleRate);
    const float* lowInput[1] = {sum};
    return m_lowPass.Process(lowInput, &low, count);
}

UpmixContext::UpmixContext() : m_upmixer(std::make_unique<SurroundUpmixer>()) {
    std::fill(std::begin(m_gains), std::end(m_gains), 1.0f);
}

int UpmixContext::Slot(int id) {
    const int* known = std::find(std::begin(kChannelIds), std::end(kChannelIds), id);
    return known == std::end(kChannelIds) ? -1 : static_cast<int>(known - std::begin(kChannelIds));
}

void UpmixContext::SetGain(int id, float gain) {
    const int slot = Slot(id);
    if (slot >= 0) {
        m_gains[slot] = gain;
    }
}

// count is the number of samples over all four channels, not of frames. A refusal leaves *output
// and *outputCount alone. On success *output points into m_output, which this context reuses, so
// the caller must be done with it before the next call.
bool UpmixContext::Upmix4To6(float rate, const int16_t* input, size_t count, const int* inputIds, int minimum,
                             int maximum, const int* outputIds, const int16_t** output, size_t* outputCount) {
    if (m_upmixer == nullptr || input == nullptr || inputIds == nullptr || outputIds == nullptr ||
        count == 0 || count % 4 != 0 || minimum >= maximum || !Unique(inputIds, 4) || !Unique(outputIds, 6)) {
        return false;
    }
    const size_t frames = count / 4;
    // The buffers grow but do not shrink, so after a longer block they hold more than this one
    // needs; frames, not their size, bounds the loops.
    if (m_output.size() < frames * 6) {
        m_output.resize(frames * 6);
    }
    for (auto& channel : m_channels) {
        if (channel.size() < frames) {
            channel.resize(frames);
        }
    }
    for (int i = 0; i < 4; ++i) {
        const int id = inputIds[i];
        // Centre and low frequency are refused as inputs because the mix writes over those planes.
        // Past this check, Slot cannot give -1 for an input id.
        if (id != kChannelFrontLeft && id != kChannelFrontRight && id != kChannelBackLeft &&
            id != kChannelBackRight) {
            return false;
        }
    }
    int outputSlots[6];
    for (int i = 0; i < 6; ++i) {
        // Six different ids that all have a slot make a permutation, so each plane goes out
        // exactly once.
        outputSlots[i] = Slot(outputIds[i]);
        if (outputSlots[i] < 0) {
            return false;
        }
    }
    const auto low = static_cast<float>(minimum);
    const auto high = static_cast<float>(maximum);
    std::fill(m_channels[Slot(kChannelFrontCentre)].begin(), m_channels[Slot(kChannelFrontCentre)].end(),
              0.0f);
    std::fill(m_channels[Slot(kChannelLowFrequency)].begin(), m_channels[Slot(kChannelLowFrequency)].end(),
              0.0f);
    for (size_t l = 0; l < frames; ++l) {
        for (int i = 0; i < 4; ++i) {
            const float s = input[l * 4 + static_cast<size_t>(i)];
            // Maps minimum to -1 and maximum to 1. In the 16-bit range 24575 becomes about 0.75,
            // and 0 becomes 1/65535 rather than 0, because that range is not symmetric.
            m_channels[Slot(inputIds[i])][l] = 2.0f * (s - high) / (high - low) + 1.0f;
        }
    }
    m_upmixer->SetSampleRate(rate);
    float* ordered[6];
    for (int i = 0; i < 6; ++i) {
        ordered[i] = m_channels[outputSlots[i]].data();
    }
    if (!m_upmixer->Process(ordered, frames, outputIds)) {
        return false;
    }
    for (size_t l = 0; l < frames; ++l) {
        for (int i = 0; i < 6; ++i) {
            const int slot = outputSlots[i];
            // Undoes the mapping first and then applies the gain, so the gain scales towards
            // sample value 0 and not towards the middle of the range. The clamp follows the gain
            // because a gain above 1 can leave the range.
            float v = (high + (high - low) / 2.0f * (m_channels[slot][l] - 1.0f)) * m_gains[slot];
            v = std::clamp(v, low, high);
            m_output[l * 6 + static_cast<size_t>(i)] = static_cast<int16_t>(std::trunc(v));
        }
    }
    *output = m_output.data();
    *outputCount = frames * 6;
    return true;
}

// Uses the Windows speaker bits: four channels are the front and back pairs (0x3 + 0x30), and five
// add the centre but not the low frequency. Other counts give 0.
uint32_t ChannelMaskOf(int channels) {
    switch (channels) {
    case 1:
        return 0x1;
    case 2:
        return 0x3;
    case 3:
        return 0x7;
    case 4:
        return 0x33;
    case 5:
        return 0x37;
    case 6:
        return 0x3F;
    default:
        return 0;
    }
}

} // namespace Velmora
