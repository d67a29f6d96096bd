// IQivMediaObject: what the media engine tells about an opened movie or sound file.
#pragma once

#include "MediaEngine/MediaEngineExport.h"

#include <cstdint>

namespace Velmora {

// The engine's kinds of media object.
enum QivMediaKind : int {
    QIV_MEDIA_MPEG = 1,    // MPEG program, transport or elementary stream (an IQivMpegObject)
    QIV_MEDIA_DV = 2,      // raw DV
    QIV_MEDIA_DV_AVI = 3,  // DV in AVI
    QIV_MEDIA_AVI = 4,     // AVI with any other video
    QIV_MEDIA_FOREIGN = 5, // a movie in a container the engine decodes but does not own (Windows Media, ...)
    QIV_MEDIA_SOUND = 6,   // a sound file: WAV, AC-3, raw PCM, other audio
    // Pictures and sound handed over by a pull source (IQivBasebandObject).
    QIV_MEDIA_BASEBAND = 7,
};

// Modes of IQivMediaObject::SelectChannels.
enum QivChannelSelectionMode : int {
    QIV_CHANNELS_BY_NAME = 0,
    QIV_CHANNELS_TO_EVERY_OUTPUT = 1,
};

// The engine's video-system codes.
enum QivVideoSystem : int {
    QIV_VIDEO_NTSC = 0,
    QIV_VIDEO_PAL = 1,
    QIV_VIDEO_NONE = 2,    // no video stream
    QIV_VIDEO_BY_RATE = 3, // the frame rate tells (30000/1001 NTSC, 25000/1000 PAL)
};

// Sample formats of a sound object.
enum QivSampleFormat : int {
    QIV_SAMPLE_PCM = 0,
    QIV_SAMPLE_AC3 = 1,
    QIV_SAMPLE_OTHER = 2,
};

struct QivVideoInfo {
    int videoSystem = QIV_VIDEO_NONE;
    uint32_t rate = 0; // frames per second = rate / scale: 30000/1001 or 25000/1000
    uint32_t scale = 1;
    int64_t frameCount = 0; // the pictures the file really holds
    // The pictures the file's header names when it holds fewer (a file cut short); 0 otherwise.
    int64_t declaredFrameCount = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t aspectX = 0; // picture aspect ratio, 4:3 or 16:9 for standard pictures
    uint32_t aspectY = 0;
    uint32_t bitRate = 0; // bits per second: the declared video rate, else the whole file's
    bool closedCaptions = false;
};

// The first audio stream of the object.
struct QivAudioInfo {
    uint32_t bitsPerSample = 0;
    uint32_t samplingRate = 0;
    uint32_t channels = 0;
    uint32_t channelMask = 0; // bit 0 front left, 1 front right, 2 centre, 3 LFE, 4 back left, 5 back right
    uint32_t bitRate = 0;
    int64_t sampleCount = 0;
    int sampleFormat = QIV_SAMPLE_OTHER;
};

// A recording time in broken-down form, as a camcorder wrote it into its DV packs.
struct QivRecordingTime {
    int year = 0;  // years since 1900
    int month = 0; // 0 to 11
    int day = 0;   // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// A media object of the engine. Created by TSkeldaMediaObjectManager with a reference count of 1;
// Release drops a reference and deletes the object at 0. Everything is read when the object is
// created, so the accessors do no input and may be called from any thread; AddRef and Release are
// thread-safe.
class MEDIAENGINE_API IQivMediaObject {
public:
    IQivMediaObject() = default;
    IQivMediaObject(const IQivMediaObject&) = delete;
    IQivMediaObject& operator=(const IQivMediaObject&) = delete;

    virtual long AddRef() = 0;
    virtual long Release() = 0;

    virtual int GetKind() const = 0;
    // The video and audio streams of the file.
    virtual int GetStreamCount() const = 0;
    virtual bool HasVideo() const = 0;
    // Zeros (video system QIV_VIDEO_NONE) without a video stream.
    virtual const QivVideoInfo& GetVideoInfo() const = 0;
    virtual bool HasAudio() const = 0;
    // Zeros without an audio stream.
    virtual const QivAudioInfo& GetAudioInfo() const = 0;
    // DV only: true and the time of the first frame when its packs hold a recording date and time.
    virtual bool GetRecordingTime(QivRecordingTime& time) const = 0;
    // Renders take `count` channels of the sound, those of `channelMask` (the bits of
    // QivAudioInfo::channelMask), instead of mixing all of them down. `mode` 0
    // (QIV_CHANNELS_BY_NAME) puts each taken channel where its name says; QIV_CHANNELS_TO_EVERY_OUTPUT
    // copies the taken channels into every channel of the output in turn (one channel of a bilingual
    // recording into both sides of a stereo output). QIV_S_OK, or QIV_E_INVALIDARG for a zero count or
    // mask or an unknown mode; QIV_E_UNSUPPORTED from an object that cannot select. Set before a render
    // starts; a channel the file lacks is silent.
    virtual int32_t SelectChannels(uint32_t count, uint32_t channelMask, int mode);
    // The selection of SelectChannels; false while none is made.
    virtual bool GetChannelSelection(uint32_t& count, uint32_t& channelMask) const;
    // The mode of SelectChannels; 0 while none is made.
    virtual int GetChannelSelectionMode() const;

protected:
    virtual ~IQivMediaObject();
};

} // namespace Velmora
