// The exception family: messages and the derivation that catch sites rely on.
#include "CoreKit/Exceptions.h"

#include <gtest/gtest.h>

namespace {

using namespace Velmora;

// Throws a real Thrown and reports whether a handler for Caught takes it. This tests what a catch
// site depends on, public and unambiguous derivation, and also that Thrown can be built from a
// text.
template <class Thrown, class Caught>
bool CaughtAs() {
    try {
        throw Thrown("X::y");
    } catch (const Caught&) {
        return true;
    } catch (...) {
        // Without this handler an unrelated exception would leave the function and fail the test
        // instead of answering false.
        return false;
    }
}

TEST(Exceptions, CarryTheirMessageAndCopyIt) {
    FileErrorException original("LFile::CopyTo");
    FileErrorException copy(original);
    EXPECT_STREQ(original.what(), "LFile::CopyTo");
    EXPECT_STREQ(copy.what(), "LFile::CopyTo");
}

TEST(Exceptions, DerivationMatchesTheCatchSites) {
    // The second pair of parentheses keeps the macro from splitting its argument at the comma
    // between the template arguments.
    EXPECT_TRUE((CaughtAs<FileOpenErrorException, FileErrorException>()));
    EXPECT_TRUE((CaughtAs<FileOpenErrorException, IOException>()));
    EXPECT_TRUE((CaughtAs<FileOpenErrorException, std::runtime_error>()));
    EXPECT_FALSE((CaughtAs<FileOpenErrorException, std::logic_error>()));
    EXPECT_TRUE((CaughtAs<DiskFullException, IOException>()));
    // The negative checks matter as much as the positive ones: a full disk is an IOException, yet
    // a handler for FileErrorException must let it pass.
    EXPECT_FALSE((CaughtAs<DiskFullException, FileErrorException>()));
    EXPECT_TRUE((CaughtAs<ArrayIndexOutOfBoundsException, std::out_of_range>()));
    EXPECT_TRUE((CaughtAs<StringIndexOutOfBoundsException, std::logic_error>()));
    EXPECT_TRUE((CaughtAs<IllegalArgumentException, std::invalid_argument>()));
    EXPECT_TRUE((CaughtAs<IllegalStateException, std::domain_error>()));
    EXPECT_TRUE((CaughtAs<NullPointerException, std::logic_error>()));
    EXPECT_FALSE((CaughtAs<NullPointerException, std::runtime_error>()));
    EXPECT_TRUE((CaughtAs<SingletonHasDestroyedException, std::runtime_error>()));
}

} // namespace
