// ILStyleKeeper: the command-controller base of the theme manager.
#include "StyleKeeper/ILStyleKeeper.h"

#include "StyleKeeper/ILShakeListGenerator.h"

namespace Velmora {

ILStyleKeeper::ILStyleKeeper(ILActionRunnerManager& runnerManager, ILDvdStructManager& structManager)
    : ILCommandController(runnerManager, structManager) {}

ILStyleKeeper::ILStyleKeeper(const ILStyleKeeper& other) = default;

ILStyleKeeper::~ILStyleKeeper() = default;

ILShakeListGenerator::~ILShakeListGenerator() = default;

} // namespace Velmora
