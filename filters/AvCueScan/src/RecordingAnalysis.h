// The analysis of one run of the marker filter: the program stream demultiplexed, its MPEG audio
// decoded and its video scanned by the scene-analysis engine, which finds the cuts and the commercials;
// thumbnails at cuts go to the thumbnail side file, thumbnails every minute and every ten minutes, the
// programme-start thumbnail, the owner's events, the detected segments and the running status to the
// bookmark side file, and the engine's features to its result file.
#pragma once

#include "MpegAudioFrames.h"
#include "ProgramStreamDemux.h"
#include "SideFiles.h"

#include "AvCueScanEngine/AvCueScanEngine.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Velmora {

// Analysis error codes.
constexpr HRESULT kAnalysisDemuxFailed = static_cast<HRESULT>(0xAF000001);
constexpr HRESULT kAnalysisAudioFailed = static_cast<HRESULT>(0xAF000002);
constexpr HRESULT kAnalysisStoreFailed = static_cast<HRESULT>(0xAF000003);
constexpr HRESULT kAnalysisSignatureFailed = static_cast<HRESULT>(0xAF000005);
constexpr HRESULT kAnalysisScannerFailed = static_cast<HRESULT>(0xAF000006);
constexpr HRESULT kAnalysisDumpsFailed = static_cast<HRESULT>(0xAF000007);

// Status values of property 11181.
constexpr int kRecordingRunning = 7;
constexpr int kRecordingClosed = 2;
constexpr int kRecordingFailed = 10;

// The frame duration in 100 ns of an MPEG frame-rate code (1..8; 0 for any other).
int64_t FrameDuration(int frameRateCode);

// Where the programme-start thumbnail ends up: a placeholder written at the start of the recording, and,
// when the owner named a programme start, the cut thumbnail nearest to it (moved past a commercial
// that starts within 15 s after it) written over the placeholder once the recording is past it.
class CStartPointStage {
public:
    // `distance`: the programme start's distance from the start of the recording in 100 ns, 0 for none;
    // `wide`: the window reaches ten minutes further.
    CStartPointStage(CThumbnailFileWriter* thumbnails, CBookmarkFileWriter* bookmarks, int64_t frameDuration,
                     int64_t distance, bool wide);
    ~CStartPointStage();

    HRESULT TenMinutePicture(const CMarkerRecord& record);
    HRESULT CutPicture(const CMarkerRecord& record);
    void Segment(int32_t startMs, int32_t lengthSeconds);
    void PictureDone(int64_t pictureCount);
    // The end of the run: the placeholder is settled when it still waits.
    void Finish();

private:
    enum class Step { Opening, Watching, Settled };
    struct Segment_ {
        int64_t startMs;
        int64_t endMs;
    };
    void FixUp();

    CThumbnailFileWriter* m_thumbnails;
    CBookmarkFileWriter* m_bookmarks;
    int64_t m_frameDuration;
    Step m_step = Step::Opening;
    bool m_hasData = false;
    int64_t m_startPicture = 0;  // T0
    int64_t m_threshold = 0;     // T
    bool m_wide = false;
    uint64_t m_placeholder = 0;  // P; 0 until written
    std::vector<std::pair<int64_t, uint64_t>> m_thumbnailIndex; // time (100 ns), position
    std::vector<Segment_> m_segments;
};

class CRecordingAnalysis {
public:
    struct Settings {
        std::string resultBase; // native path; the engine appends its extensions
        int frameRateCode = 4;
        bool boundaryDetection = true;
        std::vector<std::pair<int64_t, int>> presetEvents;
        int64_t programStartDistance = 0; // 100 ns; 0 for none
    };

    // The writers stay the caller's and must outlive the analysis.
    CRecordingAnalysis(CThumbnailFileWriter* thumbnails, CBookmarkFileWriter* bookmarks, Settings settings);
    CRecordingAnalysis(const CRecordingAnalysis&) = delete;
    CRecordingAnalysis& operator=(const CRecordingAnalysis&) = delete;
    ~CRecordingAnalysis();

    // The engine made and set up, the demultiplexer and the decoder opened, the preset events written.
    // A failure leaves nothing running (the engine's work files finished and removed).
    HRESULT Start();
    // The program stream's bytes, in pieces of at most 32768 bytes; a failure writes status 10.
    HRESULT Feed(const uint8_t* data, size_t length);
    // The last segments, the closing status (2, or 10 after a failure), the engine's result file.
    HRESULT Close();
    // The owner's events (kinds 3 and 5) at the current picture's time; any thread.
    HRESULT NoteFlagEvent(int value);
    HRESULT NoteStatusEvent(int value);

    int64_t PictureCount() const { return m_pictureCount.load(); }

private:
    struct Engine;
    HRESULT FeedPiece(const uint8_t* data, size_t length);
    HRESULT AudioPacket(const uint8_t* payload, size_t length);
    HRESULT VideoPacket(const uint8_t* payload, size_t length);
    // The PCM gathered so far to the features and the detector, and the detector's new segments on.
    HRESULT HandOverPcm();
    // Pops `count` results: each a kind-8 record and a segment of the stage; stops at an empty queue or
    // a write failure.
    HRESULT TakeResults(int32_t count);
    // The timers, the status and the thumbnail records of the picture just completed.
    HRESULT PictureEvents(bool cut);
    void WriteStatus(int status);
    HRESULT AppendEvent(uint16_t kind, int value);
    void StopEngine();
    int64_t Frames(int64_t ms) const;

    CBookmarkFileWriter* m_bookmarks;
    Settings m_settings;
    int64_t m_frameDuration;
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<ProgramStreamDemux> m_demux;
    std::unique_ptr<MpegAudioFrames> m_audio;
    std::unique_ptr<CStartPointStage> m_stage;
    // The PCM of the frames of one audio packet, their DC offset removed.
    std::vector<int16_t> m_pcm;
    int m_pcmRate = 0;
    int m_pcmChannels = 0;
    int32_t m_dcOffset = 0;
    HRESULT m_packetResult = S_OK;
    std::atomic<int64_t> m_pictureCount{0};
    int64_t m_nextSecond = 0;
    int64_t m_nextMinute = 0;
    int64_t m_nextTenMinutes = 0;
    int64_t m_minutes = 0;
    int64_t m_tenMinutes = 0;
    uint64_t m_bytes = 0;
    std::atomic<uint32_t> m_flagBits{0};
    std::atomic<uint32_t> m_statusBits{0};
    bool m_running = false;
    bool m_failed = false;
};

} // namespace Velmora
