// StyleFile: the style sets of menu layouts, read from the engine's style files.
#pragma once

#include "AuthoringEngine/AsEngine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::AsEngine {

struct StyleButton {
    uint32_t index = 0; // 1-based
    AS_Rect rect{};
    uint32_t up = 0, down = 0, leftOf = 0, rightOf = 0; // neighbour indexes, 0 none
};

struct StyleNavigation {
    std::u16string kind; // "next", "previous" or "top"
    AS_Rect rect{};
};

struct StyleDefinition {
    std::u16string name;
    uint32_t columns = 0;
    uint32_t capacity = 0;
    std::vector<StyleButton> buttons; // ordered by index, exactly `capacity` of them
    std::vector<StyleNavigation> navigation;
    uint32_t highlightRgb = 0;
    uint32_t selectRgb = 0;
};

struct StyleSetDefinition {
    std::u16string name;
    std::u16string sourcePath;
    std::vector<StyleDefinition> styles;
};

// The largest picture a style may cover: 720 wide, 576 lines (PAL; NTSC uses the first 480).
constexpr int32_t kStylePictureWidth = 720;
constexpr int32_t kStylePictureHeight = 576;
// A DVD menu page holds at most 36 buttons.
constexpr uint32_t kStyleMaxButtons = 36;

// Reads one style-set file. Throws FileOpenErrorException / FileReadErrorException of the core
// family ("StyleFile::Read") for a file that cannot be read, is not well-formed or breaks a rule of
// the format (docs/authoring-style-files.md). Thread-safe (no shared state).
StyleSetDefinition ReadStyleSetFile(const std::u16string& path);

} // namespace Velmora::AsEngine
