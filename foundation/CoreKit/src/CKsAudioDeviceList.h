// CKsAudioDeviceList: the audio output capabilities of the machine's sound cards, by card name.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Velmora {

class SystemSource;

// What the counted playback formats of one device allow. The first counted format sets every field.
struct AudioCapability {
    uint32_t maximumChannels = 0;
    uint32_t minimumBitsPerSample = 0;
    uint32_t maximumBitsPerSample = 0;
    uint32_t minimumSampleFrequency = 0;
    uint32_t maximumSampleFrequency = 0;
};

// Built from /proc/asound of a SystemSource; internal to CoreKit. Not shared between threads.
class CKsAudioDeviceList {
public:
    static constexpr uint32_t kOk = 0;
    static constexpr uint32_t kFail = 0x80004005u; // the cards cannot be listed
    static constexpr uint32_t kOutOfMemory = 0x8007000Eu;
    static constexpr uint32_t kUnexpected = 0x8000FFFFu;

    CKsAudioDeviceList() = default;
    virtual ~CKsAudioDeviceList() = default;

    // Empties the list and lists every card again; a later card with the same name replaces the
    // earlier one, a card without a name is left out. Answers one of the codes above.
    uint32_t Build(const SystemSource& source);
    // Whether a listed device plays 24 bits or more, in name order.
    bool Has24bitDevice() const;

private:
    std::map<std::u16string, AudioCapability> devices_;
};

} // namespace Velmora
