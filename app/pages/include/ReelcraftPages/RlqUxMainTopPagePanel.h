// The panel of the scene "TopPage", the first page of the main window.
#pragma once

#include "ReelcraftPages/RlqUxMainPanel.h"

namespace Velmora {

class RLQPAGES_API RlqUxMainTopPagePanel : public RlqUxMainPanel {
public:
    RlqUxMainTopPagePanel();
    ~RlqUxMainTopPagePanel() override;

    bool EnterPage() override;
    bool LeavePage() override;
    CString GetSceneName() override { return u"TopPage"; }
    CWnd* GetMenuBarWindow() override;
    void OnCommand(const CUxCommand& command) override;
    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;

    // Set by the destructor, cleared by the constructor.
    static bool IsTopPageDestroyed();
    int GetPageEnteredCount() const { return m_pageEntered; }

protected:
    LRESULT OnPanelMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;

private:
    int m_pageEntered = 0;
};

} // namespace Velmora
