// The engine's growable sequence; it never owns what its pointers name.
#pragma once

#include "ptScene3DEngine/ARObject.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <vector>

namespace Velmora {

// The most elements an array holds; growing beyond raises std::length_error.
constexpr size_t kARArrayMaxCount = 1073741823;

inline void CheckARArrayGrowth(size_t count) {
    if (count > kARArrayMaxCount) {
        throw std::length_error("vector<T> too long");
    }
}

// Every instance answers ARObject's type identifier.
template <typename T> class ARArray : public ARObject {
public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    size_t GetCount() const { return items_.size(); }
    bool IsEmpty() const { return items_.empty(); }
    T& operator[](size_t index) { return items_[index]; }
    const T& operator[](size_t index) const { return items_[index]; }
    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

    void Append(const T& item) {
        CheckARArrayGrowth(items_.size() + 1);
        items_.push_back(item);
    }
    // Before `position`; a position past the end appends.
    void Insert(size_t position, const T& item) {
        CheckARArrayGrowth(items_.size() + 1);
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(position, items_.size())), item);
    }
    // Later elements move down by one; a position past the end erases nothing.
    void Erase(size_t position) {
        if (position < items_.size()) {
            items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(position));
        }
    }
    void Clear() { items_.clear(); }

private:
    std::vector<T> items_;
};

} // namespace Velmora
