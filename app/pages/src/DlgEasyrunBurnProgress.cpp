// The one-touch run's burn progress dialog.
#include "ReelcraftPages/DlgEasyrunBurnProgress.h"

#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscFlowKeeper/ILEasyrun.h"
#include "DiscFlowKeeper/ILEasyrunSettings.h"

namespace Velmora {

DlgEasyrunBurnProgress::DlgEasyrunBurnProgress(ILDiscFlowKeeper* facade, int camcorder, int capture,
                                               CUxStageCustom* stage, int import, CWnd* parent)
    : DlgBurnProgress(facade, nullptr, 0, stage, 0, parent), m_camcorder(camcorder), m_capture(capture),
      m_import(import) {
    m_automatic = 1;
    ILEasyrun* easyrun = facade ? facade->GetEasyrun() : nullptr;
    ILEasyrunSettings* settings = easyrun ? easyrun->GetSettings() : nullptr;
    m_phase = settings && settings->GetBurningMode() == 2 ? kDashVR : kAutoImport;
}

void DlgEasyrunBurnProgress::StartBurning(bool overwrite, bool, bool flag1, bool flag2) {
    m_lastStepKind = 0;
    m_caption = LoadText(42113);
    m_phase = kAutoImport;
    StartTimers();
    UpdateLayout();
    if (ILEasyrun* easyrun = m_facade ? m_facade->GetEasyrun() : nullptr) {
        if (m_oneMoreDisc) {
            m_phase = kAutoAuthoring;
            easyrun->SwitchToDvdVr(overwrite, flag2);
        } else if (m_capture) {
            easyrun->StartFromFiles(overwrite);
        } else if (m_camcorder) {
            easyrun->StartFromCamcorder(overwrite, flag2);
        } else {
            easyrun->StartFromAnalog(overwrite, m_import, flag1, flag2);
        }
    }
    Invalidate();
}

void DlgEasyrunBurnProgress::AbortBurning() {
    if (ILEasyrun* easyrun = m_facade ? m_facade->GetEasyrun() : nullptr) {
        easyrun->AbortAuthoring();
    }
}

} // namespace Velmora
