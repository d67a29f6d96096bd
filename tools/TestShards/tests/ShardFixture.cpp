// The tests that tests/check-shards.py runs through the shard launcher: passing ones, one that fails
// with output, one that crashes its process, one that hangs, one that skips, parameterised and typed
// ones. They misbehave only when VELMORA_SHARD_FIXTURE_MISBEHAVE is set, so a stray run passes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

bool Misbehave() { return std::getenv("VELMORA_SHARD_FIXTURE_MISBEHAVE") != nullptr; }

// The process this test runs in, as its other tests see it: a test that follows a crash in its shard
// runs in a new process.
int g_tests_in_process = 0;

TEST(ShardFixture, PassesFirst) {
    ++g_tests_in_process;
    std::printf("output of PassesFirst\n");
}

TEST(ShardFixture, FailsWithItsOutput) {
    ++g_tests_in_process;
    std::printf("output of FailsWithItsOutput\n");
    EXPECT_EQ(1, Misbehave() ? 2 : 1) << "the failure of FailsWithItsOutput";
}

TEST(ShardFixture, CrashesItsProcess) {
    ++g_tests_in_process;
    std::printf("output of CrashesItsProcess\n");
    std::fflush(stdout);
    if (Misbehave()) {
        std::fprintf(stderr, "CrashesItsProcess aborts\n");
        std::abort();
    }
}

TEST(ShardFixture, RunsAfterTheCrash) {
    ++g_tests_in_process;
    std::printf("output of RunsAfterTheCrash, test %d of its process\n", g_tests_in_process);
    if (Misbehave()) {
        // The crash before it took its process: it runs first in a new one.
        EXPECT_EQ(g_tests_in_process, 1);
    }
}

TEST(ShardFixture, Skips) { GTEST_SKIP() << "skipped on purpose"; }

TEST(ShardFixture, HangsInItsProcess) {
    if (Misbehave() && std::getenv("VELMORA_SHARD_FIXTURE_HANG")) {
        std::printf("output of HangsInItsProcess\n");
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::seconds(20));
    }
}

TEST(ShardFixture, RunsAfterTheHang) { std::printf("output of RunsAfterTheHang\n"); }

TEST(ShardFixture, DISABLED_NeverRuns) { FAIL() << "a disabled test ran"; }

class ShardFixtureValues : public testing::TestWithParam<int> {};

TEST_P(ShardFixtureValues, Passes) { EXPECT_GE(GetParam(), 0); }

INSTANTIATE_TEST_SUITE_P(Small, ShardFixtureValues, testing::Values(1, 2, 3));

template <typename T>
class ShardFixtureTypes : public testing::Test {};

using ShardFixtureTypeList = testing::Types<int, double>;
TYPED_TEST_SUITE(ShardFixtureTypes, ShardFixtureTypeList);

TYPED_TEST(ShardFixtureTypes, Passes) { EXPECT_EQ(TypeParam(0), TypeParam()); }

TEST(ShardFixtureOwn, RunsAlone) {
    ++g_tests_in_process;
    EXPECT_EQ(g_tests_in_process, 1) << "a test of an own-process suite shared its process";
}

} // namespace
