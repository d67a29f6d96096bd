// MpegRegulator: an MPEG-2 program stream that needs only its quick regulation, re-multiplexed by
// the media engine into a new MPEG-2 program stream.
#pragma once

#include "QivRenderShifter.h"

namespace Velmora {

// Media kind 0, exclusive mask 3. Accepts video targets whose conversion state is 1 (quick
// regulation needed) for items whose own format is an MPEG-2 program stream. Writes "MOV....mpg" in
// the work-and-capture folder as QivRenderShifter describes; extracts no frames.
class MpegRegulator : public QivRenderShifter {
public:
    MpegRegulator();
    ~MpegRegulator() override;

    IFormatShifter* Clone() const override;
    int32_t GetMediaKind() const override { return 0; }
    uint32_t GetExclusiveMask() const override { return 3; }
    bool CanConvert(const std::shared_ptr<ILAssetItem>& item, const LMediaFormat& target) override;

protected:
    bool MakeRequest(const IQivMediaObject& media, MovieRenderTarget& target) override;

private:
    MpegRegulator(const MpegRegulator& prototype);
};

} // namespace Velmora
