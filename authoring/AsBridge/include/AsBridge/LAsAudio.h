// LAsAudio: an audio description (format, channels, bit rate or bits, sample rate).
#pragma once

#include "AsBridge/AsBridgeExport.h"
#include "AuthoringEngine/AsEngine.h"
#include "CoreKit/LString.h"

// A value holding one engine audio record; new: PCM, 16 bits, 48000 Hz. Setters ignore values
// outside the accepted sets; getters read any other stored value as the documented default.
class ASBRIDGE_API LAsAudio {
public:
    enum Format : int { FORMAT_AC3 = 0, FORMAT_MPEG = 1, FORMAT_PCM = 2 };

    LAsAudio();
    LAsAudio(const LAsAudio&) = default;
    LAsAudio& operator=(const LAsAudio&) = default;
    virtual ~LAsAudio();

    Format GetFormat() const;
    void SetFormat(Format format);
    // 64000 to 448000 bit/s in the twelve AC-3 rates; any other stored value reads as 32000.
    unsigned long GetAC3Bitrate() const;
    void SetAC3Bitrate(unsigned long bitrate);
    // 64000, 192000 or 384000; any other stored value reads as 384000.
    unsigned long GetMPGBitrate() const;
    void SetMPGBitrate(unsigned long bitrate);
    // 16, 20 or 24; any other stored value reads as 16.
    unsigned long GetPCMBits() const;
    void SetPCMBits(unsigned long bits);
    // 48000 or 96000; anything but 96000 reads as 48000.
    unsigned long GetPCMRate() const;
    void SetPCMRate(unsigned long rate);
    unsigned long GetChannel() const { return static_cast<unsigned long>(record_.channels); }
    void SetChannel(unsigned long channels) { record_.channels = static_cast<int32_t>(channels); }
    // A text such as "Format:PCM, SampleRate:48KHz" "BitsDepth:16" (run together), kept here.
    const Velmora::LString& GetSpecString();

    AS_Audio& GetAudio() { return record_; }
    const AS_Audio& GetAudioConst() const { return record_; }

private:
    AS_Audio record_{};
    Velmora::LString spec_;
};
