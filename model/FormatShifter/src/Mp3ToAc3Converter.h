// Mp3ToAc3Converter: an MP3 file turned into AC-3 - the DV format shifter decodes it into a 48 kHz PCM
// temporary file, which the media engine then pulls as big-endian samples and encodes.
#pragma once

#include "QivRenderShifter.h"

#include "CoreKit/LString.h"
#include "MediaEngine/IQivDecodeRequest.h"

#include <cstdint>
#include <cstdio>
#include <mutex>

namespace Velmora {

// Media kind 2, exclusive mask 3. Accepts an AC-3 target (codec 11) for an item whose own format is
// MP3 (codec 6). Prepare runs the shifter to its end (blocking) and sets up the render; the PCM
// temporary file is deleted by ReleaseSource or with the converter. The engine calls FillBuffer on
// its render thread.
class Mp3ToAc3Converter : public QivRenderShifter, public IQivDecodeRequest {
public:
    Mp3ToAc3Converter();
    ~Mp3ToAc3Converter() override;

    IFormatShifter* Clone() const override;
    int32_t GetMediaKind() const override { return 2; }
    uint32_t GetExclusiveMask() const override { return 3; }
    bool CanConvert(const std::shared_ptr<ILAssetItem>& item, const LMediaFormat& target) override;
    bool Prepare() override;
    // Also closes and deletes the PCM file.
    void ReleaseSource() override;

    int32_t GetPicture(uint32_t stream, uint32_t frameLow, uint32_t frameHigh, uint8_t* buffer, uint32_t length,
                       QivDecodeResult* result) override;
    // Reads `sampleFrames` frames of the PCM file (zeros past its end) and hands them over with the
    // two bytes of every sample exchanged.
    int32_t FillBuffer(uint32_t stream, uint32_t first, uint32_t second, uint32_t sampleFrames, uint8_t* buffer,
                       uint32_t* length) override;

    // What the last Prepare measured of the PCM file.
    const LString& GetPcmPath() const { return m_pcmPath; }
    uint32_t GetChannelCount() const { return m_channels; }
    int64_t GetPcmFrames() const { return m_pcmFrames; }
    int64_t GetDurationMs() const { return m_durationMs; }

protected:
    bool MakeRequest(const IQivMediaObject& media, MovieRenderTarget& target) override;
    void RegisterOutput(const LString& path, LConvertCommandResult& result) override;

private:
    Mp3ToAc3Converter(const Mp3ToAc3Converter& prototype);
    bool DecodeToPcm(const LString& source);
    bool BuildRender(uint32_t channelMask);
    void ClosePcm();

    LString m_pcmPath;
    std::mutex m_pcmMutex; // the reader, against the destructor
    std::FILE* m_pcm = nullptr;
    uint32_t m_channels = 0;
    int64_t m_pcmFrames = 0;
    int64_t m_durationMs = 0;
};

} // namespace Velmora
