// A named entry of a library that is (or will be) loaded from `path`, for the doubles that install a
// product module's seams: the library is loaded once more (the same one when it is loaded already)
// and stays loaded for the process.
#pragma once

#include <dlfcn.h>

#include <string>

namespace ModuleSeams {

// Null when the library cannot be loaded or has no such entry.
template <class Entry> Entry ModuleEntry(const std::string& path, const char* name) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    return handle != nullptr ? reinterpret_cast<Entry>(dlsym(handle, name)) : nullptr;
}

} // namespace ModuleSeams
