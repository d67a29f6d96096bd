// RenderSource: one clip of a render as the renderer drives it, whatever gives its pictures and sound.
#pragma once

#include <cstdint>
#include <functional>

namespace Velmora {

class RenderOutput;

class RenderSource {
public:
    virtual ~RenderSource();
    // What the clip gives the output: pictures, or sample frames of a sound-only output.
    virtual int64_t FrameCount() const = 0;
    // Does one piece of the clip's work; false once the clip has given all of it. `warn` is asked about
    // a damaged packet and answers whether to go on. Throws RenderError.
    virtual bool Step(RenderOutput& output, const std::function<bool(int)>& warn) = 0;
};

} // namespace Velmora
