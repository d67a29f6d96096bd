// DvConvertFilterGraph: one conversion pipeline of the DV format shifter, built for a kind of input,
// run on a streaming thread of its own and polled by the shifter for completion and progress.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace Velmora {

// The filters a pipeline is described with in the log; 14 and 15 are not used by any kind.
enum class ConversionFilter : int32_t {
    RawDvReader = 0,
    DvSplitter = 1,
    DvToMpegWriter = 2,
    PcmWriter = 3,
    Ac3Encoder = 4,
    FileSource = 5,
    PcmFilePuller = 6,
    AviSplitter = 7,
    WaveParser = 8,
    Mpeg1Splitter = 9,
    Mpeg2Splitter = 10,
    Mp3Decoder = 11,
    VideoDump = 12,
    MpegAudioDecoder = 13,
    Mpeg1AudioDecoder = 14,
    DvMuxer = 15,
    Mpeg2Demultiplexer = 16,
    WavWriter = 17,
    FsConverter = 18,
};

// Graph kinds: 1 raw DV, 2 DV AVI, 3 MPEG-1, 4 MPEG-2, 5 WAVE, 6 raw PCM, 7 MP3; 0 none.
// From the shifter's input codes: an input audio code 1, 3, 4, 5, 6, 7, 8 gives 6, 5, 7, 1, 2, 3, 4;
// without one, input video code 1, 2, 3, 5 gives 1, 2, 3, 4.
int32_t ChooseGraphKind(int32_t inputVideoCode, int32_t inputAudioCode);

// The AC-3 bit-rate code of a rate (bits per second): the index of the highest A/52 rate not above it,
// from 5 (80 kbit/s) to 15 (448 kbit/s).
int32_t Ac3BitRateCode(uint32_t bitRate);
// The rate of an AC-3 bit-rate code, bits per second.
uint32_t Ac3BitRateOfCode(int32_t code);

// The length of the movie or sound at `path` (UTF-8) in milliseconds; 0 when it cannot be read.
int64_t MediaDurationMs(const std::string& path);

class DvConvertFilterGraph {
public:
    enum State : int32_t { STATE_RUNNING = 0, STATE_FINISHED = 1, STATE_FAILED = 2 };

    // Paths are UTF-8. Output audio code 0 none, 1 raw PCM, 2 AC-3, 3 WAVE; output video code 0 none.
    DvConvertFilterGraph(std::string inputPath, int32_t kind, std::string videoPath, int32_t videoCode,
                         std::string audioPath, int32_t audioCode);
    virtual ~DvConvertFilterGraph();
    DvConvertFilterGraph(const DvConvertFilterGraph&) = delete;
    DvConvertFilterGraph& operator=(const DvConvertFilterGraph&) = delete;

    void SetVideoBitRate(uint32_t bitRate) { m_videoBitRate = bitRate; }
    void SetAudioBitRate(uint32_t bitRate) { m_audioBitRate = bitRate; }
    uint32_t GetVideoBitRate() const { return m_videoBitRate; }
    uint32_t GetAudioBitRate() const { return m_audioBitRate; }
    // The WAVE output's sampling rate, channel count and sample size (8, 16, 24 or 32 bits); 48000 Hz,
    // 2 channels and 16 bits unless set before Build.
    void SetWaveFormat(int32_t samplingRate, int32_t channels, int32_t bitsPerSample);

    // Opens the input and every output branch; a branch whose stream is missing is given up (its code
    // becomes 0). False when no branch is left; the pipeline is then dropped. Video branches: a DV
    // input is encoded by the DV-to-MPEG writer into an MPEG-2 video elementary stream (output video
    // code 5: mode 2, constant bit rate; 7: mode 4, variable bit rate with the video bit rate as its
    // average; any other code fails the build); an MPEG input's video stream is copied as it is into
    // an elementary stream (the video dump). The sound-file kinds have no video branch, and in them
    // the sound branch must connect.
    bool Build();
    // Called on the streaming thread once streaming has ended (complete, failed or stopped), so that a
    // watcher can wait for the end instead of polling for it. Set before Run.
    void SetEndHandler(std::function<void()> handler) { m_endHandler = std::move(handler); }
    // Starts streaming; false without a built pipeline or when already run.
    bool Run();
    // Polls `count` times, 500 ms at most each: 0 running, 1 finished, 2 failed.
    int32_t WaitForState(int32_t count);
    // True once streaming has reached the end of the input and the outputs are closed.
    bool IsComplete() const;
    // Position times `scale` over the input's duration; 0 when either is unknown.
    uint32_t GetProgress(uint32_t scale) const;
    // The streaming position and the input's duration, microseconds (0 when unknown).
    int64_t GetPosition() const { return m_position.load(); }
    int64_t GetDuration() const { return m_duration; }
    // Ends streaming and waits for it.
    bool Stop();

    int32_t GetKind() const { return m_kind; }
    int32_t GetVideoCode() const { return m_videoCode; }
    int32_t GetAudioCode() const { return m_audioCode; }

private:
    struct Pipeline;
    struct VideoBranch;
    void Stream();
    // The sound of an MP3 into PCM or WAVE in pieces, finished: false when it failed or was stopped;
    // none (nothing read) when it cannot go in pieces.
    std::optional<bool> StreamSoundInPieces();
    bool OpenAudio(Pipeline& pipeline);
    bool OpenVideo(Pipeline& pipeline);
    // The DV-to-MPEG writer's mode of an output video code: 2 for 5, 4 for 7, 0 for any other.
    static int32_t WriterMode(int32_t videoCode);

    std::string m_inputPath;
    int32_t m_kind;
    std::string m_videoPath;
    int32_t m_videoCode;
    std::string m_audioPath;
    int32_t m_audioCode;
    uint32_t m_videoBitRate = 7620000;
    uint32_t m_audioBitRate = 0;
    int32_t m_waveRate = 48000;
    int32_t m_waveChannels = 2;
    int32_t m_waveBits = 16;
    std::unique_ptr<Pipeline> m_pipeline;
    std::function<void()> m_endHandler;
    std::thread m_streamer;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_complete{false};
    std::atomic<bool> m_failed{false};
    std::atomic<bool> m_ended{false};
    std::atomic<int64_t> m_position{0}; // microseconds
    int64_t m_duration = 0;             // microseconds
};

} // namespace Velmora
