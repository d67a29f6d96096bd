// IQivMpegObject: the media object of an MPEG stream, with what only MPEG files have.
#pragma once

#include "MediaEngine/IQivMediaObject.h"

namespace Velmora {

// The engine's MPEG stream types.
enum QivMpegStreamType : int {
    QIV_MPEG1_PROGRAM = 0,
    QIV_MPEG2_PROGRAM = 1,
    QIV_MPEG2_TRANSPORT = 2,
    QIV_MPEG1_VIDEO_ES = 3,
    QIV_MPEG2_VIDEO_ES = 4,
    QIV_MPEG_AUDIO_ES = 5,
};

// Variants of a transport stream.
enum QivTransportVariant : int {
    QIV_TS_OTHER = 0,
    QIV_TS_MICROMV = 1,  // the compact camcorder container; not produced by this engine's reader
    QIV_TS_HDV_720 = 2,  // 1280x720
    QIV_TS_SD = 3,       // standard-definition pictures (720, 704, 544, 480 or 352 wide)
    QIV_TS_HDV_1080 = 4, // 1440x1080 or 1920x1080
};

// Stream types of an audio stream in an MPEG object.
enum QivMpegAudioType : int {
    QIV_MPEG_AUDIO_UNKNOWN = 0,
    QIV_MPEG_AUDIO_LAYER12 = 1,
    QIV_MPEG_AUDIO_LAYER3 = 2,
    QIV_MPEG_AUDIO_AAC = 4,
    QIV_MPEG_AUDIO_AC3 = 5,
    QIV_MPEG_AUDIO_LPCM = 6,
};

struct QivMpegInfo {
    int streamType = QIV_MPEG2_PROGRAM;
    int transportVariant = QIV_TS_OTHER; // transport streams only
    int bitRateMode = 0;                 // 0 constant, 1 variable
    uint32_t displayAspectX = 0;         // the container's own aspect pair where it has one
    uint32_t displayAspectY = 0;
};

struct QivMpegAudioStream {
    int streamType = QIV_MPEG_AUDIO_UNKNOWN;
    int channelMode = 0; // the MPEG audio header's: 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
};

class MEDIAENGINE_API IQivMpegObject : public IQivMediaObject {
public:
    virtual const QivMpegInfo& GetMpegInfo() const = 0;
    virtual int GetAudioStreamCount() const = 0;
    // False when `index` names no audio stream.
    virtual bool GetAudioStream(int index, QivMpegAudioStream& stream) const = 0;

protected:
    ~IQivMpegObject() override;
};

} // namespace Velmora
