// The strip of category tabs at the top of the contents selection window (UICategoryList): each tab
// (UICategoryEntry) an icon and a text, the chosen one raised and joined to the area below; tabs glide
// to their places on a 33 ms timer and a choice sends 5049 with the tab's key name. And the split pane
// (UISplitPane): two panes and a draggable bar, its records (UIPaneEntry) placing sibling windows by
// anchors, thin framed windows and the bar's grip.
#pragma once

#include "Mfc/AfxCtrls.h"
#include "Mfc/AfxWin.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

class TImage;

namespace Velmora {

// An icon of the current resource module drawn in two states, normal and selected (on the tabs'
// grounds).
class PKRStateIcon {
public:
    enum State : int { kNormal = 0, kSelected = 1 };
    explicit PKRStateIcon(UINT id);
    ~PKRStateIcon();
    // The picture of a state, or null.
    const TImage* GetImage(int state) const;
    bool IsValid() const { return m_images[0] != nullptr; }

private:
    std::unique_ptr<TImage> m_images[2];
};

class UICategoryEntry {
public:
    UICategoryEntry(const char16_t* text, const char16_t* name, UINT icon);
    virtual ~UICategoryEntry();
    // One step towards the target; true when the rectangle moved.
    virtual bool Animate();
    virtual UICategoryEntry* HitTest(POINT point);
    virtual void Paint(TImage* image);

    RECT m_rect{};
    RECT m_target{};
    std::u16string m_text;
    std::u16string m_name;
    int m_selected = 0;
    int m_naturalWidth = 0;
    int m_naturalHeight = 0;
    std::unique_ptr<PKRStateIcon> m_icon;
};

class UICategoryList : public CWnd {
public:
    static constexpr const char16_t* kWindowName = u"Shell Category Select Window";
    static constexpr UINT_PTR kTimer = 3333;
    static constexpr UINT kPeriod = 33;
    static constexpr UINT kSelectionMessage = 5049;

    UICategoryList();
    ~UICategoryList() override;

    // No window for a height of 0 (answers 0).
    BOOL Create(const RECT& rect, int height, CWnd* parent, UINT id);
    int AddCategory(UINT stringId, const char16_t* name, UINT icon);
    int RemoveCategory(const char16_t* name);
    // Selects the tab of `name` (ignoring case), every other not; false (none selected) for no tab.
    bool SelectByName(const char16_t* name);
    void NotifySelection();
    bool GetCurrentName(char16_t* buffer, int length) const;

    void Layout();
    // One timer tick: the glides and, when anything moved, a new picture.
    void OnTick();
    const std::list<std::unique_ptr<UICategoryEntry>>& GetEntries() const { return m_entries; }
    UICategoryEntry* GetCurrent() const { return m_current; }
    const TImage* GetImage() const { return m_image.get(); }
    BOOL PreTranslateMessage(MSG* message) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Measure(UICategoryEntry& entry);
    // The off-screen picture, grown to the strip's width when it is wider.
    TImage* Image(int width);
    UICategoryEntry* EntryAt(POINT point);

    std::unique_ptr<TImage> m_image;
    UINT_PTR m_timer = 0;
    int m_height = 0;
    int m_layoutChanged = 0;
    UICategoryEntry* m_current = nullptr;
    std::list<std::unique_ptr<UICategoryEntry>> m_entries;
    int m_toolTips = 1;
    CToolTipCtrl m_tip;
    std::u16string m_tipText;
    RECT m_tipRect{};
};

struct UIPaneEntry {
    CWnd* window = nullptr;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int framed = 0;
    COLORREF colour = 0;
    UINT anchors = 0;
    int pane = 0;
    int unused = 0;
    RECT rect{};
};

class UISplitPane : public CWnd {
public:
    static constexpr UINT kStretchRight = 0x10;
    static constexpr UINT kAlignRight = 0x01;
    static constexpr UINT kCentreHorizontally = 0x04;
    static constexpr UINT kStretchDown = 0x20;
    static constexpr UINT kAlignBottom = 0x02;
    static constexpr UINT kCentreVertically = 0x08;
    static constexpr int kMetricsWords = 13;

    UISplitPane();
    ~UISplitPane() override;

    BOOL Create(const RECT& rect, CWnd* parent, UINT id);
    // The 52-byte block of thirteen words; false for a null block.
    bool SetMetrics(const int32_t* metrics, int position);
    void SetDefaultPosition(int position);
    int AddPane(CWnd* window, UINT anchors, int pane, int left, int top, int right, int bottom, bool framed,
                COLORREF colour);
    int RemovePane(CWnd* window);
    bool GetPaneRect(int index, RECT* rect) const;
    void Relayout();
    int GetPosition() const { return m_position; }
    void SetMaximisedPane(int pane) { m_maximised = pane; }
    const std::vector<UIPaneEntry>& GetEntries() const { return m_entries; }
    bool IsDragging() const { return m_dragging != 0; }
    // Clamps `position` as a drag would; true when the splitter moved.
    bool MoveSplitter(int position);
    RECT SplitterRect() const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int Clamp(int position) const;
    void Paint(HDC dc);
    bool CanDrag() const;

    int32_t m_metrics[kMetricsWords]{52, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    int m_position = 0;
    std::vector<UIPaneEntry> m_entries;
    int m_dragging = 0;
    int m_maximised = -1;
    int m_defaultPosition = -1;
};

} // namespace Velmora
