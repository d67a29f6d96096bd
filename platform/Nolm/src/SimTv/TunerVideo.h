// The simulated tuner's video interface: the device events as handles, its format, its audio
// information and its run state.
#pragma once

#include "SimTvScenario.h"

#include "Nolm/NolmTunerPreview.h"

namespace Velmora::SimTv {

// A new video interface of `tuner`, asked for `iid`.
HRESULT MakeTunerVideo(const Tuner& tuner, REFIID iid, void** object);

// The device's closed-caption interface `caption` (made at the first call), asked for `iid`.
HRESULT HandTunerCaption(NolmRef<INolmTunerCaption>& caption, REFIID iid, void** object);

} // namespace Velmora::SimTv
