// Tests of the still manager's still lists, still edits and the trash.
#include "PhotoKeeperDoubles.h"

#include "PhotoKeeper/ILPhotoKeeper.h"
#include "PhotoKeeper/PhotoKeeperCommandId.h"

#include "CoreKit/Exceptions.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructSlideShow.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILStructStillList.h"

#include <string>

namespace Velmora::Testing {
namespace {

using EditingTest = PhotoKeeperTest;

std::string Names(ILStructStillList* list) {
    std::string names;
    for (unsigned i = 0; i < list->GetStillCount(); ++i) {
        const std::u16string& path = list->GetStructStill(i)->GetPathName().Text();
        names += static_cast<char>(path[path.size() - 5]);
    }
    return names;
}

void Select(ILStructStillList* list, const std::string& names) {
    for (unsigned i = 0; i < list->GetStillCount(); ++i) {
        ILStructStill* still = list->GetStructStill(i);
        const std::u16string& path = still->GetPathName().Text();
        if (names.find(static_cast<char>(path[path.size() - 5])) != std::string::npos) {
            still->SetSelected();
        } else {
            still->ClearSelected();
        }
    }
}

TEST_F(EditingTest, ANewListGetsAFreeNameAndTheDefaultTransition) {
    EXPECT_EQ(keeper->AddStillList(), 1u);
    ILStructStillList* first = structure->GetStillList(0);
    EXPECT_EQ(first->GetName(), u"SlideShow 1");
    ILStructSlideShow* show = first->GetSlideShow();
    ASSERT_NE(show, nullptr);
    EXPECT_TRUE(show->IsUseTransition());
    EXPECT_TRUE(show->IsRandomTransitionMode());
    EXPECT_EQ(show->GetTransitionKind(), 1);
    EXPECT_EQ(show->GetTransitionGuid(), LGuid(kDefaultTransition));
    EXPECT_EQ(show->GetPluginGuid(), LGuid(MakeGuid(0xABCD)));
    EXPECT_EQ(show->GetLongestTransitionTime(), 2000);
    keeper->SetRandomTransition(false);
    EXPECT_EQ(show->GetEffectiveTransitionTime(), 2000);

    keeper->ChangeStillListName(u"SlideShow 2");
    EXPECT_EQ(keeper->AddStillList(), 2u);
    EXPECT_EQ(structure->GetStillList(1)->GetName(), u"SlideShow 1");
    EXPECT_EQ(keeper->AddStillList(), 3u);
    EXPECT_EQ(structure->GetStillList(2)->GetName(), u"SlideShow 3");
    EXPECT_EQ(keeper->GetSelectedStillListIndex(), 2u);
}

TEST_F(EditingTest, WithoutTheDefaultEffectTransitionsStayOffAndRandom) {
    UseEffects({{MakeGuid(1), u"Fade", 1000}, {MakeGuid(2), u"Cut", 3000}});
    keeper->AddStillList();
    ILStructSlideShow* show = structure->GetStillList(0)->GetSlideShow();
    EXPECT_FALSE(show->IsUseTransition());
    EXPECT_TRUE(show->IsRandomTransitionMode());
    EXPECT_EQ(show->GetTransitionKind(), 0);
    EXPECT_EQ(show->GetEffectiveTransitionTime(), 2000); // the average of the random choice
}

TEST_F(EditingTest, ListIndexesOutOfRangeThrowWithTheManagersName) {
    keeper->AddStillList();
    try {
        keeper->GetStillList(1);
        FAIL();
    } catch (const ArrayIndexOutOfBoundsException& error) {
        EXPECT_STREQ(error.what(), "PhotoKeeper::GetStillList");
    }
    EXPECT_THROW(keeper->SelectStillList(1), ArrayIndexOutOfBoundsException);
}

TEST_F(EditingTest, TheSelectedListIsMadeWhenThereIsNone) {
    ILStructStillList* list = keeper->GetSelectedStillList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(structure->GetStillListCount(), 1u);
    EXPECT_EQ(structure->GetSelectedStillList(), list);
}

TEST_F(EditingTest, SelectedStillsMoveAsABlock) {
    const struct {
        unsigned target;
        const char* expected;
    } cases[] = {{2, "ABDCE"}, {0, "BDACE"}, {5, "ACEBD"}, {4, "ACBDE"}};
    for (const auto& c : cases) {
        structure->ClearStructure();
        ILStructStillList* list = ListOf(5);
        Select(list, "BD");
        keeper->ChangeSelectedStillOrder(c.target);
        EXPECT_EQ(Names(list), c.expected) << "target " << c.target;
    }
}

TEST_F(EditingTest, RotationWrapsAndKeepsTheSignOfTheSum) {
    ILStructStillList* list = ListOf(2);
    list->GetStructStill(0)->SetRotation(2700);
    Select(list, "A");
    keeper->RotateStills(900);
    EXPECT_EQ(list->GetStructStill(0)->GetRotation(), 0);
    EXPECT_EQ(list->GetStructStill(1)->GetRotation(), 0);
    keeper->RotateStills(-900);
    // The structure keeps rotations within one turn, so -900 is stored as 2700.
    EXPECT_EQ(list->GetStructStill(0)->GetRotation(), 2700);
}

TEST_F(EditingTest, RestoringIntoANearlyFullListTakesTheLastOfTheTrash) {
    ILStructStillList* list = ListOf(5);
    Select(list, "ABCDE");
    keeper->RemoveStills();
    ILStructStillList* trash = structure->GetTrashStillList();
    ASSERT_EQ(trash->GetStillCount(), 5u);
    EXPECT_EQ(list->GetStillCount(), 0u);
    for (unsigned i = 0; i < 97; ++i) {
        list->MakeStructStill(std::make_shared<FakePicture>(500 + i, LFile(), nullptr, LVideoTimeSpan()));
    }
    for (unsigned i = 0; i < trash->GetStillCount(); ++i) {
        trash->GetStructStill(i)->SetSelected();
    }
    keeper->RestoreStills();
    EXPECT_EQ(list->GetStillCount(), 99u);
    ASSERT_EQ(trash->GetStillCount(), 3u);
    EXPECT_EQ(Names(trash), "EDC"); // removed from the last still to the first
}

TEST_F(EditingTest, DeletingTrashStillsCompletesAndOtherCommandsStayStarted) {
    ILStructStillList* list = ListOf(3);
    Select(list, "AC");
    keeper->RemoveStills();
    EXPECT_EQ(Names(list), "B");
    EXPECT_EQ(recorder.Results().back().GetResult(), COMMAND_RESULT_STARTED);
    EXPECT_EQ(recorder.Results().back().GetCommandId(), PHOTOKEEPER_REMOVE_STILLS);
    structure->GetTrashStillList()->GetStructStill(0)->SetSelected();
    structure->GetTrashStillList()->GetStructStill(1)->ClearSelected();
    keeper->DeleteStills();
    EXPECT_EQ(recorder.Results().back().GetResult(), COMMAND_RESULT_COMPLETED);
    EXPECT_EQ(structure->GetTrashStillList()->GetStillCount(), 1u);
    keeper->EmptyStillTrash();
    EXPECT_EQ(structure->GetTrashStillList()->GetStillCount(), 0u);
}

TEST_F(EditingTest, CommandsOnTheSelectedListFailWithoutOne) {
    keeper->SortStillsByName();
    keeper->ChangeStillOrder(0, 1);
    keeper->RotateStills(900);
    const auto results = recorder.Results();
    ASSERT_EQ(results.size(), 3u);
    for (const auto& result : results) {
        EXPECT_EQ(result.GetResult(), COMMAND_RESULT_FAILED);
    }
    EXPECT_EQ(structure->GetStillListCount(), 0u);
}

TEST_F(EditingTest, DeletingAListSelectsItsNeighbourAndTrashesItsStills) {
    ListOf(2);
    ListOf(1);
    ListOf(1);
    EXPECT_EQ(keeper->DeleteStillList(2), 1u);
    EXPECT_EQ(keeper->GetSelectedStillListIndex(), 1u);
    EXPECT_EQ(structure->GetTrashStillList()->GetStillCount(), 1u);
    EXPECT_EQ(keeper->DeleteStillList(5), 2u);
    keeper->DeleteStillList(0);
    EXPECT_EQ(keeper->DeleteStillList(0), 0u);
    EXPECT_EQ(structure->GetSelectedStillList(), nullptr);
    EXPECT_EQ(structure->GetTrashStillList()->GetStillCount(), 4u);
}

TEST_F(EditingTest, SelectedStillsMoveToAnotherList) {
    ILStructStillList* first = ListOf(4);
    ILStructStillList* second = ListOf(0);
    keeper->SelectStillList(0);
    Select(first, "BC");
    keeper->ChangeStillListForStills(1);
    EXPECT_EQ(Names(first), "AD");
    EXPECT_EQ(Names(second), "BC");
}

} // namespace
} // namespace Velmora::Testing
