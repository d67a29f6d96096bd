// PageKeeperCommand: what every menu-manager command shares.
#include "PageKeeperCommand.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructTransitionUnit.h"
#include "Utility/LGuid.h"

#include <memory>

namespace Velmora {

// Gives the commands their shared parts: access to the disc structure, a result record created
// with the command's id, and the step that drops a stale opening clip. A command ends in fail or
// succeed, which return a pointer to the record inside the command, valid only while the command
// lives.
PageKeeperCommand::PageKeeperCommand(ILCommandObservable& observable, ILDvdStructManager& structManager,
                                     const LCommandId& id)
    : ILCommand(observable, COMMAND_TYPE_DEFAULT), m_structManager(&structManager), m_result(id) {}

PageKeeperCommand::~PageKeeperCommand() = default;

ILStructDvd& PageKeeperCommand::root() const {
    return *m_structManager->GetStructDvd();
}

void* PageKeeperCommand::fail(ERROR_CODE error) {
    m_result.SetResult(COMMAND_RESULT_FAILED);
    m_result.SetError(error);
    return &m_result;
}

void* PageKeeperCommand::succeed() {
    m_result.SetResult(COMMAND_RESULT_COMPLETED);
    return &m_result;
}

void PageKeeperCommand::resetOpeningClip() {
    auto* opening = dynamic_cast<ILStructTransitionUnit*>(root().GetFirstPlayUnit());
    // The cast gives null both for no first-play unit and for one of another type; a null plug-in
    // id also means there is no clip to drop.
    if (opening == nullptr || opening->GetPluginGuid().IsNullGuid()) {
        return;
    }
    std::shared_ptr<ILAssetItem> clip;
    std::shared_ptr<ILAssetItem> background;
    // All current values are read first, because the setter below takes the whole set at once.
    m_structManager->GetGreatMenuMaterials(clip, background);
    const bool fromMovies = root().IsGreatMenuMaterialMovie();
    unsigned list = 0;
    unsigned item = 0;
    root().GetGreatMenuMaterialPosition(&list, &item);
    m_structManager->SetGreatMenuMaterials(nullptr, background, fromMovies, list, item);
}

} // namespace Velmora
