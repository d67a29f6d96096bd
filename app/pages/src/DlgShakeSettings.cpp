// The shake opening dialog.
#include "ReelcraftPages/DlgShakeSettings.h"

#include "ReelcraftPages/ReelettePlayer.h"

#include "DialogIds.h"

#include "ReelcraftShell/HtmlHelpLauncher.h"

#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructShakeTransitionUnit.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "EffectKeeper/ILEffectKeeper.h"
#include "EffectKeeper/ILTransitionContainer.h"
#include "EffectKeeper/ILTransitionData.h"
#include "PageKeeper/ILPageKeeper.h"
#include "StyleKeeper/ILShakeListGenerator.h"
#include "StyleKeeper/ILStyleKeeper.h"
#include "TransitionInterface/ITransitionShake.h"
#include "TransitionInterface/TransitionKind.h"
#include "Utility/LDvdThemeSetting.h"
#include "Utility/LGuid.h"
#include "Utility/LVideoTime.h"

#include <exception>

namespace Velmora {
namespace {
// Lets the user choose a shake effect and a random set of clips for the disc's opening, with a
// running preview. OnInitDialog takes both from the project or has DrawNewClips make a clip list,
// and either way posts WM_APPLY_SELECTION. ApplySelection then builds the transition from the
// combo box's effect and m_clipList and hands it to the player. The outcome stays in
// m_selectedEffect and m_clipList; the project itself is not changed here. Cancel puts back the
// values saved at the start.
constexpr int kMovieShakeCategory = 4;
} // namespace

BEGIN_MESSAGE_MAP(DlgShakeSettings, TolvaneDialog2)
ON_BN_CLICKED(DlgShakeSettings::IDC_NEW_CLIPS, &DlgShakeSettings::OnNewClips)
ON_CBN_SELCHANGE(DlgShakeSettings::IDC_EFFECTS, &DlgShakeSettings::OnEffectChanged)
ON_MESSAGE(DlgShakeSettings::WM_APPLY_SELECTION, &DlgShakeSettings::OnApplySelection)
ON_BN_CLICKED(DialogIds::IDC_HELP_BUTTON, &DlgShakeSettings::OnHelp)
ON_WM_DESTROY()
END_MESSAGE_MAP()

DlgShakeSettings::DlgShakeSettings(ILDiscFlowKeeper* facade, CWnd* parent)
    : TolvaneDialog2(IDD, parent), m_facade(facade) {}

// The dialog holds one reference to the current transition and one to the effect list.
// m_selectedEffect and m_savedEffect only point at entries of that list and are not released.
DlgShakeSettings::~DlgShakeSettings() {
    if (m_shakeEffect != nullptr) {
        m_shakeEffect->Release();
    }
    if (m_effectList != nullptr) {
        m_effectList->Release();
    }
}

ILTransitionData* DlgShakeSettings::EntryAt(int index) const {
    // The index may be -1, which the combo box gives when nothing is selected; that yields null,
    // as does an index past the end.
    if (m_effectList == nullptr || index < 0 || static_cast<size_t>(index) >= m_effectList->GetCount()) {
        return nullptr;
    }
    // Begin supplies the address of the first entry, and the entries are then read as an array.
    ILTransitionData* const* first = nullptr;
    m_effectList->Begin(first);
    return first[index];
}

// Finds an entry by its GUID and skips entries that have none. The index is written only on a
// match, so a caller's start value survives a failed search.
ILTransitionData* DlgShakeSettings::FindEntry(const GUID& guid, int* index) const {
    const int count = m_effectList != nullptr ? static_cast<int>(m_effectList->GetCount()) : 0;
    for (int i = 0; i < count; ++i) {
        ILTransitionData* entry = EntryAt(i);
        if (entry != nullptr && entry->GetGuid() != nullptr && TransitionKind::SameGuid(*entry->GetGuid(), guid)) {
            if (index != nullptr) {
                *index = i;
            }
            return entry;
        }
    }
    return nullptr;
}

BOOL DlgShakeSettings::OnInitDialog() {
    TolvaneDialog2::OnInitDialog();
    const int buttons[4] = {IDOK, IDCANCEL, DialogIds::IDC_HELP_BUTTON, IDC_NEW_CLIPS};
    for (int i = 0; i < 4; ++i) {
        m_buttons[i].SubclassDlgItem(static_cast<UINT>(buttons[i]), this);
    }
    m_effects.SubclassDlgItem(IDC_EFFECTS, this);
    m_savedClipList.items.clear();

    CRect place(0, 0, 0, 0);
    // The placeholder only marks the preview's position. Its rectangle has to be read before it is
    // destroyed, and the player then takes over its control id.
    if (CWnd* placeholder = GetDlgItem(IDC_PREVIEW)) {
        placeholder->GetWindowRect(&place);
        ScreenToClient(&place);
        placeholder->DestroyWindow();
    }
    m_previewPlayer = std::make_unique<ReelettePlayer>();
    m_previewPlayer->Create(place, this, IDC_PREVIEW);

    // The list is fetched once and kept until the destructor, so showing the same object again
    // reuses it.
    if (m_effectList == nullptr && m_facade != nullptr) {
        m_effectList = m_facade->GetEffectKeeper().GetTransitionContainer(kMovieShakeCategory);
    }
    const int count = m_effectList != nullptr ? static_cast<int>(m_effectList->GetCount()) : 0;
    for (int i = 0; i < count; ++i) {
        m_effects.AddString(EntryAt(i)->GetName().GetString());
    }
    // The default choice; the searches below replace it when they find a matching entry.
    m_effects.SetCurSel(0);

    ILStructMediaUnit* opening = nullptr;
    if (m_facade != nullptr) {
        int index = 0;
        // The effect stored with the pages takes precedence; the opening unit's own effect is
        // looked up only when none is selected.
        if (ILTransitionData* stored = FindEntry(m_facade->GetPageKeeper().GetFirstPlayShakeGuid().GetGuid(), &index)) {
            m_selectedEffect = stored;
            m_effects.SetCurSel(index);
        }
        if (ILStructDvd* dvd = m_facade->GetDvdStructManager().GetStructDvd()) {
            opening = dvd->GetFirstPlayUnit();
        }
    }
    GetDlgItem(IDCANCEL)->EnableWindow(TRUE);
    // Null when there is no opening or it is of another kind; there is then no clip list to take
    // over.
    auto* shake = dynamic_cast<ILStructShakeTransitionUnit*>(opening);
    if (m_selectedEffect != nullptr) {
        int index = 0;
        if (m_selectedEffect->GetGuid() != nullptr && FindEntry(*m_selectedEffect->GetGuid(), &index)) {
            m_effects.SetCurSel(index);
        }
        if (shake != nullptr) {
            m_clipList.items = shake->GetMediaList().items;
        }
        // An effect without clips leaves no complete state to return to, so Cancel is disabled and
        // a new list is drawn.
        if (m_clipList.items.empty()) {
            GetDlgItem(IDCANCEL)->EnableWindow(FALSE);
            DrawNewClips();
            return TRUE;
        }
    } else {
        if (shake == nullptr) {
            GetDlgItem(IDCANCEL)->EnableWindow(FALSE);
            DrawNewClips();
            return TRUE;
        }
        int index = 0;
        if (ILTransitionData* entry = FindEntry(shake->GetPluginGuid().GetGuid(), &index)) {
            m_effects.SetCurSel(index);
            m_selectedEffect = entry;
        }
        m_clipList.items = shake->GetMediaList().items;
    }
    // The snapshot that OnCancel restores, taken only when the project supplied a selection.
    m_savedEffect = m_selectedEffect;
    m_savedClipList = m_clipList;
    // Posted, so the preview starts from the message loop after the dialog has finished
    // initialising.
    PostMessage(WM_APPLY_SELECTION, 0, 0);
    return TRUE;
}

// Each setting that cannot be read falls back to its default on its own, while an exception resets
// both. The value is assigned again after a failed load because the load was given its address and
// may have changed it.
void DlgShakeSettings::DrawNewClips() {
    unsigned long duration = kDefaultDurationMs;
    unsigned long count = kDefaultClipCount;
    try {
        const LDvdThemeSetting setting;
        if (!setting.LoadShakeDuration(&duration)) {
            duration = kDefaultDurationMs;
        }
        if (!setting.LoadShakeOutCount(&count)) {
            count = kDefaultClipCount;
        }
    } catch (const std::exception&) {
        duration = kDefaultDurationMs;
        count = kDefaultClipCount;
    }
    // Without a facade the old clip list stays, and the preview is still applied again.
    if (m_facade != nullptr) {
        ILAssetItemList drawn;
        LVideoTime length(static_cast<long long>(duration));
        m_clipList = m_facade->GetStyleKeeper().GetShakeListGenerator().MakeShakeList(
            drawn, length, static_cast<unsigned>(count));
    }
    PostMessage(WM_APPLY_SELECTION, 0, 0);
}

void DlgShakeSettings::ApplySelection() {
    m_selectedEffect = EntryAt(m_effects.GetCurSel());
    if (m_selectedEffect == nullptr) {
        return;
    }
    // Each change of effect or clips builds a new transition. If none can be made, the previous
    // one and its preview stay.
    ITransition* made = m_selectedEffect->CreateTransition(&TransitionKind::Shake);
    if (made == nullptr) {
        return;
    }
    auto* shake = dynamic_cast<ITransitionShake*>(made);
    // A transition that cannot take a clip list is of no use here: it is released, and the
    // previous one is dropped with it.
    if (shake == nullptr) {
        made->Release();
        if (m_shakeEffect != nullptr) {
            m_shakeEffect->Release();
            m_shakeEffect = nullptr;
        }
        return;
    }
    shake->SetMediaList(&m_clipList);
    if (m_previewPlayer) {
        m_previewPlayer->ResetCommand();
        m_previewPlayer->SetSource(shake, true);
        m_previewPlayer->PostCommand(1);
    }
    // The old transition is released only after the player has been given the new one. The new
    // reference is then kept in m_shakeEffect.
    if (m_shakeEffect != nullptr) {
        m_shakeEffect->Release();
    }
    m_shakeEffect = shake;
}

void DlgShakeSettings::OnNewClips() {
    DrawNewClips();
}

void DlgShakeSettings::OnEffectChanged() {
    ApplySelection();
}

LRESULT DlgShakeSettings::OnApplySelection(WPARAM, LPARAM) {
    ApplySelection();
    return 0;
}

void DlgShakeSettings::OnOK() {
    EndDialog(IDOK);
}

// Restores both values, so a caller that reads them after Cancel gets the state from before the
// changes.
void DlgShakeSettings::OnCancel() {
    m_selectedEffect = m_savedEffect;
    m_clipList = m_savedClipList;
    EndDialog(IDCANCEL);
}

void DlgShakeSettings::OnHelp() {
    ContextHelpViewer().ShowContextHelp(kHelpId);
}

void DlgShakeSettings::OnDestroy() {
    // The player's window is closed while its parent still exists, before the base class handles
    // the message.
    if (m_previewPlayer) {
        m_previewPlayer->DestroyWindow();
        m_previewPlayer.reset();
    }
    TolvaneDialog2::OnDestroy();
}

} // namespace Velmora
