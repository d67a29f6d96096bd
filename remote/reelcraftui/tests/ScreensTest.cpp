// The control's layout numbers, the message box's places and the remote's key navigation.
#include "Screens.h"

#include <gtest/gtest.h>

namespace Velmora {
namespace {

ChildRect Find(const std::vector<ChildRect>& rects, Child child) {
    for (const ChildRect& r : rects) {
        if (r.child == child) {
            return r;
        }
    }
    ADD_FAILURE() << "no such child";
    return {};
}

TEST(ScreensTest, ChildrenPlacedInThousandthsOfTheExtent) {
    const std::vector<ChildRect> before = PlaceChildren(0, 0, 1000, 1000, false);
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before[0].child, Child::Initialize);
    EXPECT_EQ((std::vector<int>{before[0].x, before[0].y, before[0].width, before[0].height}),
              (std::vector<int>{50, 350, 900, 80}));

    const std::vector<ChildRect> ready = PlaceChildren(0, 0, 1000, 1000, true);
    const ChildRect name = Find(ready, Child::SortByName);
    EXPECT_EQ((std::vector<int>{name.x, name.y, name.width, name.height}), (std::vector<int>{47, 288, 250, 59}));
    // The container's corner is added; the preview's height follows the width.
    const std::vector<ChildRect> wide = PlaceChildren(10, 20, 1280, 720, true);
    const ChildRect preview = Find(wide, Child::Preview);
    EXPECT_EQ((std::vector<int>{preview.x, preview.y, preview.width, preview.height}),
              (std::vector<int>{10 + 483, 20 + 260, 409, 307}));
    const ChildRect cancel = Find(wide, Child::ProgressCancel);
    EXPECT_EQ((std::vector<int>{cancel.x, cancel.y, cancel.width, cancel.height}),
              (std::vector<int>{10 + 1050, 20 + 612, 128, 36}));
}

TEST(ScreensTest, MessageBoxAndItsButtons) {
    struct Case {
        int layout;
        std::vector<std::pair<Child, int>> buttons;
    };
    const Case cases[] = {
        {0, {}},
        {1, {{Child::Ok, 620}}},
        {2, {{Child::Ok, 260}, {Child::Ok2, 440}, {Child::Cancel, 620}}},
        {3, {{Child::Ok, 440}, {Child::Cancel, 620}}},
        {5, {{Child::Ok, 440}, {Child::Cancel, 620}}},
    };
    for (const Case& c : cases) {
        const MessageGeometry g = PlaceMessage(1000, 1000, c.layout);
        EXPECT_EQ((std::vector<int>{g.left, g.top, g.right, g.bottom}), (std::vector<int>{200, 200, 800, 800}));
        EXPECT_EQ((std::vector<int>{g.buttonWidth, g.buttonHeight, g.buttonTop}), (std::vector<int>{160, 75, 695}));
        EXPECT_EQ(g.buttons, c.buttons) << "layout " << c.layout;
    }
}

TEST(ScreensTest, KeysMoveTheFocus) {
    CProgramList list;
    list.AddItem(u"/a", u"A", {}, {}, u"1", {}, 1, 2, 0, 0);
    list.Fill(true);
    ScreenKeys keys(list);
    keys.ShowScreen(ScreenState::Main);
    std::optional<Child> clicked;
    EXPECT_TRUE(keys.KeyUp(kVkDown, clicked));
    EXPECT_EQ(keys.Focused(), Child::SortByDate) << "no key works before the client is ready";
    keys.KeyDown(kVkReturn);
    EXPECT_FALSE(keys.Pressed());
    keys.SetReady(true);

    const Child cycle[] = {Child::SortByName, Child::Option, Child::Burn, Child::Help, Child::SortByDate};
    for (Child next : cycle) {
        keys.KeyUp(kVkDown, clicked);
        EXPECT_EQ(keys.Focused(), next);
    }
    keys.KeyUp(kVkUp, clicked);
    EXPECT_EQ(keys.Focused(), Child::Help);
    EXPECT_TRUE(keys.KeyUp(kVkBrowserBack, clicked));
    EXPECT_EQ(keys.Focused(), Child::Help);
    EXPECT_FALSE(keys.KeyUp('A', clicked)) << "other keys go to the base handling";

    keys.KeyDown(kVkReturn);
    EXPECT_TRUE(keys.Pressed());
    keys.KeyUp(kVkReturn, clicked);
    EXPECT_EQ(clicked, Child::Help);

    // Right from a main button with no neighbour hands the focus to the list; Left takes it back.
    keys.KeyUp(kVkRight, clicked);
    EXPECT_EQ(keys.Focused(), std::nullopt);
    EXPECT_EQ(list.View().focused, 0);
    keys.KeyUp(kVkLeft, clicked);
    EXPECT_EQ(keys.Focused(), Child::SortByDate);
    EXPECT_FALSE(list.HasFocus());

    keys.ShowScreen(ScreenState::Message, 2);
    const Child right[] = {Child::Ok2, Child::Cancel, Child::Ok};
    for (Child next : right) {
        keys.KeyUp(kVkRight, clicked);
        EXPECT_EQ(keys.Focused(), next);
    }
    const Child left[] = {Child::Cancel, Child::Ok2, Child::Ok};
    for (Child next : left) {
        keys.KeyUp(kVkLeft, clicked);
        EXPECT_EQ(keys.Focused(), next);
    }
    keys.ShowScreen(ScreenState::Message, 1);
    keys.KeyUp(kVkUp, clicked);
    EXPECT_EQ(keys.Focused(), Child::Ok);
    keys.ShowScreen(ScreenState::Message, 4);
    keys.KeyUp(kVkRight, clicked);
    keys.KeyUp(kVkDown, clicked);
    EXPECT_EQ(keys.Focused(), Child::Cancel) << "two buttons keep the focus on Up and Down";

    keys.ShowScreen(ScreenState::MenuSettings);
    const std::pair<int, Child> menu[] = {{kVkRight, Child::ThemeMinus}, {kVkDown, Child::StartMenu},
                                          {kVkDown, Child::StartToPlay}, {kVkLeft, Child::Configuration},
                                          {kVkDown, Child::BackToMain}};
    for (const auto& [key, next] : menu) {
        keys.KeyUp(key, clicked);
        EXPECT_EQ(keys.Focused(), next);
    }
    keys.ShowScreen(ScreenState::SystemSettings);
    keys.KeyUp(kVkLeft, clicked);
    EXPECT_EQ(keys.Focused(), Child::DrivePlus);
    keys.KeyUp(kVkUp, clicked);
    EXPECT_EQ(keys.Focused(), Child::DriveMinus);
}

} // namespace
} // namespace Velmora
