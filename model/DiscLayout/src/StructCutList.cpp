// StructCutList: the cuts of a title, their limits, thumbnail bookkeeping and the locked edits.
#include "StructCutList.h"

#include "CutListKeeper.h"
#include "StructCatalogue.h"
#include "StructCut.h"
#include "StructLocks.h"
#include "StructTitlerTransitionUnit.h"

#include "DiscLayout/DiscLayoutExceptions.h"
#include "DiscLayout/ILStructVisitor.h"

#include "AssetItem/ILAssetItemManager.h"
#include "CoreKit/Exceptions.h"
#include "QelThread/QelTransaction.h"
#include "Utility/LAudioModeSetting.h"

#include <new>
#include <typeinfo>

namespace Velmora {

namespace {

// Keeps a title's cuts in order and carries out the edits that add, join, split and remove them.
// An edit such as a division opens a transaction on the shared cut list lock and then works
// through helpers like insertCut and deleteCut, which take no lock of their own. The index of the
// thumbnail cut is moved along as cuts come and go, so the cut vector should be changed through
// those helpers. The keeper is a plain pointer that may be null; it supplies the list's own index
// and is told when cuts are deleted.
const LVideoTime& minimumCutDuration() {
    static const LVideoTime minimum(StructCut::MinimumDurationMs);
    return minimum;
}

} // namespace

// A list has no parent node; the keeper stands in for one when the list needs its index.
StructCutList::StructCutList(CutListKeeper* keeper, unsigned maxCutCount)
    : StructBase(nullptr), m_keeper(keeper), m_maxCutCount(maxCutCount) {}

StructCutList::~StructCutList() = default;

void StructCutList::Accept(ILStructVisitor& visitor) {
    // The transaction spans the whole walk, so the visitor's callbacks run inside it.
    QelTransaction transaction(&GetCutListLock(), StructLockMode);
    visitor.VisitStructCutList(this);
    for (const auto& cut : m_cuts) {
        if (cut) {
            cut->Accept(visitor);
        }
    }
    visitor.LeaveStructCutList(this);
}

void StructCutList::SetSelected() {
    if (m_keeper == nullptr) {
        throw NoSuchElementException("CutListKeeper::GetListIndex");
    }
    m_keeper->SelectCutList(this);
}

unsigned StructCutList::getListIndex(StructBase* node) {
    // Answers for the list itself alone. A cut that wants its list's index passes the list, as
    // StructCut::getListIndex does.
    if (!IsSameNode(node)) {
        throw NoSuchElementException("StructBase::getListIndex");
    }
    return GetCutListIndex();
}

unsigned StructCutList::getContentIndex(StructBase* node) {
    for (unsigned i = 0; i < m_cuts.size(); ++i) {
        if (m_cuts[i]->IsSameNode(node)) {
            return i;
        }
    }
    throw NoSuchElementException("StructCutList::getListIndex");
}

int32_t StructCutList::GetSelectedCutCount() {
    int32_t count = 0;
    for (const auto& cut : m_cuts) {
        count += cut->IsSelected() ? 1 : 0;
    }
    return count;
}

StructCut& StructCutList::getCut(unsigned index) {
    if (index >= m_cuts.size()) {
        throw ArrayIndexOutOfBoundsException("StructCutList::getCut");
    }
    return *m_cuts[index];
}

ILStructCut* StructCutList::GetStructCut(unsigned index) {
    return &getCut(index);
}

unsigned StructCutList::GetCutListIndex() {
    if (m_keeper == nullptr) {
        throw NoSuchElementException("CutListKeeper::GetListIndex");
    }
    return m_keeper->GetListIndex(this);
}

ILStructCut* StructCutList::GetThumbnailCut() {
    // On an empty list index 0 is already out of range, so this throws instead of returning null.
    return &getCut(m_thumbnailCutIndex);
}

void StructCutList::SetThumbnailCutindex(unsigned index) {
    if (index >= m_cuts.size()) {
        throw ArrayIndexOutOfBoundsException("StructCutList::SetThumbnailCutindex");
    }
    if (index == m_thumbnailCutIndex) {
        return;
    }
    m_thumbnailCutIndex = index;
    SetModified();
}

void StructCutList::checkRoom(const char* site) {
    // Asks for room for one more cut: with a maximum of 3, a list of 2 passes and a list of 3
    // throws.
    if (m_cuts.size() >= m_maxCutCount) {
        throw NumberOfElementsIsAlreadyMaximumException(site);
    }
}

// Does not check the limit itself; callers run checkRoom first, except MakeStructCutNoLimit, which
// is meant to pass it.
void StructCutList::appendCut(std::unique_ptr<StructCut> cut) {
    cut->SetParent(this);
    m_cuts.push_back(std::move(cut));
    SetModified();
}

void StructCutList::MakeStructCut() {
    QelTransaction transaction(&GetCutListLock(), StructLockMode);
    checkRoom("StructCutList::MakeStructCut()");
    try {
        appendCut(std::make_unique<StructCut>(this));
    } catch (const std::bad_alloc&) {
        // Nothing is appended when memory runs out.
    }
}

void StructCutList::MakeStructCutFromMedia(std::shared_ptr<ILAssetItem> video,
                                           std::shared_ptr<ILAssetItem> audio, const LVideoSource& source) {
    QelTransaction transaction(&GetCutListLock(), StructLockMode);
    checkRoom("StructCutList::DivideStructCut()");
    try {
        appendCut(std::make_unique<StructCut>(this, video, std::move(audio), source));
    } catch (const std::bad_alloc&) {
        // Nothing is appended when memory runs out.
    }
}

void StructCutList::MakeStructCutNoLimit() {
    QelTransaction transaction(&GetCutListLock(), StructLockMode);
    try {
        appendCut(std::make_unique<StructCut>(this));
    } catch (const std::bad_alloc&) {
        // Nothing is appended when memory runs out.
    }
}

void StructCutList::AddStructCut(ILStructCut* cut) {
    // A full list throws before the cut is taken, so it stays with the caller, as does a null or
    // foreign cut.
    checkRoom("StructCutList::AddStructCut()");
    auto* own = dynamic_cast<StructCut*>(cut);
    if (own == nullptr) {
        return;
    }
    appendCut(std::unique_ptr<StructCut>(own));
}

void StructCutList::insertCut(StructCut* cut, unsigned index) {
    checkRoom("StructCutList::insertCut()");
    if (index > m_cuts.size()) {
        throw ArrayIndexOutOfBoundsException("StructCutList::insertCut");
    }
    if (cut == nullptr) {
        return;
    }
    // Growing first means the insert below needs no new memory. If it failed there, the temporary
    // unique_ptr would delete a cut that DivideStructCut and InsertTitlerTransition still hold in
    // a pointer of their own.
    m_cuts.reserve(m_cuts.size() + 1);
    cut->SetParent(this);
    // The first cut of a list is put on the menu, so the list does not start with nothing to show.
    if (m_cuts.empty()) {
        cut->SetDisplayOnMenu(true);
    }
    m_cuts.insert(m_cuts.begin() + index, std::unique_ptr<StructCut>(cut));
    // The thumbnail keeps pointing at the same cut.
    if (m_thumbnailCutIndex >= index && m_thumbnailCutIndex + 1 < m_cuts.size()) {
        // With the thumbnail at 2, an insertion at 1 or 2 moves it to 3 and one at 3 leaves it. In
        // a list that was empty it stays 0.
        ++m_thumbnailCutIndex;
    }
    SetModified();
}

void StructCutList::InsertStructCut(ILStructCut* cut, unsigned index) {
    insertCut(dynamic_cast<StructCut*>(cut), index);
    SetModified();
}

std::unique_ptr<StructCut> StructCutList::detachCut(unsigned index) {
    // A bad index gives null here; deleteCut turns that into an exception, while RemoveStructCut
    // passes the null on.
    if (index >= m_cuts.size()) {
        return nullptr;
    }
    std::unique_ptr<StructCut> cut = std::move(m_cuts[index]);
    m_cuts.erase(m_cuts.begin() + index);
    cut->SetParent(nullptr);
    // With the thumbnail at 3, detaching cut 1 moves it to 2, and detaching cut 3 itself resets it
    // to the first cut.
    if (index < m_thumbnailCutIndex) {
        --m_thumbnailCutIndex;
    } else if (index == m_thumbnailCutIndex) {
        m_thumbnailCutIndex = 0;
    }
    SetModified();
    return cut;
}

void StructCutList::deleteCut(unsigned index) {
    // The detached cut is a temporary and is destroyed as soon as this test ends. No lock is
    // taken, so edits that already hold the transaction can call this.
    if (!detachCut(index)) {
        throw ArrayIndexOutOfBoundsException("StructCutList::DeleteStructCut");
    }
    SetModified();
    if (m_keeper != nullptr) {
        m_keeper->SetListsChanged();
    }
}

void StructCutList::DeleteAllStructCuts() {
    QelTransaction transaction(&GetCutListLock(), StructLockMode);
    m_cuts.clear();
    m_cuts.shrink_to_fit();
    m_thumbnailCutIndex = 0;
    SetModified();
    if (m_keeper != nullptr) {
        m_keeper->SetListsChanged();
    }
    // The marks first: the cuts are gone even when the catalogue cannot be reached.
    GetStructCatalogue()->RemoveUnusedItems();
}

void StructCutList::DeleteStructCut(unsigned index) {
    QelTransaction transaction(&GetCutListLock(), StructLockMode);
    deleteCut(index);
}

ILStructCut* StructCutList::RemoveStructCut(unsigned index) {
    QelTransaction transaction(&GetCutListLock(), StructLockMode);
    // The caller must delete the cut. Unlike deleteCut, this does not notify the keeper.
    return detachCut(index).release();
}

void StructCutList::EnsureCutOnMenu() {
    if (m_cuts.empty()) {
        return;
    }
    for (const auto& cut : m_cuts) {
        if (cut->GetDisplayOnMenu()) {
            return;
        }
    }
    m_cuts.front()->SetDisplayOnMenu(true);
    SetModified();
}

void StructCutList::CombineStructCut(unsigned source, unsigned target) {
    QelTransaction transaction(&GetCutListLock(), StructLockMode);
    // Joined to itself, a cut would put back each unit it takes out, and the loop in
    // StructCut::combine would never end.
    if (source == target) {
        throw IllegalArgumentException("StructCutList::CombineStructCut()");
    }
    StructCut& from = getCut(source);
    StructCut& to = getCut(target);
    // A leading titler in the source would end up in the middle of the target, so such a cut is
    // refused.
    if (from.GetTitlerTransition() != nullptr) {
        throw IllegalStateException("StructCutList::CombineStructCut()");
    }
    try {
        to.combine(from);
    } catch (const std::bad_cast&) {
        throw IllegalArgumentException("StructCutList::CombineStructCut()");
    } catch (const NoSuchElementException&) {
        // A unit without media item has no video format either.
        throw IllegalArgumentException("StructCutList::CombineStructCut()");
    }
    // Combining moves units, not cuts, so `source` is still the right index. From here `from`
    // refers to a deleted cut.
    deleteCut(source);
    // The deleted cut may have been the last one shown on the menu.
    EnsureCutOnMenu();
    SetModified();
}

void StructCutList::DivideStructCut(unsigned index, const LVideoTime& position, bool force, bool& divided) {
    QelTransaction transaction(&GetCutListLock(), StructLockMode);
    // Asked before the division, because StructCut::Divide changes the cut and a full list could
    // then not take the rest.
    checkRoom("StructCutList::DivideStructCut()");
    // The reference outlasts the insertion below: the vector holds pointers, so its growth does
    // not move the cut.
    StructCut& cut = getCut(index);
    std::unique_ptr<StructCut> rest(cut.Divide(position, force));
    divided = true;
    // A forced division can leave a piece under 1 s. Forcing an 8 s cut at 7.6 s drops the last
    // 0.4 s, keeps one cut and reports `divided` as false.
    if (rest->GetDuration() < minimumCutDuration()) {
        rest.reset();
        divided = false;
    } else {
        insertCut(rest.get(), index + 1);
        // Released after the insertion has succeeded; if insertCut throws, `rest` still deletes
        // the piece.
        rest.release();
    }
    // The same rule for the front piece: forced at 0.4 s, the short cut is deleted and the rest
    // slides from `index` + 1 into its place.
    if (cut.GetDuration() < minimumCutDuration()) {
        deleteCut(index);
        EnsureCutOnMenu();
        divided = false;
    }
    SetModified();
}

void StructCutList::InsertTitlerTransition(unsigned index, ILStructTitlerTransitionUnit& titler) {
    QelTransaction transaction(&GetCutListLock(), StructLockMode);
    // An overlapping titler becomes part of the chapter it lies over; other kinds get a cut of
    // their own beside it.
    if (titler.GetTitlerType() == OVERWRAP_TITLER) {
        getCut(index).SetTitler(titler);
        SetModified();
        return;
    }
    auto& source = dynamic_cast<StructTitlerTransitionUnit&>(titler);
    std::unique_ptr<StructCut> cut;
    try {
        cut = std::make_unique<StructCut>(this, source);
    } catch (const std::bad_alloc&) {
        // Without memory for the titler's cut nothing is inserted.
    }
    if (cut) {
        StructCut& chapter = getCut(index);
        // A full list refuses the titler's cut before the chapter loses its mark or its place on
        // the menu, so the refused insertion leaves the list as it was.
        checkRoom("StructCutList::insertCut()");
        chapter.ClearSelected();
        StructCut* placed = cut.get();
        // For chapter 2, an end roll goes in at 3 and stays off the menu. Another titler goes in
        // at 2, pushes the chapter to 3 and takes its place on the menu.
        if (source.GetTitlerType() == ENDROLL_TITLER) {
            cut->SetDisplayOnMenu(false);
            insertCut(placed, index + 1);
        } else {
            chapter.SetDisplayOnMenu(false);
            insertCut(placed, index);
        }
        cut.release();
        placed->SetSelected();
    }
    SetModified();
}

void StructCutList::SetCutListName(const LString& name) {
    if (name == m_name) {
        return;
    }
    m_name = name;
    SetModified();
}

int32_t StructCutList::GetMenuCutCount() {
    int32_t count = 0;
    for (const auto& cut : m_cuts) {
        count += cut->GetDisplayOnMenu() ? 1 : 0;
    }
    return count;
}

bool StructCutList::IsBilingual() {
    if (LAudioModeSetting::IsForceBilingual()) {
        return true;
    }
    for (const auto& cut : m_cuts) {
        if (cut->IsBilingual()) {
            return true;
        }
    }
    return false;
}

bool StructCutList::GetAudioTraits(bool& multiChannel, bool& bilingual) {
    const bool forced = LAudioModeSetting::IsForceBilingual();
    multiChannel = false;
    bilingual = forced;
    for (const auto& cut : m_cuts) {
        multiChannel = multiChannel || cut->hasMultiChannelAudio();
        bilingual = bilingual || cut->IsBilingual();
    }
    // The result tells whether bilingual mode is forced, not whether a trait was found; the traits
    // come back through the two references.
    return forced;
}

void StructCutList::SetAudioChannel(int32_t channels) {
    if (channels == m_audioChannelCount) {
        return;
    }
    m_audioChannelCount = channels;
    SetModified();
}

// `last` is inclusive and is written just when `start` is valid. From cut 2, with 3 and 4
// combinable and 5 not, it becomes 4; a cut with no partner gives `start` itself.
bool StructCutList::GetCombinableCutRange(unsigned start, unsigned& last) {
    if (start >= m_cuts.size()) {
        return false;
    }
    last = start;
    StructCut* reference = m_cuts[start].get();
    for (unsigned i = start + 1; i < m_cuts.size(); ++i) {
        if (!reference->CanCombine(m_cuts[i].get())) {
            break;
        }
        last = i;
        // An opening titler is the reference just for the cut after it; that cut then sets the
        // measure for the ones that follow.
        if (reference->GetTitlerType() == OPENING_TITLER) {
            reference = m_cuts[i].get();
        }
    }
    return true;
}

LVideoTime StructCutList::GetDuration() {
    LVideoTime total;
    for (const auto& cut : m_cuts) {
        total += cut->GetDuration();
    }
    return total;
}

int32_t StructCutList::GetCutGroupCount() {
    if (m_cuts.size() < 2) {
        return static_cast<int32_t>(m_cuts.size());
    }
    int32_t count = 1;
    StructCut* head = m_cuts.front().get();
    for (unsigned i = 1; i < m_cuts.size(); ++i) {
        // Each cut is compared with the head of the current group, not with its neighbour, and
        // groups are unbroken runs: kinds A, A, B, A make 3 groups, since the last A does not
        // rejoin the first.
        if (!head->CanCombine(m_cuts[i].get())) {
            head = m_cuts[i].get();
            ++count;
        }
    }
    return count;
}

} // namespace Velmora
