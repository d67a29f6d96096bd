// Links: titles and indices of every target kind, the factories, and targets deleted elsewhere.
#include "CutListKeeper.h"
#include "GlyphButton.h"
#include "GlyphEffectText.h"
#include "MenuTestDoubles.h"
#include "StillListKeeper.h"
#include "StructCut.h"
#include "StructCutList.h"
#include "StructLinkInfo.h"
#include "StructMediaUnit.h"
#include "StructMenu.h"
#include "StructMenuGroup.h"
#include "StructMenuGroupCategory.h"
#include "StructSlideShow.h"
#include "StructStill.h"
#include "StructTransitionUnit.h"

#include "DiscLayout/ILGlyphVideo.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructSlideShow.h"

#include "CoreKit/Exceptions.h"
#include "Utility/LGuid.h"
#include "Utility/LVideoTime.h"

#include <gtest/gtest.h>

#include <functional>

namespace Velmora::Testing {
namespace {

// Two titles (the second with two chapters), two albums (the second with three stills and a slide
// show) and a category with two groups (the second with two menus), all named.
class LinkWorld {
public:
    LinkWorld() {
        titles.MakeCutList();
        titles.MakeCutList();
        title().SetCutListName(u"Summer");
        title().MakeStructCut();
        title().MakeStructCut();
        title().GetStructCut(1)->SetCaptionTitle(u"Beach");
        albums.MakeStillList();
        albums.MakeStillList();
        album().SetName(u"Garden");
        for (const char16_t* path : {u"/p/1.jpg", u"/p/2.jpg", u"/p/3.jpg"}) {
            album().MakeStructStill(MakePicture(path));
        }
        album().GetStructStill(2)->SetCaption(u"Rose");
        album().CreateSlideShow();
        category->CreateStructMenuGroup(chapterKind);
        StructMenuGroup* group = category->CreateStructMenuGroup(chapterKind);
        group->SetHeadingText(u"Chapters");
        group->CreateStructMenu(nullptr, nullptr, Rect(0, 0, 1, 1), style);
        group->CreateStructMenu(nullptr, nullptr, Rect(0, 0, 1, 1), style);
    }

    StructCutList& title() { return titles.cutListAt(1); }
    StructBase& chapter() { return dynamic_cast<StructBase&>(*title().GetStructCut(1)); }
    StructStillList& album() { return albums.stillListAt(1); }
    StructBase& still() { return album().stillAt(2); }
    StructBase& slideShow() { return dynamic_cast<StructBase&>(*album().GetSlideShow()); }
    StructMenuGroup& group() { return dynamic_cast<StructMenuGroup&>(*category->GetStructMenuGroup(1)); }
    StructBase& menu() { return dynamic_cast<StructBase&>(*group().GetStructMenu(1)); }

    const int chapterKind = MENU_GROUP_CHAPTER;
    const int folderKind = MENU_GROUP_CHAPTER_GROUP;
    LTextProperty style;
    CutListKeeper titles;
    StillListKeeper albums;
    std::unique_ptr<StructMenuGroupCategory> category =
        std::make_unique<StructMenuGroupCategory>(nullptr, folderKind);
};

constexpr int kThrows = -1;

struct LinkCase {
    const char* name;
    std::function<StructBase&(LinkWorld&)> target;
    const char16_t* title;
    int listIndex;
    int contentIndex;
    int menuGroupIndex;
    int menuIndex;
    // Deletes the target through its owner.
    std::function<void(LinkWorld&)> remove;
};

void PrintTo(const LinkCase& value, std::ostream* os) {
    *os << value.name;
}

class LinkTargetTest : public EarlyVideoSystemTest, public ::testing::WithParamInterface<LinkCase> {
protected:
    void expectIndex(int expected, const std::function<unsigned()>& question, const char* what) {
        if (expected == kThrows) {
            EXPECT_THROW(question(), NoSuchElementException) << what;
            return;
        }
        EXPECT_EQ(question(), static_cast<unsigned>(expected)) << what;
    }

    LinkWorld world;
};

TEST_P(LinkTargetTest, AnswersTitleAndIndicesOfItsTarget) {
    StructLinkInfo link(nullptr, &GetParam().target(world));
    EXPECT_EQ(link.GetLinkedTitle(), GetParam().title);
    expectIndex(
        GetParam().listIndex, [&] { return link.GetLinkedListIndex(); }, "list index");
    expectIndex(
        GetParam().contentIndex, [&] { return link.GetLinkedContentIndex(); }, "content index");
    expectIndex(
        GetParam().menuGroupIndex, [&] { return link.GetLinkedMenuGroupIndex(); }, "menu group index");
    expectIndex(
        GetParam().menuIndex, [&] { return link.GetLinkedMenuIndex(); }, "menu index");

    link.SetLinkedTitle(u"Renamed");
    EXPECT_EQ(link.GetLinkedTitle(), u"Renamed");
}

TEST_P(LinkTargetTest, ReadsEmptyOnceTheTargetIsDeleted) {
    StructLinkInfo link(nullptr, &GetParam().target(world));
    ASSERT_NE(link.GetLinkedStruct(), nullptr);
    GetParam().remove(world);
    EXPECT_EQ(link.GetLinkedStruct(), nullptr);
    EXPECT_EQ(link.GetTarget(), nullptr);
    expectThrowWith<NoSuchElementException>([&] { link.GetLinkedTitle(); }, "StructLinkInfo::GetLinkedTitle");
    expectThrowWith<NoSuchElementException>([&] { link.GetLinkedListIndex(); },
                                            "StructLinkInfo::GetLinkedListIndex");
    expectThrowWith<NoSuchElementException>([&] { link.GetLinkedMenuIndex(); },
                                            "StructLinkInfo::GetLinkedMenuIndex");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LinkTargetTest,
    ::testing::Values(LinkCase{"title", [](LinkWorld& w) -> StructBase& { return w.title(); }, u"Summer", 1,
                               kThrows, kThrows, kThrows, [](LinkWorld& w) { w.titles.DeleteCutList(1); }},
                      LinkCase{"chapter", [](LinkWorld& w) -> StructBase& { return w.chapter(); }, u"Beach",
                               1, 1, kThrows, kThrows, [](LinkWorld& w) { w.title().DeleteStructCut(1); }},
                      LinkCase{"still", [](LinkWorld& w) -> StructBase& { return w.still(); }, u"Rose", 1, 2,
                               kThrows, kThrows, [](LinkWorld& w) { w.album().DeleteStructStillAt(2); }},
                      LinkCase{"slide_show", [](LinkWorld& w) -> StructBase& { return w.slideShow(); },
                               u"Garden", 1, kThrows, kThrows, kThrows,
                               [](LinkWorld& w) { w.album().DeleteSlideShow(); }},
                      LinkCase{"menu", [](LinkWorld& w) -> StructBase& { return w.menu(); }, u"Chapters",
                               kThrows, kThrows, 1, 1, [](LinkWorld& w) { w.category.reset(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModelTest, ACopyOfTheTargetDoesNotKeepTheLinkAlive) {
    LTextProperty style;
    auto original = std::make_unique<GlyphEffectText>(nullptr, u"t", Rect(0, 0, 1, 1), style);
    StructLinkInfo link(nullptr, original.get());
    GlyphEffectText copy(*original);
    original.reset();
    EXPECT_EQ(link.GetLinkedStruct(), nullptr);
}

TEST_F(ModelTest, LinkTitleOfAnotherKindThrows) {
    LinkWorld world;
    StructSlideShow loose(nullptr);
    StructLinkInfo onLoose(nullptr, &loose);
    expectThrowWith<NoSuchElementException>([&] { onLoose.GetLinkedTitle(); },
                                            "StructLinkInfo::GetLinkedTitle");
    StructLinkInfo onGroup(nullptr, &world.group());
    expectThrowWith<NoSuchElementException>([&] { onGroup.GetLinkedTitle(); },
                                            "StructLinkInfo::GetLinkedTitle");
    expectThrowWith<NoSuchElementException>([&] { onGroup.SetLinkedTitle(u"x"); },
                                            "StructLinkInfo::SetLinkedTitle");
    StructLinkInfo none(nullptr, nullptr);
    EXPECT_EQ(none.GetLinkedStruct(), nullptr);
    expectThrowWith<NoSuchElementException>([&] { none.GetAncestorMenu(); },
                                            "StructLinkInfo::GetAncestorMenu");
}

TEST_F(ModelTest, LinkOfASlideShowRenamesAlbumAndSlideShow) {
    LinkWorld world;
    StructLinkInfo link(nullptr, &world.slideShow());
    world.album().ClearModified();
    link.SetLinkedTitle(u"Autumn");
    EXPECT_EQ(world.album().GetName(), u"Autumn");
    EXPECT_EQ(dynamic_cast<StructSlideShow&>(world.slideShow()).GetName(), u"Autumn");
    EXPECT_TRUE(world.album().IsModified());
}

TEST_F(ModelTest, LinkIsNeverSelectedAndTransitionDataMarksOnlyWhenSet) {
    StructLinkInfo link(nullptr, nullptr);
    link.SetSelected();
    EXPECT_FALSE(link.IsSelected());
    link.SetTransitionData(new StructMediaUnit(nullptr));
    EXPECT_TRUE(link.IsModified());
    link.ClearModified();
    // Handing back the data the link holds keeps it alive (the walk below reads it).
    link.SetTransitionData(link.GetTransitionData());
    EXPECT_TRUE(link.IsModified());
    ASSERT_NE(link.GetTransitionData(), nullptr);
    RecordingVisitor visitor;
    link.Accept(visitor);
    EXPECT_EQ(visitor.calls, (std::vector<std::string>{"+Link", "+Unit", "-Unit", "-Link"}));
    link.ClearModified();
    link.DeleteTransitionData();
    EXPECT_EQ(link.GetTransitionData(), nullptr);
    EXPECT_FALSE(link.IsModified());
}

TEST_F(ModelTest, FactoriesChooseTheKindOfTransitionData) {
    GUID raw{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    const LGuid plugin(raw);
    std::unique_ptr<StructMediaUnit> plain(CreateTransitionData(nullptr, nullptr, nullptr, LGuid(), plugin));
    ASSERT_TRUE(plain);
    EXPECT_EQ(dynamic_cast<StructTransitionUnit*>(plain.get()), nullptr);
    std::unique_ptr<StructMediaUnit> rendered(
        CreateTransitionData(nullptr, nullptr, nullptr, plugin, LGuid()));
    auto* transition = dynamic_cast<StructTransitionUnit*>(rendered.get());
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(transition->GetPluginGuid(), plugin);

    StructMediaUnit node(nullptr);
    EXPECT_EQ(CreateLinkInfo(nullptr, nullptr), nullptr);
    std::unique_ptr<StructLinkInfo> link(
        CreateLinkInfoWithTransition(nullptr, &node, nullptr, nullptr, plugin, plugin));
    ASSERT_TRUE(link);
    EXPECT_NE(dynamic_cast<StructTransitionUnit*>(link->GetTransitionData()), nullptr);
}

TEST_F(ModelTest, TransitionDataHandedToALinkBelongsToItsButton) {
    LinkWorld world;
    LTextProperty style;
    GlyphButton button(nullptr, 0, Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), nullptr, nullptr, Rect(0, 0, 1, 1),
                       nullptr, u"", Rect(0, 0, 1, 1), style, &world.chapter());
    auto& chapter = dynamic_cast<StructCut&>(world.chapter());
    chapter.AddMediaUnitFromMedia(MakeVideo(u"/m/a.mpg", 0, 5000), nullptr);
    ASSERT_NE(button.GetLink(), nullptr);
    button.GetLink()->SetTransitionData(chapter.GetMediaUnit(0)->Clone());
    ILStructMediaUnit* data = button.GetLinkedTransitionData();
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->GetParent(), nullptr);
    EXPECT_TRUE(data->GetParent()->IsSameNode(&button));

    // The chapter the data was copied from goes; an edit of the data marks the button.
    world.titles.DeleteCutList(1);
    button.ClearModified();
    data->SetModified();
    EXPECT_TRUE(button.IsModified());
}

TEST_F(ModelTest, ButtonOfADeletedTitleHasNoTargetAnyMore) {
    LinkWorld world;
    LTextProperty style;
    GlyphButton button(nullptr, 0, Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), nullptr, nullptr, Rect(0, 0, 1, 1),
                       nullptr, u"", Rect(0, 0, 1, 1), style, &world.chapter());
    world.titles.DeleteCutList(1);
    EXPECT_EQ(button.GetLinkedStruct(), nullptr);
    // The thumbnail questions see no chapter now instead of a freed one.
    button.SetThumbnailIndexTime(LVideoTime(0));
    EXPECT_THROW(button.GetThumbnailIndexTime(), NoSuchElementException);
    std::shared_ptr<ILAssetItem> video;
    LVideoTime source(80);
    dynamic_cast<ILGlyphVideo*>(button.GetButtonPicture())->GetVideoAt(video, LVideoTime(0), source);
    EXPECT_EQ(video, nullptr);
    EXPECT_EQ(source.GetMilliSec(), 80);
}

} // namespace
} // namespace Velmora::Testing
