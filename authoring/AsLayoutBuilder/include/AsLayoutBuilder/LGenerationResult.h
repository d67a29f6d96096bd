// LGenerationResult: the report of a generation run to its observers.
#pragma once

#include "AsLayoutBuilder/AsLayoutBuilderExport.h"

#include "CoreKit/LErrorFileList.h"
#include "Utility/LCommandResult.h"

namespace Velmora {

// Command id, result kind, progress in whole percent of the whole run (0 to 100), error code, the
// files that made a conversion fail, and the stage that sent the last progress:
// 1 background music, 2 audio timelines, 3 movies and pictures, 4 menus and transitions,
// 5 original pictures, 6 project generation, with that stage's own percent (-1 when it did not say).
// A value record; one thread at a time, or a copy.
class ASLAYOUTBUILDER_API LGenerationResult : public LCommandResult {
public:
    // Command id 2, started, progress 0, no error, no failed file, stage 0.
    LGenerationResult();
    LGenerationResult(const LGenerationResult& other) = default;
    LGenerationResult& operator=(const LGenerationResult& other) = default;
    ~LGenerationResult() override;

    LErrorFileList& GetFailedFiles() { return m_failedFiles; }
    const LErrorFileList& GetFailedFiles() const { return m_failedFiles; }
    unsigned GetStage() const { return m_stage; }
    void SetStage(unsigned stage) { m_stage = stage; }
    int GetStageProgress() const { return m_stageProgress; }
    void SetStageProgress(int percent) { m_stageProgress = percent; }

private:
    LErrorFileList m_failedFiles;
    unsigned m_stage = 0;
    int m_stageProgress = -1;
};

} // namespace Velmora
