// A copy of the running test program started away from the build tree, for what a program finds
// when it does not lie in the bin/ folder of the tree it uses.
#pragma once

#include "os/ChildProgram.h"
#include "os/Path.h"
#include "os/ProgramFile.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace Velmora::Os {

// Runs a copy of this program, in the bin/ folder of the new, empty folder `folder` (nothing beside
// it; its libraries are found by their absolute path), with only the test `test` ("Suite.Name") and the
// environment variable `variable` set to the build tree's folder, the test's cue that it is the
// copy. True when that one test ran and passed; `output` holds what the copy wrote.
inline bool RunCopyAwayFromTheTree(const std::string& folder, const std::string& test, const char* variable,
                                   std::string& output) {
    const std::filesystem::path tree = std::filesystem::canonical(ToNativePath(ProgramFolder()) + "/..");
    const std::filesystem::path copy =
        std::filesystem::path(folder) / "bin" / std::filesystem::path(ToNativePath(ProgramPath())).filename();
    std::filesystem::create_directories(copy.parent_path());
    std::filesystem::copy_file("/proc/self/exe", copy);
    ChildProgram child;
    ChildProgramSetup setup;
    setup.program = FromNativePath(copy.string());
    setup.arguments = {FromNativePath("--gtest_filter=" + test)};
    setup.standardOutput.kind = ChildStream::Kind::Capture;
    setup.standardError.kind = ChildStream::Kind::SameAsOutput;
    setenv(variable, tree.c_str(), 1);
    const int started = child.Start(setup);
    unsetenv(variable);
    const bool ended = started == 0 && child.Wait(60000);
    output = child.CapturedOutput();
    std::filesystem::remove(copy);
    return ended && child.Succeeded() && output.find("[  PASSED  ] 1 test") != std::string::npos;
}

} // namespace Velmora::Os
