// LAsDDP: the disc description's settings.
#include "AsBridge/LAsDDP.h"

#include "AsBridge/LAsProgram.h"
#include "AsTranslate.h"
#include "AsWrap.h"

using AsWrap::Logged;
using AsWrap::Rec;

namespace {

// The pointer is borrowed from the wrapper and meant for a single engine call, since SetImpl frees
// the record it replaces.
const AS_DDP* Ddp(const LAsBase& wrapper) { return Rec<AS_DDP>(wrapper); }

} // namespace

LAsError LAsDDP::SetAPS(const LAsMovie& movie, APS aps) {
    // The setting belongs to one movie within this disc description; a value outside 1 to 3 is
    // sent as 0.
    return Logged(AS_DDP_SetAPS(Ddp(*this), Rec<AS_Movie>(movie), AsTranslate::ApsToEngine(aps)));
}

LAsError LAsDDP::SetCGMS(const LAsMovie& movie, CGMS cgms) {
    // Only 2 and 3 pass through; 1 is sent as 0 like the remaining values.
    return Logged(AS_DDP_SetCGMS(Ddp(*this), Rec<AS_Movie>(movie), AsTranslate::CgmsToEngine(cgms)));
}

LAsError LAsDDP::SetCSS(const LAsMovie& movie, bool css) {
    return Logged(AS_DDP_SetCSS(Ddp(*this), Rec<AS_Movie>(movie), css ? 1 : 0));
}

LAsError LAsDDP::SetDiscEncryption(bool on) { return Logged(AS_DDP_SetDiscEncryption(Ddp(*this), on ? 1 : 0)); }

LAsError LAsDDP::SetDiscLayerCount(DiscLayerCount count) {
    return Logged(AS_DDP_SetDiscLayerCount(Ddp(*this), AsTranslate::CountToEngine(count)));
}

LAsError LAsDDP::SetDiscLayer1Dir(DiscLayer1Dir direction) {
    return Logged(AS_DDP_SetDiscLayer1Dir(Ddp(*this), AsTranslate::Layer1DirToEngine(direction)));
}

LAsError LAsDDP::SetDiscLayerBreak(const LAsMovie& movie, double time) {
    // The engine takes the break position by address, so the seconds go into a local record that
    // lives through the call.
    const AS_Time at = AsTranslate::Time(time);
    return Logged(AS_DDP_SetDiscLayerBreak(Ddp(*this), Rec<AS_Movie>(movie), &at));
}

LAsError LAsDDP::SetDiscRegion(DiscRegion region) {
    return Logged(AS_DDP_SetDiscRegion(Ddp(*this), AsTranslate::RegionToEngine(region)));
}

LAsError LAsDDP::SetDiscSide(DiscSide side) {
    // A value other than 1 is sent as 2, whereas the layer and side counts fall back to 1.
    return Logged(AS_DDP_SetDiscSide(Ddp(*this), AsTranslate::SideToEngine(side)));
}

LAsError LAsDDP::SetDiscSideCount(DiscSideCount count) {
    return Logged(AS_DDP_SetDiscSideCount(Ddp(*this), AsTranslate::CountToEngine(count)));
}
