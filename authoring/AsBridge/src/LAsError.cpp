// LAsError: assignment with the engine's message in the log.
#include "AsBridge/LAsError.h"

#include "AsBridge/LAsProject.h"
#include "AsBridge/LAsStringRecord.h"
#include "AsBridgeState.h"
#include "CoreKit/Log.h"
#include "QelThread/QelTransaction.h"

namespace {

void LogEngineError(AS_Error code) {
    LAsStringOut message(kAsLogMessageLength);
    {
        // The lock keeps the current project from being swapped while its message is read; it is
        // released before the log is written.
        QelTransaction transaction(&AsBridgeDetail::CurrentProjectLock(), QelLockExclusive);
        LAsProject* project = AsBridgeDetail::CurrentProject();
        if (project != nullptr) {
            // The codes of the two message queries are dropped: assigning a failure to an LAsError
            // would lead back into this function.
            AS_Project_GetErrorMessage(static_cast<const AS_Project*>(project->GetCImpl()), message.Get());
        } else {
            AS_GetErrorMessage(message.Get());
        }
    }
    const Velmora::LString text = message.Convert();
    Velmora::LFILE_LOG(u"AuthorScript Error! %d, description is %s . Thank you. \n", code, text.GetString());
}

} // namespace

LAsError::~LAsError() = default;

const AS_Error& LAsError::operator=(AS_Error code) {
    code_ = code;
    if (code != 0) {
        LogEngineError(code);
    }
    return code_;
}

// Goes through the code form above, so assigning a failed result writes its message to the log
// once more.
const AS_Error& LAsError::operator=(const LAsError& other) { return *this = other.code_; }
