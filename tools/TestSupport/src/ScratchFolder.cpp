// Scratch folders and small file helpers for tests.
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace TestSupport {
namespace {

std::string MakeRoot() {
    // A process started by a test of this run (a death test's child, which ends without clean-up)
    // makes its folder inside the parent's, so the parent's clean-up takes it too.
    const char* parent = std::getenv("VELMORA_TEST_SCRATCH_ROOT");
    const char* base = std::getenv("VELMORA_TEST_SCRATCH_BASE");
    std::string folder = parent && *parent ? parent : base && *base ? base : "/tmp";
    std::string pattern = folder + "/velmora-test-XXXXXX";
    std::string buffer = pattern;
    if (!mkdtemp(buffer.data())) {
        std::abort();
    }
    return buffer;
}

} // namespace

const std::string& ScratchRoot() {
    static const std::string root = MakeRoot();
    return root;
}

std::string MakeScratchFolder(const std::string& hint) {
    static std::atomic<int> counter{0};
    std::string path = ScratchRoot() + "/" + hint + "-" + std::to_string(counter++);
    std::filesystem::create_directories(path);
    return path;
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    ASSERT_TRUE(out.good()) << "cannot write " << path;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::vector<uint8_t> ReadFileData(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return {};
    }
    const std::streamoff size = in.tellg();
    std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
    in.seekg(0);
    if (!bytes.empty() &&
        !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        return {};
    }
    return bytes;
}

} // namespace TestSupport
