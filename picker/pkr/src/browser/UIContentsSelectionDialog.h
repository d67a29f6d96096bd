// The dialog a picker run shows (UIContentsSelectionDialog): the picker's resizable shell from template
// 1000 around one contents selection window, modal or modeless. OK and Cancel come from the window;
// the caption's close button is Cancel and Enter never ends it. A modeless dialog destroys its window
// at the end and then tells its owner ("ContentsSelectedOK" or "ContentsSelectedWindowDestroy").
// UIVOBSelectionDialog hosts the DVD title window and answers "QueryCancelAutoPlay" with 1.
#pragma once

#include "controls/UIDialog.h"

#include <memory>
#include <string>

namespace Velmora {

class ContentsSelectionWnd;
class VOBSelectionWnd;

class UIContentsSelectionDialog : public UICaptionDialog {
public:
    static constexpr UINT kTemplateId = 1000;

    explicit UIContentsSelectionDialog(CWnd* owner);
    ~UIContentsSelectionDialog() override;

    void SetTitle(const char16_t* title) { m_title = title ? title : u""; }
    void SetIcon(HICON icon) { m_icon = icon; }
    // Where the window opens (screen coordinates; empty: the template decides).
    void SetWindowRect(const RECT& rect) { m_windowRect = rect; }
    // The window's rectangle when it was destroyed.
    const RECT& GetWindowRect() const { return m_windowRect; }
    // Makes the window modeless from template 1000.
    BOOL CreateModeless(CWnd* parent);
    bool IsModeless() const { return m_modeless != 0; }
    ContentsSelectionWnd* GetSelectionWnd() const { return m_selectionWnd.get(); }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* message) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The hosted window (a contents selection window here).
    virtual std::unique_ptr<ContentsSelectionWnd> MakeSelectionWnd();
    // Modal: the dialog's result; modeless: the window goes and the owner hears `message`.
    void End(int result, const char* message);

    std::unique_ptr<ContentsSelectionWnd> m_selectionWnd;
    HICON m_icon{};
    std::u16string m_title;
    RECT m_windowRect{};
    CWnd* m_owner;
    uint8_t m_modeless = 0;
};

class UIVOBSelectionDialog : public UIContentsSelectionDialog {
public:
    explicit UIVOBSelectionDialog(CWnd* owner) : UIContentsSelectionDialog(owner) {}
    BOOL OnInitDialog() override;
    UINT GetAutoPlayMessage() const { return m_autoPlayMessage; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    std::unique_ptr<ContentsSelectionWnd> MakeSelectionWnd() override;

private:
    UINT m_autoPlayMessage = 0;
};

} // namespace Velmora
