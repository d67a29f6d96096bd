// The rip callback: its notifications, its event, the move of the last file.
#include "databases/PKRVobReaderCallback.h"

#include "PkrDrives.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace Velmora {
namespace {

// Calls the rip callback by hand, in place of the reader that would drive it, and checks what it
// passes on. Status, progress and finished files go in; out come notifications on a recording
// link, a signalled event for whoever waits, and the last file moved to its target. The callback
// is reference counted, so the tests create it with new and let it go through Release instead of
// deleting it.
struct RipRecordingLink final : PKRObserverLink {
    void Notify(PKRNotification notification) override { records.push_back(notification); }
    // Cuts each record down to its code and param, in order of arrival, so that a whole run
    // compares against one list and an extra or misplaced notification fails the test.
    std::vector<std::pair<int32_t, int32_t>> RipCodes() const {
        std::vector<std::pair<int32_t, int32_t>> codes;
        for (const PKRNotification& n : records) {
            codes.emplace_back(n.code, n.param);
        }
        return codes;
    }
    std::vector<PKRNotification> records;
};

using RipCodes = std::vector<std::pair<int32_t, int32_t>>;

// Adds nothing to its base, whose cRoot and dRoot are the folders behind C: and D: in the move
// test.
class RipCallbackTest : public PkrDrivesTest {};

TEST_F(RipCallbackTest, StatusCodesBecomeFailureReasonsAndEndTheWait) {
    // Four statuses have a reason of their own; 10 and 1 both end up as the general reason 1.
    const struct {
        int32_t status;
        int32_t reason;
    } cases[] = {{8, 6}, {9, 8}, {12, 5}, {14, 7}, {10, 1}, {1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        Os::Event done(Os::EventReset::Manual, false);
        RipRecordingLink link;
        auto* callback = new PKRVobReaderCallback(&done, &link, u"C:\\out.mpg", u"vob:///D:/00_0000");
        // A new callback starts with a count of zero, so this first AddRef takes ownership and the
        // Release at the end of the loop body gives it up.
        EXPECT_EQ(callback->AddRef(), 1u);
        callback->OnProgress(40, 0);
        callback->OnStatus(c.status);
        EXPECT_EQ(callback->LastStatus(), c.status);
        // A wait of 0 just polls: the event has to be signalled by the time OnStatus returns.
        EXPECT_EQ(done.Wait(0), Os::WaitStatus::Signalled);
        EXPECT_EQ(link.RipCodes(), (RipCodes{{100, 0}, {101, 40}, {102, c.reason}}));
        EXPECT_EQ(link.records.back().url, u"vob:///D:/00_0000");
        EXPECT_EQ(callback->Release(), 0u);
    }
}

TEST_F(RipCallbackTest, AnswersItsInterfacesOnly) {
    RipRecordingLink link;
    // There is no event to signal here, as the test asks for interfaces and counts references
    // without reporting any status.
    auto* callback = new PKRRipCallback(nullptr, &link, u"C:\\out.mpg", u"vob:///D:/00_0000");
    callback->AddRef();
    void* object = nullptr;
    EXPECT_EQ(callback->QueryInterface(IID_IZidIraVeaderCallback, &object), S_OK);
    EXPECT_EQ(object, static_cast<IZidIraVeaderCallback*>(callback));
    EXPECT_EQ(callback->QueryInterface(IID_IUnknown, &object), S_OK);
    const IID other{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(callback->QueryInterface(other, &object), E_NOINTERFACE);
    // The pointer still held the IUnknown answer, so a refused query must clear it and not merely
    // leave it alone.
    EXPECT_EQ(object, nullptr);
    // One AddRef and two answered queries make three references; the refused query added none. The
    // releases therefore return 2, 1 and 0.
    EXPECT_EQ(callback->Release(), 2u);
    EXPECT_EQ(callback->Release(), 1u);
    EXPECT_EQ(callback->Release(), 0u);
}

TEST_F(RipCallbackTest, MovesOnlyTheLastFileAndNeverOverAnExistingOne) {
    for (const char* name : {"a.mpg", "b.mpg", "c.mpg"}) {
        // Each file holds its own name, so the content of the target tells which one was moved.
        TestSupport::WriteFileBytes(dRoot + "/" + name, name);
    }
    Os::Event done(Os::EventReset::Manual, false);
    RipRecordingLink link;
    auto* callback = new PKRVobReaderCallback(&done, &link, u"C:\\title.mpg", u"vob:///D:/00_0000");
    callback->AddRef();
    const char16_t* paths[3] = {u"D:\\a.mpg", u"D:\\b.mpg", u"D:\\c.mpg"};
    callback->OnStatus(9);
    // The event is manual reset and stays signalled after OnStatus. Without this the wait below
    // would pass even if OnFilesReady never signalled.
    done.Reset();
    callback->OnFilesReady(3, paths, 0);
    // The 9 from the earlier failure is replaced by 0, so a successful move leaves no stale error
    // status.
    EXPECT_EQ(callback->LastStatus(), 0);
    EXPECT_EQ(done.Wait(0), Os::WaitStatus::Signalled);
    EXPECT_EQ(TestSupport::ReadFileBytes(cRoot + "/title.mpg"), "c.mpg");
    EXPECT_TRUE(std::filesystem::exists(dRoot + "/a.mpg"));
    EXPECT_TRUE(std::filesystem::exists(dRoot + "/b.mpg"));
    EXPECT_FALSE(std::filesystem::exists(dRoot + "/c.mpg"));
    EXPECT_EQ(link.RipCodes(), (RipCodes{{100, 0}, {102, 8}, {103, 0}}));

    // Onto the file now there: only the failure, the file left where the reader wrote it.
    link.records.clear();
    done.Reset();
    // A count of 2 makes b.mpg the last file. Its target is taken by the earlier c.mpg, so this
    // ends in reason 8 with no 103.
    callback->OnFilesReady(2, paths, 0);
    EXPECT_EQ(done.Wait(0), Os::WaitStatus::Signalled);
    EXPECT_EQ(link.RipCodes(), (RipCodes{{102, 8}}));
    EXPECT_EQ(TestSupport::ReadFileBytes(cRoot + "/title.mpg"), "c.mpg");
    EXPECT_TRUE(std::filesystem::exists(dRoot + "/b.mpg"));

    // No files: finished, nothing moved.
    link.records.clear();
    done.Reset();
    // With a count of 0 the null list must not be touched, and the event still has to be signalled
    // or a waiter would hang.
    callback->OnFilesReady(0, nullptr, 0);
    EXPECT_EQ(done.Wait(0), Os::WaitStatus::Signalled);
    EXPECT_EQ(link.RipCodes(), (RipCodes{{103, 0}}));
    callback->OnFinished();
    EXPECT_EQ(callback->Release(), 0u);
}

} // namespace
} // namespace Velmora
