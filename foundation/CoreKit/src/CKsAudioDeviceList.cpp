// CKsAudioDeviceList from the kernel's sound card files: /proc/asound/cards for the names, the
// HD-audio codec files and the USB stream files for the playback formats.
#include "CKsAudioDeviceList.h"

#include "SystemSource.h"
#include "os/Text.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <sstream>
#include <vector>

namespace Velmora {

namespace {

// One playable combination: a single channel count with the sample widths and rates it allows.
// Count ignores a range while either list is still empty, so a partly read description adds
// nothing.
struct PlaybackRange {
    uint32_t channels = 0;
    std::vector<uint32_t> bits;
    std::vector<uint32_t> rates;
};

// Keeps blank lines inside the text as empty strings, which matters to the parsers below: an empty
// line does not start with a space and so ends an indented section. Empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Searching backwards from position 0 can match only at the start, so the rest of the line is
// never scanned.
bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// A position at or past the end finds nothing and returns an empty string before substr could
// throw for it.
std::string AfterTrimmed(const std::string& line, size_t position) {
    const size_t first = line.find_first_not_of(" \t", position);
    return first == std::string::npos ? std::string() : line.substr(first);
}

// The decimal numbers of a text, in order ("44100, 48000", "8000 - 48000 (continuous)").
std::vector<uint32_t> Numbers(const std::string& text) {
    std::vector<uint32_t> numbers;
    const char* cursor = text.c_str();
    while (*cursor) {
        if (*cursor < '0' || *cursor > '9') {
            ++cursor;
            continue;
        }
        // strtoul runs only when the cursor is on a digit, so end always moves forward and the
        // loop terminates.
        char* end = nullptr;
        const unsigned long value = std::strtoul(cursor, &end, 10);
        // Caps a value too wide for 32 bits instead of letting the cast wrap; 4294967296 would
        // otherwise become 0 and win every minimum.
        numbers.push_back(static_cast<uint32_t>(std::min<unsigned long>(value, UINT32_MAX)));
        cursor = end;
    }
    return numbers;
}

// The sample width of an ALSA format name: "S16_LE" 16, "S24_3LE" 24, "FLOAT_LE" 32, "U8" 8.
uint32_t BitsOfFormat(const std::string& format) {
    // The longer prefix has to be tested first, because "FLOAT64_LE" also starts with "FLOAT" and
    // would be taken for 32 bits.
    if (StartsWith(format, "FLOAT64")) {
        return 64;
    }
    if (StartsWith(format, "FLOAT")) {
        return 32;
    }
    // 0 means that no width is known, and ReadStream leaves such a format out.
    if (format.size() < 2 || (format[0] != 'S' && format[0] != 'U')) {
        return 0;
    }
    // Conversion stops at the first character that is not a digit: "S24_3LE" is read from "24_3LE"
    // and gives 24. A name with no digit after its first letter gives 0.
    return static_cast<uint32_t>(std::strtoul(format.c_str() + 1, nullptr, 10));
}

// Widens each field of the record on its own. Two channels at 24 bits and 48000 followed by eight
// channels at 16 bits and 192000 give 8 channels, 16 to 24 bits and 48000 to 192000, although
// neither format offers all of that together.
void Count(const PlaybackRange& range, AudioCapability& record, bool& first) {
    // minmax_element returns end iterators for an empty list, and these must not be dereferenced
    // below.
    if (range.bits.empty() || range.rates.empty()) {
        return;
    }
    const auto [minBits, maxBits] = std::minmax_element(range.bits.begin(), range.bits.end());
    const auto [minRate, maxRate] = std::minmax_element(range.rates.begin(), range.rates.end());
    // The first range is copied whole, since the zeros of a fresh record would otherwise stay as
    // the minimums.
    if (first) {
        record = AudioCapability{range.channels, *minBits, *maxBits, *minRate, *maxRate};
        first = false;
        return;
    }
    record.maximumChannels = std::max(record.maximumChannels, range.channels);
    record.minimumBitsPerSample = std::min(record.minimumBitsPerSample, *minBits);
    record.maximumBitsPerSample = std::max(record.maximumBitsPerSample, *maxBits);
    record.minimumSampleFrequency = std::min(record.minimumSampleFrequency, *minRate);
    record.maximumSampleFrequency = std::max(record.maximumSampleFrequency, *maxRate);
}

// The PCM section of an HD-audio widget or of the codec's default: "rates [..]: 44100 48000",
// "bits [..]: 16 20 24", "formats [..]: PCM". Only linear PCM counts.
struct PcmSection {
    std::vector<uint32_t> bits;
    std::vector<uint32_t> rates;
    bool pcm = false;
    // Tells a section that is present but empty from one that is absent; only an absent one falls
    // back to the codec's defaults.
    bool seen = false;

    void Read(const std::string& trimmed) {
        // Values start after the bracket, so digits inside it are not mistaken for rates or
        // widths.
        const size_t colon = trimmed.find("]:");
        const std::string values = colon == std::string::npos ? std::string() : trimmed.substr(colon + 2);
        if (StartsWith(trimmed, "rates [")) {
            rates = Numbers(values);
        } else if (StartsWith(trimmed, "bits [")) {
            bits = Numbers(values);
        } else if (StartsWith(trimmed, "formats [")) {
            // The added spaces make this a whole-word test that also works for the first and last
            // word.
            pcm = (" " + values + " ").find(" PCM ") != std::string::npos;
        }
    }
};

// "Node 0x02 [Audio Output] wcaps 0x41d: Stereo Amp-Out" 2, "...: Mono" 1, "...: 8-Channels Digital" 8.
uint32_t ChannelsOfNode(const std::string& line) {
    const size_t channels = line.find("-Channels");
    if (channels != std::string::npos) {
        // For ": 8-Channels Digital" this is the space before the 8, so the text between it and
        // the hyphen is "8".
        const size_t start = line.find_last_of(' ', channels);
        const std::vector<uint32_t> count = Numbers(line.substr(start + 1, channels - start - 1));
        if (!count.empty()) {
            return count.front();
        }
    }
    return line.find(": Mono") != std::string::npos ? 1u : 2u;
}

// An HD-audio codec file: every "[Audio Output]" converter node, with its own PCM section or the
// codec's default one.
void ReadCodec(const std::string& text, AudioCapability& record, bool& first) {
    PcmSection defaults;
    struct Output {
        uint32_t channels;
        PcmSection pcm;
    };
    std::vector<Output> outputs;
    PcmSection* section = nullptr;
    bool inOutput = false;
    for (const std::string& line : Lines(text)) {
        const std::string trimmed = AfterTrimmed(line, 0);
        if (StartsWith(line, "Default PCM:")) {
            section = &defaults;
            defaults.seen = true;
            inOutput = false;
        } else if (StartsWith(line, "Node ")) {
            inOutput = line.find("[Audio Output]") != std::string::npos;
            // Cleared before push_back, because growing the vector can move the element that
            // section points into.
            section = nullptr;
            if (inOutput) {
                outputs.push_back(Output{ChannelsOfNode(line), PcmSection{}});
            }
        } else if (!StartsWith(line, " ")) {
            section = nullptr; // another top-level line ends the default section
        } else if (inOutput && trimmed == "PCM:") {
            section = &outputs.back().pcm;
            section->seen = true;
        } else if (section) {
            section->Read(trimmed);
        }
    }
    // Resolved only after the last line, so each output sees the complete default section wherever
    // it stood in the file.
    for (const Output& output : outputs) {
        const PcmSection& pcm = output.pcm.seen ? output.pcm : defaults;
        if (pcm.pcm) {
            Count(PlaybackRange{output.channels, pcm.bits, pcm.rates}, record, first);
        }
    }
}

// A USB audio stream file: the alternate settings of its "Playback:" section.
void ReadStream(const std::string& text, AudioCapability& record, bool& first) {
    bool playback = false;
    PlaybackRange range;
    bool open = false;
    // Counts the alternate setting being collected, if there is one, and resets the state so that
    // no value leaks into the next.
    auto finish = [&] {
        if (open) {
            Count(range, record, first);
        }
        range = PlaybackRange{};
        open = false;
    };
    for (const std::string& line : Lines(text)) {
        const std::string trimmed = AfterTrimmed(line, 0);
        if (!StartsWith(line, " ")) {
            finish();
            playback = StartsWith(line, "Playback:");
            continue;
        }
        if (!playback) {
            continue;
        }
        if (StartsWith(trimmed, "Altset")) {
            finish();
            open = true;
        } else if (StartsWith(trimmed, "Format:")) {
            for (std::istringstream formats(AfterTrimmed(trimmed, 7)); !formats.eof();) {
                std::string format;
                formats >> format;
                // Names are separated by commas that stay attached to the word: "S16_LE," becomes
                // "S16_LE".
                format.erase(std::remove(format.begin(), format.end(), ','), format.end());
                if (const uint32_t bits = BitsOfFormat(format)) {
                    range.bits.push_back(bits);
                }
            }
        } else if (StartsWith(trimmed, "Bits:")) {
            // Replaces the widths taken from an earlier "Format:" line: S32_LE followed by "Bits:
            // 24" counts as 24, not 32.
            range.bits = Numbers(trimmed.substr(5));
        } else if (StartsWith(trimmed, "Channels:")) {
            const std::vector<uint32_t> channels = Numbers(trimmed.substr(9));
            range.channels = channels.empty() ? 0 : channels.front();
        } else if (StartsWith(trimmed, "Rates:")) {
            // A continuous range such as "8000 - 48000" yields just its two ends, which is enough
            // because Count uses only the minimum and maximum.
            range.rates = Numbers(trimmed.substr(6));
        }
    }
    // The last setting has no following line to end it.
    finish();
}

struct Card {
    std::string number;
    std::string name;
};

// " 0 [PCH            ]: HDA-Intel - HDA Intel PCH" gives card 0 named "HDA Intel PCH".
std::vector<Card> ReadCards(const std::string& text) {
    std::vector<Card> cards;
    for (const std::string& line : Lines(text)) {
        const std::string trimmed = AfterTrimmed(line, 0);
        const size_t bracket = trimmed.find(" [");
        const size_t close = trimmed.find("]: ");
        // Drops lines that do not describe a card. The emptiness test must come before trimmed[0]
        // is examined.
        if (trimmed.empty() || trimmed[0] < '0' || trimmed[0] > '9' || bracket == std::string::npos ||
            close == std::string::npos || bracket > close) {
            continue;
        }
        // The separator needs its spaces, so the hyphen in "HDA-Intel" does not split the driver
        // part.
        const size_t dash = trimmed.find(" - ", close);
        std::string name = dash == std::string::npos ? std::string() : AfterTrimmed(trimmed, dash + 3);
        // For a name with nothing but blanks the search gives npos, which plus one wraps to 0 and
        // erases the whole text.
        name.erase(name.find_last_not_of(" \t\r") + 1);
        cards.push_back(Card{trimmed.substr(0, bracket), name});
    }
    return cards;
}

} // namespace

uint32_t CKsAudioDeviceList::Build(const SystemSource& source) {
    devices_.clear();
    try {
        std::string cardsText;
        if (!source.ReadFile("/proc/asound/cards", cardsText)) {
            return kFail;
        }
        for (const Card& card : ReadCards(cardsText)) {
            AudioCapability record;
            // Shared by all codec and stream files of one card, so their formats merge into a
            // single record.
            bool first = true;
            const std::string folder = "/proc/asound/card" + card.number;
            std::vector<std::string> names;
            source.ListFolder(folder, names);
            for (const std::string& name : names) {
                std::string text;
                if (StartsWith(name, "codec#") && source.ReadFile(folder + "/" + name, text)) {
                    ReadCodec(text, record, first);
                } else if (StartsWith(name, "stream") && source.ReadFile(folder + "/" + name, text)) {
                    ReadStream(text, record, first);
                }
            }
            // A named card is listed even when no format was counted; its record then holds only
            // zeros.
            if (!card.name.empty()) {
                devices_[Os::Utf8ToUtf16(card.name)] = record;
            }
        }
        return kOk;
    } catch (const std::bad_alloc&) {
        // Cards added before the failure are dropped, so an error code never comes with a partial
        // list.
        devices_.clear();
        return kOutOfMemory;
    } catch (...) {
        devices_.clear();
        return kUnexpected;
    }
}

// The widest counted format decides; an empty list or an all-zero record gives false.
bool CKsAudioDeviceList::Has24bitDevice() const {
    return std::any_of(devices_.begin(), devices_.end(),
                       [](const auto& device) { return device.second.maximumBitsPerSample >= 24; });
}

} // namespace Velmora
