// What the capsule filters' tests share: paths as wide texts, a file's bytes, the modules' folder.
#pragma once

#include "FilterDoubles/ModuleFilters.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace Velmora::CapsuleFilterTests {

inline std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A filter of `clsid` from the module `module` (such as "libKMAD.so") of lib/NolmDevices.
inline ComPtr<IBaseFilter> FromModule(const char* module, REFCLSID clsid) {
    return FilterFromModule(std::string(CAPSULE_FILTERS_DIR) + module, clsid);
}

} // namespace Velmora::CapsuleFilterTests
