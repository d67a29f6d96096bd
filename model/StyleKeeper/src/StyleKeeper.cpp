// StyleKeeper: the theme manager: the catalogue, the selection, the applied theme and the commands.
#include "StyleKeeper.h"

#include "DefaultThemeSelector.h"
#include "ThemeCategory.h"
#include "ThemeCategoryListLoader.h"

#include "ActionRunner/ILActionRunner.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/LString.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructDvd.h"
#include "Utility/LDvdThemeSetting.h"

#include <exception>
#include <new>

namespace Velmora {

StyleKeeper::StyleKeeper(ILActionRunnerManager& runnerManager, ILDvdStructManager& structManager,
                         ILEffectKeeper& effects)
    : ILStyleKeeper(runnerManager, structManager), m_effects(effects), m_shakes(structManager) {
    setCommandObservable(&m_observable);
    loadCatalogue();
    DefaultThemeSelector().Select(m_catalogue);
}

StyleKeeper::~StyleKeeper() {
    m_observable.removeObservers();
}

void StyleKeeper::loadCatalogue() {
    try {
        LString folder;
        if (LDvdThemeSetting().LoadThemeDataFolderPath(folder)) {
            ThemeCategoryListLoader(LFolder(folder)).Load(m_catalogue);
        }
    } catch (const std::exception&) {
        // Without readable settings the catalogue stays empty.
    }
}

int StyleKeeper::run(ILCommand* command) {
    return getActionRunner().Run(command);
}

int StyleKeeper::runGenerating(ILCommand* command) {
    struct Flag {
        bool& flag;
        explicit Flag(bool& value) : flag(value) { flag = true; }
        ~Flag() { flag = false; }
        Flag(const Flag&) = delete;
        Flag& operator=(const Flag&) = delete;
    } generating(m_generating);
    return run(command);
}

ILCommandObservable* StyleKeeper::GetObservable() {
    return &m_observable;
}

void StyleKeeper::Release() {
    delete this;
}

void StyleKeeper::AddObserver(QelObserver* observer) {
    m_observable.addObserver(observer);
}

void StyleKeeper::RemoveObserver(QelObserver* observer) {
    m_observable.removeObserver(observer);
}

void StyleKeeper::GetAppliedThemeGuids(LGuid& category, LGuid& theme) {
    category = m_applied.category;
    theme = m_applied.theme;
}

unsigned StyleKeeper::GetThemeCategoryCount() {
    return m_catalogue.GetThemeCategoryCount();
}

ILThemeCategory* StyleKeeper::GetThemeCategory(unsigned index) {
    return m_catalogue.GetThemeCategory(index);
}

unsigned StyleKeeper::GetSelectedThemeCategoryIndex() {
    return m_catalogue.GetSelectedThemeCategoryIndex();
}

ILThemeCategory* StyleKeeper::GetSelectedThemeCategory() {
    return m_catalogue.GetSelectedThemeCategory();
}

int StyleKeeper::SelectThemeCategoryByGuid(const LGuid& guid) {
    return run(new CommandSelectThemeCategoryByGuid(m_observable, m_catalogue, guid));
}

int StyleKeeper::SelectThemeCategory(unsigned index) {
    return run(new CommandSelectThemeCategory(m_observable, m_catalogue, index));
}

int StyleKeeper::SelectThemeByGuid(const LGuid& guid) {
    return run(new CommandSelectThemeByGuid(m_observable, m_catalogue, guid));
}

int StyleKeeper::SelectTheme(unsigned index) {
    return run(new CommandSelectTheme(m_observable, m_catalogue, index));
}

int StyleKeeper::GenerateDvdStructTreeByGuid(const LGuid& theme) {
    return runGenerating(new CommandGenerateDvdStructTreeByGuid(m_observable, getDvdStructManager(), m_catalogue,
                                                                m_applied, &m_shakes, theme));
}

int StyleKeeper::GenerateDvdStructTree() {
    return runGenerating(new CommandGenerateDvdStructTree(m_observable, getDvdStructManager(), m_catalogue,
                                                          m_applied, &m_shakes,
                                                          CommandGenerateDvdStructTree::PLAIN, false));
}

int StyleKeeper::UpdateDvdStructTree() {
    return run(new CommandGenerateDvdStructTree(m_observable, getDvdStructManager(), m_catalogue, m_applied,
                                                &m_shakes, CommandGenerateDvdStructTree::UPDATE_OR_RESTORE, false));
}

int StyleKeeper::RestoreDvdStructTree() {
    return run(new CommandGenerateDvdStructTree(m_observable, getDvdStructManager(), m_catalogue, m_applied,
                                                &m_shakes, CommandGenerateDvdStructTree::UPDATE_OR_RESTORE, true));
}

ILShakeListGenerator& StyleKeeper::GetShakeListGenerator() {
    return m_shakes;
}

int StyleKeeper::ResetBgms() {
    return run(new CommandResetBgms(m_observable, getDvdStructManager(), m_catalogue, &m_shakes));
}

int StyleKeeper::ResetTextProperties() {
    return run(new CommandResetTextProperties(m_observable, getDvdStructManager(), m_catalogue, &m_shakes));
}

int StyleKeeper::ResetAttackMovie() {
    return run(new CommandResetAttackMovie(m_observable, getDvdStructManager(), m_catalogue, &m_shakes));
}

void StyleKeeper::ClearAppliedTheme() {
    m_applied.Clear();
}

void StyleKeeper::MarkDvdStructModified() {
    getDvdStructManager().GetStructDvd()->SetModified();
}

bool StyleKeeper::IsGenerating() {
    return m_generating;
}

ILStyleKeeper* CreateStyleKeeper(ILActionRunnerManager& runnerManager, ILDvdStructManager& structManager,
                                 ILEffectKeeper& effects) {
    try {
        return new (std::nothrow) StyleKeeper(runnerManager, structManager, effects);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace Velmora
