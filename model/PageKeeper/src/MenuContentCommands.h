// The menu manager's content commands: titles, button texts, thumbnails, music, the first play and
// the opening's background materials, with the walks they use.
#pragma once

#include "DiscLayout/StructVisitorBase.h"
#include "PageKeeperCommand.h"

#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"
#include "Utility/LVideoTime.h"

#include <cstdint>
#include <memory>

namespace Velmora {

class ILAssetItem;
class ILStructMenu;
class ILStructMenuGroup;

// Sets the title text of every menu it enters.
class SetMenuTitleVisitor final : public StructVisitorBase {
public:
    explicit SetMenuTitleVisitor(const LString& text) : m_text(text) {}
    void VisitStructMenu(ILStructMenu* node) override;

private:
    LString m_text;
};

// Gives every button of a menu, or of every menu of a group, the text: the linked item is renamed,
// then the label set. An ArrayIndexOutOfBoundsException while fetching a menu or a button passes on;
// so does the NoSuchElementException of a button without a link.
class SetTextToButton {
public:
    explicit SetTextToButton(const LString& text) : m_text(text) {}
    virtual ~SetTextToButton() = default;
    void Apply(ILStructMenu& menu);
    void Apply(ILStructMenuGroup& group);

private:
    LString m_text;
};

// Registers the music file with the media catalogue for every menu it enters and makes the item
// the menu's music; a file the catalogue does not take as audio leaves the menu without music.
class SetMenuBgmVisitor final : public StructVisitorBase {
public:
    explicit SetMenuBgmVisitor(const LFile& music) : m_music(music) {}
    void VisitStructMenu(ILStructMenu* node) override;

private:
    LFile m_music;
};

// Takes the music of every menu it enters.
class SetMuteMenuBgmVisitor final : public StructVisitorBase {
public:
    void VisitStructMenu(ILStructMenu* node) override;
};

// What a title or music command reaches.
enum class MenuScope { selectedMenu, selectedGroup, all };

// The title text of the selected menu (failing with 450001 without one), of the selected menu's
// group, or of every menu; the opening clip is reset when the top menu changed.
class MenuTitleTextCommand : public PageKeeperCommand {
public:
    MenuTitleTextCommand(ILCommandObservable& observable, ILDvdStructManager& structManager,
                         const LCommandId& id, const LString& text, MenuScope scope);

protected:
    void* DoCommand() override;

private:
    LString m_text;
    MenuScope m_scope;
};

class CommandSetMenuTitleText final : public MenuTitleTextCommand {
public:
    CommandSetMenuTitleText(ILCommandObservable& observable, ILDvdStructManager& structManager,
                            const LString& text);
};

class CommandSetMenuGroupTitleText final : public MenuTitleTextCommand {
public:
    CommandSetMenuGroupTitleText(ILCommandObservable& observable, ILDvdStructManager& structManager,
                                 const LString& text);
};

class CommandSetAllMenuTitleText final : public MenuTitleTextCommand {
public:
    CommandSetAllMenuTitleText(ILCommandObservable& observable, ILDvdStructManager& structManager,
                               const LString& text);
};

// The selected button's text. Outside the top menu a button that leads to a menu is refused (error
// 0); in the top menu a movie folder's button changes its label only. Elsewhere the linked item takes
// the text as its name. No selected menu or button, or a button without a link: 450001.
class CommandSetButtonTitleText final : public PageKeeperCommand {
public:
    CommandSetButtonTitleText(ILCommandObservable& observable, ILDvdStructManager& structManager,
                              const LString& text);

protected:
    void* DoCommand() override;

private:
    LString m_text;
};

// Every button of the selected menu's group, and every item they lead to, takes the text.
class CommandSetGroupButtonTitleText final : public PageKeeperCommand {
public:
    CommandSetGroupButtonTitleText(ILCommandObservable& observable, ILDvdStructManager& structManager,
                                   const LString& text);

protected:
    void* DoCommand() override;

private:
    LString m_text;
};

// The chapter behind the root's selected button takes the time as its thumbnail point (a button of
// another target changes nothing). No selected menu or button, or a time past the chapter: 450001.
class CommandSetButtonThumbnailInformation final : public PageKeeperCommand {
public:
    CommandSetButtonThumbnailInformation(ILCommandObservable& observable, ILDvdStructManager& structManager,
                                         const LVideoTime& time);

protected:
    void* DoCommand() override;

private:
    LVideoTime m_time;
};

// The folder behind the selected button takes the index as its picture. No selected menu or button,
// a button that leads to no folder, or an index outside the folder: 450001.
class CommandSetFolderIndexButtonThumbnail final : public PageKeeperCommand {
public:
    CommandSetFolderIndexButtonThumbnail(ILCommandObservable& observable, ILDvdStructManager& structManager,
                                         int32_t index);

protected:
    void* DoCommand() override;

private:
    int32_t m_index;
};

// Music for, or the muting of, the menus of the selected menu's group or of every menu.
class MenuBgmCommand : public PageKeeperCommand {
public:
    MenuBgmCommand(ILCommandObservable& observable, ILDvdStructManager& structManager, const LCommandId& id,
                   MenuScope scope, bool mute, const LFile& music);

protected:
    void* DoCommand() override;

private:
    MenuScope m_scope;
    bool m_mute;
    LFile m_music;
};

class CommandSetMenuBgm final : public MenuBgmCommand {
public:
    CommandSetMenuBgm(ILCommandObservable& observable, ILDvdStructManager& structManager, const LFile& music);
};

class CommandSetMenuGroupBgm final : public MenuBgmCommand {
public:
    CommandSetMenuGroupBgm(ILCommandObservable& observable, ILDvdStructManager& structManager,
                           const LFile& music);
};

class CommandSetMuteMenuBgm final : public MenuBgmCommand {
public:
    CommandSetMuteMenuBgm(ILCommandObservable& observable, ILDvdStructManager& structManager);
};

class CommandSetMuteAllMenuBgm final : public MenuBgmCommand {
public:
    CommandSetMuteAllMenuBgm(ILCommandObservable& observable, ILDvdStructManager& structManager);
};

// Whether the disc starts with its first-play movie (the root's first-play setting is the negation).
class CommandSetFirstPlayMovie final : public PageKeeperCommand {
public:
    CommandSetFirstPlayMovie(ILCommandObservable& observable, ILDvdStructManager& structManager,
                             bool startWithMovie);

protected:
    void* DoCommand() override;

private:
    bool m_startWithMovie;
};

// The movie becomes the first-play movie and the saved opening. Without a movie, or when the root
// cannot make the unit, 450002 and the first-play unit stays as it was.
class CommandMakeFirstPlayMovie final : public PageKeeperCommand {
public:
    // The structure model takes no kind of first-play movie: `kind` is not used.
    CommandMakeFirstPlayMovie(ILCommandObservable& observable, ILDvdStructManager& structManager, int kind,
                              std::shared_ptr<ILAssetItem> movie);

protected:
    void* DoCommand() override;

private:
    std::shared_ptr<ILAssetItem> m_movie;
};

// The structure manager's current opening clip and background material go to the root. When the
// manager's material selection ran out of the lists (`selectionFailed`), 450001 and nothing changes.
class CommandApplyGreatMenuBackgroudMaterials final : public PageKeeperCommand {
public:
    CommandApplyGreatMenuBackgroudMaterials(ILCommandObservable& observable, ILDvdStructManager& structManager,
                                            bool selectionFailed);

protected:
    void* DoCommand() override;

private:
    bool m_selectionFailed;
};

} // namespace Velmora
