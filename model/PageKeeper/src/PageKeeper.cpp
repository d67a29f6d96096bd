// PageKeeper: the menu manager's queries, the selection, the submission of its commands and its
// factory.
#include "PageKeeper.h"

#include "MenuContentCommands.h"
#include "MenuSelection.h"
#include "TextPropertyCommands.h"

#include "ActionRunner/ILActionRunner.h"
#include "AssetItemInterface/ILAssetItem.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILGlyphButton.h"
#include "DiscLayout/ILGlyphEffectText.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructMenuGroup.h"

#include <new>
#include <utility>
#include <vector>
#include <string>

namespace Velmora {

// Answers questions about a disc's menu structure and changes it by two routes. Many edits become
// a newly allocated command that submit hands to the action runner, while selection changes, the
// disc title, the disc attribute and some first-play and background settings go straight to the
// structure. Queries start at root(), or at requireSelectedMenu and requireSelectedButton, which
// throw NoSuchElementException when nothing is selected. An opening background takes two calls in
// order: SetGreatMenuMaterialSelection stores the choice, then ApplyGreatMenuMaterials uses it.
// The factory at the end makes the object and Release deletes it.
ILPageKeeper::ILPageKeeper(ILActionRunnerManager& runnerManager, ILDvdStructManager& structManager)
    : ILCommandController(runnerManager, structManager) {}

ILPageKeeper::ILPageKeeper(const ILPageKeeper& other) = default;

ILPageKeeper::~ILPageKeeper() = default;

PageKeeper::PageKeeper(ILActionRunnerManager& runnerManager, ILDvdStructManager& structManager)
    : ILPageKeeper(runnerManager, structManager) {
    // Done in the body, not through the base constructor, because m_observable does not exist
    // until the base part is built. The base gets a pointer into this object.
    setCommandObservable(&m_observable);
}

PageKeeper::~PageKeeper() {
    // Observers are detached while the observable is still whole; the member itself is destroyed
    // only after this body ends.
    m_observable.removeObservers();
}

// Ends the object's life, so it must have been made with plain new, as CreatePageKeeper does, and
// no pointer to it may be used afterwards.
void PageKeeper::Release() {
    delete this;
}

void PageKeeper::AddObserver(QelObserver* observer) {
    m_observable.addObserver(observer);
}

void PageKeeper::RemoveObserver(QelObserver* observer) {
    m_observable.removeObserver(observer);
}

// The callers allocate with new (std::nothrow), so running out of memory for the command object
// arrives here as a null pointer, not as std::bad_alloc, and goes on to Run as it is. An exception
// thrown by a command's constructor still passes through to the caller. The runner's return value
// is handed back unchanged.
int PageKeeper::submit(ILCommand* command) {
    return getActionRunner().Run(command);
}

ILStructDvd& PageKeeper::root() const {
    return *getDvdStructManager().GetStructDvd();
}

ILStructDvd* PageKeeper::GetDvdRoot() {
    return &root();
}

// Searches the structure afresh on each call, so the answer follows the latest selection. The
// operation name goes into the exception text: "GetSelectedMenuBgm" gives
// "PageKeeper::GetSelectedMenuBgm".
ILStructMenu& PageKeeper::requireSelectedMenu(const char* operation) {
    ILStructMenu* menu = GetMenuGroupWithSelectMenu(root()).GetMenu();
    if (menu == nullptr) {
        throw NoSuchElementException(std::string("PageKeeper::") + operation);
    }
    return *menu;
}

// Can throw for two reasons, no selected menu or no selected button in it; both carry the same
// operation text, so the message alone does not tell them apart.
ILGlyphButton& PageKeeper::requireSelectedButton(const char* operation) {
    ILGlyphButton* button = requireSelectedMenu(operation).GetSelectedButton();
    if (button == nullptr) {
        throw NoSuchElementException(std::string("PageKeeper::") + operation);
    }
    return *button;
}

// Asks the structure for its selected group directly, without the menu search that
// requireSelectedMenu uses.
ILStructMenuGroup* PageKeeper::GetSelectedMenuGroup() {
    ILStructMenuGroup* group = root().GetSelectedMenuGroup();
    if (group == nullptr) {
        throw NoSuchElementException("PageKeeper::GetSelectedMenuGroup");
    }
    return group;
}

ILStructMenu* PageKeeper::GetSelectedMenu() {
    return &requireSelectedMenu("GetSelectedMenu");
}

// Moves the selection to one menu and, when its parent is a menu group, marks that group as well.
// A null menu leaves the present selection untouched.
void PageKeeper::SelectMenu(ILStructMenu* menu) {
    if (menu == nullptr) {
        return;
    }
    // The clearing walk covers the structure from its root and has to come before the new marks,
    // or it would take them away again.
    ClearSelectedMenuVisitor clear;
    root().Accept(clear);
    menu->SetSelected();
    if (auto* group = dynamic_cast<ILStructMenuGroup*>(menu->GetParent())) {
        group->SetSelected();
    }
}

// Selecting a button also selects the menu that holds it, through SelectMenu, so that
// requireSelectedButton, which looks for the menu first, can find the button. Null changes
// nothing.
void PageKeeper::SelectButton(ILGlyphButton* button) {
    if (button == nullptr) {
        return;
    }
    ClearSelectedButtonVisitor clear;
    root().Accept(clear);
    // A button's parent is its button group, whose parent is the menu.
    if (ILStructBase* buttons = button->GetParent()) {
        if (auto* menu = dynamic_cast<ILStructMenu*>(buttons->GetParent())) {
            SelectMenu(menu);
        }
    }
    // Marked last, after both clearing walks have run. This happens even when no menu was found
    // above the button.
    button->SetSelected();
}

ILStructMenuGroup* PageKeeper::GetTopMenuGroup() {
    return root().GetTopMenuGroup();
}

ILStructMenuGroup* PageKeeper::GetChapterFolderMenuGroup() {
    return root().GetCategory3MainGroup();
}

ILStructMenuGroup* PageKeeper::GetStillFolderMenuGroup() {
    return root().GetCategory4MainGroup();
}

// Two buttons count as one item, and the division drops a remainder: 12 buttons give 6 items, 7
// give 3. An index error raised by GetStructMenu is not caught here and reaches the caller.
unsigned PageKeeper::GetChapterFolderMenuItemCount(unsigned menuIndex) {
    return root().GetCategory3MainGroup()->GetStructMenu(menuIndex)->GetButtonCount() / 2;
}

unsigned PageKeeper::GetStillFolderMenuItemCount(unsigned menuIndex) {
    return root().GetCategory4MainGroup()->GetStructMenu(menuIndex)->GetButtonCount() / 2;
}

unsigned PageKeeper::GetChapterMenuGroupCount() {
    return root().GetCategory3GroupCount();
}

ILStructMenuGroup* PageKeeper::GetChapterMenuGroup(unsigned index) {
    return root().GetCategory3Group(index);
}

unsigned PageKeeper::GetStillMenuGroupCount() {
    return root().GetCategory4GroupCount();
}

ILStructMenuGroup* PageKeeper::GetStillMenuGroup(unsigned index) {
    return root().GetCategory4Group(index);
}

int PageKeeper::ApplyTextPropertyToMenuGroup(ILGlyphEffectText* textTemplate) {
    return submit(new (std::nothrow) CommandApplyTextPropertyToMenuGroup(getCommandObservable(),
                                                                         getDvdStructManager(), textTemplate));
}

int PageKeeper::ApplyAllMenuTitle(ILGlyphEffectText* textTemplate) {
    return submit(new (std::nothrow)
                      CommandApplyAllMenuTitle(getCommandObservable(), getDvdStructManager(), textTemplate));
}

int PageKeeper::ApplyTextPropertyToMenuTitle(ILGlyphEffectText* textTemplate) {
    return submit(new (std::nothrow) CommandApplyTextPropertyToMenuTitle(getCommandObservable(),
                                                                         getDvdStructManager(), textTemplate));
}

// Returns a clone, not the title object the menu holds, so a caller can prepare a template from it
// and pass that to one of the Apply methods. A selected menu without a title is reported like a
// missing selection.
ILGlyphEffectText* PageKeeper::GetGlyphEffectTextFromSlectedMenu() {
    ILGlyphEffectText* title = requireSelectedMenu("GetGlyphEffectTextFromSlectedMenu").GetTitle();
    if (title == nullptr) {
        throw NoSuchElementException("PageKeeper::GetGlyphEffectTextFromSlectedMenu");
    }
    return title->Clone();
}

int PageKeeper::ApplyTextPropertyToMenuButtons(ILGlyphEffectText* textTemplate) {
    return submit(new (std::nothrow) CommandApplyTextPropertyToMenuButtons(
        getCommandObservable(), getDvdStructManager(), textTemplate));
}

int PageKeeper::ApplyTextPropertyToMenuGroupButtons(ILGlyphEffectText* textTemplate) {
    return submit(new (std::nothrow) CommandApplyTextPropertyToMenuGroupButtons(
        getCommandObservable(), getDvdStructManager(), textTemplate));
}

int PageKeeper::ApplyAllMenuButtons(ILGlyphEffectText* textTemplate) {
    return submit(new (std::nothrow)
                      CommandApplyAllMenuButtons(getCommandObservable(), getDvdStructManager(), textTemplate));
}

ILGlyphEffectText* PageKeeper::GetGlyphEffectTextFromSlectedButton() {
    ILGlyphEffectText* label = requireSelectedButton("GetGlyphEffectTextFromSlectedButton").GetEffectText();
    if (label == nullptr) {
        throw NoSuchElementException("PageKeeper::GetGlyphEffectTextFromSlectedButton");
    }
    return label->Clone();
}

// Takes the label of the selected menu's first button, whichever button is selected.
// GetGlyphEffectTextFromSlectedButton is the one that follows the button selection.
ILGlyphEffectText* PageKeeper::GetGlyphEffectTextButtonFromSlectedMenu() {
    const char* operation = "GetGlyphEffectTextButtonFromSlectedMenu";
    ILStructMenu& menu = requireSelectedMenu(operation);
    ILGlyphEffectText* label = nullptr;
    try {
        // A menu with no buttons, an index error and a button without a label all end as a null
        // label, so the check below reports them with one exception.
        label = menu.GetButtonCount() > 0 ? menu.GetButton(0)->GetEffectText() : nullptr;
    } catch (const ArrayIndexOutOfBoundsException&) {
        label = nullptr;
    }
    if (label == nullptr) {
        throw NoSuchElementException(std::string("PageKeeper::") + operation);
    }
    return label->Clone();
}

int PageKeeper::SetMenuTitleText(const LString& text) {
    return submit(new (std::nothrow) CommandSetMenuTitleText(getCommandObservable(), getDvdStructManager(), text));
}

int PageKeeper::SetMenuGroupTitleText(const LString& text) {
    return submit(new (std::nothrow)
                      CommandSetMenuGroupTitleText(getCommandObservable(), getDvdStructManager(), text));
}

int PageKeeper::SetButtonTitleText(const LString& text) {
    return submit(new (std::nothrow)
                      CommandSetButtonTitleText(getCommandObservable(), getDvdStructManager(), text));
}

int PageKeeper::SetGroupButtonTitleText(const LString& text) {
    return submit(new (std::nothrow)
                      CommandSetGroupButtonTitleText(getCommandObservable(), getDvdStructManager(), text));
}

int PageKeeper::SetAllMenuTitleText(const LString& text) {
    return submit(new (std::nothrow)
                      CommandSetAllMenuTitleText(getCommandObservable(), getDvdStructManager(), text));
}

// Reads the first menu of the top group. The index error is caught only to be thrown again with
// this method's name, and the result is a reference into the title, not a copy.
const LString& PageKeeper::GetTopMenuTitleText() {
    ILStructMenu* menu = nullptr;
    try {
        menu = root().GetTopMenuGroup()->GetStructMenu(0);
    } catch (const ArrayIndexOutOfBoundsException&) {
        throw ArrayIndexOutOfBoundsException("PageKeeper::GetTopMenuTitleText");
    }
    return menu->GetTitle()->GetText();
}

// Compares each title it finds with the first one found. With "Trip" on the top menu, an empty
// title on a chapter folder page and "Trip" in a still group the answer is true; an empty title in
// the still group would make it false.
bool PageKeeper::IsAllMenuTitleTextSame() {
    ILStructDvd& dvd = root();
    // The top group stands first, so its first title becomes the reference whenever it has one.
    // Entries may be null and are skipped in the loop.
    std::vector<ILStructMenuGroup*> groups{dvd.GetTopMenuGroup(), dvd.GetCategory3MainGroup(),
                                           dvd.GetCategory4MainGroup()};
    for (unsigned index = 0; index < dvd.GetCategory4GroupCount(); ++index) {
        groups.push_back(dvd.GetCategory4Group(index));
    }
    for (unsigned index = 0; index < dvd.GetCategory3GroupCount(); ++index) {
        groups.push_back(dvd.GetCategory3Group(index));
    }
    // Points at the text inside the first title found, without copying it, so the titles must not
    // change during the walk.
    const LString* reference = nullptr;
    for (ILStructMenuGroup* group : groups) {
        if (group == nullptr) {
            continue;
        }
        // A chapter folder page may leave its title empty.
        const bool chapterFolder = group == dvd.GetCategory3MainGroup();
        for (unsigned index = 0; index < group->GetMenuCount(); ++index) {
            ILGlyphEffectText* title = nullptr;
            try {
                title = group->GetStructMenu(index)->GetTitle();
            } catch (const ArrayIndexOutOfBoundsException&) {
                continue;
            }
            if (title == nullptr) {
                continue;
            }
            const LString& text = title->GetText();
            if (reference == nullptr) {
                reference = &text;
                continue;
            }
            // The exemption needs both conditions: the page belongs to the chapter folder group
            // and its text is empty. A chapter folder title with different, non-empty text still
            // ends the search.
            if (text != *reference && !(chapterFolder && text.IsEmpty())) {
                return false;
            }
        }
    }
    // Also reached when there was no title at all, or just one: nothing differed.
    return true;
}

int PageKeeper::SetButtonThumbnailInformation(const LVideoTime& time) {
    return submit(new (std::nothrow)
                      CommandSetButtonThumbnailInformation(getCommandObservable(), getDvdStructManager(), time));
}

// Goes through the structure's own GetSelectedMenu, not requireSelectedMenu; a missing menu and a
// missing button lead to the same exception. The result is a reference, not a copy.
const LVideoTime& PageKeeper::GetButtonThumbnailInformation() {
    ILStructMenu* menu = root().GetSelectedMenu();
    ILGlyphButton* button = menu != nullptr ? menu->GetSelectedButton() : nullptr;
    if (button == nullptr) {
        throw NoSuchElementException("PageKeeper::GetButtonThumbnailInformation");
    }
    return button->GetThumbnailIndexTime();
}

int PageKeeper::SetMenuBgm(const LFile& music) {
    return submit(new (std::nothrow) CommandSetMenuBgm(getCommandObservable(), getDvdStructManager(), music));
}

int PageKeeper::SetMenuGroupBgm(const LFile& music) {
    return submit(new (std::nothrow) CommandSetMenuGroupBgm(getCommandObservable(), getDvdStructManager(), music));
}

// GetBackgroundMusic fills the shared pointer, and one left empty means the menu has no music. The
// file is returned by value, so it does not depend on the asset after the local pointer is gone.
LFile PageKeeper::GetSelectedMenuBgm() {
    std::shared_ptr<ILAssetItem> music;
    requireSelectedMenu("GetSelectedMenuBgm").GetBackgroundMusic(music);
    if (!music) {
        throw NoSuchElementException("PageKeeper::GetSelectedMenuBgm");
    }
    return music->GetFile();
}

int PageKeeper::SetMuteMenuBgm() {
    return submit(new (std::nothrow) CommandSetMuteMenuBgm(getCommandObservable(), getDvdStructManager()));
}

int PageKeeper::SetMuteAllMenuBgm() {
    return submit(new (std::nothrow) CommandSetMuteAllMenuBgm(getCommandObservable(), getDvdStructManager()));
}

// The counterpart of GetSelectedMenuBgm: when this returns false, that call finds a music item.
// With no selected menu this throws too and does not answer true.
bool PageKeeper::IsSelectedMenuBgmMute() {
    std::shared_ptr<ILAssetItem> music;
    requireSelectedMenu("IsSelectedMenuBgmMute").GetBackgroundMusic(music);
    return !music;
}

int PageKeeper::SetFirstPlayMovie(bool startWithMovie) {
    return submit(new (std::nothrow)
                      CommandSetFirstPlayMovie(getCommandObservable(), getDvdStructManager(), startWithMovie));
}

bool PageKeeper::IsFirstPlayMovie() {
    return root().IsFirstPlayMovie();
}

bool PageKeeper::HasAttackMovie() {
    return root().HasSavedOpening();
}

int PageKeeper::MakeFirstPlayMovie(int kind, std::shared_ptr<ILAssetItem> movie) {
    return submit(new (std::nothrow) CommandMakeFirstPlayMovie(getCommandObservable(), getDvdStructManager(),
                                                               kind, std::move(movie)));
}

// Acts on the structure at once and returns its answer; no command is submitted, unlike
// MakeFirstPlayMovie.
bool PageKeeper::RestoreAttackFirstPlayMovie() {
    return root().RestoreOpeningMovie();
}

void PageKeeper::RemoveFirstPlayMovie() {
    root().RemoveFirstPlay();
}

const LString& PageKeeper::GetDvdTitle() {
    return root().GetDiscTitle();
}

// Written directly to the structure, so no command runs for it.
void PageKeeper::SetDvdTitle(const LString& title) {
    root().SetDiscTitle(title);
}

int PageKeeper::SetFolderIndexButtonThumbnail(int32_t index) {
    return submit(new (std::nothrow)
                      CommandSetFolderIndexButtonThumbnail(getCommandObservable(), getDvdStructManager(), index));
}

int32_t PageKeeper::GetFolderIndexButtonThumbnail() {
    return static_cast<int32_t>(requireSelectedButton("GetFolderIndexButtonThumbnail").GetThumbnailIndex());
}

// Finds the cut list behind the selected menu through its first button: the button links to a cut,
// and the cut's parent is the list. Returns null, without throwing, when a step of that chain is
// missing.
ILStructCutList* PageKeeper::GetSelectedMenuCutList() {
    ILStructMenu* menu = GetMenuGroupWithSelectMenu(root()).GetMenu();
    if (menu == nullptr) {
        return nullptr;
    }
    ILGlyphButton* first = nullptr;
    try {
        first = menu->GetButton(0);
    } catch (const ArrayIndexOutOfBoundsException&) {
        return nullptr;
    }
    // A link to something other than a cut, such as another menu, gives null here, as does a null
    // link, since dynamic_cast maps null to null.
    auto* cut = dynamic_cast<ILStructCut*>(first->GetLinkedStruct());
    return cut != nullptr ? dynamic_cast<ILStructCutList*>(cut->GetParent()) : nullptr;
}

bool PageKeeper::MakeShakeFirstPlayMovie(const LGuid& effectGuid, const LGuid& transitionGuid,
                                         const ILAssetItemList& sources, std::shared_ptr<ILAssetItem> audio) {
    // The structure takes the audio ahead of the sources, the reverse of this method's parameter
    // order.
    return root().MakeShakeFirstPlay(effectGuid, transitionGuid, std::move(audio), sources);
}

const LGuid& PageKeeper::GetFirstPlayShakeGuid() {
    return root().GetOpeningEffectId();
}

// Returns a reference that can be written through, so an assignment to the result changes the disc
// attribute without a call to SetCreatorKind.
int& PageKeeper::GetCreatorKind() {
    return root().GetDiscAttributeA();
}

void PageKeeper::SetCreatorKind(const int& kind) {
    root().SetDiscAttributeA(kind);
}

int PageKeeper::ApplyGreatMenuMaterials() {
    // The structure manager chooses the background material the selection names; a selection that
    // names no item of the lists chooses nothing, and the command reports it.
    bool selectionFailed = m_materialList < 0 || m_materialItem < 0 || m_materialUnit < 0;
    // Negative numbers are stopped before the casts, because -1 would turn into 4294967295 as an
    // unsigned. A selection of list 0, item 2, unit -1 therefore never reaches the structure
    // manager and goes to the command as failed.
    if (!selectionFailed) {
        try {
            getDvdStructManager().SetGreatMenuMaterialPosition(
                m_materialFromMovies, static_cast<unsigned>(m_materialList), static_cast<unsigned>(m_materialItem),
                static_cast<unsigned>(m_materialUnit));
        } catch (const ArrayIndexOutOfBoundsException&) {
            // Both exceptions turn into the flag, so the caller learns of a bad selection through
            // the command and not through a throw.
            selectionFailed = true;
        } catch (const NoSuchElementException&) {
            selectionFailed = true;
        }
    }
    // Submitted in either case; the position has to be set before this, as the command receives
    // only the flag and not the numbers.
    return submit(new (std::nothrow) CommandApplyGreatMenuBackgroudMaterials(
        getCommandObservable(), getDvdStructManager(), selectionFailed));
}

// Collects its answer from two places: the two assets from the structure manager, the origin and
// the numbers from the structure. The return value repeats itemNumber.
int32_t PageKeeper::GetGreatMenuMaterials(std::shared_ptr<ILAssetItem>& opening,
                                          std::shared_ptr<ILAssetItem>& background, bool& fromMovies,
                                          int32_t& listNumber, int32_t& itemNumber) {
    getDvdStructManager().GetGreatMenuMaterials(opening, background);
    fromMovies = root().IsGreatMenuMaterialMovie();
    unsigned list = 0;
    unsigned item = 0;
    root().GetGreatMenuMaterialPosition(&list, &item);
    listNumber = static_cast<int32_t>(list);
    itemNumber = static_cast<int32_t>(item);
    return itemNumber;
}

// Reports three numbers, including the unit, while GetGreatMenuMaterials gives only list and item.
bool PageKeeper::GetGreatMenuMaterialPosition(unsigned* list, unsigned* item, unsigned* unit) {
    return getDvdStructManager().GetGreatMenuMaterialPosition(list, item, unit);
}

void PageKeeper::SetGreatMenuMaterials(std::shared_ptr<ILAssetItem> opening,
                                       std::shared_ptr<ILAssetItem> background, bool fromMovies,
                                       int32_t listNumber, int32_t itemNumber) {
    // Goes straight to the structure manager and leaves the selection stored in this object alone,
    // so a later ApplyGreatMenuMaterials still uses what SetGreatMenuMaterialSelection last
    // stored.
    getDvdStructManager().SetGreatMenuMaterials(std::move(opening), std::move(background), fromMovies,
                                                static_cast<unsigned>(listNumber),
                                                static_cast<unsigned>(itemNumber));
}

// Only stores the four values; ranges are checked when ApplyGreatMenuMaterials runs. The selection
// is not cleared by that call, so applying twice uses the same one again.
void PageKeeper::SetGreatMenuMaterialSelection(bool fromMovies, int32_t list, int32_t item, int32_t unit) {
    m_materialFromMovies = fromMovies;
    m_materialList = list;
    m_materialItem = item;
    m_materialUnit = unit;
}

unsigned PageKeeper::GetCutListCount() {
    return getDvdStructManager().GetCutListCount();
}

bool PageKeeper::IsGreatMenuMaterialFromMovies() {
    return root().IsGreatMenuMaterialMovie();
}

// The flag lives in the structure manager, not in this object, so it does not end with Release.
void PageKeeper::SetUserFlag(bool flag) {
    getDvdStructManager().SetGreatMenuMaterialRestored(flag);
}

bool PageKeeper::GetUserFlag() {
    return getDvdStructManager().IsGreatMenuMaterialRestored();
}

// Returns null when there is no memory for the object. Otherwise the caller holds it until calling
// Release.
ILPageKeeper* CreatePageKeeper(ILActionRunnerManager& runnerManager, ILDvdStructManager& structManager) {
    return new (std::nothrow) PageKeeper(runnerManager, structManager);
}

} // namespace Velmora
