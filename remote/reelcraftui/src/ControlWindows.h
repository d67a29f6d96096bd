// The control window's own state and its drawn children, shared by its drawing (ReelcraftuiCtrl.cpp)
// and its authoring workflow (ControlFlow.cpp).
#pragma once

#include "reelcraftui/ReelcraftuiCtrl.h"

#include "DiscViews.h"
#include "DrawnWidgets.h"
#include "JobFile.h"
#include "Pictures.h"
#include "ProgramList.h"
#include "Screens.h"
#include "Workflow.h"

#include "Mfc/AfxWin.h"
#include "Resources/ResourceModule.h"

#include <memory>
#include <string>
#include <vector>

namespace Velmora {

enum class Look { Button, Field, Label, Row, Arrow, Panel };

struct ChildLook {
    Child child;
    Look look;
    ButtonKind kind;
    UINT text; // string id, 0 for none
    int screens; // bit per screen: 1 Main, 2 menu settings, 4 system settings
};

inline constexpr int kMain = 1, kMenu = 2, kSystem = 4, kProgress = 8;
inline constexpr UINT_PTR kReadyTimer = 999, kRedrawTimer = 998, kDiscTimer = 997;
inline constexpr UINT kReadyPoll = 500, kRedrawPeriod = 2000, kDiscWait = 10000;
inline constexpr int kReadyBudget = 180000, kDriveAnswer = 30000;

class CDrawnChild;

struct ReelcraftuiWindows {
    explicit ReelcraftuiWindows(CReelcraftuiCtrl& ctrl) : self(ctrl), keys(list) {}

    CReelcraftuiCtrl& self;
    CProgramList list;
    ScreenKeys keys;
    HMODULE strings = nullptr;
    PictureCache pictures;
    std::vector<std::unique_ptr<CDrawnChild>> children;
    std::vector<std::unique_ptr<CDrawnChild>> rows; // 7 rows, then the two arrows
    RECT position{};
    bool ready = false;
    bool unloaded = false;
    bool message = false;
    int layout = 0;
    std::u16string messageText;
    ScreenState shown = ScreenState::Main;
    JobSettings job;

    // The authoring client and what the control read from it.
    BuildHostMaker makeClient;
    IBuildHost* client = nullptr;
    std::unique_ptr<CBuildHostListener> listener;
    int readyBudget = kReadyBudget;
    std::u16string workFolder;
    std::u16string jobPath;
    std::vector<std::u16string> driveNames;
    std::vector<char16_t> driveLetters;
    int selectedDrive = -1;
    struct Theme {
        std::u16string name, picture;
        GUID id;
    };
    std::vector<Theme> themes;
    int selectedTheme = 0;
    MessageKind kind = MessageKind::Notice;
    int progressMode = 0;
    int lastCount = 0;
    std::unique_ptr<CDVDInfoStatic> gauge;
    std::unique_ptr<CProgressStatic> progress;

    std::u16string String(UINT id) const {
        const char16_t* text = nullptr;
        const int length = strings ? LoadStringW(strings, id, reinterpret_cast<char16_t*>(&text), 0) : 0;
        return length > 0 ? std::u16string(text, static_cast<size_t>(length)) : std::u16string();
    }
    // The picture of that file name, stretched over (x, y, width, height) of `dc`; false when missing.
    bool DrawPicture(HDC dc, const std::u16string& name, int x, int y, int width, int height) {
        return pictures.Draw(dc, name, x, y, width, height);
    }
    CDrawnChild* Find(Child child) const;
    void Place();
    void ShowChildren();
    void Refresh();
    void Clicked(Child child);
    void RowClicked(int element);
    void PointerEntered(Child child, int element);
    void PointerLeft(int element);

    // The workflow.
    int StartClient();
    void ReleaseClient();
    void ShowFlow(const FlowMessage& message);
    void Apply(const FlowStep& step);
    void OnBurnPressed();
    void CheckSizeAndStart();
    void StartAuthoringJob();
    void Answer(Child button);
    void CloseToMain();
    void ClearProgress();
    void SelectionChanged();
    void StepDrive(Child button, int step);
    void ReadThemes();
};

// One drawn child: a button, a text field or label, a list row or arrow, or the list's panel.
class CDrawnChild : public CWnd {
public:
    CDrawnChild(ReelcraftuiWindows& owner, const ChildLook& look, int row = -1)
        : m_owner(owner), m_look(look), m_row(row) {
        m_state.kind = look.kind;
        if (look.text) {
            m_text = owner.String(look.text);
        }
    }
    BOOL Make(CWnd* parent) {
        const BOOL made = Create(AfxRegisterWndClass(0), u"", WS_CHILD | WS_CLIPSIBLINGS, CRect(0, 0, 1, 1), parent,
                                 100 + static_cast<UINT>(m_look.child) * 16 + static_cast<UINT>(m_row + 1));
        SetText(m_text);
        return made;
    }
    Child Id() const { return m_look.child; }
    ButtonState& State() { return m_state; }
    // The text drawn, its size digit first; the window's text is what shows.
    void SetText(const std::u16string& text) {
        m_text = text;
        if (m_hWnd) {
            SetWindowText(SplitSizeDigit(text).text.c_str());
        }
    }
    void SetSecond(const std::u16string& text) { m_second = text; }
    void SetPressed(bool pressed) { m_pressed = pressed; }
    void SetEnabledLook(bool enabled) { m_enabled = enabled; }
    int Row() const { return m_row; }

protected:
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnPaint();
    void OnLButtonDown(UINT, CPoint) {
        m_pressed = true;
        Invalidate(FALSE);
    }
    void OnMouseMove(UINT, CPoint) {
        if (!m_tracking) {
            TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
            m_tracking = TrackMouseEvent(&track) != FALSE;
        }
        const bool focusable = m_look.look == Look::Button || m_look.look == Look::Row || m_look.look == Look::Arrow;
        if (focusable && !m_state.focused) {
            m_owner.PointerEntered(m_look.child, m_row);
        }
    }
    LRESULT OnMouseLeave(WPARAM, LPARAM) {
        m_tracking = false;
        m_owner.PointerLeft(m_row);
        return 0;
    }
    void OnLButtonUp(UINT, CPoint) {
        if (m_pressed) {
            m_pressed = false;
            Invalidate(FALSE);
            if (m_row >= 0) {
                m_owner.RowClicked(m_row);
            } else {
                m_owner.Clicked(m_look.child);
            }
        }
    }
    DECLARE_MESSAGE_MAP()

private:
    ReelcraftuiWindows& m_owner;
    ChildLook m_look;
    int m_row;
    ButtonState m_state;
    bool m_pressed = false;
    bool m_enabled = true;
    bool m_tracking = false;
    std::u16string m_text;
    std::u16string m_second;
};

// The control the disc-change hook reports to (one a process): set by its constructor, cleared by
// its destructor when it is still that one.
void SetHookControl(ReelcraftuiWindows* control);
void ForgetHookControl(ReelcraftuiWindows* control);

} // namespace Velmora
