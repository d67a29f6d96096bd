// PictureConverter: a still picture, or one frame of a movie, into a picture file or image of a
// given size and kind.
#pragma once

#include "FormatShifterBase.h"

namespace Velmora {

struct PictureLayout;

// Media kind 1, exclusive mask 3. Accepts picture targets with a size (or option 0x0004) for items
// whose source record is a movie or a picture. The picture is fitted into the target's box keeping
// its proportions, turned by the target's rotation, optionally placed on a black frame of the box's
// size and, for television shapes, brought to the target's size and softened by the anti-flicker
// filter. Runs on the calling thread and holds no lock; Abort only reports (the work runs to its end).
class PictureConverter : public FormatShifterBase {
public:
    PictureConverter();
    ~PictureConverter() override;

    IFormatShifter* Clone() const override;
    int32_t GetMediaKind() const override { return 1; }
    uint32_t GetExclusiveMask() const override { return 3; }
    bool CanConvert(const std::shared_ptr<ILAssetItem>& item, const LMediaFormat& target) override;
    bool Prepare() override;
    // Writes the picture at 0 ms as "PIC..." in the temporary folder with the target codec's writer
    // and registers it on the item. Errors: 10003 no source or target, 4 no picture or no writer,
    // 5 writing failed.
    bool Execute(LConvertCommandResult& result) override;
    // The finished picture at `position`, owned by the caller; null on any failure.
    TImage* ExtractFrame(const LVideoTime& position) override;
    bool Finish() override;
    void Abort() override;

private:
    PictureConverter(const PictureConverter& prototype);
};

} // namespace Velmora
