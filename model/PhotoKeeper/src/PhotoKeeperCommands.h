// PhotoKeeperCommands: the still manager's plain commands: still-list and still edits, one still's import.
#pragma once

#include "PhotoKeeper/LPhotoKeeperCommandResult.h"

#include "ActionRunner/ILCommand.h"
#include "CoreKit/LDateTime.h"
#include "CoreKit/LString.h"

#include <cstdint>

namespace Velmora {

// Declares one command class for each edit of the still lists, on a common base. Arguments are
// stored at construction and used when DoCommand() calls the private work(), so an edit happens
// when the command runs and sees the structure as it is then. The base holds the structure manager
// and the result, which the derived classes reach through structManager() and result(). Names,
// paths and dates are held by value, while managers and stills are referred to and must outlive
// the command.
class ILAssetItemManager;
class ILDvdStructManager;
class ILStructStill;
class ILStructStillList;

// The base of every plain command: the structure and the embedded result. DoCommand runs work() and
// returns the result; a command that needs the selected list reports kind 4 and changes nothing
// without one. Other kinds stay 0 (started) unless the command says otherwise.
class PhotoKeeperCommand : public ILCommand {
public:
    // Pass true for needsSelectedList when work() uses `selected`; that flag is what keeps the
    // pointer from being null there.
    PhotoKeeperCommand(ILCommandObservable& observable, ILDvdStructManager& structManager, LCommandId id,
                       bool needsSelectedList);
    ~PhotoKeeperCommand() override;

protected:
    // Returns the address of m_result, so the pointer is good for as long as the command exists.
    void* DoCommand() override;
    // The edit; `selected` is the selected list (null for commands that need none).
    virtual void work(ILStructStillList* selected) = 0;
    ILDvdStructManager& structManager() const { return *m_structManager; }
    // Writable, so that work() can set the result kind, an error code or failed files.
    LPhotoKeeperCommandResult& result() { return m_result; }

private:
    ILDvdStructManager* m_structManager;
    LPhotoKeeperCommandResult m_result;
    bool m_needsSelectedList;
};

// Imports one file into the selected list; when the file is missing or unusable, the list stays as
// it was.
class CommandAddStill final : public PhotoKeeperCommand {
public:
    CommandAddStill(ILCommandObservable& observable, ILDvdStructManager& structManager,
                    ILAssetItemManager& catalogue, const LString& path);

private:
    void work(ILStructStillList* selected) override;
    ILAssetItemManager& m_catalogue;
    LString m_path;
};

// Moves the selected stills of the selected list together, as one block, to the target position.
class CommandChangeSelectedStillOrder final : public PhotoKeeperCommand {
public:
    CommandChangeSelectedStillOrder(ILCommandObservable& observable, ILDvdStructManager& structManager,
                                    unsigned target);

private:
    void work(ILStructStillList* selected) override;
    unsigned m_target;
};

// Moves one still by position, whether or not it is selected.
class CommandChangeStillOrder final : public PhotoKeeperCommand {
public:
    CommandChangeStillOrder(ILCommandObservable& observable, ILDvdStructManager& structManager, unsigned from,
                            unsigned to);

private:
    void work(ILStructStillList* selected) override;
    unsigned m_from;
    unsigned m_to;
};

// Hands the selected stills to the list at m_listIndex, and does nothing when that is the selected
// list itself.
class CommandChangeStillListforStill final : public PhotoKeeperCommand {
public:
    CommandChangeStillListforStill(ILCommandObservable& observable, ILDvdStructManager& structManager,
                                   unsigned listIndex);

private:
    void work(ILStructStillList* selected) override;
    unsigned m_listIndex;
};

class CommandChangeStillListName final : public PhotoKeeperCommand {
public:
    CommandChangeStillListName(ILCommandObservable& observable, ILDvdStructManager& structManager,
                               const LString& name);

private:
    void work(ILStructStillList* selected) override;
    LString m_name;
};

// Both indexes count still lists, not stills, so no selected list is needed.
class CommandChangeStillListOrder final : public PhotoKeeperCommand {
public:
    CommandChangeStillListOrder(ILCommandObservable& observable, ILDvdStructManager& structManager,
                                unsigned from, unsigned to);

private:
    void work(ILStructStillList* selected) override;
    unsigned m_from;
    unsigned m_to;
};

// The list goes, but its stills are kept in the trash.
class CommandDeleteStillList final : public PhotoKeeperCommand {
public:
    CommandDeleteStillList(ILCommandObservable& observable, ILDvdStructManager& structManager,
                           unsigned listIndex);

private:
    void work(ILStructStillList* selected) override;
    unsigned m_listIndex;
};

// Puts one still into the trash by position, ignoring the selection flags.
class CommandRemoveStill final : public PhotoKeeperCommand {
public:
    CommandRemoveStill(ILCommandObservable& observable, ILDvdStructManager& structManager, unsigned index);

private:
    void work(ILStructStillList* selected) override;
    unsigned m_index;
};

// Puts the selected stills into the trash, from where CommandRestoreStills can bring them back.
class CommandRemoveStills final : public PhotoKeeperCommand {
public:
    CommandRemoveStills(ILCommandObservable& observable, ILDvdStructManager& structManager);

private:
    void work(ILStructStillList* selected) override;
};

// Brings stills selected in the trash back into the selected list, up to the maximum still count.
class CommandRestoreStills final : public PhotoKeeperCommand {
public:
    CommandRestoreStills(ILCommandObservable& observable, ILDvdStructManager& structManager);

private:
    void work(ILStructStillList* selected) override;
};

// Destroys stills that are already in the trash; to take stills out of a list, use
// CommandRemoveStills.
class CommandDeleteStills final : public PhotoKeeperCommand {
public:
    CommandDeleteStills(ILCommandObservable& observable, ILDvdStructManager& structManager);

private:
    void work(ILStructStillList* selected) override;
};

// Destroys the whole content of the trash, selected or not.
class CommandEmptyStillTrash final : public PhotoKeeperCommand {
public:
    CommandEmptyStillTrash(ILCommandObservable& observable, ILDvdStructManager& structManager);

private:
    void work(ILStructStillList* selected) override;
};

class CommandRotateStills final : public PhotoKeeperCommand {
public:
    CommandRotateStills(ILCommandObservable& observable, ILDvdStructManager& structManager, int32_t step);

private:
    void work(ILStructStillList* selected) override;
    // Signed, so a step can be negative.
    int32_t m_step;
};

class CommandChangeShootDate final : public PhotoKeeperCommand {
public:
    CommandChangeShootDate(ILCommandObservable& observable, ILDvdStructManager& structManager,
                           ILStructStill* still, const LDateTime& date);

private:
    void work(ILStructStillList* selected) override;
    // May be null, in which case the command reports failure and changes nothing.
    ILStructStill* m_still;
    LDateTime m_date;
};

class CommandSortStillsByDate final : public PhotoKeeperCommand {
public:
    CommandSortStillsByDate(ILCommandObservable& observable, ILDvdStructManager& structManager);

private:
    void work(ILStructStillList* selected) override;
};

class CommandSortStillsByName final : public PhotoKeeperCommand {
public:
    CommandSortStillsByName(ILCommandObservable& observable, ILDvdStructManager& structManager);

private:
    void work(ILStructStillList* selected) override;
};

} // namespace Velmora
