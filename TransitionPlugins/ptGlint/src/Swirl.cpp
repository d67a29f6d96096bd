// The swirl kernel and its parameters.
#include "Swirl.h"

#include "SeMath.h"

#include <cmath>

namespace Velmora::Glint {

// Tells the polar warp which source point each target pixel shows. Attach converts most parameters
// to fixed point but also keeps the pointer, which Setup reads again for the offset, so the block
// must live until then. Displace then adds the pull to a pixel's radius and turns its direction.
SwirlParams SwirlParamsAt(float p, int width, int height) {
    SwirlParams params;
    const double halfWidth = width / 2.0;
    const double halfHeight = height / 2.0;
    params.pull = std::sqrt(halfWidth * halfWidth + halfHeight * halfHeight) * p;
    params.twistRadius = 200.0 * p;
    params.twistTurns = 4.0;
    return params;
}

int CSeSwirl::Attach(SeImageList* list, const SwirlParams* params) {
    if (params == nullptr || BindImages(list) != 0) {
        return -1;
    }
    m_params = params;
    m_pull = SeFixed(params->pull);
    m_twistRadius = SeFixed(params->twistRadius);
    m_fadeRate = SeFixed(params->fadeRate);
    // Full turns become angle units: 4.0 gives 262144, and times 4 that is 1048576.
    m_twist =
        static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(params->twistTurns * 65536.0)) << 2);
    SetScale(params->backDivisor, params->xFactor);
    return 0;
}

int CSeSwirl::Setup(const RECT* area) {
    if (m_params == nullptr) {
        return -1;
    }
    // Set first, because the base Setup fills the coordinate tables from the centres this moves.
    SetOffset(SeFixed(m_params->offsetX), SeFixed(m_params->offsetY));
    return CSePolarWarpEffect::Setup(area);
}

WarpPoint CSeSwirl::Displace(int x, int y) {
    const size_t index = static_cast<size_t>(x) + static_cast<size_t>(m_gridWidth) * static_cast<size_t>(y);
    const int32_t r = m_radius[index];
    const int32_t theta = m_direction[index];
    const int32_t rho = m_pull + r;
    // The effect's radius is 0 at progress 0; leaving here avoids dividing by it.
    if (m_twistRadius <= 0) {
        return {SeRCos(rho, theta), SeRSin(rho, theta), 65536};
    }
    // Far outside the twisting region the quotient would not fit: such a pixel is not twisted.
    const double ratio = static_cast<double>(r) / m_twistRadius;
    // Halfway out a is 32768 and its cube f is 8192, so four turns shrink to 131072, half a turn.
    const int32_t a = ratio >= 1.0 ? 0 : 65536 - static_cast<int32_t>(ratio * 65536.0);
    const int32_t f = a > 0 ? SeMul(SeMul(a, a), a) : 0;
    const int32_t turned = (theta + SeMul(f, m_twist)) & 0x3FFFF;
    const int32_t weight = 65536 - SeMul(f, m_fadeRate);
    return {SeRCos(rho, turned), SeRSin(rho, turned), weight > 0 ? weight : 0};
}

} // namespace Velmora::Glint
