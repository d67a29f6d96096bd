// The main of every test executable: points the environment into a scratch folder, runs the tests.
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void PointEnvironmentIntoScratch() {
    const std::string& root = TestSupport::ScratchRoot();
    setenv("VELMORA_TEST_SCRATCH_ROOT", root.c_str(), 1);
    // The authoring engine builds with its model back end unless a suite opts in to the real one.
    setenv("VELMORA_AUTHORING_BACKEND", "model", 1);
    const char* names[][2] = {
        {"TMPDIR", "tmp"},      {"VELMORA_REGISTRY_DIR", "registry"}, {"XDG_RUNTIME_DIR", "runtime"},
        {"XDG_CONFIG_HOME", "config"}, {"HOME", "home"},
    };
    for (const auto& entry : names) {
        std::string path = root + "/" + entry[1];
        std::filesystem::create_directories(path);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        setenv(entry[0], path.c_str(), 1);
    }
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    PointEnvironmentIntoScratch();
    int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(TestSupport::ScratchRoot(), ignored);
    return result;
}

// fontconfig loses a few blocks while it reads its configuration (once a process, inside the library,
// and only on some runs); what our code loads through it is let go.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
