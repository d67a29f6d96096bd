// Tests of the conversion, extraction, encode and DV format shifter result records.
#include "FormatShifter/FormatShifterCommandId.h"
#include "FormatShifter/LConvertCommandResult.h"
#include "FormatShifter/LDvFormatShifterResult.h"
#include "FormatShifter/LEncodeCommandResult.h"
#include "FormatShifter/LExtractCommandResult.h"

#include "CoreKit/LFile.h"
#include "TBaseU/TImage.h"
#include "TestSupport/ScratchFolder.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace Velmora;

// Fills result records through their setters, copies them by construction or assignment, and reads
// the copies back. The extract and encode records hold their payload by shared pointer, so those
// tests watch it through a weak_ptr to see when the last holder lets go. The DV record keeps a
// code, progress and error of its own beside the ones inherited from LCommandResult, and one
// setter call can move several of them together.
TEST(LConvertCommandResult, StartsEmptyAndCopiesEveryField) {
    LConvertCommandResult result(FORMAT_SHIFTER_COMMAND_ID);
    EXPECT_EQ(result.GetCommandId(), 12000);
    EXPECT_EQ(result.GetResult(), COMMAND_RESULT_STARTED);
    EXPECT_EQ(result.GetMediaConvertInfoID(), 0u);
    EXPECT_EQ(result.GetAssetItemID(), 0u);
    EXPECT_EQ(result.GetAsestItemInfoID(), 0u);
    result.SetMediaConvertInfoID(7);
    // The largest 32-bit value shows that an id passes through setter, copy and getter without
    // being narrowed.
    result.SetAssetItemID(0xFFFFFFFFu);
    result.SetAssetItemInfoID(9);
    result.SetResult(COMMAND_RESULT_COMPLETED);
    result.SetProgress(100);
    const LConvertCommandResult copy(result);
    // Built with a different command id, so the 12000 read back in the loop can only have come
    // from the assignment.
    LConvertCommandResult assigned(static_cast<LCommandId>(1));
    assigned = result;
    for (const LConvertCommandResult* r : std::vector<const LConvertCommandResult*>{&copy, &assigned}) {
        EXPECT_EQ(r->GetCommandId(), 12000);
        EXPECT_EQ(r->GetResult(), COMMAND_RESULT_COMPLETED);
        EXPECT_EQ(r->GetProgress(), 100u);
        EXPECT_EQ(r->GetMediaConvertInfoID(), 7u);
        EXPECT_EQ(r->GetAssetItemID(), 0xFFFFFFFFu);
        EXPECT_EQ(r->GetAsestItemInfoID(), 9u);
    }
}

TEST(LExtractCommandResult, CopiesShareThePictureAndTheLastHolderFreesIt) {
    std::weak_ptr<TImage> watch;
    // Lives outside the block, so the picture can outlast both records.
    std::shared_ptr<TImage> taken;
    {
        auto record = std::make_unique<LExtractCommandResult>(FORMAT_SHIFTER_COMMAND_ID);
        EXPECT_EQ(record->GetExtractImage(), nullptr);
        auto picture = std::make_shared<TImage>();
        ASSERT_TRUE(picture->Create(80, 45, TPixelFormatRGB24));
        watch = picture;
        // The test gives up its own share here; from now on the records, and later `taken`, are
        // the owners.
        record->SetExtractImage(std::move(picture));
        record->SetResult(COMMAND_RESULT_COMPLETED);
        // An observer keeps a copy of the record; the synchronous caller takes the picture.
        const LExtractCommandResult observed(*record);
        EXPECT_EQ(observed.GetExtractImage(), record->GetExtractImage());
        taken = record->GetExtractImage();
        // The original goes while its copy is still in scope, so the next check reads the picture
        // through the copy's own share.
        record.reset();
        EXPECT_TRUE(observed.GetExtractImage()->IsValid());
    }
    // Both records are gone: the picture lives on with the caller who took it, and goes with it.
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(taken->GetWidth(), 80);
    // Drops the last share. A reference left behind by either record would keep the weak pointer
    // from expiring.
    taken.reset();
    EXPECT_TRUE(watch.expired());
}

TEST(LExtractCommandResult, AssignmentReplacesThePicture) {
    LExtractCommandResult first(FORMAT_SHIFTER_COMMAND_ID);
    LExtractCommandResult second(FORMAT_SHIFTER_COMMAND_ID);
    auto one = std::make_shared<TImage>();
    std::weak_ptr<TImage> watch = one;
    first.SetExtractImage(std::move(one));
    // The right-hand side holds no picture, so the assignment has to release the one in `first`
    // and leave null. The weak pointer then expires although both records are still in scope.
    first = second;
    EXPECT_EQ(first.GetExtractImage(), nullptr);
    EXPECT_TRUE(watch.expired());
}

TEST(LEncodeCommandResult, ACopyKeepsTheItemAliveAfterTheOriginalIsGone) {
    // The item interface is only declared here: a stand-in object owns the lifetime.
    auto owner = std::make_shared<int>(5);
    std::weak_ptr<int> watch = owner;
    auto copy = std::make_unique<LEncodeCommandResult>(static_cast<LCommandId>(1));
    {
        LEncodeCommandResult original(FORMAT_SHIFTER_COMMAND_ID);
        EXPECT_EQ(original.GetAssetItem(), nullptr);
        // The aliasing constructor shares ownership with `owner` but stores a null item pointer,
        // so the lifetime can be followed without a complete ILAssetItem type.
        original.SetAssetItem(std::shared_ptr<ILAssetItem>(owner, nullptr));
        // Leaves the share inside `original` as the only one, so later counts see nothing but the
        // records and what they return.
        owner.reset();
        *copy = original;
        const LEncodeCommandResult constructed(original);
        // Three records and the pointer just returned share the one item.
        EXPECT_EQ(constructed.GetAssetItem().use_count(), 4);
    }
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(copy->GetCommandId(), 12000);
    copy->SetAssetItem(nullptr);
    EXPECT_TRUE(watch.expired());
}

TEST(LDvFormatShifterResult, ReportsThroughItsOwnFieldsOnly) {
    LDvFormatShifterResult result;
    EXPECT_EQ(result.GetCommandId(), 12000);
    EXPECT_EQ(result.GetID(), LDvFormatShifterResult::COMMAND_ID_NONE);
    EXPECT_EQ(result.GetResult(), LDvFormatShifterResult::NOTIFY_NONE);
    EXPECT_EQ(result.GetProgress(), 0u);
    EXPECT_EQ(result.GetError(), LDvFormatShifterResult::ERROR_NONE);
    EXPECT_TRUE(result.GetOutputVideoFile().IsNullFile());

    // Reporting progress also switches the result code from NOTIFY_NONE to NOTIFY_PROGRESS; no
    // second call is needed.
    result.SetProgress(42);
    EXPECT_EQ(result.GetResult(), LDvFormatShifterResult::NOTIFY_PROGRESS);
    EXPECT_EQ(result.GetProgress(), 42u);

    const std::string folder = TestSupport::MakeScratchFolder("dv");
    const LFile video(Velmora::Os::Utf8ToUtf16(folder + "/out.m2v").c_str(), 0);
    const LFile audio(Velmora::Os::Utf8ToUtf16(folder + "/out.wav").c_str(), 0);
    // One call stores both files, sets the code to completed and lifts progress from 42 to 100.
    result.SetOutputFile(video, audio);
    EXPECT_EQ(result.GetResult(), LDvFormatShifterResult::NOTIFY_COMPLETED);
    EXPECT_EQ(result.GetProgress(), 100u);
    EXPECT_EQ(result.GetError(), LDvFormatShifterResult::ERROR_NONE);

    // A failure after completion takes progress from 100 back to 0 but keeps both output files, so
    // the presence of files does not tell whether the run succeeded.
    result.SetCode(LDvFormatShifterResult::NOTIFY_FAILED, LDvFormatShifterResult::ERROR_RENDER_INCOMPLETE);
    EXPECT_EQ(result.GetResult(), LDvFormatShifterResult::NOTIFY_FAILED);
    EXPECT_EQ(result.GetError(), LDvFormatShifterResult::ERROR_RENDER_INCOMPLETE);
    EXPECT_EQ(result.GetProgress(), 0u);
    EXPECT_TRUE(result.GetOutputVideoFile() == video);
    EXPECT_TRUE(result.GetOutputAudioFile() == audio);

    // The inherited report never moves.
    const LCommandResult& base = result;
    // Called through the base type, this reads the inherited code, which stays STARTED while the
    // same object answers NOTIFY_FAILED through its own type. Observers of this record must
    // therefore use the derived type.
    EXPECT_EQ(base.GetResult(), COMMAND_RESULT_STARTED);
    EXPECT_EQ(base.GetProgress(), 0u);

    const LDvFormatShifterResult copy(result);
    LDvFormatShifterResult assigned;
    assigned = result;
    for (const LDvFormatShifterResult* r : std::vector<const LDvFormatShifterResult*>{&copy, &assigned}) {
        EXPECT_EQ(r->GetResult(), LDvFormatShifterResult::NOTIFY_FAILED);
        EXPECT_EQ(r->GetError(), LDvFormatShifterResult::ERROR_RENDER_INCOMPLETE);
        EXPECT_TRUE(r->GetOutputVideoFile() == video);
    }
}

} // namespace
