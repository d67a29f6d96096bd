// LResolutionSet: the picture formats the suite authors and converts to.
#include "Utility/LResolutionSet.h"

namespace Velmora {

namespace {

// Spelled out rather than copied from LAspectRatio::Normal and ::Wide, so that the constants below
// are constant-initialised and never depend on the order in which translation units load.
constexpr LAspectRatio kNormal(4, 3);
constexpr LAspectRatio kWide(16, 9);

} // namespace

// clang-format off
constinit const LResolutionSet LResolutionSet::CORVANNE_DVD_MENU_RESOLUTION(768, 576, kNormal, true, VS_UNKNOWN, true);
constinit const LResolutionSet LResolutionSet::HDV_1080i_60(1440, 1080, kWide, true, VS_NTSC, true);
constinit const LResolutionSet LResolutionSet::HDV_1080i_50(1440, 1080, kWide, true, VS_PAL, true);
constinit const LResolutionSet LResolutionSet::MPEG2_NTSC_FULL_NORMAL(720, 480, kNormal, true, VS_NTSC, true);
constinit const LResolutionSet LResolutionSet::MPEG2_NTSC_CROPPED_NORMAL(704, 480, kNormal, true, VS_NTSC, true);
constinit const LResolutionSet LResolutionSet::MPEG2_NTSC_HALF_D1_NORMAL(352, 480, kNormal, true, VS_NTSC, true);
constinit const LResolutionSet LResolutionSet::MPEG2_NTSC_PROGRESSIVE_SIF_NORMAL(352, 240, kNormal, false, VS_NTSC, true);
constinit const LResolutionSet LResolutionSet::MPEG2_NTSC_FULL_WIDE(720, 480, kWide, true, VS_NTSC, true);
constinit const LResolutionSet LResolutionSet::MPEG2_NTSC_CROPPED_WIDE(704, 480, kWide, true, VS_NTSC, true);
constinit const LResolutionSet LResolutionSet::MPEG2_PAL_FULL_NORMAL(720, 576, kNormal, true, VS_PAL, true);
constinit const LResolutionSet LResolutionSet::MPEG2_PAL_CROPPED_NORMAL(704, 576, kNormal, true, VS_PAL, true);
constinit const LResolutionSet LResolutionSet::MPEG2_PAL_HALF_D1_NORMAL(352, 576, kNormal, true, VS_PAL, true);
constinit const LResolutionSet LResolutionSet::MPEG2_PAL_PROGRESSIVE_SIF_NORMAL(352, 288, kNormal, false, VS_PAL, true);
constinit const LResolutionSet LResolutionSet::MPEG2_PAL_FULL_WIDE(720, 576, kWide, true, VS_PAL, true);
constinit const LResolutionSet LResolutionSet::MPEG2_PAL_CROPPED_WIDE(704, 576, kWide, true, VS_PAL, true);
constinit const LResolutionSet LResolutionSet::MPEG1_NTSC_NORMAL(352, 240, kNormal, false, VS_NTSC, false);
constinit const LResolutionSet LResolutionSet::MPEG1_PAL_NORMAL(352, 288, kNormal, false, VS_PAL, false);
// clang-format on

} // namespace Velmora
