// ptDrift's exports: its three particle effects, a worker per processor.
#include "Particles.h"

#include "ptCommon/PtEffectLibrary.h"

#include "TBaseU/TCPUInfo.h"

namespace {

using namespace Velmora;

// Ties each row of the effect table to a maker function that asks for the thread count at every
// call and passes on CreateParticleEffect's result, null included, for the caller to own.
TransitionBase* MakeExplosion() {
    return CreateParticleEffect(0, TCPUInfo::GetThreadCount());
}
TransitionBase* MakeCarousel() {
    return CreateParticleEffect(1, TCPUInfo::GetThreadCount());
}
TransitionBase* MakeImplosion() {
    return CreateParticleEffect(2, TCPUInfo::GetThreadCount());
}

const PtEffectRow g_effects[] = {{15001, &MakeExplosion}, {15002, &MakeCarousel}, {15003, &MakeImplosion}};

} // namespace

PT_EFFECT_LIBRARY(g_effects)
