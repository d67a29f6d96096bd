// LStyleKeeperCommandResult: the report of a theme-manager command to its observers.
#pragma once

#include "StyleKeeper/StyleKeeperExport.h"

#include "Utility/LCommandResult.h"

namespace Velmora {

// A command result (id, kind, progress always 0, error code; ids and codes in StyleKeeperCommandId.h).
// The record lives in its command and is lent to the observers for one notification: an observer
// copies what it keeps.
class STYLEKEEPER_API LStyleKeeperCommandResult : public LCommandResult {
public:
    explicit LStyleKeeperCommandResult(const LCommandId& id);
    LStyleKeeperCommandResult(const LStyleKeeperCommandResult& other);
    LStyleKeeperCommandResult& operator=(const LStyleKeeperCommandResult& other);
    ~LStyleKeeperCommandResult() override;
};

} // namespace Velmora
