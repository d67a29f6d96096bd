// LHdDiscMediaInfoList: iteration, insertion and copying of HD data-disc media records.
#include "LHdDiscMediaInfoList.h"

#include <memory>
#include <new>

namespace Velmora {

ILHdDiscMediaInfoList::~ILHdDiscMediaInfoList() = default;

ILHdDiscMediaInfoList* ILHdDiscMediaInfoList::Create() {
    // Gives null instead of throwing when memory for the object runs out, so callers must test the
    // result.
    return new (std::nothrow) LHdDiscMediaInfoList();
}

ILHdDiscMediaInfo* LHdDiscMediaInfoList::First() {
    // In an empty list begin() equals end(), so Current returns null.
    m_position = m_elements.begin();
    return Current();
}

ILHdDiscMediaInfo* LHdDiscMediaInfoList::Next() {
    // Advancing end() is undefined, so the position stays there. Neither Next nor Previous leaves
    // the end; only First does.
    if (m_position == m_elements.end()) {
        return nullptr;
    }
    ++m_position;
    return Current();
}

ILHdDiscMediaInfo* LHdDiscMediaInfoList::Previous() {
    if (m_position == m_elements.end()) {
        return nullptr;
    }
    // Stepping back from the first element reaches the end position, as on a ring with one sentinel.
    if (m_position == m_elements.begin()) {
        m_position = m_elements.end();
        return nullptr;
    }
    --m_position;
    return Current();
}

ILHdDiscMediaInfo* LHdDiscMediaInfoList::Current() {
    return m_position == m_elements.end() ? nullptr : &*m_position;
}

// Adding an element does not move the position or invalidate it. After a push into an empty list,
// Current is still null until First is called.
void LHdDiscMediaInfoList::PushFront(const ILHdDiscMediaInfo& info) {
    m_elements.emplace_front(info);
}

void LHdDiscMediaInfoList::PushBack(const ILHdDiscMediaInfo& info) {
    m_elements.emplace_back(info);
}

void LHdDiscMediaInfoList::Clear() {
    m_elements.clear();
    // Clearing invalidates an iterator to an element, so without this reset Current could follow a
    // dangling position.
    m_position = m_elements.end();
}

ILHdDiscMediaInfoList* LHdDiscMediaInfoList::Clone() const {
    // The smart pointer frees a half-filled copy if adding an element throws.
    std::unique_ptr<LHdDiscMediaInfoList> copy(new (std::nothrow) LHdDiscMediaInfoList());
    if (!copy) {
        return nullptr;
    }
    try {
        for (const LHdDiscMediaInfo& element : m_elements) {
            copy->PushBack(element);
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // The clone starts at its own first element, wherever the position of the source stands.
    copy->First();
    return copy.release();
}

} // namespace Velmora
