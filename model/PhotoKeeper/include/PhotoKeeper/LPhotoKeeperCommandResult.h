// LPhotoKeeperCommandResult: the report of a still-manager command to its observers.
#pragma once

#include "PhotoKeeper/PhotoKeeperExport.h"

#include "CoreKit/LErrorFileList.h"
#include "Utility/LCommandResult.h"

namespace Velmora {

// A command result (id 3000, kind started, progress 0, error 0 from the default constructor) with the
// files an import could not use (path and a PhotoKeeperFailedFileCode). The record lives in its
// command and is lent to the observers for one notification: an observer copies what it keeps. One
// thread at a time, or a copy.
class PHOTOKEEPER_API LPhotoKeeperCommandResult : public LCommandResult {
public:
    LPhotoKeeperCommandResult();
    explicit LPhotoKeeperCommandResult(const LCommandId& id);
    LPhotoKeeperCommandResult(const LPhotoKeeperCommandResult& other);
    LPhotoKeeperCommandResult& operator=(const LPhotoKeeperCommandResult& other);
    ~LPhotoKeeperCommandResult() override;

    LErrorFileList& GetErrorFileList() { return m_failedFiles; }
    const LErrorFileList& GetErrorFileList() const { return m_failedFiles; }

private:
    LErrorFileList m_failedFiles;
};

} // namespace Velmora
