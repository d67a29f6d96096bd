// StructStillList: editing, ordering, sorting and walking the stills of an album.
#include "StructStillList.h"

#include "StillListKeeper.h"
#include "StructLocks.h"
#include "StructSlideShow.h"
#include "StructStill.h"

#include "DiscLayout/ILStructVisitor.h"

#include "AssetItem/ILAssetItemPicture.h"
#include "CoreKit/Exceptions.h"
#include "QelThread/QelTransaction.h"

#include <algorithm>
#include <new>

namespace Velmora {

// Keeps the ordered stills of an album and the optional slide show built on them. Stills are found
// by node identity, and edits that change the list mark it as modified; deletions also tell the
// keeper that its lists changed. After a still is deleted or moved away, a display rule makes sure
// that a list with stills left shows at least one on the menu. The thumbnail choice is a flag on
// the still itself, so it follows the still through sorting and reordering.
StructStillList::StructStillList(StillListKeeper* keeper) : StructBase(nullptr), m_keeper(keeper) {}

StructStillList::~StructStillList() {
    // The slide show goes first, because its cells refer to the stills and it has this album as
    // its parent.
    m_slideShow.reset();
    m_stills.clear();
}

void StructStillList::Accept(ILStructVisitor& visitor) {
    // The transaction lives until the method returns, so the nested walks of the stills and the
    // slide show, and the closing Leave call, all run under the lock.
    QelTransaction transaction(&GetStillListLock(), StructLockMode);
    visitor.VisitStructStillList(this);
    for (auto& still : m_stills) {
        still->Accept(visitor);
    }
    if (m_slideShow) {
        m_slideShow->Accept(visitor);
    }
    visitor.LeaveStructStillList(this);
}

unsigned StructStillList::getListIndex(StructBase* node) {
    if (!IsSameNode(node)) {
        throw NoSuchElementException("StructStillList::getListIndex");
    }
    return GetListIndex();
}

unsigned StructStillList::getContentIndex(StructBase* node) {
    const size_t index = find(node);
    if (index == m_stills.size()) {
        throw NoSuchElementException("StructStillList::getListIndex");
    }
    return static_cast<unsigned>(index);
}

size_t StructStillList::find(const ILStructBase* still) const {
    for (size_t i = 0; i < m_stills.size(); ++i) {
        // Node ids are compared instead of addresses, so a still is found through whichever base
        // or interface pointer the caller holds. A null argument matches nothing and yields the
        // count.
        if (still != nullptr && m_stills[i]->GetNodeId() == still->GetNodeId()) {
            return i;
        }
    }
    return m_stills.size();
}

unsigned StructStillList::GetListIndex() {
    return m_keeper->GetListIndex(this);
}

void StructStillList::SetName(const LString& name) {
    if (name != m_name) {
        m_name = name;
        SetModified();
    }
}

// Subtracts the count once, so the index must be below twice the count. With 5 stills, 3 stays 3
// and 7 becomes 2.
unsigned StructStillList::WrapStillIndex(unsigned index) {
    return index < GetStillCount() ? index : index - GetStillCount();
}

ILStructStill* StructStillList::GetStructStill(unsigned index) {
    if (index >= m_stills.size()) {
        throw ArrayIndexOutOfBoundsException("StructStillList::GetStructStill");
    }
    return m_stills[index].get();
}

void StructStillList::MakeStructStill(std::shared_ptr<ILAssetItemPicture> picture) {
    auto* still = new (std::nothrow) StructStill(this, std::move(picture));
    if (still == nullptr) {
        return;
    }
    m_stills.emplace_back(still);
    SetModified();
}

// Takes ownership of the raw pointer on success, so no other owner may keep it. A null result
// means that the argument was null or of another class, and ownership stays with the caller.
ILStructStill* StructStillList::AddStructStill(ILStructStill* still) {
    auto* own = dynamic_cast<StructStill*>(still);
    if (own == nullptr) {
        return nullptr;
    }
    // The still sends its index questions to its parent, so it has to point at the list that now
    // holds it.
    own->SetParent(this);
    m_stills.emplace_back(own);
    SetModified();
    return own;
}

void StructStillList::MoveStructStill(ILStructStillList* destination, ILStructStill* still) {
    const size_t index = find(still);
    if (destination == nullptr || index == m_stills.size()) {
        return;
    }
    // The destination takes ownership before this list lets go.
    StructStill* moving = m_stills[index].release();
    // The emptied slot goes before the add, which also makes a move into the same list work: A, B,
    // C with A moved becomes B, C, A.
    m_stills.erase(m_stills.begin() + static_cast<std::ptrdiff_t>(index));
    if (destination->AddStructStill(moving) == nullptr) {
        // A refused still returns to its old position, and the list is left unmarked.
        m_stills.emplace(m_stills.begin() + static_cast<std::ptrdiff_t>(index), moving);
        return;
    }
    applyDisplayRule();
    SetModified();
}

void StructStillList::ChangeStillOrder(unsigned from, unsigned to) {
    if (from >= m_stills.size() || to >= m_stills.size()) {
        throw ArrayIndexOutOfBoundsException("StructStillList::ChangeStillOrder");
    }
    std::unique_ptr<StructStill> moving = std::move(m_stills[from]);
    m_stills.erase(m_stills.begin() + from);
    // The target is the final position, counted after the removal. Moving 0 to 2 in A, B, C, D
    // leaves B, C, D and then gives B, C, A, D. The last index is valid too and inserts at the
    // end.
    m_stills.insert(m_stills.begin() + to, std::move(moving));
    SetModified();
}

void StructStillList::stillsDeleted() {
    SetModified();
    m_keeper->SetListsChanged();
}

void StructStillList::DeleteStructStill(ILStructStill* still) {
    const size_t index = find(still);
    if (index < m_stills.size()) {
        m_stills.erase(m_stills.begin() + static_cast<std::ptrdiff_t>(index));
    }
    // Runs even when the still was not found; the list is then marked and the keeper told although
    // nothing was removed.
    applyDisplayRule();
    stillsDeleted();
}

void StructStillList::DeleteStructStillAt(unsigned index) {
    if (index >= m_stills.size()) {
        throw ArrayIndexOutOfBoundsException("StructStillList::DeleteStructStillAt");
    }
    m_stills.erase(m_stills.begin() + index);
    applyDisplayRule();
    stillsDeleted();
}

// No display rule is needed for an empty list. The slide show stays, and its existing cells report
// no still once their tokens expire.
void StructStillList::DeleteAllStills() {
    m_stills.clear();
    stillsDeleted();
}

void StructStillList::applyDisplayRule() {
    if (m_stills.empty()) {
        return;
    }
    const bool anyShown = std::any_of(m_stills.begin(), m_stills.end(),
                                      [](const auto& still) { return still->IsDisplayOnMenu(); });
    if (!anyShown) {
        // With stills A hidden, B shown and C hidden, deleting B leaves none shown, so A is
        // switched on.
        m_stills.front()->SetDisplayOnMenu(true);
    }
}

namespace {

using StillVector = std::vector<std::unique_ptr<StructStill>>;

void sortByPath(StillVector& stills) {
    std::stable_sort(stills.begin(), stills.end(), [](const auto& left, const auto& right) {
        // Letter case is ignored, and the stable sort keeps paths that compare equal in their
        // present order.
        return left->GetPathName().CompareShellStringNoCase(right->GetPathName()) < 0;
    });
}

} // namespace

void StructStillList::SortStillsByPath() {
    sortByPath(m_stills);
    SetModified();
}

void StructStillList::SortStillsByDate() {
    // Both sorts are stable, so stills of the same date keep their path order.
    sortByPath(m_stills);
    // The path order has to come first, as the date is the leading key. With b and a on one day
    // and c on an earlier day, the path sort gives a, b, c and this one gives c, a, b.
    std::stable_sort(m_stills.begin(), m_stills.end(), [](const auto& left, const auto& right) {
        return left->GetDateTime() < right->GetDateTime();
    });
    SetModified();
}

void StructStillList::CreateSlideShow() {
    // An existing slide show is kept with its settings. A new one starts without cells until its
    // BuildCells is called.
    if (m_slideShow) {
        return;
    }
    m_slideShow.reset(new (std::nothrow) StructSlideShow(this));
    SetModified();
}

void StructStillList::DeleteSlideShow() {
    if (!m_slideShow) {
        return;
    }
    m_slideShow.reset();
    SetModified();
}

ILStructSlideShow* StructStillList::GetSlideShow() {
    return m_slideShow.get();
}

unsigned StructStillList::GetDisplayedStillCount() {
    return static_cast<unsigned>(std::count_if(m_stills.begin(), m_stills.end(),
                                               [](const auto& still) { return still->IsDisplayOnMenu(); }));
}

ILStructStill* StructStillList::GetThumbnailStill() {
    if (m_stills.empty()) {
        throw ArrayIndexOutOfBoundsException("StructStillList::GetThumbnailStill");
    }
    return m_stills[GetThumbnailStillIndex()].get();
}

// The first marked still wins, and index 0 stands in when none is marked. An empty list gives 0 as
// well, so callers that index with the result check for emptiness first.
unsigned StructStillList::GetThumbnailStillIndex() {
    for (size_t i = 0; i < m_stills.size(); ++i) {
        if (m_stills[i]->IsThumbnail()) {
            return static_cast<unsigned>(i);
        }
    }
    return 0;
}

void StructStillList::SetThumbnailStillindex(unsigned index) {
    if (index >= m_stills.size()) {
        throw ArrayIndexOutOfBoundsException("StructStillList::SetThumbnailStillindex");
    }
    for (size_t i = 0; i < m_stills.size(); ++i) {
        // Each still gets an explicit true or false, so exactly one mark is left whatever was set
        // before.
        m_stills[i]->SetThumbnail(i == index);
    }
    SetModified();
}

void StructStillList::GetThumbnailData(std::shared_ptr<ILAssetItemPicture>& picture) {
    // Checked before the lookup, because index 0 would not exist in an empty list; the caller's
    // picture is left unchanged when this throws.
    if (m_stills.empty()) {
        throw ArrayIndexOutOfBoundsException("StructStillList::GetThumbnailData");
    }
    picture = m_stills[GetThumbnailStillIndex()]->GetPicture();
}

} // namespace Velmora
