// QivAudioConverter: the sound of a movie or sound file rendered by the media engine into raw
// AC-3, MPEG audio or PCM.
#pragma once

#include "QivRenderShifter.h"

namespace Velmora {

struct LAudioFormat;

// Media kind 2, exclusive mask 3. Accepts audio targets of codec 3 (MPEG audio, "mp2"), 11 (AC-3,
// "ac3") and 13 (raw PCM, "pcm") for items whose own format is sound of codec 0 to 5, 12 or 13, or a
// movie of codec 0, 1, 3, 5 or 6. Outputs are named "AUD..." in the temporary folder. The engine
// closes the output before it reports the end of the render, so the file is complete when Execute
// looks at it.
class QivAudioConverter : public QivRenderShifter {
public:
    QivAudioConverter();
    ~QivAudioConverter() override;

    IFormatShifter* Clone() const override;
    int32_t GetMediaKind() const override { return 2; }
    uint32_t GetExclusiveMask() const override { return 3; }
    bool CanConvert(const std::shared_ptr<ILAssetItem>& item, const LMediaFormat& target) override;

protected:
    bool MakeRequest(const IQivMediaObject& media, MovieRenderTarget& target) override;
    bool TakeChannels(IQivMediaObject& media) override;

private:
    QivAudioConverter(const QivAudioConverter& prototype);
};

// Fills `target` with the render request of the audio elementary output for `format` (codec 3, 11 or
// 13) in the process's video system; false for any other codec. The output path is left empty.
bool BuildAudioRenderRequest(const LAudioFormat& format, MovieRenderTarget& target);

} // namespace Velmora
