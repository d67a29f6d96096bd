// The control's screens as numbers: where every child goes for the control's extent, where the
// message box and its buttons go, and which button the remote's keys move the focus to. The control
// window places and draws its children from these.
#pragma once

#include "ProgramList.h"

#include <optional>
#include <vector>

namespace Velmora {

enum class ScreenState { Main = 0, MenuSettings = 1, SystemSettings = 2, Progress = 3, Message = 4 };

enum class Child {
    Title, SortByDate, SortByName, Option, Burn, Help, ProgramList, Gauge,
    Configuration, Menu, BackToMain, DesignLabel, DriveLabel, ThemeName, DriveName,
    ThemeMinus, DriveMinus, ThemePlus, DrivePlus, Preview, PlaybackLabel, StartMenu, StartToPlay,
    Version, Progress, ProgressCancel, Initialize, Ok, Ok2, Cancel,
};

struct ChildRect {
    Child child;
    int x, y, width, height;
};

// The children's places for the container's position rectangle (left, top, width, height): only
// "initialize" before the client is ready, every screen's children after.
std::vector<ChildRect> PlaceChildren(int left, int top, int width, int height, bool ready);

// Button layouts of a message: 0 none, 1 one, 2 three, 3 to 5 two.
struct MessageGeometry {
    int left, top, right, bottom; // the box
    int buttonWidth, buttonHeight, buttonTop;
    std::vector<std::pair<Child, int>> buttons; // visible buttons and their x
};
MessageGeometry PlaceMessage(int clientWidth, int clientHeight, int layout);

// Virtual keys the remote sends.
inline constexpr int kVkReturn = 13;
inline constexpr int kVkSpace = 32;
inline constexpr int kVkLeft = 37;
inline constexpr int kVkUp = 38;
inline constexpr int kVkRight = 39;
inline constexpr int kVkDown = 40;
inline constexpr int kVkBrowserBack = 166;

// The focus and the keys: one focused button or none, the list's own focus otherwise.
class ScreenKeys {
public:
    explicit ScreenKeys(CProgramList& list) : list_(list) {}

    void SetReady(bool ready) { ready_ = ready; }
    // The screen shown, with its first focus (Main: Sort by date; settings: Configuration or Menu;
    // Progress: its Cancel; Message: OK) and the message's button layout.
    void ShowScreen(ScreenState screen, int messageLayout = 0);
    ScreenState Screen() const { return screen_; }
    std::optional<Child> Focused() const { return focused_; }
    bool Pressed() const { return pressed_; }
    void SetFocusButton(std::optional<Child> button);

    // False when the key is not one of the control's (the base handling takes it). KeyUp gives in
    // `clicked` the button that Enter or Space clicked.
    bool KeyDown(int key);
    bool KeyUp(int key, std::optional<Child>& clicked);

private:
    std::optional<Child> Neighbour(Child from, int key) const;

    CProgramList& list_;
    bool ready_ = false;
    bool pressed_ = false;
    ScreenState screen_ = ScreenState::Main;
    int layout_ = 0;
    std::optional<Child> focused_;
};

} // namespace Velmora
