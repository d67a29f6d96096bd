// The frame of a chapter that stands for it (template 125): a slider over every frame of the
// chapter's media units (1154), back and forward buttons that step while held (1156 and 1052: one
// frame, ten once held for more than 2 s; PNGs 209 and 208, tips 50519 and 50518), and the frame's
// picture, 4:3, in the place of placeholder 1020. Help 5004.
#pragma once

#include "ReelcraftPages/AssetItemFrameList.h"
#include "ReelcraftPages/AssetItemListViewer.h"
#include "ReelcraftPages/PagesExport.h"

#include "ReelcraftShell/TolvanePainters.h"

#include "Kvq/Kvq.h"

#include <cstdint>
#include <memory>

namespace Velmora {

class ILStructCut;

class RLQPAGES_API DlgSuperChapterChange : public TolvaneDialog2 {
public:
    static constexpr UINT IDD = 125;
    enum : int {
        IDC_SLIDER = 1154,
        IDC_BACK = 1156,
        IDC_FORWARD = 1052,
        IDC_PICTURE_PLACE = 1020,
        IDC_PICTURE = 2,
    };
    static constexpr DWORD kHelpId = 5004;

    // The chapter is not owned; `frame` is its thumbnail's frame index in the chapter.
    DlgSuperChapterChange(ILStructCut* cut, int64_t frame, CWnd* parent);
    ~DlgSuperChapterChange() override;

    int64_t GetSelection() const { return m_frame; }
    int64_t GetLength() const { return m_length; }
    AssetItemListViewer* Picture() const { return m_picture.get(); }
    const AssetItemFrameList& Frames() const { return m_frames; }

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnHScroll(UINT code, UINT position, CScrollBar* bar);
    void OnDestroy();
    LRESULT OnRepeatStep(WPARAM id, LPARAM accelerated);
    void OnHelp();
    void EmptyMethod() {}
    DECLARE_MESSAGE_MAP()

private:
    void ShowFrame(int64_t frame);

    ILStructCut* m_cut;
    int64_t m_frame;
    int64_t m_length = 0;
    AssetItemFrameList m_frames;
    std::unique_ptr<AssetItemListViewer> m_picture;
    TolvaneSliderCtrl m_slider;
    TolvaneButtonEx m_back;
    TolvaneButtonEx m_forward;
    TolvaneButtonPainterEx m_backPainter;
    TolvaneButtonPainterEx m_forwardPainter;
    TolvaneButton2 m_ok;
    TolvaneButton2 m_cancel;
    TolvaneButton2 m_help;
    CToolTipCtrl m_tips;
    bool m_tipsReady = false;
};

} // namespace Velmora
