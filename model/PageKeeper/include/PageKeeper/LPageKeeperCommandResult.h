// LPageKeeperCommandResult: the report of a menu-manager command to its observers.
#pragma once

#include "PageKeeper/PageKeeperExport.h"

#include "Utility/LCommandResult.h"

namespace Velmora {

// A command result (ids and codes in PageKeeperCommandId.h). The record lives in its command and is
// lent to the observers for one notification: an observer copies what it keeps.
class PAGEKEEPER_API LPageKeeperCommandResult : public LCommandResult {
public:
    // Kind started, progress 0, error 0.
    explicit LPageKeeperCommandResult(const LCommandId& id);
    LPageKeeperCommandResult(const LPageKeeperCommandResult& other);
    LPageKeeperCommandResult& operator=(const LPageKeeperCommandResult& other);
    ~LPageKeeperCommandResult() override;
};

} // namespace Velmora
