// MdTweenValue: the from and to values of one animated key, and their interpolation.
#pragma once

#include "TransitionFramework/MdArray.h"
#include "TransitionFramework/MdGeometry.h"

#include <type_traits>

namespace Velmora {

// For T = int, double, MdPoint, MdRect or MdArray::iterator. A constant value has from = to.
template <class T> struct MdTweenValue {
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, double> || std::is_same_v<T, MdPoint> ||
                      std::is_same_v<T, MdRect> || std::is_same_v<T, MdArray::iterator>,
                  "MdTweenValue holds int, double, MdPoint, MdRect or MdArray::iterator");
    T from{};
    T to{};

    // The value at progress t (0 to 1), computed in double precision: from + (to - from) x t, made an
    // integer by truncation toward zero for int, MdPoint and MdRect (each coordinate); an iterator keeps
    // from's array and moves its position without rounding.
    T Interpolate(double t) const;
};

// The interpolations of the five value types (defined in the framework library).
template <> int MdTweenValue<int>::Interpolate(double t) const;
template <> double MdTweenValue<double>::Interpolate(double t) const;
template <> MdPoint MdTweenValue<MdPoint>::Interpolate(double t) const;
template <> MdRect MdTweenValue<MdRect>::Interpolate(double t) const;
template <> MdArray::iterator MdTweenValue<MdArray::iterator>::Interpolate(double t) const;

} // namespace Velmora
