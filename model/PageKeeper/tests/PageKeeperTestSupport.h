// The fixture of the menu-manager tests: a structure whose menu tree the theme generator built from
// a fixture theme, a runner and a manager over it, and helpers to reach and count its nodes.
#pragma once

#include "ThemeCategoryList.h"

#include "AssetItem/ILAssetItemVideo.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "PageKeeper/ILPageKeeper.h"
#include "PageKeeper/LPageKeeperCommandResult.h"
#include "QelThread/QelObserver.h"

#include "ModelDoubles/FakeAssetItem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Velmora {

class ILActionRunnerManager;
class ILGlyphButton;
class ILStructDvd;
class ILStructMenu;
class ILStructMenuGroup;

namespace Testing {

// A movie item of a span; Clone gives an item of the same span.
class FakeMovie final : public FakeAssetItem, public ILAssetItemVideo {
public:
    FakeMovie(long long inMs, long long outMs) : FakeAssetItem(u"/media/movie.mpg", inMs, outMs) {}
    std::shared_ptr<ILAssetItem> Clone() override { return std::make_shared<FakeMovie>(*this); }
    FakeMovie(const FakeMovie& other) : ILAssetItem(other), FakeAssetItem(other), ILAssetItemVideo(other) {}
};

// Keeps a copy of every result it is shown.
class ResultRecorder final : public QelObserver {
public:
    void update(QelObservable& observable, void* record) override;
    std::vector<LPageKeeperCommandResult> results;
};

// How many menu groups, menus and buttons (navigation buttons too) carry the selected mark.
struct SelectionCount {
    int groups = 0;
    int menus = 0;
    int buttons = 0;
};

// Two titles ("A" with two chapters, "B" with one) and an album of two stills, their menu tree
// made from the motion fixture theme (chapter folder and still folder pages, one chapter page per
// title, one still page). The disc starts at the top menu.
class PageKeeperTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the menu tree again from the current titles and albums.
    void Generate();
    ILStructDvd& dvd();
    ILStructMenu& topMenu();
    ILStructMenu& chapterFolderPage();
    ILStructMenu& stillFolderPage();
    ILStructMenu& chapterPage(unsigned title);
    ILStructMenu& stillPage();
    // Every menu of the tree, top first, in the order the root walks them.
    std::vector<ILStructMenu*> AllMenus();
    SelectionCount CountSelection();
    // The last result seen; fails the test when there is none.
    const LPageKeeperCommandResult& Last();
    // The fixture's music file and sample picture.
    std::string BgmPath() const;
    std::string PicturePath() const;

    std::string themeRoot;
    ThemeCategoryList themes;
    ILDvdStructManager* structure = nullptr;
    ILActionRunnerManager* runners = nullptr;
    ILPageKeeper* keeper = nullptr;
    ResultRecorder recorder;
};

} // namespace Testing
} // namespace Velmora
