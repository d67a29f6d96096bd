// The photo view (template 141): the stills of the selected album one at a time at full size, with
// stepping (over the marked stills when some but not all are marked), zoom, fitting, quarter turns,
// the shooting date and time, and the move of a still to the trash. Turns, date changes and
// removals reach the still at once; IsChanged tells the page to rebuild its list afterwards.
#pragma once

#include "ReelcraftPages/PagesExport.h"
#include "ReelcraftPages/PhotoViewPainter.h"
#include "ReelcraftPages/PhotoViewWnd.h"

#include "ReelcraftShell/TolvanePainters.h"

#include <memory>

namespace Velmora {

class ILPhotoKeeper;
class ILStructStillList;

class RLQPAGES_API DlgPhotoView : public TolvaneDialog {
public:
    static constexpr UINT IDD = 141;
    enum : int {
        IDC_PREVIOUS = 1052,
        IDC_NEXT = 1103,
        IDC_DELETE = 1104,
        IDC_TURN_FORWARD = 1105,
        IDC_TURN_BACK = 1106,
        IDC_ZOOM_OUT = 1107,
        IDC_ZOOM_IN = 1108,
        IDC_FIT = 1109,
        IDC_DATE = 1110,
        IDC_TIME = 1111,
        IDC_DATE_LABEL = 1112,
        IDC_TIME_LABEL = 1113,
        IDC_GRIP = 1,
    };
    static constexpr float kMaxScale = 4.0f;
    static constexpr float kMinScale = 0.1f;

    // The manager is not owned.
    DlgPhotoView(ILPhotoKeeper* keeper, CWnd* parent);
    ~DlgPhotoView() override;

    bool IsChanged() const { return m_changed; }
    unsigned GetCurrentIndex() const { return m_current; }
    // The first and last index the previous and next buttons reach.
    unsigned GetRangeFirst() const { return m_first; }
    unsigned GetRangeLast() const { return m_last; }
    PhotoViewWnd* GetPictureWindow() const { return m_picture.get(); }
    // The neighbour of still `from` forward or backward, also setting the range.
    unsigned FindNeighbour(bool forward, unsigned from);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    ILStructStillList* Album() const;
    unsigned StillCount() const;
    void UpdateButtons();
    void LoadPicture();
    void ShowDate();
    void OnPrevious();
    void OnNext();
    void OnDelete();
    void OnTurn(bool forward);
    void OnZoomIn();
    void OnZoomOut();
    void OnFit();
    void OnDateTimeChange(int control);
    void OnSize(int width, int height);
    void OnGetMinMaxInfo(MINMAXINFO* info);

    ILPhotoKeeper* m_keeper;
    unsigned m_current = 0;
    unsigned m_first = 0;
    unsigned m_last = 0;
    bool m_changed = false;
    CSize m_minimumSize;
    CSize m_initialClient;
    CRect m_cancelRect;
    CRect m_controlRects[4];
    int m_topBand = 0;
    int m_bottomBand = 0;
    std::unique_ptr<PhotoViewWnd> m_picture;
    std::unique_ptr<TolvaneResizeBox> m_grip;
    PhotoViewPainter m_painter;
    TolvaneButton m_buttons[8];
    TolvaneButtonPainterEx m_buttonPainters[8];
    TolvaneButton2 m_close;
    TolvaneDateTimeCtrl m_date;
    TolvaneDateTimeCtrl m_time;
    TolvaneSpinButtonCtrl m_timeSpin;
    CToolTipCtrl m_tooltip;
    bool m_tooltipReady = false;
};

} // namespace Velmora
