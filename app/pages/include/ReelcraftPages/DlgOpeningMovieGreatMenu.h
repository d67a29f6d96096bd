// The opening of an animated theme (template 127): the theme's opening page rendered as a movie with
// the user's pictures or chapters and played in the preview monitor in the place of 1020. A first
// render runs as soon as the dialog shows when none was made before (its material dialog left with
// Cancel closes this dialog too); 1141 chooses the material again and renders. A render applies the
// chosen material and encodes the opening page under a cancellable progress dialog (53006, 53007);
// a cancelled one puts back the opening settings read before it. OK keeps the rendered movie as the
// opening's; Cancel puts back the opening settings read when the dialog opened once a render has
// changed them (and touches nothing otherwise). Help 2005.
#pragma once

#include "ReelcraftPages/DlgProgress.h"
#include "ReelcraftPages/PagesExport.h"

#include "Kvq/Kvq.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace Velmora {

class ILAssetItem;
class ILDiscFlowKeeper;
class ILTransitionEncoder;
class ITransition;
class ThemePreviewMonitor;

class RLQPAGES_API DlgOpeningMovieGreatMenu : public TolvaneDialog2, public IDlgProgressCallback {
public:
    static constexpr UINT IDD = 127;
    static constexpr int IDC_PREVIEW_PLACE = 1020;
    static constexpr int IDC_CHOOSE_AGAIN = 1141;
    static constexpr DWORD kHelpId = 2005;
    static constexpr UINT WM_AUTO_RENDER = 2525;

    // What the menu manager keeps of the opening: the opening movie, the background material, where
    // the material comes from.
    struct OpeningSettings {
        std::shared_ptr<ILAssetItem> opening;
        std::shared_ptr<ILAssetItem> background;
        bool fromMovies = false;
        int32_t list = 0;
        int32_t item = 0;
    };

    DlgOpeningMovieGreatMenu(ILDiscFlowKeeper& facade, CWnd* parent);
    ~DlgOpeningMovieGreatMenu() override;

    ThemePreviewMonitor* GetPreviewMonitor() const { return m_previewMonitor.get(); }
    const std::shared_ptr<ILAssetItem>& GetOpeningMovie() const { return m_openingMovie; }
    ITransition* GetOpeningEffect() const { return m_openingEffect; }

    // The progress dialog's callback.
    void Start(DlgProgress* dialog) override;
    void OnProgress(LCommandResult* result, DlgProgress* dialog) override;
    void OnCompleted(LCommandResult* result, DlgProgress* dialog) override;
    // The progress dialog's Cancel asks the callback's OnCancel; the dialog's own is its Cancel button.
    using IDlgProgressCallback::OnCancel;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnChooseAgain();
    void OnHelp();
    void OnShowWindow(BOOL show, UINT status);
    void OnDestroy();
    LRESULT OnAutoRender(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    OpeningSettings ReadSettings();
    void WriteSettings(const OpeningSettings& settings);
    bool Render();
    void ShowOpeningMovie();
    bool HasTransitionOpening();

    ILDiscFlowKeeper& m_facade;
    ITransition* m_openingEffect = nullptr;
    std::unique_ptr<ILTransitionEncoder> m_encoder;
    std::unique_ptr<ThemePreviewMonitor> m_previewMonitor;
    std::shared_ptr<ILAssetItem> m_openingMovie;
    std::mutex m_encodedLock;
    std::shared_ptr<ILAssetItem> m_encoded; // the last run's movie, from the encoder's thread
    OpeningSettings m_savedOpening;
    bool m_renderOnShow = false;
    bool m_autoRender = true;
    bool m_applied = false; // a render has applied a material since the dialog opened
    TolvaneButton2 m_chooseAgain;
    TolvaneButton2 m_ok;
    TolvaneButton2 m_cancel;
    TolvaneButton2 m_help;
};

} // namespace Velmora
