#include "Screens.h"

#include <algorithm>
#include <iterator>

namespace Velmora {
namespace {

struct Permille {
    Child child;
    int x, y, width, height;
    bool heightOfWidth = false;
};

// x and width in thousandths of the width, y and height of the height (the preview's height of the
// width). The settings screens share places: Configuration and Menu, the labels, the names, - and +.
const Permille kReady[] = {
    {Child::Title, 0, 140, 297, 40},
    {Child::SortByDate, 47, 222, 250, 59},
    {Child::SortByName, 47, 288, 250, 59},
    {Child::Option, 47, 354, 250, 59},
    {Child::Burn, 47, 420, 250, 59},
    {Child::Help, 47, 486, 250, 59},
    {Child::ProgramList, 328, 222, 593, 650},
    {Child::Gauge, 47, 600, 250, 300},
    {Child::Configuration, 47, 222, 250, 59},
    {Child::Menu, 47, 222, 250, 59},
    {Child::BackToMain, 47, 288, 250, 59},
    {Child::DesignLabel, 328, 222, 450, 55},
    {Child::DriveLabel, 328, 222, 450, 55},
    {Child::ThemeName, 353, 287, 450, 55},
    {Child::DriveName, 353, 287, 450, 55},
    {Child::ThemeMinus, 813, 287, 55, 55},
    {Child::DriveMinus, 813, 287, 55, 55},
    {Child::ThemePlus, 868, 287, 55, 55},
    {Child::DrivePlus, 868, 287, 55, 55},
    {Child::Preview, 378, 362, 320, 240, true},
    {Child::PlaybackLabel, 328, 712, 450, 55},
    {Child::StartMenu, 353, 777, 550, 55},
    {Child::StartToPlay, 353, 842, 550, 55},
    {Child::Version, 50, 850, 900, 40},
    {Child::Progress, 328, 700, 593, 200},
    {Child::ProgressCancel, 821, 850, 100, 50},
};

constexpr Child kMainButtons[] = {Child::SortByDate, Child::SortByName, Child::Option, Child::Burn, Child::Help};

struct Link {
    Child from;
    Child to;
};
using Map = std::vector<Link>;

// The neighbours of each screen, by key: Left, Down, Up, Right.
struct ScreenMaps {
    Map left, down, up, right;
};

const ScreenMaps& MapsOf(ScreenState screen) {
    static const ScreenMaps main{
        {},
        {{Child::SortByDate, Child::SortByName}, {Child::SortByName, Child::Option}, {Child::Option, Child::Burn},
         {Child::Burn, Child::Help}, {Child::Help, Child::SortByDate}},
        {{Child::SortByName, Child::SortByDate}, {Child::Option, Child::SortByName}, {Child::Burn, Child::Option},
         {Child::Help, Child::Burn}, {Child::SortByDate, Child::Help}},
        {}};
    static const ScreenMaps menu{
        {{Child::Configuration, Child::ThemePlus}, {Child::BackToMain, Child::ThemePlus},
         {Child::ThemeMinus, Child::Configuration}, {Child::ThemePlus, Child::ThemeMinus},
         {Child::StartMenu, Child::Configuration}, {Child::StartToPlay, Child::Configuration}},
        {{Child::Configuration, Child::BackToMain}, {Child::BackToMain, Child::Configuration},
         {Child::ThemeMinus, Child::StartMenu}, {Child::ThemePlus, Child::StartMenu},
         {Child::StartMenu, Child::StartToPlay}, {Child::StartToPlay, Child::ThemeMinus}},
        {{Child::Configuration, Child::BackToMain}, {Child::BackToMain, Child::Configuration},
         {Child::ThemeMinus, Child::StartToPlay}, {Child::ThemePlus, Child::StartToPlay},
         {Child::StartMenu, Child::ThemeMinus}, {Child::StartToPlay, Child::StartMenu}},
        {{Child::Configuration, Child::ThemeMinus}, {Child::BackToMain, Child::ThemeMinus},
         {Child::ThemeMinus, Child::ThemePlus}, {Child::ThemePlus, Child::Configuration},
         {Child::StartMenu, Child::Configuration}, {Child::StartToPlay, Child::Configuration}}};
    static const Map systemVertical{{Child::Menu, Child::BackToMain}, {Child::BackToMain, Child::Menu},
                                    {Child::DriveMinus, Child::DrivePlus}, {Child::DrivePlus, Child::DriveMinus}};
    static const ScreenMaps system{
        {{Child::Menu, Child::DrivePlus}, {Child::BackToMain, Child::DrivePlus}, {Child::DriveMinus, Child::Menu},
         {Child::DrivePlus, Child::DriveMinus}},
        systemVertical,
        systemVertical,
        {{Child::Menu, Child::DriveMinus}, {Child::BackToMain, Child::DriveMinus}, {Child::DriveMinus, Child::DrivePlus},
         {Child::DrivePlus, Child::Menu}}};
    static const ScreenMaps none{};
    switch (screen) {
    case ScreenState::Main:
        return main;
    case ScreenState::MenuSettings:
        return menu;
    case ScreenState::SystemSettings:
        return system;
    default:
        return none;
    }
}

bool IsMainButton(Child c) {
    return std::find(std::begin(kMainButtons), std::end(kMainButtons), c) != std::end(kMainButtons);
}

} // namespace

std::vector<ChildRect> PlaceChildren(int left, int top, int width, int height, bool ready) {
    auto place = [&](const Permille& p) {
        return ChildRect{p.child, left + width * p.x / 1000, top + height * p.y / 1000, width * p.width / 1000,
                         (p.heightOfWidth ? width : height) * p.height / 1000};
    };
    if (!ready) {
        return {place({Child::Initialize, 50, 350, 900, 80})};
    }
    std::vector<ChildRect> out;
    for (const Permille& p : kReady) {
        out.push_back(place(p));
    }
    return out;
}

MessageGeometry PlaceMessage(int clientWidth, int clientHeight, int layout) {
    MessageGeometry g{};
    g.left = clientWidth / 5;
    g.right = clientWidth - clientWidth / 5;
    g.top = clientHeight / 5;
    g.bottom = clientHeight - clientHeight / 5;
    const int w = g.right - g.left;
    const int h = g.bottom - g.top;
    const int f = w * 30 / 100;
    g.buttonWidth = f - w / 30;
    g.buttonHeight = h / 8;
    g.buttonTop = g.bottom - h / 8 - h / 20;
    if (layout == 1) {
        g.buttons = {{Child::Ok, g.right - f}};
    } else if (layout == 2) {
        g.buttons = {{Child::Ok, g.right - 3 * f}, {Child::Ok2, g.right - 2 * f}, {Child::Cancel, g.right - f}};
    } else if (layout >= 3 && layout <= 5) {
        g.buttons = {{Child::Ok, g.right - 2 * f}, {Child::Cancel, g.right - f}};
    }
    return g;
}

void ScreenKeys::ShowScreen(ScreenState screen, int messageLayout) {
    screen_ = screen;
    layout_ = messageLayout;
    switch (screen) {
    case ScreenState::Main:
        SetFocusButton(Child::SortByDate);
        break;
    case ScreenState::MenuSettings:
        SetFocusButton(Child::Configuration);
        break;
    case ScreenState::SystemSettings:
        SetFocusButton(Child::Menu);
        break;
    case ScreenState::Progress:
        SetFocusButton(Child::ProgressCancel);
        break;
    case ScreenState::Message:
        SetFocusButton(Child::Ok);
        break;
    }
}

void ScreenKeys::SetFocusButton(std::optional<Child> button) {
    focused_ = button;
    pressed_ = false;
}

std::optional<Child> ScreenKeys::Neighbour(Child from, int key) const {
    if (screen_ == ScreenState::Message) {
        if (layout_ == 1) {
            return Child::Ok;
        }
        if (layout_ >= 3 && layout_ <= 5) {
            return from == Child::Ok ? Child::Cancel : Child::Ok;
        }
        static const Map right{{Child::Ok, Child::Ok2}, {Child::Ok2, Child::Cancel}, {Child::Cancel, Child::Ok}};
        static const Map left{{Child::Ok, Child::Cancel}, {Child::Cancel, Child::Ok2}, {Child::Ok2, Child::Ok}};
        const Map& map = key == kVkRight ? right : left;
        for (const Link& link : map) {
            if (link.from == from) {
                return link.to;
            }
        }
        return std::nullopt;
    }
    const ScreenMaps& maps = MapsOf(screen_);
    const Map& map = key == kVkLeft ? maps.left : key == kVkDown ? maps.down : key == kVkUp ? maps.up : maps.right;
    for (const Link& link : map) {
        if (link.from == from) {
            return link.to;
        }
    }
    return std::nullopt;
}

bool ScreenKeys::KeyDown(int key) {
    if (key != kVkReturn && key != kVkSpace) {
        return key == kVkLeft || key == kVkRight || key == kVkUp || key == kVkDown || key == kVkBrowserBack;
    }
    if (!ready_) {
        return true;
    }
    if (focused_) {
        pressed_ = true;
    }
    return true;
}

bool ScreenKeys::KeyUp(int key, std::optional<Child>& clicked) {
    clicked.reset();
    const bool horizontal = key == kVkLeft || key == kVkRight;
    const bool vertical = key == kVkUp || key == kVkDown;
    if (key != kVkReturn && key != kVkSpace && !horizontal && !vertical) {
        return key == kVkBrowserBack;
    }
    if (!ready_) {
        return true;
    }
    if (key == kVkReturn || key == kVkSpace) {
        pressed_ = false;
        if (focused_) {
            clicked = focused_;
        } else {
            list_.ClickFocused();
        }
        return true;
    }
    if (!focused_) {
        if (horizontal) {
            list_.SetFocusState(0);
            SetFocusButton(Child::SortByDate);
        } else if (list_.HasFocus()) {
            key == kVkUp ? list_.MoveFocusUp() : list_.MoveFocusDown();
        } else {
            list_.SetFocusState(1);
        }
        return true;
    }
    if (vertical && screen_ == ScreenState::Message) {
        if (layout_ < 3 || layout_ > 5) {
            SetFocusButton(Child::Ok);
        }
        return true;
    }
    if (const std::optional<Child> next = Neighbour(*focused_, key)) {
        SetFocusButton(next);
    } else if (horizontal && IsMainButton(*focused_)) {
        SetFocusButton(std::nullopt);
        list_.SetFocusState(1);
    }
    return true;
}

} // namespace Velmora
