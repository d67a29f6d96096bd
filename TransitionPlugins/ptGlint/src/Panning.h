// The panning kernel: the outgoing picture slides out to the left and the incoming one in from the
// right, joined by a short cross-fade, with a horizontal motion blur of the window's length.
#pragma once

#include "ptCommon/BandEngine.h"

#include <cstdint>

namespace Velmora::Glint {

struct PanningParams {
    int32_t horizontal = 1;
    // The window over the strip, in units of its period (width + fade width); end >= start.
    double start = 0.0;
    double end = 0.0;
    int32_t fadeWidth = 0;
};

// The block for progress t: the eased window with its overshoot and settle, fade width W / 4.
PanningParams PanningParamsAt(double t, int width);

// Reads source 0 (outgoing) and source 1 (incoming), both of the target's size.
class CSePanning : public CSeBaseEffect {
public:
    int Attach(SeImageList* list, const PanningParams* params);
    int RenderBand(const RECT* band) override;

private:
    const PanningParams* m_params = nullptr;
};

} // namespace Velmora::Glint
