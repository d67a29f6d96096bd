// The chapter frame dialog.
#include "ReelcraftPages/DlgSuperChapterChange.h"

#include "DialogIds.h"
#include "DialogTips.h"

#include "ReelcraftShell/HtmlHelpLauncher.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TRect.h"
#include "Utility/LVideoTime.h"

#include <algorithm>
#include <vector>

namespace Velmora {
namespace {
constexpr UINT IDB_FORWARD = 208;
constexpr UINT IDB_BACK = 209;
constexpr UINT IDS_FORWARD_TIP = 50518;
constexpr UINT IDS_BACK_TIP = 50519;
} // namespace

BEGIN_MESSAGE_MAP(DlgSuperChapterChange, TolvaneDialog2)
ON_WM_HSCROLL()
ON_WM_DESTROY()
ON_BN_CLICKED(DlgSuperChapterChange::IDC_FORWARD, &DlgSuperChapterChange::EmptyMethod)
ON_BN_CLICKED(DlgSuperChapterChange::IDC_BACK, &DlgSuperChapterChange::EmptyMethod)
ON_MESSAGE(Reelcraft::WM_BUTTON_REPEAT, &DlgSuperChapterChange::OnRepeatStep)
ON_BN_CLICKED(DialogIds::IDC_HELP_BUTTON, &DlgSuperChapterChange::OnHelp)
END_MESSAGE_MAP()

DlgSuperChapterChange::DlgSuperChapterChange(ILStructCut* cut, int64_t frame, CWnd* parent)
    : TolvaneDialog2(IDD, parent), m_cut(cut), m_frame(frame) {}

DlgSuperChapterChange::~DlgSuperChapterChange() = default;

BOOL DlgSuperChapterChange::OnInitDialog() {
    TolvaneDialog2::OnInitDialog();
    m_ok.SubclassDlgItem(IDOK, this);
    m_cancel.SubclassDlgItem(IDCANCEL, this);
    m_help.SubclassDlgItem(DialogIds::IDC_HELP_BUTTON, this);
    m_slider.SubclassDlgItem(IDC_SLIDER, this);
    m_back.SubclassDlgItem(IDC_BACK, this);
    m_forward.SubclassDlgItem(IDC_FORWARD, this);
    m_backPainter.LoadPngImage(IDB_BACK, 0);
    m_forwardPainter.LoadPngImage(IDB_FORWARD, 0);
    m_back.SetPainter(&m_backPainter);
    m_forward.SetPainter(&m_forwardPainter);

    m_length = m_cut != nullptr ? m_cut->GetDuration().GetFrameIndex() : 0;
    m_slider.SendMessage(TBM_SETRANGEMIN, FALSE, 0);
    m_slider.SendMessage(TBM_SETRANGEMAX, FALSE, static_cast<LPARAM>(std::max<int64_t>(m_length - 1, 0)));
    m_slider.SendMessage(TBM_SETPOS, TRUE, static_cast<LPARAM>(m_frame));

    // The picture stays 4:3 in the placeholder's place, centred.
    CRect place;
    if (CWnd* placeholder = GetDlgItem(IDC_PICTURE_PLACE)) {
        placeholder->GetWindowRect(&place);
        ScreenToClient(&place);
        placeholder->DestroyWindow();
    }
    int width = 0;
    int height = 0;
    TRect::GetFitRect(1600, 1200, place.Width(), place.Height(), &width, &height);
    const int left = place.left + (place.Width() - width) / 2;
    const int top = place.top + (place.Height() - height) / 2;
    m_picture = std::make_unique<AssetItemListViewer>();
    m_picture->Create(CRect(left, top, left + width, top + height), this, IDC_PICTURE);

    std::vector<std::shared_ptr<ILAssetItem>> items;
    for (unsigned i = 0; m_cut != nullptr && i < m_cut->GetMediaUnitCount(); ++i) {
        if (ILStructMediaUnit* unit = m_cut->GetMediaUnit(i)) {
            items.push_back(unit->GetMediaItem());
        }
    }
    m_frames.SetItems(items);
    ShowFrame(m_frame);

    m_tipsReady = CreateButtonTips(m_tips, *this, {{&m_back, IDS_BACK_TIP}, {&m_forward, IDS_FORWARD_TIP}});
    return TRUE;
}

BOOL DlgSuperChapterChange::PreTranslateMessage(MSG* message) {
    if (m_tipsReady && m_tips.m_hWnd) {
        m_tips.RelayEvent(message);
    }
    return TolvaneDialog2::PreTranslateMessage(message);
}

void DlgSuperChapterChange::ShowFrame(int64_t frame) {
    bool changed = false;
    if (TImage* picture = m_frames.GetFrameImage(static_cast<int>(frame + 1), changed)) {
        if (m_picture && m_picture->m_hWnd) {
            m_picture->SetImage(picture);
        }
    }
}

void DlgSuperChapterChange::OnHScroll(UINT code, UINT position, CScrollBar* bar) {
    if (bar != nullptr && bar->m_hWnd == m_slider.m_hWnd) {
        const int64_t place = static_cast<int64_t>(m_slider.SendMessage(TBM_GETPOS));
        if (place != m_frame) {
            ShowFrame(place);
            m_frame = place;
        }
    }
    TolvaneDialog2::OnHScroll(code, position, bar);
}

LRESULT DlgSuperChapterChange::OnRepeatStep(WPARAM id, LPARAM accelerated) {
    const int64_t step = accelerated != 0 ? 10 : 1;
    int64_t frame = 0;
    if (static_cast<int>(id) == IDC_FORWARD) {
        frame = std::min(m_frame + step, m_length - 1);
    } else if (static_cast<int>(id) == IDC_BACK) {
        frame = std::max<int64_t>(m_frame - step, 0);
    } else {
        return 0;
    }
    frame = std::max<int64_t>(frame, 0);
    ShowFrame(frame);
    m_slider.SendMessage(TBM_SETPOS, TRUE, static_cast<LPARAM>(frame));
    m_frame = frame;
    return 0;
}

void DlgSuperChapterChange::OnHelp() {
    ContextHelpViewer().ShowContextHelp(kHelpId);
}

void DlgSuperChapterChange::OnDestroy() {
    TolvaneDialog2::OnDestroy();
    if (m_picture) {
        if (m_picture->m_hWnd) {
            m_picture->DestroyWindow();
        }
        m_picture.reset();
    }
}

} // namespace Velmora
