// Change notification on real folders: sub-trees, re-arming, refusals.
#include "Shell/Shell.h"

#include "TestSupport/ScratchFolder.h"
#include "os/Path.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Velmora {
namespace {

// Checks change notification handles against real scratch folders. The first test follows one
// handle through its life: signalled by a file in a sub-folder, re-armed, signalled by a folder
// made later and by files in it, then closed. The second opens a watch without sub-trees and tries
// targets that cannot be watched. The order of steps matters, since a signal stays set until
// FindNextChangeNotification clears it.
TEST(ChangeNotification, AFileMadeInAWatchedSubFolderSignalsAndTheHandleRearms) {
    const std::string root = TestSupport::MakeScratchFolder("watch");
    std::filesystem::create_directories(root + "/a/b");
    const std::u16string folder = Os::FromNativePath(root);
    HANDLE change = FindFirstChangeNotificationW(folder.c_str(), TRUE, FILE_NOTIFY_CHANGE_FILE_NAME);
    ASSERT_NE(change, INVALID_HANDLE_VALUE);
    // Nothing has changed yet, so a new handle must not be signalled.
    EXPECT_EQ(WaitForSingleObject(change, 0), WAIT_TIMEOUT);

    TestSupport::WriteFileBytes(root + "/a/b/clip.mpg", "x");
    EXPECT_EQ(WaitForSingleObject(change, 1000), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(change, 0), WAIT_OBJECT_0); // stays set until re-armed

    ASSERT_TRUE(FindNextChangeNotification(change));
    EXPECT_EQ(WaitForSingleObject(change, 0), WAIT_TIMEOUT);
    // A folder made after the watch began is watched as well.
    std::filesystem::create_directories(root + "/a/new");
    // The new folder itself signals, although the filter names file name changes.
    EXPECT_EQ(WaitForSingleObject(change, 5000), WAIT_OBJECT_0);
    ASSERT_TRUE(FindNextChangeNotification(change));
    // The watch thread adds the new folder as it hears of it; a file made there is heard once it has.
    bool heard = false;
    // Up to 50 waits of 100 ms give the watch about five seconds. Each attempt uses a new name, so
    // it is a creation and not a rewrite of an earlier file.
    for (int attempt = 0; attempt < 50 && !heard; ++attempt) {
        TestSupport::WriteFileBytes(root + "/a/new/take" + std::to_string(attempt) + ".mpg", "x");
        heard = WaitForSingleObject(change, 100) == WAIT_OBJECT_0;
    }
    EXPECT_TRUE(heard);
    EXPECT_TRUE(FindCloseChangeNotification(change));
    // A closed handle is refused by both calls.
    EXPECT_FALSE(FindNextChangeNotification(change));
    EXPECT_FALSE(FindCloseChangeNotification(change));
}

TEST(ChangeNotification, WithoutSubTreesOnlyTheFolderItselfIsHeard) {
    const std::string root = TestSupport::MakeScratchFolder("flat");
    std::filesystem::create_directories(root + "/below");
    HANDLE change =
        FindFirstChangeNotificationW(Os::FromNativePath(root).c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
    ASSERT_NE(change, INVALID_HANDLE_VALUE);
    TestSupport::WriteFileBytes(root + "/below/x.mpg", "x");
    TestSupport::WriteFileBytes(root + "/top.mpg", "x");
    EXPECT_EQ(WaitForSingleObject(change, 5000), WAIT_OBJECT_0);
    EXPECT_TRUE(FindCloseChangeNotification(change));

    TestSupport::WriteFileBytes(root + "/file", "x");
    // A file, a missing path and a null path each give INVALID_HANDLE_VALUE.
    EXPECT_EQ(FindFirstChangeNotificationW(Os::FromNativePath(root + "/file").c_str(), FALSE, 1),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(FindFirstChangeNotificationW(Os::FromNativePath(root + "/missing").c_str(), TRUE, 1),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(FindFirstChangeNotificationW(nullptr, TRUE, 1), INVALID_HANDLE_VALUE);
}

} // namespace
} // namespace Velmora
