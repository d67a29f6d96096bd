// Resource names and types given as numbers (Win32's MAKEINTRESOURCEW and IS_INTRESOURCE), for the
// resource layer and every caller that names a resource by id.
#pragma once

#include "os/Win32Types.h"

#include <concepts>
#include <cstdint>

namespace Velmora {

// A resource (or a resource type, or a system cursor) named by number: the pointer whose value is
// the 16-bit id. Templates, so that they sit beside the WORD form that UiRuntime/Window.h declares
// in one file without clashing.
template <std::integral Id> inline const char16_t* MAKEINTRESOURCEW(Id id) {
    return reinterpret_cast<const char16_t*>(static_cast<uintptr_t>(static_cast<WORD>(id)));
}
// True when `name` is a number made by MAKEINTRESOURCEW rather than a text.
template <typename Unit> inline bool IS_INTRESOURCE(const Unit* name) {
    return (reinterpret_cast<uintptr_t>(name) >> 16) == 0;
}
// The id of a numbered name.
template <typename Unit> inline WORD RESOURCE_ID(const Unit* name) {
    return static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
}

} // namespace Velmora
