// LDvdPreviewCommandResult: the preview manager's report on the building of a preview project.
#pragma once

#include "DiscRehearsal/DiscRehearsalExport.h"

#include "CoreKit/LErrorFileList.h"
#include "Utility/LCommandResult.h"

namespace Velmora {

// The manager's command id and its own error code.
enum : int32_t {
    PREVIEW_MANAGER_COMMAND = 7000,
    PREVIEW_MANAGER_ERROR_CREATION_FAILED = 320001,
};

// A value record: the fields of LCommandResult and the files that made the generation fail. One
// thread at a time, or a copy.
class DISCREHEARSAL_API LDvdPreviewCommandResult : public LCommandResult {
public:
    // Result 0, progress 0, error 0, no failed files.
    explicit LDvdPreviewCommandResult(const LCommandId& id);
    LDvdPreviewCommandResult(const LDvdPreviewCommandResult& other);
    LDvdPreviewCommandResult& operator=(const LDvdPreviewCommandResult& other);
    ~LDvdPreviewCommandResult() override;

    const LErrorFileList& GetFailedFiles() const { return m_failedFiles; }
    LErrorFileList& GetFailedFiles() { return m_failedFiles; }

private:
    LErrorFileList m_failedFiles;
};

} // namespace Velmora
