// The panel of the scene "MenuThemePage": theme categories and the theme list, the preview of the
// selected theme, its music (muting is remembered as "ThemePreviewMute"), and the DVD title. Every
// choice goes to the core at once. Entering the page points the stage's menu tab at it; its menu bar
// is the window of its item "MenuTheme_Menu" (menu 133).
#pragma once

#include "ReelcraftPages/RlqUxMainPanel.h"

#include <memory>

class TClipPreviewerAX;

namespace Velmora {

class ThemeArea;
class ThemePreviewMonitor;

class RLQPAGES_API RlqUxMenuThemePanel : public RlqUxMainPanel {
public:
    static constexpr const char16_t* kSceneName = u"MenuThemePage";
    static constexpr const char16_t* kMuteValue = u"ThemePreviewMute";

    RlqUxMenuThemePanel();
    ~RlqUxMenuThemePanel() override;

    bool EnterPage() override;
    bool LeavePage() override;
    CString GetSceneName() override { return kSceneName; }
    CWnd* GetMenuBarWindow() override;
    // The menu of the page's menu bar item; 0 without the item.
    int GetMenuBarId();
    void OnCommand(const CUxCommand& command) override;
    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;
    void OnChangedRect() override;
    void OnXMLLoadEnd() override;

    ThemePreviewMonitor* GetPreviewMonitor() const;
    TClipPreviewerAX* GetSoundPlayer() const;
    bool IsGreatThemeWarningShown() const;
    // The frame around the preview for a preview base of `width` x `height`, from its origin.
    static CRect PreviewFrame(int width, int height);

protected:
    LRESULT OnPanelMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    // The command that comes to this page is disabled while it is shown.
    BOOL OnPanelCommand(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

private:
    void OnPageStart();
    void OnTitleChanged();
    void WriteTitle(const CString& title);
    void Dim(bool brighter);

    std::unique_ptr<ThemeArea> m_themeArea;
    bool m_titleUpdateInProgress = false;
};

// Registers the menu pages' classes with the program's item factory.
RLQPAGES_API void RegisterMenuPageClasses();

} // namespace Velmora
