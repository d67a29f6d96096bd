// The burn workflow's result record.
#include "RecDiscScribe/LBurningCommandResult.h"

namespace Velmora {

LBurningCommandResult::LBurningCommandResult(const LCommandId& id) : LCommandResult(id) {
    m_progressDetails.back() = 10000;
}

LBurningCommandResult::LBurningCommandResult(const LBurningCommandResult& other) = default;

LBurningCommandResult& LBurningCommandResult::operator=(const LBurningCommandResult& other) = default;

LBurningCommandResult::~LBurningCommandResult() = default;

void LBurningCommandResult::SetErrorFileList(const LErrorFileList& files) {
    m_failedFiles.Clear();
    files.Copy(m_failedFiles);
}

} // namespace Velmora
