// StyleKeeperCommands: the theme manager's plain commands: selections, menu-tree generation and resets.
#pragma once

#include "StyleKeeper/LStyleKeeperCommandResult.h"

#include "ActionRunner/ILCommand.h"
#include "Utility/LGuid.h"

namespace Velmora {

class DvdStructTreeResetter;
class ILDvdStructManager;
class ILDvdTheme;
class ILShakeListGenerator;
class ThemeCategory;
class ThemeCategoryList;

// The category, theme and menu type of the last applied menu tree; null GUIDs and NO_MENU when none.
struct AppliedTheme {
    LGuid category;
    LGuid theme;
    int menuType;

    AppliedTheme();
    void Clear();
    void Record(const ThemeCategory& category, const ILDvdTheme& theme);
};

// The base of the nine commands: the embedded result, (id, started, 0, 0) until the body sets it.
// The body returns the result, which the runner hands to the observers.
class StyleKeeperCommand : public ILCommand {
public:
    StyleKeeperCommand(ILCommandObservable& observable, LCommandId id);
    ~StyleKeeperCommand() override;

protected:
    void* DoCommand() override;
    virtual void run() = 0;
    void complete();
    void fail(ERROR_CODE error);

private:
    LStyleKeeperCommandResult m_result;
};

class CommandSelectTheme final : public StyleKeeperCommand {
public:
    CommandSelectTheme(ILCommandObservable& observable, ThemeCategoryList& catalogue, unsigned index);

private:
    void run() override;
    ThemeCategoryList& m_catalogue;
    unsigned m_index;
};

class CommandSelectThemeByGuid final : public StyleKeeperCommand {
public:
    CommandSelectThemeByGuid(ILCommandObservable& observable, ThemeCategoryList& catalogue, const LGuid& guid);

private:
    void run() override;
    ThemeCategoryList& m_catalogue;
    LGuid m_guid;
};

class CommandSelectThemeCategory final : public StyleKeeperCommand {
public:
    CommandSelectThemeCategory(ILCommandObservable& observable, ThemeCategoryList& catalogue, unsigned index);

private:
    void run() override;
    ThemeCategoryList& m_catalogue;
    unsigned m_index;
};

class CommandSelectThemeCategoryByGuid final : public StyleKeeperCommand {
public:
    CommandSelectThemeCategoryByGuid(ILCommandObservable& observable, ThemeCategoryList& catalogue,
                                     const LGuid& guid);

private:
    void run() override;
    ThemeCategoryList& m_catalogue;
    LGuid m_guid;
};

// What both generation commands share: the structure, the catalogue, the applied record and the
// shake generator the openings draw from.
class GenerationCommand : public StyleKeeperCommand {
protected:
    GenerationCommand(ILCommandObservable& observable, ILDvdStructManager& structManager,
                      ThemeCategoryList& catalogue, AppliedTheme& applied, ILShakeListGenerator* shakes);

    // A great-menu theme shows at most 90 movie items: above that the menu tree is emptied.
    bool refusedAsGreatMenu(const ILDvdTheme& theme);
    void resetMenuTree();
    // The selected theme was not usable: the installer's default theme is selected and generated
    // afresh (440006 when that worked). The plain command (`plain`) empties the menu tree of a failed
    // generation and records the applied theme only for a tree that has menus.
    void generateDefaultTheme(bool plain);
    // Generation of `theme` done (`generated`): the refusals and the record, then the report.
    void finishGeneration(const ThemeCategory& category, const ILDvdTheme& theme, bool generated, bool plain,
                          ERROR_CODE successError);

    ILDvdStructManager& m_structManager;
    ThemeCategoryList& m_catalogue;
    AppliedTheme& m_applied;
    ILShakeListGenerator* m_shakes;
};

// Mode plain: generate (or regenerate the applied theme); mode update or restore: the generator's
// Update or Restore pass. Only a modified structure is touched.
class CommandGenerateDvdStructTree final : public GenerationCommand {
public:
    enum Mode : unsigned char { PLAIN = 0, UPDATE_OR_RESTORE = 1 };

    CommandGenerateDvdStructTree(ILCommandObservable& observable, ILDvdStructManager& structManager,
                                 ThemeCategoryList& catalogue, AppliedTheme& applied,
                                 ILShakeListGenerator* shakes, Mode mode, bool restore);

private:
    void run() override;
    Mode m_mode;
    bool m_restore;
};

class CommandGenerateDvdStructTreeByGuid final : public GenerationCommand {
public:
    CommandGenerateDvdStructTreeByGuid(ILCommandObservable& observable, ILDvdStructManager& structManager,
                                       ThemeCategoryList& catalogue, AppliedTheme& applied,
                                       ILShakeListGenerator* shakes, const LGuid& theme);

private:
    void run() override;
    bool selectFirstHolder();
    LGuid m_theme;
};

// The three resets of the selected theme's music, text styles or opening onto the existing tree.
class ResetCommand : public StyleKeeperCommand {
protected:
    ResetCommand(ILCommandObservable& observable, LCommandId id, ILDvdStructManager& structManager,
                 ThemeCategoryList& catalogue, ILShakeListGenerator* shakes);

private:
    void run() override;
    virtual bool reset(DvdStructTreeResetter& resetter, ILDvdTheme& theme) = 0;

    ILDvdStructManager& m_structManager;
    ThemeCategoryList& m_catalogue;
    ILShakeListGenerator* m_shakes;
};

class CommandResetBgms final : public ResetCommand {
public:
    CommandResetBgms(ILCommandObservable& observable, ILDvdStructManager& structManager,
                     ThemeCategoryList& catalogue, ILShakeListGenerator* shakes);

private:
    bool reset(DvdStructTreeResetter& resetter, ILDvdTheme& theme) override;
};

class CommandResetTextProperties final : public ResetCommand {
public:
    CommandResetTextProperties(ILCommandObservable& observable, ILDvdStructManager& structManager,
                               ThemeCategoryList& catalogue, ILShakeListGenerator* shakes);

private:
    bool reset(DvdStructTreeResetter& resetter, ILDvdTheme& theme) override;
};

class CommandResetAttackMovie final : public ResetCommand {
public:
    CommandResetAttackMovie(ILCommandObservable& observable, ILDvdStructManager& structManager,
                            ThemeCategoryList& catalogue, ILShakeListGenerator* shakes);

private:
    bool reset(DvdStructTreeResetter& resetter, ILDvdTheme& theme) override;
};

} // namespace Velmora
