// The WAV writer over a raw source made of the fuzz input: the first bytes choose the sample size, the
// channels, the rate and whether the file is converted in place; the rest is the big-endian samples.
// A refused size leaves the source as it was; a written file is the 44-byte header the source's length
// and settings give, then every whole sample reversed and a part sample at the end kept.
#include "ReelcraftShell/WavSetHeader.h"

#include "FuzzSupport/FuzzInput.h"
#include "os/Path.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

using namespace Velmora;

namespace {

std::vector<uint8_t> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t Le(const uint8_t* at, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        value = value << 8 | at[i];
    }
    return value;
}

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) {
        return 0;
    }
    static const std::string source = Fuzz::InputPath("fuzz_shell_wav_header", "source.pcm", true);
    static const std::string target = Fuzz::InputPath("fuzz_shell_wav_header", "target.wav", true);
    static const uint16_t kBits[] = {8, 16, 24, 32, 12, 0, 64, 20};
    const uint16_t bits = kBits[data[0] % 8];
    const auto channels = static_cast<uint16_t>(data[1] % 8);
    const uint32_t rate = uint32_t{data[2]} * 1000 + 1;
    const bool inPlace = (data[3] & 1) != 0;
    const std::vector<uint8_t> samples(data + 4, data + size);
    std::error_code ignored;
    std::filesystem::remove(target, ignored);
    if (!Fuzz::WriteInput(source, samples.data(), samples.size())) {
        return 0;
    }
    const std::string& written = inPlace ? source : target;
    bool ok = false;
    try {
        CWavSetHeader writer(CString(Os::FromNativePath(source)), CString(Os::FromNativePath(written)), bits,
                             rate, channels);
        ok = writer.WriteWaveFile();
    } catch (const std::system_error&) {
        std::abort(); // the source was there to be opened
    }
    const bool knownSize = bits == 8 || bits == 16 || bits == 24 || bits == 32;
    Check(ok == knownSize);
    if (!ok) {
        Check(Read(source) == samples); // refused: the source untouched
        return 0;
    }
    Check(inPlace || !std::filesystem::exists(source)); // a source of its own goes
    const std::vector<uint8_t> wave = Read(written);
    Check(wave.size() == samples.size() + CWavSetHeader::kHeaderSize);
    const int sampleBytes = bits / 8;
    Check(std::memcmp(wave.data(), "RIFF", 4) == 0 && std::memcmp(wave.data() + 8, "WAVEfmt ", 8) == 0 &&
          std::memcmp(wave.data() + 36, "data", 4) == 0);
    Check(Le(wave.data() + 4, 4) == samples.size() + 36 && Le(wave.data() + 40, 4) == samples.size());
    Check(Le(wave.data() + 22, 2) == channels && Le(wave.data() + 24, 4) == rate &&
          Le(wave.data() + 34, 2) == bits && Le(wave.data() + 32, 2) == uint32_t(sampleBytes) * channels);
    const uint8_t* body = wave.data() + CWavSetHeader::kHeaderSize;
    const size_t whole = samples.size() / static_cast<size_t>(sampleBytes) * static_cast<size_t>(sampleBytes);
    for (size_t at = 0; at < whole; ++at) {
        const size_t first = at / static_cast<size_t>(sampleBytes) * static_cast<size_t>(sampleBytes);
        Check(body[at] == samples[first + (static_cast<size_t>(sampleBytes) - 1 - (at - first))]);
    }
    Check(std::equal(samples.begin() + static_cast<std::ptrdiff_t>(whole), samples.end(), body + whole));
    return 0;
}
