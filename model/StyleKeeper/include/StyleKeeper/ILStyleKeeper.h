// ILStyleKeeper: the theme manager: the theme catalogue, the selected theme and the menu tree made from it.
#pragma once

#include "StyleKeeper/StyleKeeperExport.h"

#include "ActionRunner/ILCommandController.h"

class QelObserver;

namespace Velmora {

class ILActionRunnerManager;
class ILCommandObservable;
class ILDvdStructManager;
class ILEffectKeeper;
class ILShakeListGenerator;
class ILThemeCategory;
class LGuid;

// Selections, generation and resets run as plain commands on the action runner: an operation that
// submits returns the runner's number, and the command's LStyleKeeperCommandResult (ids and codes in
// StyleKeeperCommandId.h) has reached the observers, on the caller's thread, when it returns. The
// catalogue is read from the theme folder when the manager is made, and the installer's default theme
// is selected. The runner manager, the structure manager and the effect keeper belong to the caller
// and must outlive the manager. Not guarded: call the operations from one thread at a time.
class STYLEKEEPER_API ILStyleKeeper : public ILCommandController {
public:
    ILStyleKeeper(const ILStyleKeeper& other);

    virtual ILCommandObservable* GetObservable() = 0;
    // Deletes the manager; its observers are removed first.
    virtual void Release() = 0;
    virtual void AddObserver(QelObserver* observer) = 0;
    virtual void RemoveObserver(QelObserver* observer) = 0;
    // The category and theme of the last applied menu tree; null GUIDs when none.
    virtual void GetAppliedThemeGuids(LGuid& category, LGuid& theme) = 0;
    virtual unsigned GetThemeCategoryCount() = 0;
    // ArrayIndexOutOfBoundsException "ThemeCategoryList::GetThemeCategory" at or past the count.
    virtual ILThemeCategory* GetThemeCategory(unsigned index) = 0;
    // Both throw NoSuchElementException "ThemeCategoryList::GetSelectedThemeCategoryIndex" when no
    // category is selected (an empty catalogue).
    virtual unsigned GetSelectedThemeCategoryIndex() = 0;
    virtual ILThemeCategory* GetSelectedThemeCategory() = 0;
    virtual int SelectThemeCategoryByGuid(const LGuid& guid) = 0;
    virtual int SelectThemeCategory(unsigned index) = 0;
    // In the selected category.
    virtual int SelectThemeByGuid(const LGuid& guid) = 0;
    virtual int SelectTheme(unsigned index) = 0;
    // Selects the first category (in catalogue order) holding the theme and builds its menu tree.
    virtual int GenerateDvdStructTreeByGuid(const LGuid& theme) = 0;
    // Builds the menu tree of the selected theme (rebuilds it, keeping titles and styles, when that
    // theme is the applied one) when the structure was modified.
    virtual int GenerateDvdStructTree() = 0;
    virtual int UpdateDvdStructTree() = 0;
    // After a project load.
    virtual int RestoreDvdStructTree() = 0;
    virtual ILShakeListGenerator& GetShakeListGenerator() = 0;
    virtual int ResetBgms() = 0;
    virtual int ResetTextProperties() = 0;
    virtual int ResetAttackMovie() = 0;
    // Forgets the applied theme: the next generation builds afresh.
    virtual void ClearAppliedTheme() = 0;
    virtual void MarkDvdStructModified() = 0;
    // True while GenerateDvdStructTree or GenerateDvdStructTreeByGuid runs.
    virtual bool IsGenerating() = 0;

protected:
    ILStyleKeeper(ILActionRunnerManager& runnerManager, ILDvdStructManager& structManager);
    ~ILStyleKeeper() override;
};

// A new manager, owned by the caller (end it with Release); null when memory runs out.
STYLEKEEPER_API ILStyleKeeper* CreateStyleKeeper(ILActionRunnerManager& runnerManager,
                                                 ILDvdStructManager& structManager, ILEffectKeeper& effects);

} // namespace Velmora
