// The shake base: the host's settings, the turn codes of the project's stills, cloning and the
// scripts' common beginning, over DiscLayout's real structure.
#include "ShakeTestSupport.h"

#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "Shake/TransitionShake.h"
#include "TransitionFramework/MdCastMovie.h"

#include <gtest/gtest.h>

#include <vector>

namespace Velmora {
namespace {

using namespace ShakeTesting;

// A shake whose script is the common beginning alone.
class BareShake : public TransitionShake {
public:
    explicit BareShake(bool pal) : TransitionShake(pal) {}
    // Only the video system passes through the constructor; the clone test below expects Clone to
    // carry the frame rate, media list and structure over.
    ITransition* Create() override { return new BareShake(IsPal()); }
    const GUID* GetKind() override { return ShakeKind(); }
    // Stays false both when no render asked for the scene and when BuildCommonScene reported
    // failure, so a true value proves a complete beginning.
    void BuildScene() override { built = BuildCommonScene(); }
    bool built = false;
};

TEST(ShakeBase, ANewShakeHasNoStructureNoItemsAndItsVideoSystem) {
    for (bool pal : {false, true}) {
        BareShake shake(pal);
        EXPECT_EQ(shake.GetStructManager(), nullptr);
        EXPECT_TRUE(shake.GetMediaList().items.empty());
        EXPECT_EQ(shake.IsPal(), pal);
        EXPECT_EQ(shake.GetLength(), 0) << "the base's own length";
        // Both lengths last about 15 seconds: 450 frames at a nominal 30 per second, 375 at 25.
        // That gives the 5/6 ratio FrameOf is checked against.
        EXPECT_EQ(shake.GetShakeLength(), pal ? 375 : 450);
        EXPECT_EQ(shake.FrameOf(450), pal ? 375 : 450);
        // 26 * 5 / 6 is 21.67, so 21 shows that the PAL conversion rounds down; 450 divides evenly
        // and could not tell.
        EXPECT_EQ(shake.FrameOf(26), pal ? 21 : 26);
        // Nothing but the stage without items.
        ASSERT_NE(shake.RenderFrameMode0(1, 32, 24), nullptr);
        EXPECT_FALSE(shake.built);
        EXPECT_TRUE(shake.GetStage().GetCastMap().empty());
        EXPECT_EQ(shake.GetStage().GetSpriteCount(), 0);
        EXPECT_TRUE(AllOf(shake.GetStage().GetPicture(), kBlack));
    }
}

TEST(ShakeBase, TheMediaListIsASharedCopyAndANullListEmptiesIt) {
    BareShake shake(false);
    ILAssetItemList list = RedGreenBlue();
    shake.SetMediaList(&list);
    ASSERT_EQ(shake.GetMediaList().items, list.items);
    // One reference is held by the host's list and one by the shake's copy: the items are shared,
    // only the list is duplicated.
    EXPECT_EQ(list.items[0].use_count(), 2);
    list.items.pop_back();
    EXPECT_EQ(shake.GetMediaList().items.size(), 3u) << "the host's list is copied, not kept";
    // A weak pointer watches the item without adding to the count it is used to check.
    const std::weak_ptr<ILAssetItem> first = list.items[0];
    shake.SetMediaList(&list);
    ILAssetItemList empty;
    shake.SetMediaList(&empty);
    EXPECT_TRUE(shake.GetMediaList().items.empty());
    EXPECT_EQ(list.items[0].use_count(), 1) << "every reference is dropped";
    // Filled again so that the null list has something to clear.
    shake.SetMediaList(&list);
    shake.SetMediaList(nullptr);
    EXPECT_TRUE(shake.GetMediaList().items.empty());
    EXPECT_EQ(first.use_count(), 1);
}

// A project whose albums hold stills of the given paths and rotations (tenths of a degree).
struct Album {
    std::vector<std::pair<std::u16string, int>> stills;
};
class Project {
public:
    explicit Project(const std::vector<Album>& albums) : m_manager(CreateDvdStructManager()) {
        for (const Album& album : albums) {
            m_manager->MakeStillList();
            // The list just made is the last one, hence the index count - 1; the stills below are
            // reached the same way.
            ILStructStillList* list = m_manager->GetStillList(m_manager->GetStillListCount() - 1);
            for (const auto& [path, rotation] : album.stills) {
                list->MakeStructStill(std::make_shared<StillItem>(path));
                list->GetStructStill(list->GetStillCount() - 1)->SetRotation(rotation);
            }
        }
    }
    // The destructor releases the manager, so a copied Project would release it twice.
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;
    ~Project() { m_manager->Release(); }
    // Lends the pointer without handing over ownership; it must not be used after the Project is
    // gone.
    ILDvdStructManager* get() const { return m_manager; }

private:
    ILDvdStructManager* m_manager;
};

TEST(ShakeBase, TheTurnOfAnItemIsTheFirstMatchOfTheLastAlbumWithOne) {
    struct Case {
        const char* label;
        std::vector<Album> albums;
        int turns;
    };
    // A turn is 900 tenths of a degree, so 2700 gives 3. In the second case the middle album has
    // no still of the file and leaves the 1 from the first album standing, then the third album
    // replaces it with 1800 / 900 = 2.
    const Case cases[] = {
        {"one album: the first still counts", {{{{u"/p/a.png", 900}, {u"/p/a.png", 2700}}}}, 1},
        {"two albums: the last decides", {{{{u"/p/a.png", 900}}}, {{{u"/p/b.png", 0}}}, {{{u"/p/a.png", 1800}}}}, 2},
        {"letter case does not count", {{{{u"/P/A.PNG", 2700}}}}, 3},
        {"no still of the file", {{{{u"/p/b.png", 900}}}}, 0},
        {"no album", {}, 0},
    };
    const auto item = std::make_shared<StillItem>(u"/p/a.png");
    for (const Case& c : cases) {
        // Declared before the shake, so it is destroyed after it and the manager outlives its
        // user.
        Project project(c.albums);
        BareShake shake(false);
        EXPECT_EQ(shake.GetStillTurns(item), 0) << c.label << ": without a structure";
        shake.SetStructManager(project.get());
        EXPECT_EQ(shake.GetStillTurns(item), c.turns) << c.label;
        EXPECT_EQ(shake.GetStillTurns(nullptr), 0) << c.label << ": an empty item";
    }
}

TEST(ShakeBase, TheCommonBeginningMakesACastPerItemAndTheTwoShapes) {
    BareShake shake(false);
    ILAssetItemList list = RedGreenBlue();
    // A null item still takes a place in the list: it gets the cast movie03 and counts when
    // sprites repeat the items.
    list.items.push_back(nullptr);
    shake.SetMediaList(&list);
    // The casts exist only after a render, which builds the scene, so this comes before every look
    // at the stage.
    ASSERT_NE(shake.RenderFrameMode0(1, 32, 24), nullptr);
    EXPECT_TRUE(shake.built);
    std::vector<std::string> names;
    for (const auto& [name, cast] : shake.GetStage().GetCastMap()) {
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"black", "movie00", "movie01", "movie02", "movie03", "white"}));
    auto* movie = dynamic_cast<MdCastMovie*>(shake.GetStage().FindCast("movie01"));
    ASSERT_NE(movie, nullptr);
    ASSERT_EQ(movie->GetFrameSource().GetList().GetCount(), 1);
    EXPECT_EQ(movie->GetFrameSource().GetList()[0].item, list.items[1]);
    // Sprite numbers count from 0 and wrap at the four items, the null one included: 5 % 4 = 1.
    EXPECT_EQ(shake.PictureCastName(5), "movie01") << "sprites repeat the items in list order";
}

TEST(ShakeBase, AClonesCarriesTheItemsTheVideoSystemAndTheStructure) {
    // No albums are needed, as only the manager's address is compared.
    Project project({});
    BareShake shake(true);
    shake.SetFrameRate(25000, 1000);
    ILAssetItemList list = RedGreenBlue();
    shake.SetMediaList(&list);
    shake.SetStructManager(project.get());
    ITransition* copy = shake.Clone();
    auto* clone = dynamic_cast<BareShake*>(copy);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetMediaList().items, list.items);
    EXPECT_TRUE(clone->IsPal());
    EXPECT_EQ(clone->GetStructManager(), project.get());
    EXPECT_EQ(clone->GetStage().GetFrameRateNumerator(), 25000);
    EXPECT_FALSE(clone->IsSceneBuilt());
    // The copy and the clone are one object under two types, so it is released once, while the
    // project still exists.
    copy->Release();
}

} // namespace
} // namespace Velmora
