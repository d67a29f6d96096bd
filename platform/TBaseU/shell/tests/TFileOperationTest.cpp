// File operations over real scratch folders: deleting for good and into the user's trash.
#include "TBaseUShell/TFileOperation.h"

#include "TestSupport/ScratchFolder.h"
#include "os/Path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace Velmora;

namespace {

namespace fs = std::filesystem;

std::u16string Wide(const std::string& text) {
    return Os::FromNativePath(text);
}

TEST(TFileOperationTest, DeletesEveryItemForGoodOrIntoTheTrash) {
    const std::string folder = TestSupport::MakeScratchFolder("file-operation");
    const std::string trash = TestSupport::MakeScratchFolder("file-operation-data");
    ASSERT_EQ(::setenv("XDG_DATA_HOME", trash.c_str(), 1), 0);
    fs::create_directories(folder + "/cache/inner");
    TestSupport::WriteFileBytes(folder + "/cache/inner/a.jpg", "x");
    TestSupport::WriteFileBytes(folder + "/one.txt", "x");
    TestSupport::WriteFileBytes(folder + "/kept.txt", "x");

    // Silent and without questions (20), for good: folder and file gone, nothing in the trash.
    TFileOperation operation;
    operation.SetDetailFlags(20);
    EXPECT_EQ(operation.GetDetailFlags(), FOF_SILENT | FOF_NOCONFIRMATION);
    EXPECT_TRUE(operation.AddFromFile(Wide(folder + "/cache").c_str()));
    EXPECT_TRUE(operation.AddFromFile(Wide(folder + "/one.txt").c_str()));
    EXPECT_EQ(operation.GetCount(), 2u);
    EXPECT_TRUE(operation.Delete(0));
    EXPECT_EQ(operation.GetLastResult(), 0);
    EXPECT_FALSE(fs::exists(folder + "/cache"));
    EXPECT_FALSE(fs::exists(folder + "/one.txt"));
    EXPECT_FALSE(fs::exists(trash + "/Trash/files"));
    EXPECT_TRUE(fs::exists(folder + "/kept.txt"));

    // Into the trash, even with FOF_ALLOWUNDO left out of the flags: the argument decides.
    TFileOperation recycle;
    recycle.SetDetailFlags(20);
    recycle.AddFromFile(Wide(folder + "/kept.txt").c_str());
    EXPECT_TRUE(recycle.Delete(1));
    EXPECT_FALSE(fs::exists(folder + "/kept.txt"));
    EXPECT_TRUE(fs::exists(trash + "/Trash/files/kept.txt"));
    EXPECT_TRUE(fs::exists(trash + "/Trash/info/kept.txt.trashinfo"));
    ::unsetenv("XDG_DATA_HOME");
}

TEST(TFileOperationTest, AnEmptyListOrAMissingItemFails) {
    const std::string folder = TestSupport::MakeScratchFolder("file-operation-missing");
    TestSupport::WriteFileBytes(folder + "/first.txt", "x");
    TFileOperation operation;
    EXPECT_FALSE(operation.AddFromFile(nullptr));
    EXPECT_FALSE(operation.AddFromFile(u""));
    EXPECT_FALSE(operation.Delete(0));
    EXPECT_EQ(operation.GetLastResult(), static_cast<int>(ERROR_INVALID_PARAMETER));

    // The items before the missing one are gone; the error is the shell's.
    operation.AddFromFile(Wide(folder + "/first.txt").c_str());
    operation.AddFromFile(Wide(folder + "/missing.txt").c_str());
    EXPECT_FALSE(operation.Delete(0));
    EXPECT_EQ(operation.GetLastResult(), static_cast<int>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(fs::exists(folder + "/first.txt"));
    operation.RemoveAll();
    EXPECT_EQ(operation.GetCount(), 0u);
}

} // namespace
