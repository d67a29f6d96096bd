// The node base: parents, the modified mark, copies, identity and the index questions.
#include "StructCut.h"
#include "StructCutList.h"
#include "StructMediaUnit.h"
#include "StructMediaUnitList.h"
#include "TestDoubles.h"

#include "DiscLayout/ILStructMediaUnitList.h"

#include "CoreKit/Exceptions.h"

#include <gtest/gtest.h>

#include <functional>

namespace Velmora::Testing {
namespace {

using NodeBaseTest = ModelTest;

// Questions about place are passed up to the parent, and with no parent they end in an exception,
// not in a default index. The parent and the spare flag can still be read.
TEST_F(NodeBaseTest, NodeWithoutParentAnswersNoIndexQuestion) {
    StructMediaUnit unit(nullptr);
    EXPECT_EQ(unit.GetParent(), nullptr);
    EXPECT_FALSE(unit.IsSpareFlagSet());
    expectThrowWith<NoSuchElementException>([&] { unit.getThemeMenuType(); }, "StructBase::getThemeMenuType");
    const std::function<void()> questions[] = {
        [&] { unit.getListIndex(&unit); },
        [&] { unit.getContentIndex(&unit); },
        [&] { unit.getMenuGroupIndex(&unit); },
        [&] { unit.getMenuIndex(&unit); },
    };
    // All four index questions give the same text, which names getListIndex whichever one was
    // asked. A plain try block is used because the message is checked as well as the type.
    for (const auto& question : questions) {
        try {
            question();
            ADD_FAILURE() << "no exception";
        } catch (const NoSuchElementException& e) {
            EXPECT_STREQ(e.what(), "StructBase::getListIndex");
        }
    }
}

TEST_F(NodeBaseTest, ModifiedMarkClimbsToTheListAndClearStaysLocal) {
    StructCutList list(nullptr, StructCutList::UnlimitedCutCount);
    auto* cut = new StructCut(nullptr);
    // The test never deletes the cut after this. It is left to the list, which makes it the child
    // through which marks climb.
    list.AddStructCut(cut);
    cut->AddMediaUnitFromMedia(MakeVideo(u"/m/a.mpg", 0, 10000), nullptr);
    auto* unit = dynamic_cast<StructMediaUnit*>(cut->GetMediaUnit(0));
    list.ClearModified();
    cut->ClearModified();
    unit->ClearModified();

    // One call on the lowest node must reach the cut and the list through the parent links. All
    // three were cleared before, so no mark can be left over from building the tree.
    unit->SetModified();
    EXPECT_TRUE(unit->IsModified());
    EXPECT_TRUE(cut->IsModified());
    EXPECT_TRUE(list.IsModified());
    EXPECT_EQ(list.GetParent(), nullptr);

    // Clearing does not go down the tree. To unmark everything, each node has to be cleared, and
    // an unmarked list does not prove that its cuts are unmarked.
    list.ClearModified();
    EXPECT_FALSE(list.IsModified());
    EXPECT_TRUE(cut->IsModified());
    EXPECT_TRUE(unit->IsModified());
}

// A copy starts out modified and takes over neither the selection nor the identity of its source.
// IsSameNode compares nodes, not contents, and answers false for null.
TEST_F(NodeBaseTest, CopyIsModifiedButNotSelectedAndIsAnotherNode) {
    StructMediaUnit source(nullptr, MakeVideo(u"/m/a.mpg", 0, 1000), nullptr, LMpegConversionState());
    source.SetSelected();
    ASSERT_TRUE(source.IsModified());
    std::unique_ptr<StructMediaUnit> copy(source.Clone());
    EXPECT_TRUE(copy->IsModified());
    EXPECT_FALSE(copy->IsSelected());
    EXPECT_FALSE(copy->IsSameNode(&source));
    EXPECT_TRUE(source.IsSameNode(&source));
    EXPECT_FALSE(source.IsSameNode(nullptr));
}

TEST_F(NodeBaseTest, CopiedUnitHoldsClonesOfItsItemsAndDropsNonAudioClones) {
    auto video = MakeVideo(u"/m/a.mpg", 0, 1000);
    StructMediaUnit withAudio(nullptr, video, MakeAudio(u"/m/a.wav", 0, 1000), LMpegConversionState());
    std::unique_ptr<StructMediaUnit> copy(withAudio.Clone());
    // The item is cloned, so the copy holds another object with the same path. Changes to its span
    // then do not reach the source unit.
    EXPECT_NE(copy->GetMediaItem(), video);
    EXPECT_EQ(copy->GetMediaItem()->GetPathName(), video->GetPathName());
    EXPECT_NE(copy->GetAudioItem(), nullptr);
    EXPECT_NE(copy->GetAudioItem(), withAudio.GetAudioItem());

    // An audio slot that holds a movie item is not an audio item: the copy keeps none.
    StructMediaUnit movieAsAudio(nullptr, video, MakeVideo(u"/m/b.mpg", 0, 1000), LMpegConversionState());
    std::unique_ptr<StructMediaUnit> second(movieAsAudio.Clone());
    EXPECT_EQ(second->GetAudioItem(), nullptr);
}

// A copy held by a media-unit list has no parent: its marks reach no tree, and the tree it was
// copied from may go first.
TEST_F(NodeBaseTest, UnitCopiedIntoAMediaUnitListMarksNoOtherTree) {
    ILStructMediaUnitList* units = ILStructMediaUnitList::Create();
    ASSERT_NE(units, nullptr);
    {
        // The inner block ends the life of the list and its cut while units is still in use. That
        // order is what the last check depends on.
        StructCutList list(nullptr, StructCutList::UnlimitedCutCount);
        auto* cut = new StructCut(nullptr);
        list.AddStructCut(cut);
        cut->AddMediaUnitFromMedia(MakeVideo(u"/m/a.mpg", 0, 10000), nullptr);
        // The unit is taken by reference and copied, so the cut keeps its own. The copy has no
        // parent, and therefore marking it reaches neither the cut nor the list.
        units->AddMediaUnit(*cut->GetMediaUnit(0));
        list.ClearModified();
        cut->ClearModified();

        ILStructMediaUnit* copy = units->GetMediaUnit(0);
        EXPECT_EQ(copy->GetParent(), nullptr);
        copy->SetModified();
        EXPECT_FALSE(cut->IsModified());
        EXPECT_FALSE(list.IsModified());
    }
    // The tree is gone; the copy still works.
    units->GetMediaUnit(0)->SetModified();
    EXPECT_TRUE(units->GetMediaUnit(0)->IsModified());
    units->Release();
}

} // namespace
} // namespace Velmora::Testing
