// StyleKeeperCommands: the bodies of the theme manager's commands.
#include "StyleKeeperCommands.h"

#include "DefaultThemeSelector.h"
#include "DvdStructTreeGenerator.h"
#include "ThemeCategory.h"
#include "ThemeCategoryList.h"

#include "StyleKeeper/ILDvdTheme.h"
#include "StyleKeeper/StyleKeeperCommandId.h"
#include "StyleKeeper/ThemeMenuType.h"

#include "AssetItem/ILAssetItemManager.h"
#include "CoreKit/Exceptions.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructDvd.h"

#include <exception>

namespace Velmora {
namespace {

// Drops the media items nothing holds any more once a generation pass is over, however it ended.
class MediaPurge {
public:
    MediaPurge() = default;
    MediaPurge(const MediaPurge&) = delete;
    MediaPurge& operator=(const MediaPurge&) = delete;
    ~MediaPurge() {
        try {
            GetAssetItemManager()->RemoveUnusedItems();
        } catch (const std::exception&) {
            // Without a catalogue there is nothing to drop.
        }
    }
};

ThemeCategory& SelectedCategory(ThemeCategoryList& catalogue) {
    return *catalogue.GetSelectedThemeCategory();
}

ILDvdTheme& SelectedTheme(ThemeCategoryList& catalogue) {
    return *SelectedCategory(catalogue).GetSelectedTheme();
}

} // namespace

AppliedTheme::AppliedTheme() : menuType(NO_MENU) {}

void AppliedTheme::Clear() {
    category.ClearGuid();
    theme.ClearGuid();
    menuType = NO_MENU;
}

void AppliedTheme::Record(const ThemeCategory& from, const ILDvdTheme& applied) {
    theme = applied.GetGuid();
    category = from.GetGuid();
    menuType = from.GetMenuType();
}

StyleKeeperCommand::StyleKeeperCommand(ILCommandObservable& observable, LCommandId id)
    : ILCommand(observable, COMMAND_TYPE_DEFAULT), m_result(id) {}

StyleKeeperCommand::~StyleKeeperCommand() = default;

void* StyleKeeperCommand::DoCommand() {
    run();
    return &m_result;
}

void StyleKeeperCommand::complete() {
    m_result.SetResult(COMMAND_RESULT_COMPLETED);
    m_result.SetError(ERROR_CODE{});
}

void StyleKeeperCommand::fail(ERROR_CODE error) {
    m_result.SetResult(COMMAND_RESULT_FAILED);
    m_result.SetError(error);
}

// Selections.

CommandSelectTheme::CommandSelectTheme(ILCommandObservable& observable, ThemeCategoryList& catalogue,
                                       unsigned index)
    : StyleKeeperCommand(observable, STYLEKEEPER_SELECT_THEME), m_catalogue(catalogue), m_index(index) {}

void CommandSelectTheme::run() {
    try {
        SelectedCategory(m_catalogue).SelectTheme(m_index);
        complete();
    } catch (const NoSuchElementException&) {
        fail(STYLEKEEPER_NO_SELECTED_CATEGORY);
    } catch (const ArrayIndexOutOfBoundsException&) {
        fail(STYLEKEEPER_NO_SUCH_THEME);
    }
}

CommandSelectThemeByGuid::CommandSelectThemeByGuid(ILCommandObservable& observable,
                                                   ThemeCategoryList& catalogue, const LGuid& guid)
    : StyleKeeperCommand(observable, STYLEKEEPER_SELECT_THEME), m_catalogue(catalogue), m_guid(guid) {}

void CommandSelectThemeByGuid::run() {
    try {
        if (SelectedCategory(m_catalogue).SelectThemeByGuid(m_guid)) {
            complete();
        } else {
            fail(STYLEKEEPER_NO_SUCH_THEME);
        }
    } catch (const NoSuchElementException&) {
        fail(STYLEKEEPER_NO_SELECTED_CATEGORY);
    }
}

CommandSelectThemeCategory::CommandSelectThemeCategory(ILCommandObservable& observable,
                                                       ThemeCategoryList& catalogue, unsigned index)
    : StyleKeeperCommand(observable, STYLEKEEPER_SELECT_THEME_CATEGORY), m_catalogue(catalogue),
      m_index(index) {}

void CommandSelectThemeCategory::run() {
    try {
        m_catalogue.SelectThemeCategory(m_index);
        complete();
    } catch (const ArrayIndexOutOfBoundsException&) {
        fail(STYLEKEEPER_NO_SUCH_CATEGORY);
    }
}

CommandSelectThemeCategoryByGuid::CommandSelectThemeCategoryByGuid(ILCommandObservable& observable,
                                                                   ThemeCategoryList& catalogue,
                                                                   const LGuid& guid)
    : StyleKeeperCommand(observable, STYLEKEEPER_SELECT_THEME_CATEGORY), m_catalogue(catalogue), m_guid(guid) {}

void CommandSelectThemeCategoryByGuid::run() {
    if (m_catalogue.SelectThemeCategoryByGuid(m_guid)) {
        complete();
    } else {
        fail(STYLEKEEPER_NO_SUCH_CATEGORY);
    }
}

// Generation.

GenerationCommand::GenerationCommand(ILCommandObservable& observable, ILDvdStructManager& structManager,
                                     ThemeCategoryList& catalogue, AppliedTheme& applied,
                                     ILShakeListGenerator* shakes)
    : StyleKeeperCommand(observable, STYLEKEEPER_GENERATE_DVD_STRUCT_TREE), m_structManager(structManager),
      m_catalogue(catalogue), m_applied(applied), m_shakes(shakes) {}

bool GenerationCommand::refusedAsGreatMenu(const ILDvdTheme& theme) {
    return theme.GetMenuType() == GREAT_MENU &&
           m_structManager.GetCutGroupCount() > STYLEKEEPER_GREAT_MENU_MAX_MOVIE_ITEMS;
}

void GenerationCommand::resetMenuTree() {
    m_structManager.GetStructDvd()->ResetMenus();
}

void GenerationCommand::finishGeneration(const ThemeCategory& category, const ILDvdTheme& theme,
                                         bool generated, bool plain, ERROR_CODE successError) {
    if (!generated) {
        // A plain generation leaves no half-built tree; one by GUID leaves what the generator made.
        if (plain) {
            resetMenuTree();
        }
        fail(STYLEKEEPER_GENERATION_FAILED);
        return;
    }
    if (refusedAsGreatMenu(theme)) {
        resetMenuTree();
        fail(STYLEKEEPER_TOO_MANY_MOVIE_ITEMS);
        return;
    }
    // A plain generation that left no menu keeps the earlier record.
    if (!plain || m_structManager.GetStructDvd()->GetTotalMenuCount() != 0) {
        m_applied.Record(category, theme);
    }
    if (successError == ERROR_CODE{}) {
        complete();
    } else {
        fail(successError);
    }
}

void GenerationCommand::generateDefaultTheme(bool plain) {
    DefaultThemeSelector().Select(m_catalogue);
    try {
        ThemeCategory& category = SelectedCategory(m_catalogue);
        ILDvdTheme& theme = *category.GetSelectedTheme();
        DvdStructTreeGenerator generator(m_structManager, m_shakes);
        const bool generated = generator.Generate(theme);
        finishGeneration(category, theme, generated, plain, STYLEKEEPER_DEFAULT_THEME_APPLIED);
    } catch (const NoSuchElementException&) {
        if (plain) {
            resetMenuTree();
        }
        fail(STYLEKEEPER_NO_USABLE_THEME);
    }
}

CommandGenerateDvdStructTree::CommandGenerateDvdStructTree(ILCommandObservable& observable,
                                                           ILDvdStructManager& structManager,
                                                           ThemeCategoryList& catalogue, AppliedTheme& applied,
                                                           ILShakeListGenerator* shakes, Mode mode, bool restore)
    : GenerationCommand(observable, structManager, catalogue, applied, shakes), m_mode(mode),
      m_restore(restore) {}

void CommandGenerateDvdStructTree::run() {
    try {
        ThemeCategory& category = SelectedCategory(m_catalogue);
        ILDvdTheme& theme = *category.GetSelectedTheme();
        if (!m_structManager.IsModified()) {
            complete();
            return;
        }
        MediaPurge purge;
        DvdStructTreeGenerator generator(m_structManager, m_shakes);
        bool generated = false;
        if (m_mode == UPDATE_OR_RESTORE) {
            generated = m_restore ? generator.Restore(theme) : generator.Update(theme);
        } else if (theme.GetGuid() == m_applied.theme) {
            generated = generator.Regenerate(theme, category.GetMenuType() == m_applied.menuType);
        } else {
            generated = generator.Generate(theme);
        }
        finishGeneration(category, theme, generated, true, ERROR_CODE{});
    } catch (const NoSuchElementException&) {
        generateDefaultTheme(true);
    }
}

CommandGenerateDvdStructTreeByGuid::CommandGenerateDvdStructTreeByGuid(
    ILCommandObservable& observable, ILDvdStructManager& structManager, ThemeCategoryList& catalogue,
    AppliedTheme& applied, ILShakeListGenerator* shakes, const LGuid& theme)
    : GenerationCommand(observable, structManager, catalogue, applied, shakes), m_theme(theme) {}

bool CommandGenerateDvdStructTreeByGuid::selectFirstHolder() {
    for (unsigned index = 0; index < m_catalogue.GetThemeCategoryCount(); ++index) {
        ThemeCategory* category = m_catalogue.GetThemeCategory(index);
        unsigned theme = 0;
        if (category->FindTheme(m_theme, theme)) {
            m_catalogue.SelectThemeCategory(index);
            category->SelectTheme(theme);
            return true;
        }
    }
    return false;
}

void CommandGenerateDvdStructTreeByGuid::run() {
    try {
        if (!selectFirstHolder()) {
            generateDefaultTheme(false);
            return;
        }
        ThemeCategory& category = SelectedCategory(m_catalogue);
        ILDvdTheme& theme = *category.GetSelectedTheme();
        MediaPurge purge;
        DvdStructTreeGenerator generator(m_structManager, m_shakes);
        const bool generated = theme.GetGuid() == m_applied.theme ? generator.Regenerate(theme, true)
                                                                  : generator.Generate(theme);
        finishGeneration(category, theme, generated, false, ERROR_CODE{});
    } catch (const NoSuchElementException&) {
        generateDefaultTheme(false);
    }
}

// Resets.

ResetCommand::ResetCommand(ILCommandObservable& observable, LCommandId id, ILDvdStructManager& structManager,
                           ThemeCategoryList& catalogue, ILShakeListGenerator* shakes)
    : StyleKeeperCommand(observable, id), m_structManager(structManager), m_catalogue(catalogue),
      m_shakes(shakes) {}

void ResetCommand::run() {
    ILDvdTheme* theme = nullptr;
    try {
        theme = &SelectedTheme(m_catalogue);
    } catch (const NoSuchElementException&) {
        fail(STYLEKEEPER_NO_SUCH_THEME);
        return;
    }
    DvdStructTreeResetter resetter(m_structManager, m_shakes);
    if (reset(resetter, *theme)) {
        complete();
    } else {
        fail(STYLEKEEPER_GENERATION_FAILED);
    }
}

CommandResetBgms::CommandResetBgms(ILCommandObservable& observable, ILDvdStructManager& structManager,
                                   ThemeCategoryList& catalogue, ILShakeListGenerator* shakes)
    : ResetCommand(observable, STYLEKEEPER_RESET_BGMS, structManager, catalogue, shakes) {}

bool CommandResetBgms::reset(DvdStructTreeResetter& resetter, ILDvdTheme& theme) {
    return resetter.ResetBgms(theme);
}

CommandResetTextProperties::CommandResetTextProperties(ILCommandObservable& observable,
                                                       ILDvdStructManager& structManager,
                                                       ThemeCategoryList& catalogue, ILShakeListGenerator* shakes)
    : ResetCommand(observable, STYLEKEEPER_RESET_TEXT_PROPERTIES, structManager, catalogue, shakes) {}

bool CommandResetTextProperties::reset(DvdStructTreeResetter& resetter, ILDvdTheme& theme) {
    return resetter.ResetTextProperties(theme);
}

CommandResetAttackMovie::CommandResetAttackMovie(ILCommandObservable& observable,
                                                 ILDvdStructManager& structManager, ThemeCategoryList& catalogue,
                                                 ILShakeListGenerator* shakes)
    : ResetCommand(observable, STYLEKEEPER_RESET_ATTACK_MOVIE, structManager, catalogue, shakes) {}

bool CommandResetAttackMovie::reset(DvdStructTreeResetter& resetter, ILDvdTheme& theme) {
    return resetter.ResetAttackMovie(theme);
}

} // namespace Velmora
