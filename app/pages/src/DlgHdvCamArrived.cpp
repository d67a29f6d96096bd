// The camcorder notice: the base keeps the do-not-show-again choice.
#include "ReelcraftPages/DlgHdvCamArrived.h"

namespace Velmora {

DlgHdvCamArrived::DlgHdvCamArrived(CWnd* parent) : DlgWithShowCheckBase(kTemplate, parent) {}

void DlgHdvCamArrived::DoDataExchange(CDataExchange* exchange) {
    DlgWithShowCheckBase::DoDataExchange(exchange);
    DDX_Control(exchange, IDOK, m_okButton);
    DDX_Control(exchange, IDC_NOT_SHOW_AGAIN, m_showAgainBox);
}

} // namespace Velmora
