// A resource module the controls' tests write: a "ColorDef" 225 table and strings, in a scratch folder.
#pragma once

#include "Resources/ResourceModule.h"
#include "TestSupport/ScratchFolder.h"
#include "os/Text.h"

#include <filesystem>
#include <string>

namespace Velmora::PkrControlsTest {

// Writes the module's files (a missing table or strings file when given empty) and loads it.
inline HMODULE WriteModule(const std::string& colorTable, const std::string& strings = {}) {
    const std::string folder = TestSupport::MakeScratchFolder("pkr-controls-module");
    if (!colorTable.empty()) {
        std::filesystem::create_directories(folder + "/custom/ColorDef");
        TestSupport::WriteFileBytes(folder + "/custom/ColorDef/225", colorTable);
    }
    TestSupport::WriteFileBytes(folder + "/strings.txt", strings.empty() ? std::string("1\tx\n") : strings);
    return LoadResourceModule(Os::Utf8ToUtf16(folder).c_str());
}

} // namespace Velmora::PkrControlsTest
