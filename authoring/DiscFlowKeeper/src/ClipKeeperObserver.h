// The observer of the movie manager's cut making, used while the automatic mode places captured and
// imported movies.
#pragma once

#include "PackageObservers.h"

namespace Velmora {

// LClipKeeperCommandResult to events, command id 0: cuts made (506, also when every failed movie was
// only too short), a batch capture's cut progress (505), cancelled (109) or failed (107). Runs on the
// movie manager's notifying thread; only posts.
class ClipKeeperObserver : public PackageObserver {
public:
    using PackageObserver::PackageObserver;
    void update(QelObservable& observable, void* record) override;
};

} // namespace Velmora
