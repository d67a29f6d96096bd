// DV recordings for the tests of the DV filters: the frames of the media fixtures' DV files, turned
// into the frames of a camcorder's recording by our pack writer and audio encoder (track numbers,
// timecodes, recording dates, speed, 16:9, two- or four-channel sound), FFmpeg's reading of the sound
// of media files to check them against, and ffprobe's view of the files the DV writer makes.
#pragma once

#include "dvaudio/DvPacks.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace DvTestFrames {

using Frame = std::vector<uint8_t>;

// The first `maxFrames` frames of a raw DV file (empty when it cannot be read).
std::vector<Frame> ReadDvFrames(const std::string& path, size_t maxFrames = 64);

enum class Sound { None, Stereo48k, Stereo32k, FourChannel32k };

// What a recording frame carries.
struct FrameSpec {
    bool is625 = false;
    uint32_t atn = Velmora::kUnknownAtn;
    int hours = 0, minutes = 0, seconds = 0, frames = 0; // the timecode
    bool timecode = true;
    bool recorded = true; // REC DATE and REC TIME packs
    std::tm date{};       // the recording date and time (tm_year since 1900)
    bool wide = false;
    bool recordingStart = false; // REC ST 0 in the VAUX source control
    int speed = 0x20;            // both SPEED fields
    Sound sound = Sound::Stereo48k;
    int afSize = -1;    // -1: the minimum plus what the frame index asks (1600/1602 at 48 kHz 525/60 ...)
    int frameIndex = 0; // for the sound's pattern and its sample count
};

// `base` (an encoded frame of the same system) with the packs and the sound of `spec`. The sound is
// PcmSample(frameIndex, channel, k) for sample k of each channel.
Frame MakeFrame(const Frame& base, const FrameSpec& spec);

// The samples of a frame's sound: the number the frame description's sound has in this frame.
int SamplesOf(const FrameSpec& spec);
// A recognisable sample value.
int16_t PcmSample(int frameIndex, int channel, int k);

// A date: year (e.g. 2009), month 1-12, day, hours, minutes, seconds.
std::tm Date(int year, int month, int day, int hours, int minutes, int seconds);

// Writes the frames one after the other.
void WriteFrames(const std::string& path, const std::vector<Frame>& frames);

// FFmpeg's reading of a DV file's sound: per audio stream its rate, channels and interleaved samples.
struct FfmpegAudio {
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;
    std::vector<size_t> packetSamples; // the samples of each packet (one per frame)
};
std::vector<FfmpegAudio> ReadAudioWithFfmpeg(const std::string& path);

// ffprobe's view of a media file: the program run on it, every packet counted.
struct ProbedStream {
    std::string type;  // "video", "audio", ...
    std::string codec; // "dvvideo", "mpeg2video", "pcm_s16le", "mp2", ...
    uint32_t codecTag = 0;
    int width = 0;
    int height = 0;
    int rate = 0;
    int channels = 0;
    std::string layout; // the channel layout's name: "stereo", "5.1(back)", ...
    size_t packets = 0;
    int decodedFrames = 0; // video pictures decoded (when asked for)
};
struct ProbedMedia {
    bool opened = false;
    std::string format; // the demuxer's name: "dv", "avi", "mpeg", "wav", ...
    std::vector<ProbedStream> streams;
};
// Runs ffprobe on `path`: its format and streams, and with `decode` the video pictures it decodes.
ProbedMedia ProbeMedia(const std::string& path, bool decode = false);

} // namespace DvTestFrames
