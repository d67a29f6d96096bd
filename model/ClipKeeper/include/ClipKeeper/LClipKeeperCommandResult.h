// LClipKeeperCommandResult: the report of a movie-manager command to its observers.
#pragma once

#include "ClipKeeper/ClipKeeperExport.h"

#include "CoreKit/LErrorFileList.h"
#include "Utility/LCommandResult.h"

namespace Velmora {

// A command result with the movies that failed (file, a ClipKeeperFailedFileCode and, for some
// refusals, the movie's name). The record lives in its command and is lent to the observers for one
// notification: an observer copies what it keeps. One thread at a time, or a copy.
class CLIPKEEPER_API LClipKeeperCommandResult : public LCommandResult {
public:
    // Kind started, progress 0, error 0, no failed files.
    explicit LClipKeeperCommandResult(const LCommandId& id);
    LClipKeeperCommandResult(const LClipKeeperCommandResult& other);
    LClipKeeperCommandResult& operator=(const LClipKeeperCommandResult& other);
    ~LClipKeeperCommandResult() override;

    LErrorFileList& GetErrorFileList() { return m_failedFiles; }
    const LErrorFileList& GetErrorFileList() const { return m_failedFiles; }

private:
    LErrorFileList m_failedFiles;
};

} // namespace Velmora
