// Interpolation of the animated values and the value along a path array.
#include "TransitionFramework/MdTweenValue.h"

#include <cmath>

namespace Velmora {

namespace {

double Blend(double from, double to, double t) {
    return from + (to - from) * t;
}

// Truncation toward zero, as the integer properties take their animated values.
int BlendInt(int from, int to, double t) {
    return static_cast<int>(Blend(from, to, t));
}

// A point or rectangle coordinate moves by the truncated share of its distance, so a move from the left
// reaches each place on the same frame as the mirrored move from the right.
int StepInt(int from, int to, double t) {
    return from + static_cast<int>((to - from) * t);
}

} // namespace

double MdArray::iterator::GetValue() const {
    if (array == nullptr || array->GetCount() == 0) {
        return 0.0;
    }
    const int last = array->GetCount() - 1;
    if (position < 0.0) {
        return (*array)[0];
    }
    if (position >= last) {
        return (*array)[last];
    }
    const double whole = std::floor(position);
    const int k = static_cast<int>(whole);
    const double w = position - whole;
    return (1.0 - w) * (*array)[k] + w * (*array)[k + 1];
}

template <> int MdTweenValue<int>::Interpolate(double t) const {
    return BlendInt(from, to, t);
}

template <> double MdTweenValue<double>::Interpolate(double t) const {
    return Blend(from, to, t);
}

template <> MdPoint MdTweenValue<MdPoint>::Interpolate(double t) const {
    return {StepInt(from.x, to.x, t), StepInt(from.y, to.y, t)};
}

template <> MdRect MdTweenValue<MdRect>::Interpolate(double t) const {
    return {StepInt(from.left, to.left, t), StepInt(from.top, to.top, t), StepInt(from.right, to.right, t),
            StepInt(from.bottom, to.bottom, t)};
}

template <> MdArray::iterator MdTweenValue<MdArray::iterator>::Interpolate(double t) const {
    return {from.array, Blend(from.position, to.position, t)};
}

} // namespace Velmora
