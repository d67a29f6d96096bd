// ILPageKeeper: the menu manager: selection, texts, music, thumbnails and the opening of the disc's
// menu tree.
#pragma once

#include "PageKeeper/PageKeeperExport.h"

#include "ActionRunner/ILCommandController.h"

#include <cstdint>
#include <memory>

class QelObserver;

namespace Velmora {

class ILActionRunnerManager;
class ILAssetItem;
class ILAssetItemList;
class ILCommandObservable;
class ILDvdStructManager;
class ILGlyphButton;
class ILGlyphEffectText;
class ILStructCutList;
class ILStructDvd;
class ILStructMenu;
class ILStructMenuGroup;
class LFile;
class LGuid;
class LString;
class LVideoTime;

// The selected menu is the first menu selected in, in this order, the chapter folder group, the
// still folder group, each chapter group and each still group, else the top group's selected menu;
// the group that holds it is the top group when none of the others has one. Selection marks live on
// the structure's nodes; the manager keeps none of its own.
//
// Every change of the menus runs as a plain command on the action runner: an operation that
// "submits" builds its command, hands it to the runner and returns the runner's number; the result
// reaches the observers as an LPageKeeperCommandResult (ids and codes in PageKeeperCommandId.h)
// before the call returns, on the caller's thread. A text template handed to a submitting operation
// passes to its command, which deletes it; the glyphs the Get...Glyph operations answer are new
// copies owned by the caller. The runner manager and the structure manager belong to the caller and
// must outlive the manager. Call the operations from one thread at a time.
class PAGEKEEPER_API ILPageKeeper : public ILCommandController {
public:
    ILPageKeeper(const ILPageKeeper& other);

    // The observable the commands report through.
    virtual ILCommandObservable* GetObservable() = 0;
    // Deletes the manager; its observers are removed first.
    virtual void Release() = 0;
    virtual void AddObserver(QelObserver* observer) = 0;
    virtual void RemoveObserver(QelObserver* observer) = 0;
    virtual ILStructDvd* GetDvdRoot() = 0;
    // The root's selected chapter or still group; NoSuchElementException
    // ("PageKeeper::GetSelectedMenuGroup") when none is selected.
    virtual ILStructMenuGroup* GetSelectedMenuGroup() = 0;
    // NoSuchElementException ("PageKeeper::GetSelectedMenu") when no menu is selected.
    virtual ILStructMenu* GetSelectedMenu() = 0;
    // Clears every menu and group mark, then selects `menu` and its group. Null changes nothing.
    virtual void SelectMenu(ILStructMenu* menu) = 0;
    // Clears every button mark, selects the button's menu as SelectMenu does, then the button. Null
    // changes nothing.
    virtual void SelectButton(ILGlyphButton* button) = 0;
    virtual ILStructMenuGroup* GetTopMenuGroup() = 0;
    virtual ILStructMenuGroup* GetChapterFolderMenuGroup() = 0;
    virtual ILStructMenuGroup* GetStillFolderMenuGroup() = 0;
    // Half the button count of folder page `menuIndex` (each folder has a main and a sub-button);
    // ArrayIndexOutOfBoundsException for a page that does not exist.
    virtual unsigned GetChapterFolderMenuItemCount(unsigned menuIndex) = 0;
    virtual unsigned GetStillFolderMenuItemCount(unsigned menuIndex) = 0;
    virtual unsigned GetChapterMenuGroupCount() = 0;
    virtual ILStructMenuGroup* GetChapterMenuGroup(unsigned index) = 0;
    virtual unsigned GetStillMenuGroupCount() = 0;
    virtual ILStructMenuGroup* GetStillMenuGroup(unsigned index) = 0;
    // Submit: the template's text style becomes the title style of every menu of the selected menu's
    // group, of every menu, of the selected menu.
    virtual int ApplyTextPropertyToMenuGroup(ILGlyphEffectText* textTemplate) = 0;
    virtual int ApplyAllMenuTitle(ILGlyphEffectText* textTemplate) = 0;
    virtual int ApplyTextPropertyToMenuTitle(ILGlyphEffectText* textTemplate) = 0;
    // A copy of the selected menu's title; NoSuchElementException
    // ("PageKeeper::GetGlyphEffectTextFromSlectedMenu") without a selected menu.
    virtual ILGlyphEffectText* GetGlyphEffectTextFromSlectedMenu() = 0;
    // Submit: the button labels of the selected menu, of its group's menus, of every menu take the
    // template, each keeping its own text, position and size. In menus other than the top menu,
    // buttons that lead to another menu keep their look.
    virtual int ApplyTextPropertyToMenuButtons(ILGlyphEffectText* textTemplate) = 0;
    virtual int ApplyTextPropertyToMenuGroupButtons(ILGlyphEffectText* textTemplate) = 0;
    virtual int ApplyAllMenuButtons(ILGlyphEffectText* textTemplate) = 0;
    // A copy of the selected button's label; NoSuchElementException
    // ("PageKeeper::GetGlyphEffectTextFromSlectedButton") without a selected menu or button.
    virtual ILGlyphEffectText* GetGlyphEffectTextFromSlectedButton() = 0;
    // A copy of the first button's label of the selected menu; NoSuchElementException
    // ("PageKeeper::GetGlyphEffectTextButtonFromSlectedMenu") without a selected menu or a button.
    virtual ILGlyphEffectText* GetGlyphEffectTextButtonFromSlectedMenu() = 0;
    // Submit: the title text of the selected menu, of its group's menus; the text of the selected
    // button (and the name of what it leads to), of every button of the group; every menu's title.
    virtual int SetMenuTitleText(const LString& text) = 0;
    virtual int SetMenuGroupTitleText(const LString& text) = 0;
    virtual int SetButtonTitleText(const LString& text) = 0;
    virtual int SetGroupButtonTitleText(const LString& text) = 0;
    virtual int SetAllMenuTitleText(const LString& text) = 0;
    // The title of the top group's first menu; ArrayIndexOutOfBoundsException
    // ("PageKeeper::GetTopMenuTitleText") when there is none.
    virtual const LString& GetTopMenuTitleText() = 0;
    // True when every menu title is the same, an empty chapter folder title counting as the same.
    virtual bool IsAllMenuTitleTextSame() = 0;
    // Submit: the chapter behind the root's selected button takes `time` as its thumbnail point.
    virtual int SetButtonThumbnailInformation(const LVideoTime& time) = 0;
    // The thumbnail point of the chapter behind the root's selected button; NoSuchElementException
    // ("PageKeeper::GetButtonThumbnailInformation") without a selected menu or button, and the
    // button's own when it leads to no chapter.
    virtual const LVideoTime& GetButtonThumbnailInformation() = 0;
    // Submit: `music` becomes the music of every menu, of the menus of the selected menu's group.
    virtual int SetMenuBgm(const LFile& music) = 0;
    virtual int SetMenuGroupBgm(const LFile& music) = 0;
    // NoSuchElementException ("PageKeeper::GetSelectedMenuBgm") without a selected menu or music.
    virtual LFile GetSelectedMenuBgm() = 0;
    // Submit: the menus of the selected menu's group, every menu, lose their music.
    virtual int SetMuteMenuBgm() = 0;
    virtual int SetMuteAllMenuBgm() = 0;
    // NoSuchElementException ("PageKeeper::IsSelectedMenuBgmMute") without a selected menu.
    virtual bool IsSelectedMenuBgmMute() = 0;
    // Submit: whether the disc starts with its first-play movie rather than the top menu.
    virtual int SetFirstPlayMovie(bool startWithMovie) = 0;
    virtual bool IsFirstPlayMovie() = 0;
    // Whether the theme's opening movie was kept.
    virtual bool HasAttackMovie() = 0;
    // Submit: `movie` becomes the first-play movie, also kept as the saved opening. `kind` is kept for
    // callers; the structure model takes no such value.
    virtual int MakeFirstPlayMovie(int kind, std::shared_ptr<ILAssetItem> movie) = 0;
    // The saved opening becomes the first-play movie again; true when one exists afterwards.
    virtual bool RestoreAttackFirstPlayMovie() = 0;
    virtual void RemoveFirstPlayMovie() = 0;
    virtual const LString& GetDvdTitle() = 0;
    virtual void SetDvdTitle(const LString& title) = 0;
    // Submit: the folder behind the selected button takes item `index` as its picture.
    virtual int SetFolderIndexButtonThumbnail(int32_t index) = 0;
    // NoSuchElementException ("PageKeeper::GetFolderIndexButtonThumbnail") without a selected menu
    // or button, and the button's own when it leads to no folder.
    virtual int32_t GetFolderIndexButtonThumbnail() = 0;
    // The movie folder whose chapters the selected menu shows, or null.
    virtual ILStructCutList* GetSelectedMenuCutList() = 0;
    // A shake opening of `effectGuid` and `transitionGuid` over `sources` with `audio`; true when made.
    virtual bool MakeShakeFirstPlayMovie(const LGuid& effectGuid, const LGuid& transitionGuid,
                                         const ILAssetItemList& sources, std::shared_ptr<ILAssetItem> audio) = 0;
    virtual const LGuid& GetFirstPlayShakeGuid() = 0;
    // The creator-kind bits (1 TV, 2 music, 4 direct TV, 8 generic).
    virtual int& GetCreatorKind() = 0;
    virtual void SetCreatorKind(const int& kind) = 0;
    // Submit: the material chosen with SetGreatMenuMaterialSelection (first still of the first
    // album until then) becomes the background of every menu group, the opening clip that of the
    // first-play transition.
    virtual int ApplyGreatMenuMaterials() = 0;
    // The opening clip and background material, whether it comes from the movies and its list and
    // item numbers; answers the item number.
    virtual int32_t GetGreatMenuMaterials(std::shared_ptr<ILAssetItem>& opening,
                                          std::shared_ptr<ILAssetItem>& background, bool& fromMovies,
                                          int32_t& listNumber, int32_t& itemNumber) = 0;
    virtual bool GetGreatMenuMaterialPosition(unsigned* list, unsigned* item, unsigned* unit) = 0;
    virtual void SetGreatMenuMaterials(std::shared_ptr<ILAssetItem> opening,
                                       std::shared_ptr<ILAssetItem> background, bool fromMovies,
                                       int32_t listNumber, int32_t itemNumber) = 0;
    // Kept for ApplyGreatMenuMaterials; nothing else changes.
    virtual void SetGreatMenuMaterialSelection(bool fromMovies, int32_t list, int32_t item, int32_t unit) = 0;
    virtual unsigned GetCutListCount() = 0;
    virtual bool IsGreatMenuMaterialFromMovies() = 0;
    // The structure manager's restored-material flag.
    virtual void SetUserFlag(bool flag) = 0;
    virtual bool GetUserFlag() = 0;

protected:
    ILPageKeeper(ILActionRunnerManager& runnerManager, ILDvdStructManager& structManager);
    ~ILPageKeeper() override;
};

// A new manager, owned by the caller (end it with Release); null when memory runs out.
PAGEKEEPER_API ILPageKeeper* CreatePageKeeper(ILActionRunnerManager& runnerManager,
                                              ILDvdStructManager& structManager);

} // namespace Velmora
