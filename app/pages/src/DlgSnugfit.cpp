// The fit-to-disc questions.
#include "ReelcraftPages/DlgSnugfit.h"

namespace Velmora {

BEGIN_MESSAGE_MAP(DlgSnugfitWithoutEncoder, TolvaneDialog)
ON_BN_CLICKED(IDYES, &DlgSnugfitWithoutEncoder::OnYes)
ON_BN_CLICKED(IDNO, &DlgSnugfitWithoutEncoder::OnNo)
END_MESSAGE_MAP()

DlgSnugfitWithoutEncoder::DlgSnugfitWithoutEncoder(CWnd* parent) : TolvaneDialog(150, parent) {}

void DlgSnugfitWithoutEncoder::DoDataExchange(CDataExchange* exchange) {
    TolvaneDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDYES, m_yesButton);
    DDX_Control(exchange, IDNO, m_noButton);
}

void DlgSnugfitWithoutEncoder::OnYes() {
    EndDialog(IDYES);
}

void DlgSnugfitWithoutEncoder::OnNo() {
    EndDialog(IDNO);
}

BEGIN_MESSAGE_MAP(DlgSnugfitWithEncoder, TolvaneDialog)
ON_BN_CLICKED(IDYES, &DlgSnugfitWithEncoder::OnYes)
ON_BN_CLICKED(IDNO, &DlgSnugfitWithEncoder::OnNo)
END_MESSAGE_MAP()

DlgSnugfitWithEncoder::DlgSnugfitWithEncoder(CWnd* parent) : TolvaneDialog(151, parent) {}

void DlgSnugfitWithEncoder::DoDataExchange(CDataExchange* exchange) {
    TolvaneDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDYES, m_yesButton);
    DDX_Control(exchange, IDNO, m_noButton);
    DDX_Control(exchange, kEncoderCheck, m_encoderCheck);
}

void DlgSnugfitWithEncoder::OnYes() {
    useEncoder = m_encoderCheck.GetCheck() == BST_CHECKED ? 1 : 0;
    EndDialog(IDYES);
}

void DlgSnugfitWithEncoder::OnNo() {
    EndDialog(IDNO);
}

} // namespace Velmora
