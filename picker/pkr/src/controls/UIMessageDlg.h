// The picker's own small dialogs on its dialog frame: the message box (UIMessageDlg, laid out around
// its text, six button sets), the name entry that has the contents manager rename an item
// (UINameDlg), the password entry that has it unlock one (UIPasswordDlg), the media-server notice
// with its picture and check box (UIPIMDialog) and the property dialog of one content (UIPropertyDlg).
#pragma once

#include "controls/PKRCheckButton.h"
#include "controls/UIDialog.h"
#include "controls/UIHeaderWnd.h"

#include <memory>
#include <string>

class TImage;

namespace Velmora {

class PKRViewItemArray;

class UIMessageDlg : public UIDialog {
public:
    static constexpr UINT kTemplate = 1002;
    static constexpr int kButtonWidth = 93;
    static constexpr int kButtonHeight = 21;

    UIMessageDlg(UINT textId, UINT style, UINT caller);
    UIMessageDlg(const char16_t* text, UINT style, UINT caller);
    ~UIMessageDlg() override;

    void SetTitle(const char16_t* title);
    BOOL OnInitDialog() override;
    void DrawBackground(CDC* dc) override;

    int GetButtonSet() const { return m_set; }
    // The id the caller gave (its own, for its records).
    UINT GetCaller() const { return m_caller; }
    const std::u16string& GetText() const { return m_text; }
    const std::u16string& GetTitle() const { return m_title; }
    RECT GetTextRect() const { return m_textRect; }
    // The answer of button 201, 202 or 203 in the dialog's set.
    int ResultOf(UINT button) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* exchange) override;

private:
    void PlaceButtons(int width, int height);
    void Answer(int result);

    UIDialogButton m_buttons[3];
    std::u16string m_title;
    std::u16string m_text;
    int m_set = 0;
    UINT m_style = 0;
    UINT m_caller = 0;
    int m_minimumWidth = 0;
    RECT m_windowRect{};
    RECT m_textRect{};
    HICON m_icon{};
};

// The one-line entry on template 1005 that the name and password dialogs share: the item's name in
// quotes, OK only with a text of at most 40 characters; OK hands the text to the contents manager and
// closes only when it was taken, else a message says so and the dialog stays open.
class UIEntryDlg : public UIDialog {
public:
    static constexpr UINT kTemplate = 1005;
    static constexpr UINT kEdit = 1006;
    static constexpr UINT kNameLabel = 1020;
    static constexpr UINT kPromptLabel = 1023;
    static constexpr int kLimit = 40;

    BOOL OnInitDialog() override;
    void OnOK() override;
    int GetRefusals() const { return m_refusals; }

protected:
    UIEntryDlg(const char16_t* url, const char16_t* name, UINT refusalText, CWnd* parent);
    // Has the manager take `typed`; true when it did.
    virtual bool Apply(const CString& typed) = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* exchange) override;
    const std::u16string& Url() const { return m_url; }

private:
    UIDialogButton m_ok;
    UIDialogButton m_cancel;
    std::u16string m_name;
    std::u16string m_url;
    UINT m_refusalText;
    int m_refusals = 0;
};

class UINameDlg : public UIEntryDlg {
public:
    UINameDlg(const char16_t* url, const char16_t* name, CWnd* parent);
    const CString& GetEditedName() const { return m_edited; }

protected:
    bool Apply(const CString& typed) override;

private:
    CString m_edited;
};

// The password of a locked item: the typed text is shown as stars, goes to the item's source
// (`PKRContentsManager::Unlock`) and is wiped once it was tried.
class UIPasswordDlg : public UIEntryDlg {
public:
    static constexpr UINT kTitleText = 10040;
    static constexpr UINT kRefusalText = 10041;

    UIPasswordDlg(const char16_t* url, const char16_t* name, int32_t extra, CWnd* parent);
    BOOL OnInitDialog() override;

protected:
    bool Apply(const CString& typed) override;

private:
    int32_t m_extra;
};

class UIPIMDialog : public UIDialog {
    DECLARE_DYNAMIC(UIPIMDialog)
public:
    static constexpr UINT kTemplate = 2000;
    static constexpr UINT kCheck = 2001;
    static constexpr UINT kExtraLine = 2003;
    static constexpr UINT kPlaceholder = 2004;

    UIPIMDialog(bool extraLine, CWnd* parent);
    ~UIPIMDialog() override;
    BOOL OnInitDialog() override;
    void DrawBackground(CDC* dc) override;
    // Whether the box was checked when the dialog closed.
    bool GetCheckResult() const { return m_checkResult; }
    RECT GetPicturePlace() const { return m_picturePlace; }
    PKRCheckButton& GetCheckBox() { return m_check; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* exchange) override;

private:
    UIDialogButton m_ok;
    UIDialogButton m_cancel;
    PKRCheckButton m_check;
    int m_extraLine;
    std::unique_ptr<TImage> m_picture;
    RECT m_picturePlace{};
    bool m_checkResult = false;
};

class UIPropertyDlg : public UIDialog {
    DECLARE_DYNAMIC(UIPropertyDlg)
public:
    static constexpr UINT kTemplate = 1003;
    static constexpr UINT kPreview = 1013;

    UIPropertyDlg(PKRViewItemArray* contents, CWnd* parent);
    BOOL OnInitDialog() override;
    UIImageWnd& GetPreview() { return m_preview; }

protected:
    void DoDataExchange(CDataExchange* exchange) override;

private:
    UIDialogButton m_ok;
    CStatic m_type;
    CStatic m_texts[6];
    PKRViewItemArray* m_contents;
    UIImageWnd m_preview;
};

} // namespace Velmora
