// AsPictureRun's inner parts: the plug-in's state, shared by the exports and the render entry.
#pragma once

#include "AuthoringEngine/AsEffectPlugin.h"

#include "ptCommon/PtEffectRegistry.h"

#include <memory>
#include <string>
#include <string_view>

namespace Velmora::PictureRun {

// The most effects offered: twice as many parameter sets must fit the list's 8-bit choice count.
constexpr int MOST_EFFECTS = 127;
// The longest name handed to the engine, in bytes, without its terminator.
constexpr size_t MOST_NAME_BYTES = 127;

// `name` in UTF-8 followed by `suffix`, the name cut (at a character's start) so that the whole is at
// most MOST_NAME_BYTES.
std::string BoundedName(std::u16string_view name, std::string_view suffix);

// A registry of the effects in "TransitionPlugins" beside the plug-in's own folder, not yet built.
std::unique_ptr<PtEffectRegistry> MakeRegistry();

// The render entry of the filter record.
int32_t RenderSlideTransition(SFX_Instance* instance, const SFX_Frame* from, const SFX_Frame* to,
                              SFX_Frame* destination, double progress);

// The number of effects offered (set by SFX_Initialize): choices from it on are preview calls.
int OfferedEffects();

} // namespace Velmora::PictureRun
