// The exported interfaces' own members, which do nothing beyond the interfaces.
#include "ClipPreviewer/ILClipPreviewerManager.h"
#include "ClipPreviewer/ILClipPreviewerObservable.h"
#include "ClipPreviewer/ILMoviePlayController.h"

namespace Velmora {

// The interfaces hold no data, so constructing and copying them has no work to do.
ILClipPreviewerManager::ILClipPreviewerManager() = default;
ILClipPreviewerManager::ILClipPreviewerManager(const ILClipPreviewerManager&) = default;
ILClipPreviewerManager& ILClipPreviewerManager::operator=(const ILClipPreviewerManager&) = default;
// The destructor is the only virtual member that is not pure; defining it here gives the vtable
// its one home, in this library.
ILClipPreviewerManager::~ILClipPreviewerManager() = default;

ILMoviePlayController::ILMoviePlayController() = default;
ILMoviePlayController::ILMoviePlayController(const ILMoviePlayController&) = default;
ILMoviePlayController& ILMoviePlayController::operator=(const ILMoviePlayController&) = default;
ILMoviePlayController::~ILMoviePlayController() = default;

// Defined here for the same reason: it anchors the vtable of the observable.
ILClipPreviewerObservable::~ILClipPreviewerObservable() = default;

} // namespace Velmora
