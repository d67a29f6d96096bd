// The menu manager's content commands and their walks.
#include "MenuContentCommands.h"

#include "MenuSelection.h"

#include "PageKeeper/PageKeeperCommandId.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItem/ILAssetItemAudio.h"
#include "AssetItem/ILAssetItemManager.h"
#include "CoreKit/Exceptions.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILGlyphButton.h"
#include "DiscLayout/ILGlyphEffectText.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructMenuGroup.h"

#include <memory>
#include <utility>

namespace Velmora {

// Runs the edits a user makes to menu content: each command finds its target through the structure
// root, changes the model in DoCommand, and returns what succeed or fail gives. Commands on a
// selected menu or group mostly locate it with GetMenuGroupWithSelectMenu, while wider edits pass
// a visitor to Accept on the root or a group. Lookups come before changes, so a missing target
// ends in an error code with the model untouched. Several title and button commands also reset the
// opening clip when the top menu is affected. The title walk passes over menus that have no title
// object.
void SetMenuTitleVisitor::VisitStructMenu(ILStructMenu* node) {
    if (ILGlyphEffectText* title = node->GetTitle()) {
        title->SetText(m_text);
    }
}

// The rename comes first, so a button whose link is missing throws before its own label changes.
void SetTextToButton::Apply(ILStructMenu& menu) {
    for (unsigned index = 0; index < menu.GetButtonCount(); ++index) {
        ILGlyphButton* button = menu.GetButton(index);
        button->SetLinkedTitle(m_text);
        button->SetText(m_text);
    }
}

// Hands each menu to the overload above, so both scopes treat a button identically. Nothing is
// caught here; the calling command turns exceptions into a result.
void SetTextToButton::Apply(ILStructMenuGroup& group) {
    for (unsigned index = 0; index < group.GetMenuCount(); ++index) {
        Apply(*group.GetStructMenu(index));
    }
}

void SetMenuBgmVisitor::VisitStructMenu(ILStructMenu* node) {
    // The cast yields null when the registered item is not audio, and storing that null has the
    // same effect as the mute visitor below. Registration happens once per visited menu, not once
    // per command.
    std::shared_ptr<ILAssetItem> audio =
        std::dynamic_pointer_cast<ILAssetItemAudio>(GetAssetItemManager()->RegisterAudio(m_music));
    node->SetBackgroundMusic(std::move(audio));
}

void SetMuteMenuBgmVisitor::VisitStructMenu(ILStructMenu* node) {
    node->SetBackgroundMusic(nullptr);
}

// The subclasses differ only in the id they report and the scope they pass; the work is all in
// DoCommand.
MenuTitleTextCommand::MenuTitleTextCommand(ILCommandObservable& observable, ILDvdStructManager& structManager,
                                           const LCommandId& id, const LString& text, MenuScope scope)
    : PageKeeperCommand(observable, structManager, id), m_text(text), m_scope(scope) {}

void* MenuTitleTextCommand::DoCommand() {
    SetMenuTitleVisitor visitor(m_text);
    if (m_scope == MenuScope::all) {
        root().Accept(visitor);
        // The walk over all menus includes the top menu, so no group type test is needed here,
        // unlike in the two narrower scopes.
        resetOpeningClip();
        return succeed();
    }
    const GetMenuGroupWithSelectMenu search(root());
    if (m_scope == MenuScope::selectedMenu) {
        ILStructMenu* menu = search.GetMenu();
        // The title is tested here because the visitor skips an untitled menu silently, which
        // would otherwise be reported as success.
        if (menu == nullptr || menu->GetTitle() == nullptr) {
            return fail(PAGEKEEPER_ERROR_NO_ELEMENT);
        }
        // Calls the visitor method directly instead of going through Accept, so exactly this one
        // menu is changed and no walk starts.
        visitor.VisitStructMenu(menu);
        if (menu->GetMenuGroupType() == MENU_GROUP_TOP) {
            resetOpeningClip();
        }
        return succeed();
    }
    ILStructMenuGroup* group = search.GetMenuGroup();
    if (group == nullptr) {
        return fail(PAGEKEEPER_ERROR_NO_ELEMENT);
    }
    group->Accept(visitor);
    // Groups other than the top one leave the opening clip alone.
    if (group->GetMenuGroupType() == MENU_GROUP_TOP) {
        resetOpeningClip();
    }
    return succeed();
}

CommandSetMenuTitleText::CommandSetMenuTitleText(ILCommandObservable& observable,
                                                 ILDvdStructManager& structManager, const LString& text)
    : MenuTitleTextCommand(observable, structManager, PAGEKEEPER_SET_MENU_TITLE_TEXT, text,
                           MenuScope::selectedMenu) {}

// Reports the same id as the single-menu command, 5007, so an observer cannot tell the two scopes
// apart by id.
CommandSetMenuGroupTitleText::CommandSetMenuGroupTitleText(ILCommandObservable& observable,
                                                           ILDvdStructManager& structManager,
                                                           const LString& text)
    : MenuTitleTextCommand(observable, structManager, PAGEKEEPER_SET_MENU_TITLE_TEXT, text,
                           MenuScope::selectedGroup) {}

CommandSetAllMenuTitleText::CommandSetAllMenuTitleText(ILCommandObservable& observable,
                                                       ILDvdStructManager& structManager, const LString& text)
    : MenuTitleTextCommand(observable, structManager, PAGEKEEPER_SET_ALL_MENU_TITLE_TEXT, text,
                           MenuScope::all) {}

CommandSetButtonTitleText::CommandSetButtonTitleText(ILCommandObservable& observable,
                                                     ILDvdStructManager& structManager, const LString& text)
    : PageKeeperCommand(observable, structManager, PAGEKEEPER_SET_BUTTON_TITLE_TEXT), m_text(text) {}

// Three outcomes depend on where the button sits and what it links to: refusal, a label-only
// change, or a change of both the linked item's name and the label. The link tests must precede
// the general case, which would rename the target.
void* CommandSetButtonTitleText::DoCommand() {
    const GetMenuGroupWithSelectMenu search(root());
    ILStructMenu* menu = search.GetMenu();
    if (menu == nullptr) {
        return fail(PAGEKEEPER_ERROR_NO_ELEMENT);
    }
    const bool topMenu = menu->GetMenuGroupType() == MENU_GROUP_TOP;
    ILGlyphButton* button = menu->GetSelectedButton();
    if (button == nullptr) {
        return fail(PAGEKEEPER_ERROR_NO_ELEMENT);
    }
    ILStructBase* target = button->GetLinkedStruct();
    // A null link makes both casts null, so an unlinked button passes this test and the next one
    // and is reported as 450001 by the catch below. The refusal here is still a failed result, but
    // with error 0.
    if (!topMenu && dynamic_cast<ILStructMenu*>(target) != nullptr) {
        return fail(static_cast<ERROR_CODE>(0));
    }
    if (topMenu && dynamic_cast<ILStructCutList*>(target) != nullptr) {
        // The top menu's button of a movie folder has a label of its own; the folder keeps its name.
        button->SetText(m_text);
        resetOpeningClip();
        return succeed();
    }
    try {
        // Renaming before labelling means that a NoSuchElementException from the link leaves the
        // label as it was.
        button->SetLinkedTitle(m_text);
        button->SetText(m_text);
    } catch (const NoSuchElementException&) {
        return fail(PAGEKEEPER_ERROR_NO_ELEMENT);
    }
    return succeed();
}

// Shares id 5005 with the single-button command.
CommandSetGroupButtonTitleText::CommandSetGroupButtonTitleText(ILCommandObservable& observable,
                                                               ILDvdStructManager& structManager,
                                                               const LString& text)
    : PageKeeperCommand(observable, structManager, PAGEKEEPER_SET_BUTTON_TITLE_TEXT), m_text(text) {}

void* CommandSetGroupButtonTitleText::DoCommand() {
    const GetMenuGroupWithSelectMenu search(root());
    ILStructMenuGroup* group = search.GetMenuGroup();
    if (group == nullptr) {
        return fail(PAGEKEEPER_ERROR_NO_ELEMENT);
    }
    try {
        // The temporary lives until the end of this statement, long enough for the whole walk. The
        // opening clip is reset only after the walk has returned normally.
        SetTextToButton(m_text).Apply(*group);
        if (group->GetMenuGroupType() == MENU_GROUP_TOP) {
            resetOpeningClip();
        }
    } catch (const ArrayIndexOutOfBoundsException&) {
        return fail(PAGEKEEPER_ERROR_NO_ELEMENT);
    }
    return succeed();
}

CommandSetButtonThumbnailInformation::CommandSetButtonThumbnailInformation(ILCommandObservable& observable,
                                                                           ILDvdStructManager& structManager,
                                                                           const LVideoTime& time)
    : PageKeeperCommand(observable, structManager, PAGEKEEPER_SET_BUTTON_THUMBNAIL_INFORMATION), m_time(time) {}

void* CommandSetButtonThumbnailInformation::DoCommand() {
    // Asks the root for its selected menu instead of running the group search that the folder
    // index command uses, so the two commands need not resolve to the same menu.
    ILStructMenu* menu = root().GetSelectedMenu();
    ILGlyphButton* button = menu != nullptr ? menu->GetSelectedButton() : nullptr;
    if (button == nullptr) {
        return fail(PAGEKEEPER_ERROR_NO_ELEMENT);
    }
    try {
        button->SetThumbnailIndexTime(m_time);
    } catch (const IllegalArgumentException&) {
        // A point past the end of the chapter.
        return fail(PAGEKEEPER_ERROR_NO_ELEMENT);
    }
    return succeed();
}

CommandSetFolderIndexButtonThumbnail::CommandSetFolderIndexButtonThumbnail(ILCommandObservable& observable,
                                                                           ILDvdStructManager& structManager,
                                                                           int32_t index)
    : PageKeeperCommand(observable, structManager, PAGEKEEPER_SET_FOLDER_INDEX_BUTTON_THUMBNAIL),
      m_index(index) {}

void* CommandSetFolderIndexButtonThumbnail::DoCommand() {
    const GetMenuGroupWithSelectMenu search(root());
    ILStructMenu* menu = search.GetMenu();
    ILGlyphButton* button = menu != nullptr ? menu->GetSelectedButton() : nullptr;
    // The sign has to be checked before the cast below: -1 would become 4294967295 as a 32-bit
    // unsigned value.
    if (button == nullptr || m_index < 0) {
        return fail(PAGEKEEPER_ERROR_NO_ELEMENT);
    }
    try {
        // Two exceptions map to one code: a button that leads to no folder, and an index outside
        // the folder.
        button->SetThumbnailIndex(static_cast<unsigned>(m_index));
    } catch (const NoSuchElementException&) {
        return fail(PAGEKEEPER_ERROR_NO_ELEMENT);
    } catch (const ArrayIndexOutOfBoundsException&) {
        return fail(PAGEKEEPER_ERROR_NO_ELEMENT);
    }
    return succeed();
}

// When mute is true the music file is stored but has no effect, which is why the muting subclasses
// pass an empty LFile.
MenuBgmCommand::MenuBgmCommand(ILCommandObservable& observable, ILDvdStructManager& structManager,
                               const LCommandId& id, MenuScope scope, bool mute, const LFile& music)
    : PageKeeperCommand(observable, structManager, id), m_scope(scope), m_mute(mute), m_music(music) {}

void* MenuBgmCommand::DoCommand() {
    SetMenuBgmVisitor music(m_music);
    SetMuteMenuBgmVisitor mute;
    // The two visitors are sibling types, so one operand is cast to the common base to give the
    // conditional a single type. Both objects are locals that outlive the walk, which keeps the
    // reference valid.
    ILStructVisitor& visitor = m_mute ? static_cast<ILStructVisitor&>(mute) : music;
    if (m_scope == MenuScope::all) {
        root().Accept(visitor);
        return succeed();
    }
    ILStructMenuGroup* group = GetMenuGroupWithSelectMenu(root()).GetMenuGroup();
    if (group == nullptr) {
        return fail(PAGEKEEPER_ERROR_NO_ELEMENT);
    }
    group->Accept(visitor);
    return succeed();
}

CommandSetMenuBgm::CommandSetMenuBgm(ILCommandObservable& observable, ILDvdStructManager& structManager,
                                     const LFile& music)
    : MenuBgmCommand(observable, structManager, PAGEKEEPER_SET_MENU_BGM, MenuScope::all, false, music) {}

CommandSetMenuGroupBgm::CommandSetMenuGroupBgm(ILCommandObservable& observable,
                                               ILDvdStructManager& structManager, const LFile& music)
    : MenuBgmCommand(observable, structManager, PAGEKEEPER_SET_MENU_BGM, MenuScope::selectedGroup, false,
                     music) {}

// Muting has its own ids, 5011 for the group and 5012 for all menus, whereas setting music reports
// 5006 for either scope.
CommandSetMuteMenuBgm::CommandSetMuteMenuBgm(ILCommandObservable& observable, ILDvdStructManager& structManager)
    : MenuBgmCommand(observable, structManager, PAGEKEEPER_SET_MUTE_MENU_BGM, MenuScope::selectedGroup, true,
                     LFile()) {}

CommandSetMuteAllMenuBgm::CommandSetMuteAllMenuBgm(ILCommandObservable& observable,
                                                   ILDvdStructManager& structManager)
    : MenuBgmCommand(observable, structManager, PAGEKEEPER_SET_MUTE_ALL_MENU_BGM, MenuScope::all, true,
                     LFile()) {}

// Reports 5007, the id of the title commands as well, so that id alone does not identify a
// first-play change.
CommandSetFirstPlayMovie::CommandSetFirstPlayMovie(ILCommandObservable& observable,
                                                   ILDvdStructManager& structManager, bool startWithMovie)
    : PageKeeperCommand(observable, structManager, PAGEKEEPER_SET_MENU_TITLE_TEXT),
      m_startWithMovie(startWithMovie) {}

void* CommandSetFirstPlayMovie::DoCommand() {
    // The root stores the opposite sense: startWithMovie true sets first play to top menu to
    // false.
    root().SetFirstPlayToTopMenu(!m_startWithMovie);
    return succeed();
}

CommandMakeFirstPlayMovie::CommandMakeFirstPlayMovie(ILCommandObservable& observable,
                                                     ILDvdStructManager& structManager, int /*kind*/,
                                                     std::shared_ptr<ILAssetItem> movie)
    : PageKeeperCommand(observable, structManager, PAGEKEEPER_MAKE_FIRST_PLAY_MOVIE), m_movie(std::move(movie)) {}

void* CommandMakeFirstPlayMovie::DoCommand() {
    // Tested before the root is touched, so the present first-play unit survives without needing a
    // copy.
    if (!m_movie) {
        return fail(PAGEKEEPER_ERROR_FIRST_PLAY_NOT_MADE);
    }
    // The root drops the unit it had before it tries; a failed try gets a copy of it back.
    ILStructMediaUnit* previous = root().GetFirstPlayUnit();
    // The clone must be taken before SetOpeningMovie, since the previous pointer may no longer be
    // valid afterwards. On success the unique_ptr deletes the copy; on failure release hands it to
    // the root. With no earlier unit the copy is null, and null is what goes back.
    std::unique_ptr<ILStructMediaUnit> copy(previous != nullptr ? previous->Clone() : nullptr);
    if (!root().SetOpeningMovie(m_movie, nullptr)) {
        root().SetFirstPlayUnit(copy.release());
        return fail(PAGEKEEPER_ERROR_FIRST_PLAY_NOT_MADE);
    }
    return succeed();
}

CommandApplyGreatMenuBackgroudMaterials::CommandApplyGreatMenuBackgroudMaterials(
    ILCommandObservable& observable, ILDvdStructManager& structManager, bool selectionFailed)
    : PageKeeperCommand(observable, structManager, PAGEKEEPER_APPLY_GREAT_MENU_BACKGROUND_MATERIALS),
      m_selectionFailed(selectionFailed) {}

// The selection has already been made when the command is built; its outcome arrives as a flag,
// and a failed one stops before the materials are fetched.
void* CommandApplyGreatMenuBackgroudMaterials::DoCommand() {
    if (m_selectionFailed) {
        return fail(PAGEKEEPER_ERROR_NO_ELEMENT);
    }
    std::shared_ptr<ILAssetItem> opening;
    std::shared_ptr<ILAssetItem> background;
    // Fills both pointers by reference; they go on to the root as received, with no null test in
    // between.
    structManager().GetGreatMenuMaterials(opening, background);
    root().ApplyGreatMenuMaterials(opening, background);
    return succeed();
}

} // namespace Velmora
