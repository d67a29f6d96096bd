// The swirl kernel: the outgoing picture is pulled towards the centre while the region around it
// twists; points that leave the picture become transparent.
#pragma once

#include "WarpEngine.h"

namespace Velmora::Glint {

struct SwirlParams {
    double pull = 0.0;
    double twistRadius = 0.0;
    double twistTurns = 0.0;
    double fadeRate = 0.0;
    int32_t outline = 0;
    double rotation = 0.0;
    double offsetX = 0.0;
    double offsetY = 0.0;
    double zoomX = 1.0;
    double zoomY = 1.0;
    double backDivisor = 1.0;
    double xFactor = 1.0;
};

// The block of the swirl effect at progress p on a width x height target.
SwirlParams SwirlParamsAt(float p, int width, int height);

class CSeSwirl : public CSePolarWarpEffect {
public:
    explicit CSeSwirl(bool flag) : CSePolarWarpEffect(flag) {}
    int Attach(SeImageList* list, const SwirlParams* params);
    int Setup(const RECT* area) override;

protected:
    WarpPoint Displace(int x, int y) override;

private:
    const SwirlParams* m_params = nullptr;
    int32_t m_pull = 0;
    int32_t m_twistRadius = 0;
    int32_t m_twist = 0;
    int32_t m_fadeRate = 0;
};

} // namespace Velmora::Glint
