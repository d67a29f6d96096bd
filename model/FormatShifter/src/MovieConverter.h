// MovieConverter: a movie of any kind the media engine opens, re-encoded into DV in AVI or an MPEG
// program, transport or elementary stream; also single frames of it.
#pragma once

#include "QivRenderShifter.h"

namespace Velmora {

// Media kind 0, exclusive mask 3. Accepts video targets with a frame size for items whose file the
// media engine opens. Conversions run as QivRenderShifter describes; outputs are named "MOV..." in
// the work-and-capture folder (elementary streams: the temporary folder).
class MovieConverter : public QivRenderShifter {
public:
    MovieConverter();
    ~MovieConverter() override;

    IFormatShifter* Clone() const override;
    int32_t GetMediaKind() const override { return 0; }
    uint32_t GetExclusiveMask() const override { return 3; }
    bool CanConvert(const std::shared_ptr<ILAssetItem>& item, const LMediaFormat& target) override;
    // The frame at `position` fitted into the target's size, owned by the caller; null (after a
    // FAILED extraction report) on any failure.
    TImage* ExtractFrame(const LVideoTime& position) override;

protected:
    bool MakeRequest(const IQivMediaObject& media, MovieRenderTarget& target) override;

private:
    MovieConverter(const MovieConverter& prototype);
    TImage* FailExtraction();
};

} // namespace Velmora
