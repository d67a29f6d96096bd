// QivBasebandObject: the settings of a pull-source media object, reported as its video and audio.
#include "MediaEngine/IQivBasebandObject.h"
#include "MediaEngine/IQivDecodeRequest.h"

#include "MediaObjects.h"

#include <atomic>
#include <new>

namespace Velmora {

IQivDecodeRequest::~IQivDecodeRequest() = default;

// By default no picture memory is lent: the pointer is set to null if the caller passed one, and
// ReturnPicture has nothing to do.
int32_t IQivDecodeRequest::LendPicture(uint32_t, uint32_t, uint32_t, uint32_t, const uint8_t** bytes) {
    if (bytes) {
        *bytes = nullptr;
    }
    return 0;
}

void IQivDecodeRequest::ReturnPicture(const uint8_t*) {}
IQivBasebandObject::~IQivBasebandObject() = default;

namespace {

// Holds settings only; the pictures themselves come from the decode request source. The reference
// count, source and channel selection are atomic, while the video and audio settings are plain
// fields, to be set before other threads read them.
class QivBasebandObject final : public IQivBasebandObject {
public:
    long AddRef() override { return ++m_references; }
    long Release() override {
        // The count is kept in a local because the member is gone after the delete.
        const long left = --m_references;
        if (left == 0) {
            delete this;
        }
        return left;
    }
    int GetKind() const override { return QIV_MEDIA_BASEBAND; }
    int GetStreamCount() const override { return (HasVideo() ? 1 : 0) + (HasAudio() ? 1 : 0); }
    // Video exists only once both sizes are set, so setting either to 0 takes the stream away
    // again.
    bool HasVideo() const override { return m_video.width > 0 && m_video.height > 0; }
    const QivVideoInfo& GetVideoInfo() const override { return m_video; }
    bool HasAudio() const override { return m_audio.channels > 0 && m_audio.samplingRate > 0; }
    const QivAudioInfo& GetAudioInfo() const override { return m_audio; }
    bool GetRecordingTime(QivRecordingTime&) const override { return false; }
    int32_t SelectChannels(uint32_t count, uint32_t channelMask, int mode) override {
        return StoreChannelSelection(m_selection, count, channelMask, mode);
    }
    bool GetChannelSelection(uint32_t& count, uint32_t& channelMask) const override {
        return LoadChannelSelection(m_selection, count, channelMask);
    }
    int GetChannelSelectionMode() const override { return LoadChannelSelectionMode(m_selection); }

    void SetPictureSize(uint32_t width, uint32_t height) override {
        m_video.width = width;
        m_video.height = height;
        UpdateSystem();
    }
    void SetPictureLayout(int) override {}
    void SetFrameRate(uint32_t rate, uint32_t scale) override {
        m_video.rate = rate;
        // A scale of 0 becomes 1, so rate / scale can always be divided.
        m_video.scale = scale ? scale : 1;
        UpdateSystem();
    }
    void SetAspect(uint32_t aspectX, uint32_t aspectY) override {
        m_video.aspectX = aspectX;
        m_video.aspectY = aspectY;
    }
    void SetPictureSetting(int) override {}
    void SetSound(uint32_t samplingRate, uint32_t bitsPerSample, uint32_t channels,
                  uint32_t channelMask) override {
        m_audio.samplingRate = samplingRate;
        m_audio.bitsPerSample = bitsPerSample;
        m_audio.channels = channels;
        m_audio.channelMask = channelMask;
        m_audio.sampleFormat = QIV_SAMPLE_PCM;
    }
    // Only the pointer is stored, with no ownership taken, so the source has to outlive its use
    // through this object.
    void SetDecodeRequest(IQivDecodeRequest* source) override { m_source.store(source); }
    IQivDecodeRequest* GetDecodeRequest() const override { return m_source.load(); }
    // Rows of 3 bytes per pixel are rounded up to a multiple of 4: 5 x 10 pixels give 16 * 10 =
    // 160 bytes.
    uint32_t GetPictureBytes() const override { return (m_video.width * 3 + 3) / 4 * 4 * m_video.height; }

private:
    // Private, so that the object can only end through Release.
    ~QivBasebandObject() override = default;

    // Called after each change of size or rate, so the two setters can come in either order.
    void UpdateSystem() {
        if (!HasVideo()) {
            m_video.videoSystem = QIV_VIDEO_NONE;
        } else if (m_video.rate == 25 * m_video.scale) {
            // The ratio counts, not the exact pair: 50 / 2 is PAL as well as 25 / 1.
            m_video.videoSystem = QIV_VIDEO_PAL;
        } else if (uint64_t{m_video.rate} * 1001 == uint64_t{m_video.scale} * 30000) {
            // Cross-multiplying avoids rounding, in 64 bits because 30000000 * 1001 no longer fits
            // in 32. 30000 / 1001 matches, while 30 / 1 gives 30030 against 30000 and is reported
            // by rate.
            m_video.videoSystem = QIV_VIDEO_NTSC;
        } else {
            m_video.videoSystem = QIV_VIDEO_BY_RATE;
        }
    }

    std::atomic<long> m_references{1};
    QivVideoInfo m_video;
    QivAudioInfo m_audio;
    std::atomic<IQivDecodeRequest*> m_source{nullptr};
    std::atomic<uint64_t> m_selection{0};
};

} // namespace

IQivBasebandObject* QivCreateBasebandObject() {
    // The caller receives the first reference and gives it back with Release; the result is null
    // when memory runs out.
    return new (std::nothrow) QivBasebandObject();
}

} // namespace Velmora
