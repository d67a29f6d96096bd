// PhotoKeeperCommands: the bodies of the still manager's plain commands.
#include "PhotoKeeperCommands.h"

#include "MediaRegistration.h"
#include "SlideShowTiming.h"

#include "PhotoKeeper/PhotoKeeperCommandId.h"

#include "AssetItem/ILAssetItemPicture.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILStructStillList.h"

#include <exception>

namespace Velmora {
namespace {

// Carries out the edits on still lists and their stills, with one work() body for each command.
// DoCommand() looks up the selected list when the command needs one, stops with a failed result if
// there is none, and otherwise runs work() and hands back the embedded result. Removing a still or
// a list moves the stills to the trash list, from where they can be restored or finally deleted.
// Loops that take stills out of a list walk from its end, or hold their position after a move,
// because the indexes shift.
constexpr unsigned long kShareRead = 1;

} // namespace

// The result gets the command id at construction, so it can be matched to its command even when
// the run fails early. The structure manager is kept by address and must outlive the command.
PhotoKeeperCommand::PhotoKeeperCommand(ILCommandObservable& observable, ILDvdStructManager& structManager,
                                       LCommandId id, bool needsSelectedList)
    : ILCommand(observable, COMMAND_TYPE_DEFAULT), m_structManager(&structManager), m_result(id),
      m_needsSelectedList(needsSelectedList) {}

PhotoKeeperCommand::~PhotoKeeperCommand() = default;

void* PhotoKeeperCommand::DoCommand() {
    ILStructStillList* selected = nullptr;
    if (m_needsSelectedList) {
        // Looked up when the command runs, not when it is built, so a selection changed in between
        // decides which list is edited.
        selected = m_structManager->GetSelectedStillList();
        if (selected == nullptr) {
            // Leaving before work() is what lets the commands built with needsSelectedList use
            // `selected` without a null test.
            m_result.SetResult(COMMAND_RESULT_FAILED);
            return &m_result;
        }
    }
    // Commands that need no list get null here even when a list is selected.
    work(selected);
    return &m_result;
}

CommandAddStill::CommandAddStill(ILCommandObservable& observable, ILDvdStructManager& structManager,
                                 ILAssetItemManager& catalogue, const LString& path)
    : PhotoKeeperCommand(observable, structManager, PHOTOKEEPER_ADD_STILL, true), m_catalogue(catalogue),
      m_path(path) {}

// A file that can't be added is reported in the error list while the result kind is left alone, so
// the outcome has to be read from that list.
void CommandAddStill::work(ILStructStillList* selected) {
    // Tested before the file is registered, so that a missing file and an unusable one get
    // different error codes.
    if (!FileExists(m_path)) {
        result().GetErrorFileList().AddErrorFile(m_path, PHOTOKEEPER_FILE_MISSING);
        return;
    }
    std::shared_ptr<ILAssetItemPicture> picture = RegisterPicture(m_catalogue, LFile(m_path, kShareRead));
    if (!picture) {
        result().GetErrorFileList().AddErrorFile(m_path, PHOTOKEEPER_FILE_UNUSABLE);
        return;
    }
    selected->MakeStructStill(picture);
}

CommandChangeSelectedStillOrder::CommandChangeSelectedStillOrder(ILCommandObservable& observable,
                                                                 ILDvdStructManager& structManager,
                                                                 unsigned target)
    : PhotoKeeperCommand(observable, structManager, PHOTOKEEPER_CHANGE_STILL_ORDER, true), m_target(target) {}

// The count is taken once, as reordering does not change it. Both callbacks go to the live list,
// so the selection is read at the positions left by earlier moves.
void CommandChangeSelectedStillOrder::work(ILStructStillList* selected) {
    MoveSelectedAsBlock(
        selected->GetStillCount(), m_target,
        [selected](unsigned j) { return selected->GetStructStill(j)->IsSelected(); },
        [selected](unsigned from, unsigned to) { selected->ChangeStillOrder(from, to); });
}

// Reports the same command id as CommandChangeSelectedStillOrder, so observers can't tell the two
// apart by id.
CommandChangeStillOrder::CommandChangeStillOrder(ILCommandObservable& observable,
                                                 ILDvdStructManager& structManager, unsigned from,
                                                 unsigned to)
    : PhotoKeeperCommand(observable, structManager, PHOTOKEEPER_CHANGE_STILL_ORDER, true), m_from(from),
      m_to(to) {}

void CommandChangeStillOrder::work(ILStructStillList* selected) {
    selected->ChangeStillOrder(m_from, m_to);
}

CommandChangeStillListforStill::CommandChangeStillListforStill(ILCommandObservable& observable,
                                                               ILDvdStructManager& structManager,
                                                               unsigned listIndex)
    : PhotoKeeperCommand(observable, structManager, PHOTOKEEPER_CHANGE_STILL_LIST_FOR_STILL, true),
      m_listIndex(listIndex) {}

void CommandChangeStillListforStill::work(ILStructStillList* selected) {
    ILStructStillList* target = structManager().GetStillList(m_listIndex);
    // The loop below ends because a move takes the still out of `selected`; with the same list on
    // both sides that would not hold.
    if (target == selected) {
        return;
    }
    unsigned position = 0;
    // After a move the next still slides into the same position, so the position advances just for
    // stills that stay. With A, B and C and the first two selected, A leaves from 0, B leaves from
    // 0, then C is passed and the loop ends at 1. Going forward hands the stills over in list
    // order.
    while (position < selected->GetStillCount()) {
        ILStructStill* still = selected->GetStructStill(position);
        if (still->IsSelected()) {
            selected->MoveStructStill(target, still);
        } else {
            ++position;
        }
    }
}

CommandChangeStillListName::CommandChangeStillListName(ILCommandObservable& observable,
                                                       ILDvdStructManager& structManager, const LString& name)
    : PhotoKeeperCommand(observable, structManager, PHOTOKEEPER_CHANGE_STILL_LIST_NAME, true), m_name(name) {}

void CommandChangeStillListName::work(ILStructStillList* selected) {
    selected->SetName(m_name);
}

CommandChangeStillListOrder::CommandChangeStillListOrder(ILCommandObservable& observable,
                                                         ILDvdStructManager& structManager, unsigned from,
                                                         unsigned to)
    : PhotoKeeperCommand(observable, structManager, PHOTOKEEPER_CHANGE_STILL_LIST_ORDER, false), m_from(from),
      m_to(to) {}

void CommandChangeStillListOrder::work(ILStructStillList*) {
    structManager().ChangeStillListOrder(m_from, m_to);
}

CommandDeleteStillList::CommandDeleteStillList(ILCommandObservable& observable,
                                               ILDvdStructManager& structManager, unsigned listIndex)
    : PhotoKeeperCommand(observable, structManager, PHOTOKEEPER_DELETE_STILL_LIST, false),
      m_listIndex(listIndex) {}

// The stills go to the trash first, so deleting a list does not take its pictures with it.
void CommandDeleteStillList::work(ILStructStillList*) {
    ILStructStillList* list = structManager().GetStillList(m_listIndex);
    ILStructStillList* trash = structManager().GetTrashStillList();
    // Counting down to 1 and using i - 1 keeps the unsigned index from wrapping and skips the loop
    // for an empty list.
    for (unsigned i = list->GetStillCount(); i > 0; --i) {
        list->MoveStructStill(trash, list->GetStructStill(i - 1));
    }
    structManager().DeleteStillList(m_listIndex);
}

CommandRemoveStill::CommandRemoveStill(ILCommandObservable& observable, ILDvdStructManager& structManager,
                                       unsigned index)
    : PhotoKeeperCommand(observable, structManager, PHOTOKEEPER_REMOVE_STILL, true), m_index(index) {}

// The index is a position in the selected list at the time the command runs, and must be valid
// then.
void CommandRemoveStill::work(ILStructStillList* selected) {
    selected->MoveStructStill(structManager().GetTrashStillList(), selected->GetStructStill(m_index));
}

CommandRemoveStills::CommandRemoveStills(ILCommandObservable& observable, ILDvdStructManager& structManager)
    : PhotoKeeperCommand(observable, structManager, PHOTOKEEPER_REMOVE_STILLS, true) {}

void CommandRemoveStills::work(ILStructStillList* selected) {
    ILStructStillList* trash = structManager().GetTrashStillList();
    // Backwards, so a removal shifts just those stills that were already looked at.
    for (unsigned i = selected->GetStillCount(); i > 0; --i) {
        ILStructStill* still = selected->GetStructStill(i - 1);
        if (still->IsSelected()) {
            selected->MoveStructStill(trash, still);
        }
    }
}

CommandRestoreStills::CommandRestoreStills(ILCommandObservable& observable, ILDvdStructManager& structManager)
    : PhotoKeeperCommand(observable, structManager, PHOTOKEEPER_RESTORE_STILLS, true) {}

// The selection flags read here are those of the stills in the trash; the selected list is the
// destination.
void CommandRestoreStills::work(ILStructStillList* selected) {
    ILStructStillList* trash = structManager().GetTrashStillList();
    const unsigned maximum = structManager().GetMaxStillCount();
    // The room left is checked again before each step. With a maximum of 10 and 9 stills in the
    // list, one selected still is restored and the others stay in the trash.
    for (unsigned i = trash->GetStillCount(); i > 0 && selected->GetStillCount() < maximum; --i) {
        ILStructStill* still = trash->GetStructStill(i - 1);
        if (still->IsSelected()) {
            trash->MoveStructStill(selected, still);
        }
    }
}

CommandDeleteStills::CommandDeleteStills(ILCommandObservable& observable, ILDvdStructManager& structManager)
    : PhotoKeeperCommand(observable, structManager, PHOTOKEEPER_DELETE_STILLS, false) {}

// Works on the selected stills in the trash, not on the selected list. Unlike the other bodies
// here it sets a completed result itself. If a deletion throws, the stills deleted before it stay
// deleted and the result turns to failed with its own error code.
void CommandDeleteStills::work(ILStructStillList*) {
    try {
        ILStructStillList* trash = structManager().GetTrashStillList();
        for (unsigned i = trash->GetStillCount(); i > 0; --i) {
            if (trash->GetStructStill(i - 1)->IsSelected()) {
                trash->DeleteStructStillAt(i - 1);
            }
        }
        result().SetResult(COMMAND_RESULT_COMPLETED);
    } catch (const std::exception&) {
        result().SetResult(COMMAND_RESULT_FAILED);
        result().SetError(PHOTOKEEPER_DELETE_STILLS_FAILED);
    }
}

CommandEmptyStillTrash::CommandEmptyStillTrash(ILCommandObservable& observable,
                                               ILDvdStructManager& structManager)
    : PhotoKeeperCommand(observable, structManager, PHOTOKEEPER_EMPTY_STILL_TRASH, false) {}

// Clears the trash whatever is selected in it.
void CommandEmptyStillTrash::work(ILStructStillList*) {
    structManager().GetTrashStillList()->DeleteAllStills();
}

CommandRotateStills::CommandRotateStills(ILCommandObservable& observable, ILDvdStructManager& structManager,
                                         int32_t step)
    : PhotoKeeperCommand(observable, structManager, PHOTOKEEPER_ROTATE_STILLS, true), m_step(step) {}

void CommandRotateStills::work(ILStructStillList* selected) {
    for (unsigned i = selected->GetStillCount(); i > 0; --i) {
        ILStructStill* still = selected->GetStructStill(i - 1);
        if (still->IsSelected()) {
            // The new angle is worked out from the still's present angle and the step, not set
            // outright.
            still->SetRotation(RotatedAngle(still->GetRotation(), m_step));
        }
    }
}

// The still is held by pointer, not by index, so it must exist until the command has run; the date
// is held by value.
CommandChangeShootDate::CommandChangeShootDate(ILCommandObservable& observable,
                                               ILDvdStructManager& structManager, ILStructStill* still,
                                               const LDateTime& date)
    : PhotoKeeperCommand(observable, structManager, PHOTOKEEPER_CHANGE_SHOOT_DATE, false), m_still(still),
      m_date(date) {}

// The still is given directly, so it need not belong to the selected list.
void CommandChangeShootDate::work(ILStructStillList*) {
    if (m_still == nullptr) {
        result().SetResult(COMMAND_RESULT_FAILED);
        return;
    }
    m_still->SetDateTime(m_date);
}

CommandSortStillsByDate::CommandSortStillsByDate(ILCommandObservable& observable,
                                                 ILDvdStructManager& structManager)
    : PhotoKeeperCommand(observable, structManager, PHOTOKEEPER_SORT_STILLS_BY_DATE, true) {}

void CommandSortStillsByDate::work(ILStructStillList* selected) {
    selected->SortStillsByDate();
}

CommandSortStillsByName::CommandSortStillsByName(ILCommandObservable& observable,
                                                 ILDvdStructManager& structManager)
    : PhotoKeeperCommand(observable, structManager, PHOTOKEEPER_SORT_STILLS_BY_NAME, true) {}

// Sorting by name is done through the list's sort by path, so the path is the key to keep in mind.
void CommandSortStillsByName::work(ILStructStillList* selected) {
    selected->SortStillsByPath();
}

} // namespace Velmora
