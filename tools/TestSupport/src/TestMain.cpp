// The main of every test executable: points the environment into a scratch folder, runs the tests.
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The folders the environment points to, below the scratch root.
const char* const kEnvironmentFolders[][2] = {
    {"TMPDIR", "tmp"},      {"VELMORA_REGISTRY_DIR", "registry"}, {"XDG_RUNTIME_DIR", "runtime"},
    {"XDG_CONFIG_HOME", "config"}, {"HOME", "home"},
};

void MakeEnvironmentFolders() {
    for (const auto& entry : kEnvironmentFolders) {
        std::string path = TestSupport::ScratchRoot() + "/" + entry[1];
        std::filesystem::create_directories(path);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
}

// The tests of one executable may share a process (tools/TestShards): each test still starts with
// the files of the environment's folders as a process of its own would see them. A suite starts with
// them empty; each of its tests starts with what they held once the suite's SetUpTestSuite had run
// (a snapshot taken when its first test starts). XDG_RUNTIME_DIR stays as it is: it holds what lives
// as long as the process (the log it keeps open, the sockets of its message queues).
class FreshEnvironmentFolders : public testing::EmptyTestEventListener {
public:
    void OnTestSuiteStart(const testing::TestSuite&) override {
        Clear(TestSupport::ScratchRoot());
        MakeEnvironmentFolders();
        snapshot_taken_ = false;
    }

    void OnTestStart(const testing::TestInfo&) override {
        const std::string snapshot = TestSupport::ScratchRoot() + "/.suite-snapshot";
        std::error_code ignored;
        if (!snapshot_taken_) {
            std::filesystem::remove_all(snapshot, ignored);
            std::filesystem::create_directories(snapshot, ignored);
            for (const auto& entry : kEnvironmentFolders) {
                if (IsProcessWide(entry[1])) {
                    continue;
                }
                std::filesystem::copy(TestSupport::ScratchRoot() + "/" + entry[1], snapshot + "/" + entry[1],
                                      std::filesystem::copy_options::recursive |
                                          std::filesystem::copy_options::copy_symlinks,
                                      ignored);
            }
            snapshot_taken_ = true;
            return;
        }
        Clear(TestSupport::ScratchRoot());
        for (const auto& entry : kEnvironmentFolders) {
            if (IsProcessWide(entry[1])) {
                continue;
            }
            std::filesystem::copy(snapshot + "/" + entry[1], TestSupport::ScratchRoot() + "/" + entry[1],
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::copy_symlinks,
                                  ignored);
        }
        MakeEnvironmentFolders();
    }

private:
    // Empties the environment's folders (the folders a test makes with MakeScratchFolder stay: a
    // suite may keep what it made once for all its tests there).
    static void Clear(const std::string& root) {
        std::error_code ignored;
        for (const auto& entry : kEnvironmentFolders) {
            if (!IsProcessWide(entry[1])) {
                std::filesystem::remove_all(root + "/" + entry[1], ignored);
            }
        }
    }

    static bool IsProcessWide(const std::string& folder) { return folder == "runtime"; }

    bool snapshot_taken_ = false;
};

void PointEnvironmentIntoScratch() {
    const std::string& root = TestSupport::ScratchRoot();
    setenv("VELMORA_TEST_SCRATCH_ROOT", root.c_str(), 1);
    // The authoring engine builds with its model back end unless a suite opts in to the real one.
    setenv("VELMORA_AUTHORING_BACKEND", "model", 1);
    MakeEnvironmentFolders();
    for (const auto& entry : kEnvironmentFolders) {
        setenv(entry[0], (root + "/" + entry[1]).c_str(), 1);
    }
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    PointEnvironmentIntoScratch();
    testing::UnitTest::GetInstance()->listeners().Append(new FreshEnvironmentFolders);
    int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(TestSupport::ScratchRoot(), ignored);
    return result;
}

// fontconfig loses a few blocks while it reads its configuration (once a process, inside the library,
// and only on some runs); what our code loads through it is let go.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
