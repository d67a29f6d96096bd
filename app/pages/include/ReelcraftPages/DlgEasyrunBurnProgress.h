// The burn progress dialog of the one-touch run: it starts the whole automatic run (a camcorder's
// tape, the collected files or an analog recording, then authoring and writing) instead of a plain
// burn, and follows the automatic run's reports and the camcorder's keys.
#pragma once

#include "ReelcraftPages/DlgBurnProgress.h"

namespace Velmora {

class RLQPAGES_API DlgEasyrunBurnProgress : public DlgBurnProgress {
public:
    // `camcorder` starts from the camcorder's tape, `capture` from the collected files (it wins),
    // else an analog recording of `import` minutes.
    DlgEasyrunBurnProgress(ILDiscFlowKeeper* facade, int camcorder, int capture, CUxStageCustom* stage,
                           int import, CWnd* parent);

    void StartBurning(bool overwrite, bool fitToDisc, bool flag1, bool flag2) override;
    void AbortBurning() override;

private:
    int m_camcorder;
    int m_capture;
    int m_import;
};

} // namespace Velmora
