// The music page of the slide-show settings (template 135): the working copy of the slide show's
// music (list 1013 of number, file and length, the total in 1039), music added through the content
// picker, deleted (1009 or the Delete key), moved (1011, 1012 or by dragging a row) and listened to
// (1010, 1145) in order down the list. The page edits only the list its owner hands it.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "ReelcraftShell/TolvanePainters.h"

#include "Kvq/Kvq.h"

class TClipPreviewerAX;

namespace Velmora {

class ILPhotoKeeper;
class ILStructAudioList;

class RLQPAGES_API DlgSlideShowSettingsBgm : public TolvaneDialog {
public:
    static constexpr UINT IDD = 135;
    enum : int {
        IDC_LIST = 1013,
        IDC_TOTAL = 1039,
        IDC_ADD = 1008,
        IDC_DELETE = 1009,
        IDC_PLAY = 1010,
        IDC_STOP = 1145,
        IDC_UP = 1011,
        IDC_DOWN = 1012,
    };
    // The drag picture's ground and its mask colour.
    static constexpr COLORREF kDragBack = RGB(142, 222, 255);
    static constexpr COLORREF kDragMask = RGB(10, 10, 10);

    // None is owned; all outlive the page.
    DlgSlideShowSettingsBgm(bool* firstBrowse, ILPhotoKeeper* photoKeeper, ILStructAudioList* music,
                            CWnd* parent);
    ~DlgSlideShowSettingsBgm() override;

    // Fills the list from the working list and selects `row` (-1 or beyond: the last row).
    void RefreshList(int row);
    void StopPlayback();
    bool IsPlaying() const { return m_playing; }
    // The file being listened to (the list's path, not its MP3 twin).
    const CString& PlayingPath() const { return m_playingPath; }
    int GetSelectedRow() const;
    bool IsDragging() const { return m_dragging; }

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnDelete();
    void OnPlay();
    void OnStop();
    void OnAddMusic();
    void OnMoveUp();
    void OnMoveDown();
    void OnItemChanged(NMHDR* header, LRESULT* result);
    void OnBeginDrag(NMHDR* header, LRESULT* result);
    void OnDblClk(NMHDR* header, LRESULT* result);
    LRESULT OnPlayerNotify(WPARAM wParam, LPARAM lParam);
    LRESULT OnKickIdle(WPARAM, LPARAM);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void EmptyMethod() {}
    DECLARE_MESSAGE_MAP()

private:
    void UpdateButtons();
    void PlaySelected();
    void ReleasePlayer();
    void SelectRow(int row);
    // Picks files with the content picker; the local paths of what was picked.
    bool PickFiles(std::vector<CString>& paths);
    void Import(const std::vector<CString>& paths);

    bool* m_firstBrowse;
    ILPhotoKeeper* m_photoKeeper;
    ILStructAudioList* m_music;
    TClipPreviewerAX* m_player = nullptr;
    bool m_playing = false;
    CString m_playingPath;
    bool m_dragging = false;
    int m_dragRow = -1;
    CImageList m_dragImage;
    bool m_refilling = false;
    TolvaneListCtrl m_list;
    TolvaneButton m_add;
    TolvaneButton m_delete;
    TolvaneButton m_play;
    TolvaneButton m_stop;
    TolvaneButton m_up;
    TolvaneButton m_down;
    TolvaneButtonPainterEx m_playPainter;
    TolvaneButtonPainterEx m_stopPainter;
    TolvaneButtonPainterEx m_upPainter;
    TolvaneButtonPainterEx m_downPainter;
    CToolTipCtrl m_tips;
    bool m_tipsReady = false;
};

} // namespace Velmora
