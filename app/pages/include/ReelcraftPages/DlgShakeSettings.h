// The shake opening dialog (template 107): the movie-shake effects (category 4) in 1081, the chosen
// one playing in the preview player over the opening's clips, new clips drawn by 1102 from the theme
// manager's generator ("ShakeDuration", 15000 ms, and "ShakeOutCount", 5, when they are missing);
// Cancel gives back the effect and clips of the start. The object keeps its choice between openings,
// for its owner and the next DoModal.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "AssetItem/ILAssetItemList.h"
#include "Kvq/Kvq.h"

#include <memory>

namespace Velmora {

class ILDiscFlowKeeper;
class ILTransitionContainer;
class ILTransitionData;
class ITransitionShake;
class ReelettePlayer;

class RLQPAGES_API DlgShakeSettings : public TolvaneDialog2 {
public:
    static constexpr UINT IDD = 107;
    enum : int { IDC_EFFECTS = 1081, IDC_NEW_CLIPS = 1102, IDC_PREVIEW = 1050 };
    static constexpr UINT WM_APPLY_SELECTION = 1531;
    static constexpr DWORD kHelpId = 5007;
    static constexpr unsigned long kDefaultDurationMs = 15000;
    static constexpr unsigned long kDefaultClipCount = 5;

    DlgShakeSettings(ILDiscFlowKeeper* facade, CWnd* parent);
    ~DlgShakeSettings() override;

    ITransitionShake* GetShakeEffect() const { return m_shakeEffect; }
    ILTransitionData* GetSelectedEffect() const { return m_selectedEffect; }
    const ILAssetItemList& GetClipList() const { return m_clipList; }
    ReelettePlayer* GetPreviewPlayer() const { return m_previewPlayer.get(); }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnNewClips();
    void OnEffectChanged();
    LRESULT OnApplySelection(WPARAM, LPARAM);
    void OnHelp();
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void DrawNewClips();
    void ApplySelection();
    // The entry of the list whose plug-in GUID is `guid`, with its index; null when none.
    ILTransitionData* FindEntry(const GUID& guid, int* index) const;
    ILTransitionData* EntryAt(int index) const;

    ILDiscFlowKeeper* m_facade;
    ILTransitionContainer* m_effectList = nullptr;
    ITransitionShake* m_shakeEffect = nullptr;
    ILTransitionData* m_selectedEffect = nullptr;
    std::unique_ptr<ReelettePlayer> m_previewPlayer;
    ILAssetItemList m_clipList;
    ILTransitionData* m_savedEffect = nullptr;
    ILAssetItemList m_savedClipList;
    TolvaneComboBox m_effects;
    TolvaneButton2 m_buttons[4];
};

} // namespace Velmora
