// The factory the writer jobs make their project generator with.
#pragma once

#include "AsLayoutBuilder/ILAsLayoutBuilderManager.h"
#include "AsLayoutBuilder/ILAsProjectSession.h"

#include <memory>

namespace Velmora::DiscScribe {

using GeneratorFactory = ILAsLayoutBuilderManager* (*)(ILDvdStructManager&, ILAssetItemManager&, ILEffectKeeper&,
                                                       std::shared_ptr<ILAsProjectSession>);
// The factory the jobs make their generator with (the library's own unless a test replaced it).
GeneratorFactory CurrentGeneratorFactory();
// Null gives the library's own back.
void SetGeneratorFactory(GeneratorFactory factory);

} // namespace Velmora::DiscScribe
