// AsWrap: the steps every wrapper operation shares (handle records, logged codes, new wrappers).
#pragma once

#include "AsBridge/LAsBase.h"
#include "AsBridge/LAsError.h"

namespace AsWrap {

// The handle record a wrapper holds, as the engine's type.
template <class R> const R* Rec(const LAsBase& wrapper) { return static_cast<const R*>(wrapper.GetCImpl()); }

// The engine's code taken through LAsError::operator= (a failure is logged).
inline LAsError Logged(AS_Error code) {
    LAsError result;
    result = code;
    return result;
}

// A new wrapper of class W over a copy of `record`.
template <class W, class R> W* Make(const R& record) {
    W* wrapper = new W();
    wrapper->SetImpl(&record, sizeof record);
    return wrapper;
}

// Calls `engine(record*)` for an object output; on success `out` is a new W over the record.
template <class W, class R, class Base, class F> LAsError Object(F&& engine, Base*& out) {
    R record{};
    const LAsError result = Logged(engine(&record));
    if (!result.IsError()) {
        out = Make<W>(record);
    }
    return result;
}

// Calls `engine(value*)` for a plain output written only on success.
template <class V, class T, class F> LAsError Value(F&& engine, T& out) {
    V value{};
    const LAsError result = Logged(engine(&value));
    if (!result.IsError()) {
        out = static_cast<T>(value);
    }
    return result;
}

// Calls `engine(time*)` for a time output, read from its value on success.
template <class F> LAsError Seconds(F&& engine, double& out) {
    AS_Time time{};
    const LAsError result = Logged(engine(&time));
    if (!result.IsError()) {
        out = time.value;
    }
    return result;
}

} // namespace AsWrap
