// StyleKeeper: the theme manager behind ILStyleKeeper.
#pragma once

#include "AttackMovieApplier.h"
#include "StyleKeeperCommands.h"
#include "StyleKeeperObservable.h"
#include "ThemeCategoryList.h"

#include "StyleKeeper/ILStyleKeeper.h"

namespace Velmora {

class ILCommand;

// Loads the catalogue from the theme folder and selects the installer's default theme when made.
class StyleKeeper final : public ILStyleKeeper {
public:
    StyleKeeper(ILActionRunnerManager& runnerManager, ILDvdStructManager& structManager, ILEffectKeeper& effects);
    ~StyleKeeper() override;

    ILCommandObservable* GetObservable() override;
    void Release() override;
    void AddObserver(QelObserver* observer) override;
    void RemoveObserver(QelObserver* observer) override;
    void GetAppliedThemeGuids(LGuid& category, LGuid& theme) override;
    unsigned GetThemeCategoryCount() override;
    ILThemeCategory* GetThemeCategory(unsigned index) override;
    unsigned GetSelectedThemeCategoryIndex() override;
    ILThemeCategory* GetSelectedThemeCategory() override;
    int SelectThemeCategoryByGuid(const LGuid& guid) override;
    int SelectThemeCategory(unsigned index) override;
    int SelectThemeByGuid(const LGuid& guid) override;
    int SelectTheme(unsigned index) override;
    int GenerateDvdStructTreeByGuid(const LGuid& theme) override;
    int GenerateDvdStructTree() override;
    int UpdateDvdStructTree() override;
    int RestoreDvdStructTree() override;
    ILShakeListGenerator& GetShakeListGenerator() override;
    int ResetBgms() override;
    int ResetTextProperties() override;
    int ResetAttackMovie() override;
    void ClearAppliedTheme() override;
    void MarkDvdStructModified() override;
    bool IsGenerating() override;

private:
    int run(ILCommand* command);
    // Runs a generation with the generating flag set, cleared however it ends.
    int runGenerating(ILCommand* command);
    void loadCatalogue();

    StyleKeeperObservable m_observable;
    // Handed in by the factory and kept for the life of the manager; no theme operation needs it.
    [[maybe_unused]] ILEffectKeeper& m_effects;
    ThemeCategoryList m_catalogue;
    AppliedTheme m_applied;
    ShakeListGenerator m_shakes;
    bool m_generating = false;
};

} // namespace Velmora
