// Runs one of the picker's tools (the dump tool, the listing tool) as a child program: its standard
// output captured, its errors passed on.
#pragma once

#include "os/ChildProgram.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Velmora {

// The tool's exit code; `output` its standard output.
inline int RunPickerTool(const std::string& program, const std::vector<std::u16string>& arguments,
                         std::string& output) {
    Os::ChildProgram child;
    Os::ChildProgramSetup setup;
    setup.program = Os::Utf8ToUtf16(program);
    setup.arguments = arguments;
    setup.standardOutput.kind = Os::ChildStream::Kind::Capture;
    setup.standardError.kind = Os::ChildStream::Kind::Inherit;
    EXPECT_EQ(child.Start(setup), 0);
    EXPECT_TRUE(child.Wait(60000));
    output = child.CapturedOutput();
    return child.ExitCode();
}

} // namespace Velmora
