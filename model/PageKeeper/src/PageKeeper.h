// PageKeeper: the menu manager behind ILPageKeeper.
#pragma once

#include "PageKeeperObservable.h"

#include "PageKeeper/ILPageKeeper.h"

#include <cstdint>

namespace Velmora {

// Declares the concrete menu manager, which keeps little itself: the observable its commands
// report through and the opening background selection. Everything else is read from the structure
// manager's disc structure on each call. Methods returning int submit a command and give back the
// runner's value, apart from GetCreatorKind, which returns a reference to an attribute. Queries
// that need a selected menu or button throw NoSuchElementException without one, but
// GetSelectedMenuCutList returns null.
class ILCommand;

// See ILPageKeeper. Its one state of its own is the opening background selection kept for
// ApplyGreatMenuMaterials.
class PageKeeper final : public ILPageKeeper {
public:
    PageKeeper(ILActionRunnerManager& runnerManager, ILDvdStructManager& structManager);
    ~PageKeeper() override;

    // The pointer leads into this object and must not be used after Release.
    ILCommandObservable* GetObservable() override { return &m_observable; }
    void Release() override;
    void AddObserver(QelObserver* observer) override;
    // Observers still registered at destruction are removed by the destructor, so this is needed
    // only for one that leaves earlier.
    void RemoveObserver(QelObserver* observer) override;
    ILStructDvd* GetDvdRoot() override;
    ILStructMenuGroup* GetSelectedMenuGroup() override;
    ILStructMenu* GetSelectedMenu() override;
    // Replaces the previous menu selection; the methods that work on "the selected menu" follow it
    // from then on.
    void SelectMenu(ILStructMenu* menu) override;
    void SelectButton(ILGlyphButton* button) override;
    ILStructMenuGroup* GetTopMenuGroup() override;
    ILStructMenuGroup* GetChapterFolderMenuGroup() override;
    ILStructMenuGroup* GetStillFolderMenuGroup() override;
    unsigned GetChapterFolderMenuItemCount(unsigned menuIndex) override;
    unsigned GetStillFolderMenuItemCount(unsigned menuIndex) override;
    unsigned GetChapterMenuGroupCount() override;
    ILStructMenuGroup* GetChapterMenuGroup(unsigned index) override;
    unsigned GetStillMenuGroupCount() override;
    ILStructMenuGroup* GetStillMenuGroup(unsigned index) override;
    int ApplyTextPropertyToMenuGroup(ILGlyphEffectText* textTemplate) override;
    int ApplyAllMenuTitle(ILGlyphEffectText* textTemplate) override;
    int ApplyTextPropertyToMenuTitle(ILGlyphEffectText* textTemplate) override;
    ILGlyphEffectText* GetGlyphEffectTextFromSlectedMenu() override;
    int ApplyTextPropertyToMenuButtons(ILGlyphEffectText* textTemplate) override;
    int ApplyTextPropertyToMenuGroupButtons(ILGlyphEffectText* textTemplate) override;
    int ApplyAllMenuButtons(ILGlyphEffectText* textTemplate) override;
    ILGlyphEffectText* GetGlyphEffectTextFromSlectedButton() override;
    ILGlyphEffectText* GetGlyphEffectTextButtonFromSlectedMenu() override;
    int SetMenuTitleText(const LString& text) override;
    int SetMenuGroupTitleText(const LString& text) override;
    int SetButtonTitleText(const LString& text) override;
    int SetGroupButtonTitleText(const LString& text) override;
    int SetAllMenuTitleText(const LString& text) override;
    const LString& GetTopMenuTitleText() override;
    // True also when no menu has a title.
    bool IsAllMenuTitleTextSame() override;
    int SetButtonThumbnailInformation(const LVideoTime& time) override;
    const LVideoTime& GetButtonThumbnailInformation() override;
    int SetMenuBgm(const LFile& music) override;
    int SetMenuGroupBgm(const LFile& music) override;
    LFile GetSelectedMenuBgm() override;
    int SetMuteMenuBgm() override;
    int SetMuteAllMenuBgm() override;
    // Worth asking before GetSelectedMenuBgm, which throws for a menu without music.
    bool IsSelectedMenuBgmMute() override;
    int SetFirstPlayMovie(bool startWithMovie) override;
    bool IsFirstPlayMovie() override;
    bool HasAttackMovie() override;
    int MakeFirstPlayMovie(int kind, std::shared_ptr<ILAssetItem> movie) override;
    bool RestoreAttackFirstPlayMovie() override;
    void RemoveFirstPlayMovie() override;
    const LString& GetDvdTitle() override;
    void SetDvdTitle(const LString& title) override;
    int SetFolderIndexButtonThumbnail(int32_t index) override;
    int32_t GetFolderIndexButtonThumbnail() override;
    ILStructCutList* GetSelectedMenuCutList() override;
    bool MakeShakeFirstPlayMovie(const LGuid& effectGuid, const LGuid& transitionGuid,
                                 const ILAssetItemList& sources, std::shared_ptr<ILAssetItem> audio) override;
    const LGuid& GetFirstPlayShakeGuid() override;
    int& GetCreatorKind() override;
    void SetCreatorKind(const int& kind) override;
    // Uses the last selection stored by SetGreatMenuMaterialSelection; without one, the starting
    // values apply: list 0, item 0, unit 0, not from movies.
    int ApplyGreatMenuMaterials() override;
    int32_t GetGreatMenuMaterials(std::shared_ptr<ILAssetItem>& opening, std::shared_ptr<ILAssetItem>& background,
                                  bool& fromMovies, int32_t& listNumber, int32_t& itemNumber) override;
    bool GetGreatMenuMaterialPosition(unsigned* list, unsigned* item, unsigned* unit) override;
    void SetGreatMenuMaterials(std::shared_ptr<ILAssetItem> opening, std::shared_ptr<ILAssetItem> background,
                               bool fromMovies, int32_t listNumber, int32_t itemNumber) override;
    void SetGreatMenuMaterialSelection(bool fromMovies, int32_t list, int32_t item, int32_t unit) override;
    unsigned GetCutListCount() override;
    bool IsGreatMenuMaterialFromMovies() override;
    void SetUserFlag(bool flag) override;
    bool GetUserFlag() override;

private:
    // Hands `command` (null when it could not be made) to the runner.
    int submit(ILCommand* command);
    // Fetched from the structure manager each time and not cached, so a structure replaced there
    // is seen by the next call. The pointer is dereferenced without a test, so a structure must
    // exist.
    ILStructDvd& root() const;
    // The selected menu, or NoSuchElementException with `operation`.
    ILStructMenu& requireSelectedMenu(const char* operation);
    // The selected menu's selected button, or NoSuchElementException with `operation`.
    ILGlyphButton& requireSelectedButton(const char* operation);

    // One object with two faces: AddObserver and RemoveObserver use its observer list, while
    // commands see it as an ILCommandObservable.
    PageKeeperObservable m_observable;
    // The three numbers are signed so that a negative one can be stored and then recognised as no
    // valid choice in ApplyGreatMenuMaterials.
    int32_t m_materialList = 0;
    int32_t m_materialItem = 0;
    int32_t m_materialUnit = 0;
    // Belongs with the three numbers above and is passed on together with them, so the four are
    // set in one call.
    bool m_materialFromMovies = false;
};

} // namespace Velmora
