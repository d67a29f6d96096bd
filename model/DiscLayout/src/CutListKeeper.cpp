// CutListKeeper: titles, selection and trash; CutListMaterialCursor: the material searches.
#include "CutListKeeper.h"

#include "StructCut.h"
#include "StructMediaUnit.h"

#include "DiscLayout/DiscLayoutExceptions.h"
#include "DiscLayout/ILStructMediaUnit.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LString.h"
#include "Utility/LVideoTimeSpan.h"

#include <new>

namespace Velmora {

namespace {

constexpr long long MaterialLongMs = 45000;
constexpr long long MaterialShortMs = 15000;

} // namespace

CutListKeeper::CutListKeeper() : m_trash(this, StructCutList::UnlimitedCutCount) {}

CutListKeeper::~CutListKeeper() = default;

void CutListKeeper::MakeCutList() {
    std::unique_ptr<StructCutList> list;
    try {
        list = std::make_unique<StructCutList>(this, StructCutList::MaxCutCount);
        m_lists.push_back(std::move(list));
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryException("CutListKeeper::MakeCutList");
    }
    StructCutList* made = m_lists.back().get();
    made->SetModified();
    SelectCutList(made);
}

void CutListKeeper::MakeCutListWithinTitleLimit() {
    if (m_lists.size() >= MaxCutListCount) {
        throw NumberOfElementsIsAlreadyMaximumException("DvdStructManager::MakeCutList()");
    }
    MakeCutList();
}

ILStructCutList* CutListKeeper::CreateCutList() {
    return new (std::nothrow) StructCutList(this, StructCutList::UnlimitedCutCount);
}

StructCutList& CutListKeeper::cutListAt(unsigned index) {
    if (index >= m_lists.size()) {
        throw ArrayIndexOutOfBoundsException("CutListKeeper::GetCutList");
    }
    return *m_lists[index];
}

ILStructCutList* CutListKeeper::GetCutList(unsigned index) {
    return &cutListAt(index);
}

unsigned CutListKeeper::GetListIndex(const ILStructBase* list) {
    for (unsigned i = 0; i < m_lists.size(); ++i) {
        if (list != nullptr && m_lists[i]->GetNodeId() == list->GetNodeId()) {
            return i;
        }
    }
    throw NoSuchElementException("CutListKeeper::GetListIndex");
}

void CutListKeeper::SelectCutList(unsigned index) {
    if (index >= m_lists.size()) {
        throw ArrayIndexOutOfBoundsException("CutListKeeper::SelectCutList");
    }
    for (const auto& list : m_lists) {
        list->ClearSelected();
    }
    // The base's mark itself: the list's own SetSelected comes back here.
    m_lists[index]->StructBase::SetSelected();
    m_selected = m_lists[index].get();
}

void CutListKeeper::SelectCutList(StructCutList* list) {
    SelectCutList(GetListIndex(list));
}

ILStructCutList* CutListKeeper::GetSelectedCutList() {
    return m_selected;
}

unsigned CutListKeeper::GetSelectedCutListIndex() {
    if (m_selected == nullptr) {
        throw NoSuchElementException("CutListKeeper::GetSelectedCutListIndex");
    }
    return GetListIndex(m_selected);
}

void CutListKeeper::EmptyTrash() {
    m_trash.DeleteAllStructCuts();
}

void CutListKeeper::DeleteCutList(unsigned index) {
    StructCutList& list = cutListAt(index);
    if (m_selected == &list) {
        m_selected = nullptr;
    }
    m_lists.erase(m_lists.begin() + index);
    m_listsChanged = true;
}

void CutListKeeper::ChangeCutListOrder(unsigned from, unsigned to) {
    if (from >= m_lists.size() || to >= m_lists.size()) {
        throw ArrayIndexOutOfBoundsException("CutListKeeper::ChangeCutListOrder");
    }
    if (from == to) {
        return;
    }
    std::unique_ptr<StructCutList> moved = std::move(m_lists[from]);
    m_lists.erase(m_lists.begin() + from);
    m_lists.insert(m_lists.begin() + to, std::move(moved));
}

void CutListKeeper::ClearCutLists() {
    m_lists.clear();
    m_lists.shrink_to_fit();
    m_selected = nullptr;
}

void CutListKeeper::AcceptCutLists(ILStructVisitor& visitor) {
    for (const auto& list : m_lists) {
        list->Accept(visitor);
    }
}

LVideoTime CutListKeeper::GetTotalMovieDuration() {
    LVideoTime total;
    for (const auto& list : m_lists) {
        total += list->GetDuration();
    }
    return total;
}

int32_t CutListKeeper::GetTotalMediaUnitCount() {
    int32_t total = 0;
    for (const auto& list : m_lists) {
        for (unsigned i = 0; i < list->GetCutCount(); ++i) {
            total += static_cast<int32_t>(list->getCut(i).GetMediaUnitCount());
        }
    }
    return total;
}

int32_t CutListKeeper::GetCutGroupCount() {
    int32_t total = 0;
    for (const auto& list : m_lists) {
        total += list->GetCutGroupCount();
    }
    return total;
}

bool CutListKeeper::HasCuts() {
    return GetFirstNonEmptyCutList() != nullptr;
}

ILStructCutList* CutListKeeper::GetFirstNonEmptyCutList() {
    for (const auto& list : m_lists) {
        if (list->GetCutCount() > 0) {
            return list.get();
        }
    }
    return nullptr;
}

bool CutListKeeper::IsModified() {
    for (const auto& list : m_lists) {
        if (list->IsModified()) {
            return true;
        }
    }
    return m_listsChanged;
}

void CutListKeeper::ClearModified() {
    for (const auto& list : m_lists) {
        list->ClearModified();
    }
    m_listsChanged = false;
}

template <class Match> bool CutListKeeper::findUnit(Match match, CutListPosition& position) {
    for (unsigned l = position.list; l < m_lists.size(); ++l) {
        StructCutList& list = *m_lists[l];
        for (unsigned c = l == position.list ? position.cut : 0; c < list.GetCutCount(); ++c) {
            StructCut& cut = list.getCut(c);
            const bool first = l == position.list && c == position.cut;
            for (unsigned u = first ? position.unit : 0; u < cut.GetMediaUnitCount(); ++u) {
                if (match(cut.unitAt(u))) {
                    position = CutListPosition{l, c, u};
                    return true;
                }
            }
        }
    }
    return false;
}

bool CutListKeeper::FindLongUnit(CutListPosition& position, const LVideoTime& minimum) {
    if (findUnit([&minimum](StructMediaUnit& unit) { return unit.GetDuration() > minimum; }, position)) {
        return true;
    }
    position = CutListPosition{};
    return false;
}

bool CutListKeeper::FindMediaUnitByItem(ILAssetItem& item, CutListPosition& position) {
    const LString& path = item.GetPathName();
    const long long in = item.GetSpan().GetInFrame();
    CutListPosition found;
    auto match = [&path, in](StructMediaUnit& unit) {
        std::shared_ptr<ILAssetItem> media = unit.GetMediaItem();
        return media && media->GetPathName() == path && media->GetSpan().GetInFrame() == in;
    };
    if (!findUnit(match, found)) {
        return false;
    }
    position = found;
    return true;
}

bool CutListKeeper::FindCutListPosition(unsigned long id, CutListPosition& position) {
    CutListPosition found;
    auto match = [id](StructMediaUnit& unit) {
        std::shared_ptr<ILAssetItem> media = unit.GetMediaItem();
        return media && media->GetID() == id;
    };
    if (!findUnit(match, found)) {
        return false;
    }
    position = found;
    return true;
}

bool CutListMaterialCursor::findWrapping(CutListPosition& position, long long minimumMs) {
    const LVideoTime minimum(minimumMs);
    if (m_keeper.FindLongUnit(position, minimum)) {
        return true;
    }
    position = CutListPosition{};
    return m_keeper.FindLongUnit(position, minimum);
}

void CutListMaterialCursor::NextMaterialPosition(CutListPosition& position) {
    if (!m_keeper.HasCuts()) {
        return;
    }
    CutListPosition longUnit = position;
    if (findWrapping(longUnit, MaterialLongMs)) {
        position = longUnit;
        return;
    }
    CutListPosition shortUnit = position;
    position = findWrapping(shortUnit, MaterialShortMs) ? shortUnit : CutListPosition{};
}

std::shared_ptr<ILAssetItem> CutListMaterialCursor::GetMaterialItem(ILStructCut& cut, unsigned unit) {
    ILStructMediaUnit* mediaUnit = cut.GetMediaUnit(unit);
    std::shared_ptr<ILAssetItem> item = mediaUnit->GetMediaItem();
    if (!item) {
        return {};
    }
    std::shared_ptr<ILAssetItem> clone = item->Clone();
    if (!clone) {
        return {};
    }
    const LVideoTimeSpan span = item->GetSpan();
    if (span.GetDuration() >= LVideoTime(MaterialLongMs)) {
        clone->SetSpan(LVideoTimeSpan(span.GetInPoint(), span.GetInPoint() + LVideoTime(MaterialLongMs)));
    } else {
        clone->SetSpan(span);
    }
    return clone;
}

} // namespace Velmora
