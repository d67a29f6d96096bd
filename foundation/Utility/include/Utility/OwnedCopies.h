// OwnedCopies: the ordered, owned heap copies that Utility's record lists hold, with checked access.
#pragma once

#include "CoreKit/Exceptions.h"

#include <memory>
#include <utility>
#include <vector>

namespace Velmora::Detail {

// The element at `index`; ArrayIndexOutOfBoundsException(`operation`) at or beyond the count.
template <class Element>
const Element& CheckedAt(const std::vector<Element>& elements, unsigned index, const char* operation) {
    if (index >= elements.size()) {
        throw ArrayIndexOutOfBoundsException(operation);
    }
    return elements[index];
}

// Heap copies of records in order; a stored record keeps its address until it is removed. Copying
// copies every record; nothing is allocated before the first addition. One thread at a time.
template <class Record> class OwnedCopies {
public:
    OwnedCopies() = default;
    OwnedCopies(const OwnedCopies& other) {
        m_records.reserve(other.m_records.size());
        for (const std::unique_ptr<Record>& record : other.m_records) {
            Add(*record);
        }
    }
    // Builds the copies first, so a failed copy leaves this sequence as it was.
    OwnedCopies& operator=(const OwnedCopies& other) {
        OwnedCopies copy(other);
        m_records.swap(copy.m_records);
        return *this;
    }
    ~OwnedCopies() = default;

    void Add(const Record& record) { m_records.push_back(std::make_unique<Record>(record)); }
    // Takes ownership of `record`; a null record is not added.
    void Adopt(Record* record) {
        std::unique_ptr<Record> owned(record);
        if (owned) {
            m_records.push_back(std::move(owned));
        }
    }
    unsigned Count() const { return static_cast<unsigned>(m_records.size()); }
    // ArrayIndexOutOfBoundsException(`operation`) at or beyond the count.
    const Record& At(unsigned index, const char* operation) const {
        return *CheckedAt(m_records, index, operation);
    }
    void Clear() { m_records.clear(); }
    // Takes the first record out; NoSuchElementException(`operation`) when there is none.
    Record PopFront(const char* operation) {
        if (m_records.empty()) {
            throw NoSuchElementException(operation);
        }
        Record first(*m_records.front());
        m_records.erase(m_records.begin());
        return first;
    }
    // Calls `action` with every record, in order.
    template <class Action> void ForEach(Action action) {
        for (const std::unique_ptr<Record>& record : m_records) {
            action(*record);
        }
    }

private:
    std::vector<std::unique_ptr<Record>> m_records;
};

} // namespace Velmora::Detail
