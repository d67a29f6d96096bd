// The controller manager's hold on the two recorders: the DVD-VR writer wrapper (what a recording hands
// the writer manager, restarts, the disc query it refuses while recording, its place in the release
// order) and the HD data-disc creator's wrapper.
#include "ControllerManager.h"
#include "HdvDiscComposerWrapper.h"
#include "RecordingFakes.h"
#include "VRWriterManager.h"

#include "CoreKit/Exceptions.h"
#include "QelThread/QelObserver.h"
#include "Utility/LDvdProgramInfoList.h"

#include <gtest/gtest.h>

namespace {

using namespace Velmora;
using Lines = std::vector<std::string>;

// The update does nothing: the tests only check when this observer is attached and detached, not
// what it hears.
struct NoteObserver : QelObserver {
    void update(QelObservable&, void*) override {}
};

// A writer whose disc read fails with an exception.
struct FailingReadWriter : FlowTest::FakeRecWriter {
    using FakeRecWriter::FakeRecWriter;
    int GetProgramInfo(uint64_t&, int&, LDvdProgramInfoList&) override {
        // Logged before the throw, so a test can see the read was reached and what was cleaned up
        // after it.
        log.Add("writer read programs");
        throw IllegalStateException("FailingReadWriter::GetProgramInfo");
    }
};

// Fixture that routes both recorders into one call log. The factories log each creation as well,
// so a test can tell a new writer from a reused one and see where the creation falls among the
// other calls.
class RecorderHold : public ::testing::Test {
protected:
    RecorderHold() {
        factories = packages.Factories();
        // The lambda captures the fixture, and each fake gets a reference to its log. The managers
        // under test are locals of the test bodies, so they are gone before the log is destroyed.
        factories.recDiscScribe = [this] {
            calls.Add("make writer");
            return new FlowTest::FakeRecWriter(calls);
        };
        factories.hdvDiscComposer = [this](ILBurnerKeeper&) {
            calls.Add("make composer");
            return new FlowTest::FakeComposer(calls);
        };
    }
    FlowTest::FakePackages packages;
    FlowTest::CallLog calls;
    PackageFactories factories;
    NoteObserver observer;
};

// The setters only store their values. The writer is made by StartRecording, which hands over the
// stored values before it starts the writer; that is why "make writer" is the first entry although
// six setters ran before it.
TEST_F(RecorderHold, ARecordingHandsTheWriterItsValuesAndStarts) {
    VRWriterManager writer(factories.recDiscScribe);
    EXPECT_EQ(writer.GetBitRate(), 4000000);
    EXPECT_EQ(writer.GetValue(), 0);
    EXPECT_EQ(writer.GetLimit(), 0x0FFFFFFF);
    EXPECT_EQ(writer.GetRateFactor(), 1.0);
    EXPECT_FALSE(writer.GetFlag());
    EXPECT_TRUE(writer.GetDiscName().IsEmpty());

    writer.SetDiscName(LString(u"Holiday"));
    writer.SetBitRate(6000000);
    writer.SetValue(3600000);
    writer.SetLimit(5540);
    writer.SetRateFactor(2.0);
    writer.SetFlag(true);
    EXPECT_EQ(writer.StartRecording(&observer, true), 0);
    // The whole list is compared, so the order counts: the observer is attached first and "writer
    // start" comes last, after every value. The limit 5540 arrives as the speed and the value
    // 3600000 as the duration.
    EXPECT_EQ(calls.Entries(),
              (Lines{"make writer", "writer add observer", "writer character set 17", "writer disc name '' 'Holiday'",
                     "writer rate factor 2.000000", "writer speed 5540", "writer bit rate 6000000",
                     "writer duration 3600000", "writer wait for files 1", "writer mode 0", "writer start"}));

    calls.Clear();
    // Puts the stored limit and rate factor back to their defaults. The log was cleared just
    // before and the list below has no entry for it, so the running writer isn't told.
    writer.ResetLimits();
    EXPECT_EQ(writer.GetLimit(), 0x0FFFFFFF);
    EXPECT_EQ(writer.GetRateFactor(), 1.0);
    const LVideoSource source = FlowTest::ScratchMovie("tape.m2t");
    const std::string tape = FlowTest::Utf8(source.GetSourceFile().GetPathName());
    writer.AddCaptureFile(source.GetSourceFile().GetPathName());
    // The disc name stored before the start is still there after ResetLimits: the source reaches
    // the writer as "named Holiday".
    writer.PassDiscName(source);
    writer.Signal();
    EXPECT_EQ(writer.Abort(), 0);
    writer.WaitIdle();
    EXPECT_EQ(calls.Entries(), (Lines{"writer add file " + tape, "writer source " + tape + " named Holiday with entry points",
                                      "writer finish input", "writer abort", "writer wait"}));
}

// The second argument of StartRecording decides about an existing writer: true releases it and
// makes a new one, false records again with the same one.
TEST_F(RecorderHold, RestartGivesUpTheWriterAndKeepingItOnlyChangesItsObserver) {
    VRWriterManager writer(factories.recDiscScribe);
    writer.StartRecording(&observer, true);
    calls.Clear();
    writer.StartRecording(&observer, false);
    EXPECT_EQ(calls.With("make").size(), 0u) << "the same writer records again";
    // The old observers are removed before the new one is added even when the writer stays, so a
    // restart doesn't leave the previous observer attached.
    EXPECT_EQ(calls.Entries().at(0), "writer remove observers");
    EXPECT_EQ(calls.Entries().at(1), "writer add observer");

    calls.Clear();
    // With true, the old writer is detached and released before the factory runs again, so the two
    // never exist side by side.
    writer.StartRecording(nullptr, true);
    EXPECT_EQ(calls.Entries().at(0), "writer remove observers");
    EXPECT_EQ(calls.Entries().at(1), "writer release");
    EXPECT_EQ(calls.Entries().at(2), "make writer");
    EXPECT_FALSE(calls.Has("writer add observer")) << "no observer was given";

    calls.Clear();
    writer.FinalizeVRWriter();
    EXPECT_EQ(calls.Entries(), (Lines{"writer remove observers", "writer release"}));
    EXPECT_FALSE(writer.HasWriter());
    // A second finalize finds no writer and logs nothing; the count stays at the two entries of
    // the first.
    writer.FinalizeVRWriter();
    EXPECT_EQ(calls.Entries().size(), 2u);
}

// No recording was started, so there is no writer to pass these calls to. They don't make one
// either: the log stays empty, without even "make writer". Abort still answers 0 and the program
// count is 99.
TEST_F(RecorderHold, WithoutAWriterEveryOperationDoesNothing) {
    VRWriterManager writer(factories.recDiscScribe);
    const LVideoSource source = FlowTest::ScratchMovie("tape.m2t");
    writer.AddCaptureFile(LString(u"/capture/tape.m2t"));
    writer.PassDiscName(source);
    writer.Signal();
    writer.WaitIdle();
    EXPECT_EQ(writer.Abort(), 0);
    EXPECT_TRUE(calls.Entries().empty());
    EXPECT_EQ(writer.GetMaxProgramCount(), 99u);
}

// ReadDiscPrograms makes a writer for the one query and releases it before returning, so HasWriter
// is false afterwards. While a recording holds a writer, the query answers 346003 and leaves that
// writer alone.
TEST_F(RecorderHold, TheDiscIsReadWithAWriterOfItsOwnAndNotWhileOneRecords) {
    VRWriterManager writer(factories.recDiscScribe);
    uint64_t freeSpace = 0;
    int videoSystem = 0;
    LDvdProgramInfoList programs;
    EXPECT_EQ(writer.ReadDiscPrograms(freeSpace, videoSystem, programs), 0);
    EXPECT_EQ(freeSpace, 1234u);
    EXPECT_EQ(videoSystem, 1);
    EXPECT_EQ(calls.Entries(), (Lines{"make writer", "writer read programs", "writer remove observers", "writer release"}));
    EXPECT_FALSE(writer.HasWriter());

    writer.StartRecording(&observer, true);
    // Cleared after the start, so the empty log below proves that the refused query neither made a
    // second writer nor called the recording one.
    calls.Clear();
    EXPECT_EQ(writer.ReadDiscPrograms(freeSpace, videoSystem, programs), 346003);
    EXPECT_TRUE(calls.Entries().empty());

    // A factory that yields no writer is handled in two ways: the query reports it with the same
    // 346003 as a refusal, while StartRecording throws.
    VRWriterManager none([] { return nullptr; });
    EXPECT_EQ(none.ReadDiscPrograms(freeSpace, videoSystem, programs), 346003);
    try {
        none.StartRecording(&observer, true);
        // Reached only if StartRecording returns normally; without it a missing exception would
        // let the test pass.
        ADD_FAILURE() << "no exception";
    } catch (const OutOfMemoryException& error) {
        EXPECT_STREQ(error.what(), "VRWriterManager::InitializeVRWriter");
    }
}

TEST_F(RecorderHold, AFailedDiscReadGivesTheQuerysWriterBack) {
    VRWriterManager writer([this]() -> ILRecDiscScribeManager* {
        calls.Add("make writer");
        return new FailingReadWriter(calls);
    });
    uint64_t freeSpace = 0;
    int videoSystem = 0;
    LDvdProgramInfoList programs;
    // The exception goes through to the caller, but the temporary writer is cleaned up on the way:
    // the log below has the same four entries as a successful read.
    EXPECT_THROW(writer.ReadDiscPrograms(freeSpace, videoSystem, programs), IllegalStateException);
    EXPECT_EQ(calls.Entries(), (Lines{"make writer", "writer read programs", "writer remove observers", "writer release"}));
    EXPECT_FALSE(writer.HasWriter()) << "a recording can still make its own";
}

TEST_F(RecorderHold, TheWriterGoesAfterEveryOtherManager) {
    // Copies each entry of the packages' own log into the recorder log. Only a single list can
    // show the order between the managers' releases and the writer's.
    packages.log.onEntry = [this](const std::string& entry) { calls.Add(entry); };
    {
        ControllerManager controllers(factories);
        controllers.GetVRWriterManager().StartRecording(&observer, true);
        // Drops everything from construction and start, so what follows comes from the destruction
        // of the controller manager at the end of this block.
        calls.Clear();
    }
    const Lines entries = calls.Entries();
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[entries.size() - 3], "release assetitems");
    EXPECT_EQ(entries[entries.size() - 2], "writer remove observers");
    EXPECT_EQ(entries.back(), "writer release");
}

// The wrapper makes its creator on request, not in its constructor, and keeps it until it is
// destroyed. The inner block ends the wrapper's life while the controller manager lives on.
TEST_F(RecorderHold, TheCreatorIsMadeOnceWatchedAndReleasedWithItsWrapper) {
    ControllerManager controllers(factories);
    {
        HdvDiscComposerWrapper wrapper(controllers, observer);
        EXPECT_EQ(wrapper.GetHdvDiscComposer(), nullptr);
        wrapper.CreateHdvDiscComposer();
        // The second call must change nothing: the log shows one "make composer" and the observer
        // count stays 1.
        wrapper.CreateHdvDiscComposer();
        auto* composer = static_cast<FlowTest::FakeComposer*>(wrapper.GetHdvDiscComposer());
        ASSERT_NE(composer, nullptr);
        composer->expectedStructure = &controllers.GetDvdStructManager();
        EXPECT_EQ(composer->observers.countObservers(), 1);
        EXPECT_TRUE(packages.log.Has("create burner")) << "the creator works over the drive manager";
        wrapper.StartEstimation();
        EXPECT_EQ(calls.Entries(), (Lines{"make composer", "composer add observer", "composer estimate structure 0"}));
        calls.Clear();
    }
    // The wrapper's destructor detaches the observer before it releases the creator.
    EXPECT_EQ(calls.Entries(), (Lines{"composer remove observer", "composer release"}));

    // Changed before the second controller manager is built, so that one gets a factory without a
    // creator.
    factories.hdvDiscComposer = [](ILBurnerKeeper&) { return nullptr; };
    ControllerManager without(factories);
    HdvDiscComposerWrapper wrapper(without, observer);
    try {
        // No creator was requested here. StartEstimation tries to make one itself, which is why
        // the exception text names the creation and not the estimation.
        wrapper.StartEstimation();
        ADD_FAILURE() << "no exception";
    } catch (const OutOfMemoryException& error) {
        EXPECT_STREQ(error.what(), "HdvDiscComposerWrapper::createHdvDiscComposer, m_pHdvDiscComposer");
    }
    // Destroying is allowed when no creator is held, as after the failed creation above.
    wrapper.DestroyHdvDiscComposer();
}

} // namespace
