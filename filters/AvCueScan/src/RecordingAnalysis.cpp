// The analysis of one run of the marker filter.
#include "RecordingAnalysis.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace Velmora {

namespace {

// Longer input is cut into pieces of this size, so a failure is noticed at the next piece boundary
// and the rest of the call's bytes are left unread.
constexpr size_t kPieceBytes = 32768;
// The limit of one PCM batch: 16384 values. Seven stereo frames of 1152 samples take 32256 bytes
// and fit; an eighth would make 36864 and starts a new batch.
constexpr size_t kPcmBytes = 32768;
// The store's set-up and the opening, closing and removing of its dumps all take this one value,
// so that they concern the same sections.
constexpr int32_t kSections = 0x1F;
// Packets of other stream ids, further audio or video streams included, reach FeedPiece's callback
// and are ignored there.
constexpr uint8_t kAudioStream = 0xC0;
constexpr uint8_t kVideoStream = 0xE0;
constexpr int kThumbnailWidth = 90;
constexpr int kThumbnailHeight = 60;

// Byte i is the value shifted right by 8 * i, whatever the machine's byte order: 0x01020304 in 4
// bytes gives 04 03 02 01. `bytes` must not exceed 8, the width of the value.
std::vector<uint8_t> LittleEndian(uint64_t value, int bytes) {
    std::vector<uint8_t> out(static_cast<size_t>(bytes));
    for (int i = 0; i < bytes; ++i) {
        out[static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
    }
    return out;
}

CMarkerRecord Record(uint16_t kind, int64_t time, std::vector<uint8_t> payload) {
    CMarkerRecord record;
    record.m_kind = kind;
    record.m_time = time;
    record.m_payload = std::move(payload);
    return record;
}

// The side files' 80 x 60 BGR picture from the engine's 90 x 60 RGB one: five columns left out at each
// side, each pixel's bytes in reverse order.
std::vector<uint8_t> SidePicture(const uint8_t* rgb) {
    // The loops write 80 * 60 * 3 = 14400 bytes with no bounds check, so kSideFilePictureBytes
    // must not be smaller than that.
    std::vector<uint8_t> out(kSideFilePictureBytes);
    size_t at = 0;
    for (int y = 0; y < kThumbnailHeight; ++y) {
        for (int x = 5; x < kThumbnailWidth - 5; ++x) {
            // Rows follow each other without padding: y = 1, x = 5 is pixel 95 and starts at byte
            // 285.
            const uint8_t* p = rgb + 3 * (y * kThumbnailWidth + x);
            out[at++] = p[2];
            out[at++] = p[1];
            out[at++] = p[0];
        }
    }
    return out;
}

// The type decides which member of the union is filled. VT_INT takes the last branch, as its
// 32-bit value shares the storage of lVal. Integers own nothing, so the VARIANT needs no clearing.
HRESULT UpdateInteger(CBookmarkFileWriter* bookmarks, uint32_t id, VARTYPE type, int64_t integer) {
    VARIANT value;
    VariantInit(&value);
    value.vt = type;
    if (type == VT_I8) {
        value.llVal = integer;
    } else if (type == VT_UI4) {
        value.ulVal = static_cast<uint32_t>(integer);
    } else {
        value.lVal = static_cast<int32_t>(integer);
    }
    return bookmarks->UpdateProperty(id, value);
}

} // namespace

// The code is the index, and entry 0 doubles as the answer for a code out of range. Code 3 is 25
// pictures a second: 10000000 / 25 = 400000. Callers take 0 as "no usable rate" and must not
// divide by it.
int64_t FrameDuration(int frameRateCode) {
    static constexpr int64_t kDurations[9] = {0, 417083, 416666, 400000, 333667, 333333, 200000, 166833, 166666};
    return frameRateCode >= 1 && frameRateCode <= 8 ? kDurations[frameRateCode] : 0;
}

// ---- the programme-start thumbnail ----

CStartPointStage::CStartPointStage(CThumbnailFileWriter* thumbnails, CBookmarkFileWriter* bookmarks,
                                   int64_t frameDuration, int64_t distance, bool wide)
    : m_thumbnails(thumbnails), m_bookmarks(bookmarks), m_frameDuration(frameDuration), m_wide(wide) {
    // m_hasData also vouches for a frame duration above 0, which PictureDone relies on when it
    // divides. A distance of 60 s (600000000) at 333667 gives 1798 whole frames, so the start
    // picture is 1799.
    if (distance != 0 && frameDuration > 0) {
        m_hasData = true;
        m_startPicture = distance / frameDuration + 1;
    }
}

CStartPointStage::~CStartPointStage() = default;

// Acts only for the first picture of the run: PictureDone leaves Opening at the end of that same
// picture, so later ten-minute pictures pass through without a record.
HRESULT CStartPointStage::TenMinutePicture(const CMarkerRecord& record) {
    if (m_step != Step::Opening) {
        return S_OK;
    }
    CMarkerRecord placeholder = record;
    placeholder.m_kind = kRecordProgramStartPicture;
    uint64_t position = 0;
    const HRESULT hr = m_bookmarks->Append(placeholder, &position);
    // The position is kept only when a start was named. Otherwise the placeholder stays as the
    // final thumbnail, and 0 tells FixUp that there is nothing to overwrite.
    if (SUCCEEDED(hr) && m_hasData) {
        m_placeholder = position;
    }
    return hr;
}

HRESULT CStartPointStage::CutPicture(const CMarkerRecord& record) {
    CMarkerRecord cut = record;
    cut.m_kind = kRecordCutPicture;
    uint64_t position = 0;
    const HRESULT hr = m_thumbnails->Append(cut, &position);
    // The thumbnail is stored in every step, but its time and position are remembered only while
    // FixUp may still need them, which keeps the index from growing for the rest of the recording.
    if (SUCCEEDED(hr) && m_hasData && m_step != Step::Settled) {
        m_thumbnailIndex.emplace_back(cut.m_time, position);
    }
    return hr;
}

void CStartPointStage::Segment(int32_t startMs, int32_t lengthSeconds) {
    if (!m_hasData || m_step == Step::Settled) {
        return;
    }
    // Widened to 64 bits before the multiplication, so that a long segment cannot overflow.
    const int64_t end = int64_t{startMs} + 1000 * int64_t{lengthSeconds};
    // A segment that follows the last one closely continues it.
    if (!m_segments.empty() && startMs < m_segments.back().endMs + 2000) {
        // With the last end at 90000 ms, a segment from 91500 extends it and one from 92000 opens
        // a new entry. Joining them lets FixUp jump past a whole run of commercials. The new end
        // replaces the old one, so segments are expected in time order.
        m_segments.back().endMs = end;
    } else {
        m_segments.push_back(Segment_{startMs, end});
    }
}

// The first call only leaves Opening; the start can be settled from the second call on.
void CStartPointStage::PictureDone(int64_t pictureCount) {
    if (m_step == Step::Opening) {
        if (m_hasData) {
            // The wide window gives segments and cuts ten more minutes to arrive before the choice
            // is made. At 333667 that is 17981 pictures, so a start at picture 1799 is settled
            // from picture 19780 on.
            m_threshold = m_startPicture + (m_wide ? int64_t{600000} * 10000 / m_frameDuration : 0);
            m_step = Step::Watching;
        } else {
            m_step = Step::Settled;
        }
    } else if (m_step == Step::Watching && pictureCount >= m_threshold) {
        FixUp();
        m_step = Step::Settled;
    }
}

// Settles a start whose threshold was not reached before the recording ended, with the cuts and
// segments known by then. A second call finds Settled and does nothing.
void CStartPointStage::Finish() {
    if (m_step == Step::Watching) {
        FixUp();
    }
    m_step = Step::Settled;
}

void CStartPointStage::FixUp() {
    // Target is in 100 ns, segments are in ms, hence the factors of 10000. Start picture 1799 at
    // 333667 gives 600266933, or 60026 ms.
    int64_t target = m_startPicture * m_frameDuration;
    // A commercial that begins within 15 s after the programme start moves it to the commercial's end.
    const auto segment = std::find_if(m_segments.begin(), m_segments.end(),
                                      [&](const Segment_& s) { return s.endMs > target / 10000; });
    // The segment found is the first that ends after the target, so one already running there
    // counts too. For a target at 60026 ms, a segment from 70000 to 130000 begins before 75026 and
    // moves the target to 130000 ms.
    if (segment != m_segments.end() && target / 10000 + 15000 >= segment->startMs) {
        target = segment->endMs * 10000;
    }
    const auto entry = std::find_if(m_thumbnailIndex.begin(), m_thumbnailIndex.end(),
                                    [&](const auto& e) { return e.first >= target; });
    // Without a cut at or after the target, or without a placeholder, the record written at the
    // opening is left as it is.
    if (entry != m_thumbnailIndex.end() && m_placeholder != 0) {
        // The first cut at or after the target is the default and also wins a tie. With a target
        // at 100 s and cuts at 97 and 104, the earlier one is nearer (3 against 4) and replaces
        // it, provided at least two entries precede the later one.
        auto chosen = entry;
        if (entry - m_thumbnailIndex.begin() >= 2 &&
            std::llabs((entry - 1)->first - target) < std::llabs(entry->first - target)) {
            chosen = entry - 1;
        }
        CMarkerRecord record;
        // Only the position was kept in memory, so the picture comes back from the thumbnail file.
        // It keeps its own time, and its payload is as large as the placeholder's, both having
        // come from SidePicture.
        if (SUCCEEDED(m_thumbnails->ReadBack(chosen->second, record))) {
            record.m_kind = kRecordProgramStartPicture;
            m_bookmarks->Rewrite(m_placeholder, record);
        }
    }
    m_thumbnailIndex.clear();
    m_segments.clear();
}

// ---- the engine ----

struct CRecordingAnalysis::Engine {
    FeatureStore* store = nullptr;
    AudioFormat* format = nullptr;
    AudioLevels* levels = nullptr;
    FrameSignature* signature = nullptr;
    VideoScanner* scanner = nullptr;
    // The boundary detector's unit, with detection only.
    AudioFormat* detectorFormat = nullptr;
    DetectorSettings* settings = nullptr;
    // Null when detection is off; the feeding code tests this one pointer for the whole group of
    // four.
    BoundaryDetector* detector = nullptr;
    ResultQueue* queue = nullptr;
    // Set once the dumps are open; StopEngine finishes and removes them only then.
    bool dumpsOpen = false;

    Engine() = default;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine() {
        // The reverse of the order in Create. After a Create that stopped half-way, the handles it
        // did not reach are still null here.
        ResultQueueDestroy(&queue);
        BoundaryDetectorDestroy(&detector);
        DetectorSettingsDestroy(&settings);
        DetectorAudioFormatDestroy(&detectorFormat);
        VideoScannerDestroy(&scanner);
        FrameSignatureDestroy(&signature);
        AudioLevelsDestroy(&levels);
        AudioFormatDestroy(&format);
        FeatureStoreDestroy(&store);
    }
    // The chain stops at the first failure and undoes nothing; what was made is released by the
    // destructor when the caller drops the engine.
    bool Create(bool detection) {
        bool made = FeatureStoreCreate(&store) == 0 && AudioFormatCreate(&format) == 0 &&
                    AudioLevelsCreate(&levels) == 0 && FrameSignatureCreate(&signature) == 0 &&
                    VideoScannerCreate(&scanner) == 0;
        if (made && detection) {
            made = DetectorAudioFormatCreate(&detectorFormat) == 0 && DetectorSettingsCreate(&settings) == 0 &&
                   BoundaryDetectorCreate(&detector) == 0 && ResultQueueCreate(&queue) == 0;
        }
        return made;
    }
};

// ---- the analysis ----

CRecordingAnalysis::CRecordingAnalysis(CThumbnailFileWriter* thumbnails, CBookmarkFileWriter* bookmarks,
                                       Settings settings)
    : m_bookmarks(bookmarks),
      m_settings(std::move(settings)),
      m_frameDuration(FrameDuration(m_settings.frameRateCode)) {
    // The parameter has been moved from by now, so the body reads m_settings. That member must
    // stay declared ahead of m_frameDuration, whose initialiser uses it.
    m_stage = std::make_unique<CStartPointStage>(thumbnails, bookmarks, m_frameDuration,
                                                 m_settings.programStartDistance, m_settings.boundaryDetection);
}

// An analysis left open is closed here and still writes its last records, so both writers must
// exist at this point.
CRecordingAnalysis::~CRecordingAnalysis() {
    Close();
}

// Rounded down to whole pictures: at 333667, 1000 ms are 29 pictures and 60000 ms are 1798.
int64_t CRecordingAnalysis::Frames(int64_t ms) const {
    return m_frameDuration > 0 ? ms * 10000 / m_frameDuration : 0;
}

HRESULT CRecordingAnalysis::Start() {
    if (m_running) {
        return S_OK;
    }
    // Refused before anything is made: a duration of 0 would stamp every event with time 0 and
    // make each timer due at every picture.
    if (m_frameDuration <= 0) {
        return E_INVALIDARG;
    }
    m_engine.reset(new (std::nothrow) Engine);
    if (m_engine == nullptr || !m_engine->Create(m_settings.boundaryDetection)) {
        m_engine.reset();
        return E_OUTOFMEMORY;
    }
    Engine& e = *m_engine;
    HRESULT hr = S_OK;
    if (FeatureStoreInit(e.store, 1, kSections) != 0) {
        hr = kAnalysisStoreFailed;
    } else if (AudioLevelsInit(e.levels) != 0) {
        hr = E_OUTOFMEMORY;
    } else if (FrameSignatureInit(e.signature) != 0) {
        hr = kAnalysisSignatureFailed;
    } else if (VideoScannerInit(e.scanner, 1, 5) != 0) {
        hr = kAnalysisScannerFailed;
    } else if (FeatureStoreOpenDumps(m_settings.resultBase.c_str(), e.store, kSections) != 0) {
        hr = kAnalysisDumpsFailed;
    } else {
        // Set before the detector's set-up, so that a failure there, or in the demultiplexer or
        // decoder below, still has the dumps closed and removed by StopEngine.
        e.dumpsOpen = true;
        if (e.detector != nullptr &&
            (BoundaryDetectorInit(e.detector, e.settings) != 0 || ResultQueueInit(e.queue, 64) != 0)) {
            hr = E_FAIL;
        }
    }
    if (SUCCEEDED(hr)) {
        m_demux.reset(new (std::nothrow) ProgramStreamDemux);
        if (m_demux == nullptr) {
            hr = kAnalysisDemuxFailed;
        }
    }
    if (SUCCEEDED(hr)) {
        m_audio.reset(new (std::nothrow) MpegAudioFrames);
        if (m_audio == nullptr || !m_audio->Open()) {
            hr = kAnalysisAudioFailed;
        }
    }
    if (FAILED(hr)) {
        StopEngine();
        m_demux.reset();
        m_audio.reset();
        return hr;
    }
    m_pcm.reserve(kPcmBytes / sizeof(int16_t));
    // Preset events carry their own times, not the current picture's. Their bits join those of
    // later flag events, and Close writes the sum of them as one property.
    for (const auto& [time, value] : m_settings.presetEvents) {
        m_flagBits |= static_cast<uint32_t>(value);
        m_bookmarks->Append(Record(kRecordFlagEvent, time, LittleEndian(static_cast<uint32_t>(value), 4)));
    }
    m_running = true;
    return S_OK;
}

// A call with 70000 bytes is handled as 32768, 32768 and 4464. After a failure m_running stays
// set, so Close is still needed to finish the files.
HRESULT CRecordingAnalysis::Feed(const uint8_t* data, size_t length) {
    if (!m_running) {
        return E_UNEXPECTED;
    }
    for (size_t at = 0; at < length; at += kPieceBytes) {
        const HRESULT hr = FeedPiece(data + at, std::min(kPieceBytes, length - at));
        if (FAILED(hr)) {
            m_failed = true;
            WriteStatus(kRecordingFailed);
            return hr;
        }
    }
    return S_OK;
}

HRESULT CRecordingAnalysis::FeedPiece(const uint8_t* data, size_t length) {
    m_bytes += length;
    // The demultiplexer's callback returns nothing and cannot stop it, so the first failure is
    // kept here; the remaining packets of the piece are then passed over.
    m_packetResult = S_OK;
    m_demux->Feed(data, length, [this](uint8_t stream, const uint8_t* payload, size_t size) {
        if (FAILED(m_packetResult)) {
            return;
        }
        if (stream == kAudioStream) {
            m_packetResult = AudioPacket(payload, size);
        } else if (stream == kVideoStream) {
            m_packetResult = VideoPacket(payload, size);
        }
    });
    return m_packetResult;
}

// One packet may complete several frames or none, as the decoder holds a partial frame for the
// next packet. The PCM is handed over at the packet's end at the latest, so no batch spans two
// packets.
HRESULT CRecordingAnalysis::AudioPacket(const uint8_t* payload, size_t length) {
    HRESULT hr = S_OK;
    m_pcm.clear();
    m_audio->Feed(payload, length, [&](const MpegAudioFrames::Frame& frame) {
        const size_t values = frame.count * static_cast<size_t>(frame.channels);
        // What does not fit, or has another format, follows what was gathered before.
        if (!m_pcm.empty() && ((m_pcm.size() + values) * sizeof(int16_t) > kPcmBytes ||
                               frame.rate != m_pcmRate || frame.channels != m_pcmChannels)) {
            hr = HandOverPcm();
            if (FAILED(hr)) {
                return false;
            }
        }
        m_pcmRate = frame.rate;
        m_pcmChannels = frame.channels;
        // The frame's DC offset, followed from frame to frame, taken out (wrapping at 16 bits).
        int64_t sum = 0;
        for (size_t i = 0; i < values; ++i) {
            sum += frame.samples[i];
        }
        // An empty frame counts as mean 0, which avoids a division by zero.
        const auto mean = static_cast<int32_t>(values > 0 ? sum / static_cast<int64_t>(values) : 0);
        // Half the new mean and half the old offset, so the correction moves gradually: three
        // frames of mean 100 after an offset of 0 give 50, 75 and 87. One offset serves all
        // channels.
        m_dcOffset = (mean + m_dcOffset) >> 1;
        for (size_t i = 0; i < values; ++i) {
            m_pcm.push_back(static_cast<int16_t>(static_cast<uint16_t>(frame.samples[i] - m_dcOffset)));
        }
        return true;
    });
    if (SUCCEEDED(hr) && !m_pcm.empty()) {
        hr = HandOverPcm();
    }
    return hr;
}

// Needs a non-empty m_pcm, since only then are the rate and channel count set. The batch is
// dropped on failure as well as on success.
HRESULT CRecordingAnalysis::HandOverPcm() {
    Engine& e = *m_engine;
    const auto samples = static_cast<int32_t>(m_pcm.size() / static_cast<size_t>(m_pcmChannels));
    // The engine's record points at the PCM only for the call.
    const auto lend = [&](AudioFormat* format, const auto& call) {
        format->bitsPerSample = 16;
        format->sampleRate = m_pcmRate;
        format->channels = m_pcmChannels;
        format->data = m_pcm.data();
        format->samples = samples;
        const int32_t result = call(format);
        format->data = nullptr;
        format->samples = 0;
        return result;
    };
    const int32_t levels =
        lend(e.format, [&](AudioFormat* format) { return AudioLevelsFeed(e.store, format, e.levels); });
    // Sound of a rate or layout the features do not take still reaches the detector.
    HRESULT hr = levels < 0 && levels != AVCUE_BAD_RATE && levels != AVCUE_BAD_CHANNELS ? E_FAIL : S_OK;
    if (levels == 1) {
        FeatureStoreFlush(e.store, AVCUE_AUDIO_SIGNATURE | AVCUE_AUDIO_LEVEL);
    }
    if (SUCCEEDED(hr) && e.detector != nullptr) {
        const int32_t found = lend(e.detectorFormat, [&](AudioFormat* format) {
            return BoundaryDetectorFeed(e.queue, format, e.detector);
        });
        // A result that is not negative is the number of segments now queued; they are popped
        // before the next feed adds more.
        hr = found < 0 ? E_FAIL : TakeResults(found);
    }
    m_pcm.clear();
    return hr;
}

// A count of zero or below pops nothing and succeeds, so Close can pass on the detector's closing
// result unchecked.
HRESULT CRecordingAnalysis::TakeResults(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        ResultRecord result{};
        if (ResultQueuePop(m_engine->queue, result) != 0) {
            return E_FAIL;
        }
        // The result holds a start in ms and a length in seconds. 70000 and 60 become a record at
        // 700000000 whose payload is the end, 1300000000; the stage gets the original units.
        const int64_t start = int64_t{result[0]} * 10000;
        const int64_t end = start + int64_t{result[1]} * 10000000;
        const HRESULT hr =
            m_bookmarks->Append(Record(kRecordSegment, start, LittleEndian(static_cast<uint64_t>(end), 8)));
        if (FAILED(hr)) {
            return hr;
        }
        m_stage->Segment(result[0], result[1]);
    }
    return S_OK;
}

HRESULT CRecordingAnalysis::VideoPacket(const uint8_t* payload, size_t length) {
    Engine& e = *m_engine;
    const int32_t bits = VideoScannerFeed(e.scanner, payload, 0, 0, static_cast<int32_t>(length));
    // A damaged slice costs only its packet; the recording goes on.
    if (bits == AVCUE_CORRUPT_SLICE) {
        return S_OK;
    }
    if (bits < 0) {
        return E_FAIL;
    }
    // Bit 0 gates all that follows: without it no cut, feature or timer is touched.
    if ((bits & 1) == 0) {
        return S_OK;
    }
    if ((bits & 2) != 0 && e.detector != nullptr &&
        BoundaryDetectorNoteCut(e.detector, VideoScannerThumbnailTime(e.scanner, VideoScannerLatest(e.scanner))) !=
            0) {
        return E_FAIL;
    }
    const int32_t cuts = FeatureStoreTakeCuts(e.store, e.scanner);
    if (cuts < 0) {
        return E_FAIL;
    }
    if (cuts == 2) {
        FeatureStoreFlush(e.store, AVCUE_CUTS);
    }
    const int32_t sampled = FrameSignatureSample(e.store, e.signature, e.scanner);
    if (sampled < 0) {
        return E_FAIL;
    }
    if (sampled == 1) {
        FeatureStoreFlush(e.store, AVCUE_PICTURE_SIGNATURE | AVCUE_PICTURE_LEVEL);
    }
    // A cut thumbnail depends on the store's answer 2, not on bit 1 of the scanner, which only
    // informs the detector.
    return PictureEvents(cuts == 2);
}

HRESULT CRecordingAnalysis::PictureEvents(bool cut) {
    const int64_t count = VideoScannerPictureCount(m_engine->scanner);
    // Published atomically, because the owner's events read it from other threads to stamp their
    // records.
    m_pictureCount = count;
    // The three limits start at 0, so the first picture is due for all of them and brings the
    // stage its placeholder.
    const bool second = count >= m_nextSecond;
    if (second) {
        m_nextSecond += Frames(1000);
    }
    const bool minute = count >= m_nextMinute;
    if (minute) {
        // Reckoned from the start each time, so the rounding does not add up: at 333667 the tenth
        // minute falls on picture 17981, where ten steps of 1798 would give 17980.
        m_nextMinute = Frames(++m_minutes * 60000);
    }
    const bool tenMinutes = count >= m_nextTenMinutes;
    if (tenMinutes) {
        m_nextTenMinutes = Frames(++m_tenMinutes * 600000);
    }
    if (second) {
        WriteStatus(kRecordingRunning);
    }
    // PictureDone is skipped as well, so the stage checks its threshold only at a cut or a timer
    // picture, up to about a minute after it was reached.
    if (!cut && !minute && !tenMinutes) {
        return S_OK;
    }
    const int32_t latest = VideoScannerLatest(m_engine->scanner);
    const uint8_t* picture = VideoScannerThumbnail(m_engine->scanner, latest);
    if (picture == nullptr) {
        return E_FAIL;
    }
    // Stamped with the time of the picture it shows: one buffer may hold several pictures, so the count
    // may be past it.
    const int64_t shown = int64_t{VideoScannerThumbnailTime(m_engine->scanner, latest)} * 10000;
    const CMarkerRecord record = Record(kRecordCutPicture, shown, SidePicture(picture));
    HRESULT hr = S_OK;
    if (tenMinutes) {
        // Comes before the ten-minute record, so the placeholder precedes it in the bookmark file.
        hr = m_stage->TenMinutePicture(record);
        if (SUCCEEDED(hr)) {
            CMarkerRecord tenth = record;
            tenth.m_kind = kRecordTenMinutePicture;
            hr = m_bookmarks->Append(tenth);
        }
    }
    if (SUCCEEDED(hr) && minute) {
        CMarkerRecord minuteRecord = record;
        minuteRecord.m_kind = kRecordMinutePicture;
        hr = m_bookmarks->Append(minuteRecord);
    }
    if (SUCCEEDED(hr) && cut) {
        hr = m_stage->CutPicture(record);
    }
    if (FAILED(hr)) {
        return hr;
    }
    // Must come last: it ends Opening, which TenMinutePicture needs, and it may run FixUp, which
    // should already know this picture's cut.
    m_stage->PictureDone(count);
    return S_OK;
}

void CRecordingAnalysis::WriteStatus(int status) {
    // Multiplied before dividing to keep the precision: 1799 pictures at 333667 make 60026 ms. If
    // either property fails, the file size is not tried.
    if (FAILED(UpdateInteger(m_bookmarks, kPropertyDuration, VT_I8, m_pictureCount.load() * m_frameDuration / 10000)) ||
        FAILED(UpdateInteger(m_bookmarks, kPropertyStatus, VT_INT, status))) {
        return;
    }
    UpdateInteger(m_bookmarks, kPropertyFileSize, VT_I8, static_cast<int64_t>(m_bytes));
}

// May run beside Feed on another thread, hence the atomic bits and picture count; the frame
// duration does not change after construction. Before the first picture the time is 0.
HRESULT CRecordingAnalysis::AppendEvent(uint16_t kind, int value) {
    (kind == kRecordFlagEvent ? m_flagBits : m_statusBits) |= static_cast<uint32_t>(value);
    return m_bookmarks->Append(
        Record(kind, m_pictureCount.load() * m_frameDuration, LittleEndian(static_cast<uint32_t>(value), 4)));
}

HRESULT CRecordingAnalysis::NoteFlagEvent(int value) {
    return AppendEvent(kRecordFlagEvent, value);
}

HRESULT CRecordingAnalysis::NoteStatusEvent(int value) {
    return AppendEvent(kRecordStatusEvent, value);
}

HRESULT CRecordingAnalysis::Close() {
    if (!m_running) {
        return S_OK;
    }
    if (m_engine->detector != nullptr) {
        // Fetches the segments the detector still held. This has to precede StopEngine, which
        // destroys the queue, and the stage's Finish, which may choose by them.
        TakeResults(BoundaryDetectorFinish(m_engine->queue, m_engine->detector));
    }
    // A recording whose analysis failed keeps saying so.
    WriteStatus(m_failed ? kRecordingFailed : kRecordingClosed);
    UpdateInteger(m_bookmarks, kPropertyFlagBits, VT_UI4, m_flagBits.load());
    // Only whether a status bit was ever set is stored; events of value 0 leave it at 0.
    UpdateInteger(m_bookmarks, kPropertyStatusSeen, VT_INT, m_statusBits.load() != 0 ? 1 : 0);
    StopEngine();
    m_demux.reset();
    m_audio.reset();
    m_running = false;
    m_stage->Finish();
    return S_OK;
}

// The dumps are closed first, then the result is finalized under the base name, and only then are
// the dumps removed. Without open dumps the engine is just released, and a second call does
// nothing.
void CRecordingAnalysis::StopEngine() {
    if (m_engine != nullptr && m_engine->dumpsOpen) {
        const char* base = m_settings.resultBase.c_str();
        FeatureStoreCloseDumps(m_engine->store, kSections);
        FeatureStoreFinalize(base, base);
        FeatureStoreRemoveDumps(base, kSections);
    }
    m_engine.reset();
}

} // namespace Velmora
