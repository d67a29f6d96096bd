// The Menu page of the detail settings.
#include "ReelcraftPages/DlgDetailSettingsMenu.h"

#include "ReelcraftShell/HtmlHelpLauncher.h"

#include "Utility/LDvdSubTitlesSetting.h"
#include "Utility/LFirstPlaySetting.h"
#include "Utility/LSuperChapterTimeIntervalSetting.h"

namespace Velmora {
namespace {
// The interval radios and the minutes each stands for, in order.
constexpr struct {
    int id;
    unsigned long minutes;
} kIntervals[] = {{1092, 10}, {1093, 20}, {1094, 30}, {1095, 60}, {1096, 120}, {1097, 1440}};
constexpr int IDC_TOP_MENU_FIRST = 1157;
constexpr int IDC_SUBTITLES = 1154;
} // namespace

DlgDetailSettingsMenu::DlgDetailSettingsMenu(CWnd* parent) : DlgDetailSettingsBase(IDD, parent) {}

BOOL DlgDetailSettingsMenu::OnInitDialog() {
    DlgDetailSettingsBase::OnInitDialog();
    PaintGroupBoxes({1119, 1120, 1236});
    const unsigned long interval = LSuperChapterTimeIntervalSetting::GetValue();
    // A value not offered (0 when unset) shows as the first one.
    int checked = kIntervals[0].id;
    for (const auto& entry : kIntervals) {
        if (entry.minutes == interval) {
            checked = entry.id;
        }
    }
    for (const auto& entry : kIntervals) {
        Check(entry.id, entry.id == checked);
    }
    const bool topMenu = LFirstPlaySetting::IsFirstPlayTopMenu();
    Check(IDC_TOP_MENU_FIRST, topMenu);
    Check(IDC_CONTENTS_FIRST, !topMenu);
    Check(IDC_SUBTITLES, LDvdSubTitlesSetting::ShouldDisplayMovieSubtitle());
    return TRUE;
}

void DlgDetailSettingsMenu::OnOK() {
    for (const auto& entry : kIntervals) {
        if (IsChecked(entry.id)) {
            LSuperChapterTimeIntervalSetting::SetValue(entry.minutes);
            break;
        }
    }
    if (IsChecked(IDC_TOP_MENU_FIRST)) {
        LFirstPlaySetting::SetFirstPlayToTopMenu();
    } else {
        LFirstPlaySetting::SetFirstPlayPriorityToContentsPlay();
    }
    LDvdSubTitlesSetting::SetDisplayMovieSubtitle(IsChecked(IDC_SUBTITLES));
}

void DlgDetailSettingsMenu::ShowHelp() {
    ContextHelpViewer().ShowContextHelp(kHelpId);
}

} // namespace Velmora
