// MdArray: the key values of a path, and the iterator whose fractional position walks along them.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace Velmora {

// An ordered sequence of ints, owned by the scene script that made it and living as long as the scene.
class MdArray {
public:
    // A position on an array: whole positions are its elements, fractions lie between neighbours.
    struct iterator {
        const MdArray* array = nullptr; // not owned
        double position = 0.0;

        // The value at the position over n elements: element 0 before the start, element n - 1 from
        // n - 1 on, else the linear blend of the two neighbours. 0 for an empty or missing array.
        double GetValue() const;
        bool operator==(const iterator&) const = default;
    };

    MdArray() = default;
    MdArray(std::initializer_list<int> values) : m_values(values) {}

    void Add(int value) { m_values.push_back(value); }
    // Replaces the values by a copy of `count` values from `values`; a null pointer (or a negative
    // count) leaves the array as it was.
    void SetValues(const int* values, int count) {
        if (values != nullptr && count >= 0) {
            m_values.assign(values, values + count);
        }
    }
    int GetCount() const { return static_cast<int>(m_values.size()); }
    int operator[](int index) const { return m_values[static_cast<std::size_t>(index)]; }
    // Iterators at the first element (position 0) and at the last (position count - 1).
    iterator Begin() const { return iterator{this, 0.0}; }
    iterator Last() const { return iterator{this, static_cast<double>(GetCount() - 1)}; }

private:
    std::vector<int> m_values;
};

} // namespace Velmora
