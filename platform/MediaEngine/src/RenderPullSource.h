// RenderPullSource: a clip of a baseband object, its pictures and sound asked of the object's pull
// source one by one.
#pragma once

#include "RenderOutput.h"
#include "RenderSoundSource.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Velmora {

class IQivBasebandObject;

// Pictures for an output with pictures: one per clip frame, with the sound of its time. Sound alone
// otherwise: clip frames are sample frames on a sound group's clip, pictures at the object's rate on
// any other. A pull source that answers anything but 0 ends the render as failed (a source error).
class RenderPullSource : public RenderSource {
public:
    // Takes a reference on `media` for its life. Throws RenderError when the object has no pull
    // source or what the output needs (a picture size, sound settings).
    RenderPullSource(IQivBasebandObject* media, int64_t mediaIn, int64_t mediaOut, bool soundGroup,
                     const RenderChannelTake& take, const RenderStreamFormat& format);
    ~RenderPullSource() override;

    int64_t FrameCount() const override;
    bool Step(RenderOutput& output, const std::function<bool(int)>& warn) override;

private:
    // The converter's thread: asks for the clip's pictures in turn and converts them for the encoder
    // ahead of the render, which encodes them (and asks for the sound) meanwhile.
    void ConvertPictures();
    // Picture `frame` of the clip asked of the pull source and converted into a free picture; null
    // when the source gave up.
    AVFrame* ConvertPicture(int64_t frame);
    AVFrame* FreePicture(); // a picture neither the encoder nor the queue holds, made when there is none
    void StopConverter();
    // Asks for `sampleFrames` of sound at the object's rate and writes what they give, up to the
    // clip's sound total.
    void WriteSound(RenderOutput& output, int64_t sampleFrames);
    void End(RenderOutput& output);

    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace Velmora
