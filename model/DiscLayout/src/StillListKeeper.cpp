// StillListKeeper: the albums' lifecycle, selection, order, marks and searches.
#include "StillListKeeper.h"

#include "StructStill.h"

#include "AssetItem/ILAssetItemPicture.h"
#include "CoreKit/Exceptions.h"

#include <new>

namespace Velmora {

StillListKeeper::StillListKeeper() : m_trash(this) {}

StillListKeeper::~StillListKeeper() {
    m_lists.clear();
}

void StillListKeeper::MakeStillList() {
    auto* list = new (std::nothrow) StructStillList(this);
    if (list == nullptr) {
        return;
    }
    list->SetName(m_defaultListName);
    m_lists.emplace_back(list);
    list->SetModified();
}

void StillListKeeper::DeleteStillList(unsigned index) {
    if (index >= m_lists.size()) {
        return;
    }
    m_listsChanged = true;
    if (m_selected == m_lists[index].get()) {
        m_selected = nullptr;
    }
    m_lists.erase(m_lists.begin() + index);
}

void StillListKeeper::DeleteSelectedStillList() {
    if (!m_lists.empty() && m_selected != nullptr) {
        for (size_t i = 0; i < m_lists.size(); ++i) {
            if (m_lists[i].get() == m_selected) {
                m_lists.erase(m_lists.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
        m_listsChanged = true;
    }
    m_selected = nullptr;
}

void StillListKeeper::ClearAll() {
    m_lists.clear();
    m_selected = nullptr;
    m_listsChanged = true;
}

void StillListKeeper::ClearToOne() {
    for (unsigned index = GetStillListCount(); index > 1; --index) {
        DeleteStillList(index - 1);
    }
    if (!m_lists.empty()) {
        m_lists.front()->DeleteAllStills();
    }
    m_selected = nullptr;
    m_listsChanged = true;
}

void StillListKeeper::EmptyTrash() {
    m_trash.DeleteAllStills();
}

ILStructStillList* StillListKeeper::GetStillList(unsigned index) {
    return &stillListAt(index);
}

StructStillList& StillListKeeper::stillListAt(unsigned index) {
    if (index >= m_lists.size()) {
        throw ArrayIndexOutOfBoundsException("StillListKeeper::GetStillList");
    }
    return *m_lists[index];
}

void StillListKeeper::SelectStillList(unsigned index) {
    if (index >= m_lists.size()) {
        throw ArrayIndexOutOfBoundsException("StillListKeeper::SelectStillList");
    }
    m_selected = m_lists[index].get();
}

unsigned StillListKeeper::GetSelectedStillListIndex() {
    for (size_t i = 0; i < m_lists.size(); ++i) {
        if (m_selected != nullptr && m_lists[i].get() == m_selected) {
            return static_cast<unsigned>(i);
        }
    }
    throw NoSuchElementException("StillListKeeper::GetSelectedStillListIndex");
}

unsigned StillListKeeper::GetListIndex(const ILStructBase* list) {
    for (size_t i = 0; i < m_lists.size(); ++i) {
        if (list != nullptr && m_lists[i]->GetNodeId() == list->GetNodeId()) {
            return static_cast<unsigned>(i);
        }
    }
    throw NoSuchElementException("StillListKeeper::GetListIndex");
}

void StillListKeeper::ChangeStillListOrder(unsigned from, unsigned to) {
    if (from >= m_lists.size() || to >= m_lists.size()) {
        throw ArrayIndexOutOfBoundsException("StillListKeeper::ChangeStillListOrder");
    }
    m_lists[from]->SetModified();
    if (from == to) {
        return;
    }
    std::unique_ptr<StructStillList> moving = std::move(m_lists[from]);
    m_lists.erase(m_lists.begin() + from);
    m_lists.insert(m_lists.begin() + to, std::move(moving));
}

void StillListKeeper::AcceptStillLists(ILStructVisitor& visitor) {
    for (auto& list : m_lists) {
        list->Accept(visitor);
    }
}

bool StillListKeeper::IsModified() {
    if (m_listsChanged) {
        return true;
    }
    for (auto& list : m_lists) {
        if (list->IsModified()) {
            return true;
        }
    }
    return false;
}

void StillListKeeper::ClearModified() {
    for (auto& list : m_lists) {
        list->ClearModified();
    }
    m_listsChanged = false;
}

bool StillListKeeper::HasStills() {
    return FindNonEmptyList(0) < GetStillListCount();
}

unsigned StillListKeeper::FindNonEmptyList(unsigned first) {
    for (unsigned i = first; i < GetStillListCount(); ++i) {
        if (m_lists[i]->GetStillCount() > 0) {
            return i;
        }
    }
    return GetStillListCount();
}

void StillListKeeper::SetShouldCreateStillTitle(bool create) {
    if (create != m_shouldCreateStillTitle) {
        m_shouldCreateStillTitle = create;
        m_listsChanged = true;
    }
}

void StillListKeeper::SetShouldCreateSlideShow(bool create) {
    if (create != m_shouldCreateSlideShow) {
        m_shouldCreateSlideShow = create;
        m_listsChanged = true;
    }
}

template <class Match> bool StillListKeeper::findStill(Match match, StillListPosition& position) {
    for (unsigned list = 0; list < GetStillListCount(); ++list) {
        for (unsigned still = 0; still < m_lists[list]->GetStillCount(); ++still) {
            if (match(m_lists[list]->stillAt(still))) {
                position = {list, still};
                return true;
            }
        }
    }
    return false;
}

bool StillListKeeper::FindByItemId(unsigned long id, StillListPosition& position) {
    return findStill(
        [id](StructStill& still) {
            std::shared_ptr<ILAssetItemPicture> picture = still.GetPicture();
            return picture && picture->GetID() == id;
        },
        position);
}

bool StillListKeeper::FindByPicture(ILAssetItem& picture, StillListPosition& position) {
    const LString& path = picture.GetPathName();
    return findStill([&path](StructStill& still) { return still.GetPathName() == path; }, position);
}

} // namespace Velmora
