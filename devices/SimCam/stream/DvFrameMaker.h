// The simulated camcorder's DV frames: one picture encoded by FFmpeg per video system, its packs
// (track number, timecode, REC date and time, source and control) and silent 48 kHz sound written
// anew for each frame of the tape.
#pragma once

#include "SimCamScenario.h"

#include <cstdint>
#include <ctime>
#include <vector>

namespace Velmora::SimCam {

struct DvFramePacks {
    uint32_t atn = 0;
    int hours = 0, minutes = 0, seconds = 0, frames = 0;
    bool hasDate = false;
    std::tm date{};
    int frameIndex = 0; // within the recording, for the sound's sample count
};

// The packs of frame `index` of recording `stretch`, at tape position `position`.
DvFramePacks PacksOf(const SimCamStretch& stretch, int64_t index, bool pal, int64_t position);

class DvFrameMaker {
public:
    // Encodes the picture; `ok` tells whether FFmpeg made a frame.
    explicit DvFrameMaker(bool pal);
    bool ok() const { return !m_base.empty(); }
    // A frame with `packs`.
    std::vector<uint8_t> Make(const DvFramePacks& packs) const;

private:
    bool m_pal;
    std::vector<uint8_t> m_base;
};

} // namespace Velmora::SimCam
